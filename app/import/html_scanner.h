#pragma once
// Finds what the import and the clipboard monitor read in a line of HTML,
// one item at a time, left to right:
//  - headings: only <h1> to <h6>, in any case, followed by ">" or white
//    space (so <HR>, <HTML> and <HEAD> are no headings); the text runs from
//    the tag's ">" to the next "<";
//  - the start and end of a list (<DL>, </DL>), by which a bookmark file
//    nests its folders;
//  - anchors: "href" counts only as an attribute name inside a tag,
//    outside any quoted value, followed by optional blanks and "="; its
//    value is quoted ('"' or "'") or runs to white space or ">". Other
//    attributes' values are skipped whole, so nothing inside an ICON
//    value is read as a tag. The anchor text runs from the tag's ">" to
//    "</a>" (any case), or to the end of the line when there is none.
// Texts come back decoded (character references), with leading blanks
// dropped, never cut. Every item moves forward, so a scan ends.

#include <cstddef>
#include <string>
#include <string_view>

namespace sitlog {

struct HtmlItem {
  enum class Kind { kEnd, kHeading, kListStart, kListEnd, kAnchor };
  Kind kind = Kind::kEnd;
  // kHeading: the heading's text.
  std::string text;
  // kAnchor: the href value (blank for a valueless href), the anchor text
  // and the text behind "</a>" (blank when there was no "</a>" or it
  // begins with "<").
  std::string location;
  std::string description;
  std::string after;
  // Where the next scan of the line starts.
  std::size_t next = 0;
};

// What a line leaves open at its end: an anchor whose "</a>" has not come
// yet, or a heading whose text runs to the end (browsers write a title
// that holds line breaks as it stands).
enum class OpenText { kNone, kAnchor, kHeading };
OpenText TextOpenAtEnd(std::string_view line);
// Whether `next` carries on the text left open: it does unless it begins
// (after blanks) with a tag other than the open one's end tag.
bool CarriesOnText(OpenText open, std::string_view next);
// Appends `next` to `line` as a browser shows a line break: the break and
// the blanks around it become one blank.
void JoinTextLine(std::string* line, std::string_view next);

// The next item of `line` from byte `from` on.
HtmlItem NextHtmlItem(std::string_view line, std::size_t from);

// Whether a heading tag (<h1> to <h6>) starts at line[at].
bool IsHeadingTag(std::string_view line, std::size_t at);

// `text` with leading blanks (and other white space) dropped.
std::string_view LeftJustified(std::string_view text);

// The position of `what` (lower-case ASCII) in `text` from `from` on,
// without regard to ASCII case; npos when it is not there.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0);

}  // namespace sitlog
