/*
 * Scans a line of HTML tag by tag. ReadTag finds a tag's name, whether it closes, its first href
 * attribute and where the tag ends. NextHtmlItem turns the first heading, <dl> or </dl> tag, or
 * anchor from a byte onward into one decoded item, skipping other tags, and returns where the next
 * scan starts. TextOpenAtEnd walks the same tags to tell whether a line ends inside anchor or
 * heading text, so a caller can use CarriesOnText and JoinTextLine to join the next line on before
 * scanning.
 */
#include "app/import/html_scanner.h"

#include <algorithm>

#include "app/import/character_references.h"

namespace sitlog {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `a` is folded, so `lower` must already be lower-case ASCII: EqualNoCase("HREF", "href")
// holds but EqualNoCase("href", "HREF") does not.
bool EqualNoCase(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != lower[i]) return false;
  }
  return true;
}

// One tag from its "<" on.
struct Tag {
  std::string_view name;  // without "<" and "/"
  bool closing = false;
  bool has_href = false;
  std::string_view href;
  std::size_t end = 0;  // behind its ">", or the line's end when it has none
};

// A line may end inside a tag, so every loop also stops at the line's end, and end then becomes
// line.size(). For <A HREF="x"> at 0: name "A", href "x", end 12.
Tag ReadTag(std::string_view line, std::size_t at) {
  Tag tag;
  std::size_t i = at + 1;
  if (i < line.size() && line[i] == '/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t name_start = i;
  while (i < line.size() && !IsSpace(line[i]) && line[i] != '>' && line[i] != '/') ++i;
  tag.name = line.substr(name_start, i - name_start);
  // Attributes: name, optional "=" and value, until ">".
  while (i < line.size()) {
    while (i < line.size() && (IsSpace(line[i]) || line[i] == '/')) ++i;
    if (i >= line.size()) break;
    if (line[i] == '>') {
      tag.end = i + 1;
      return tag;
    }
    const std::size_t attr_start = i;
    while (i < line.size() && !IsSpace(line[i]) && line[i] != '=' && line[i] != '>') ++i;
    const std::string_view attr = line.substr(attr_start, i - attr_start);
    std::size_t j = i;
    while (j < line.size() && IsSpace(line[j])) ++j;
    if (j >= line.size() || line[j] != '=') {
      // A valueless attribute.
      if (!tag.has_href && EqualNoCase(attr, "href")) {
        tag.has_href = true;
        tag.href = {};
      }
      continue;
    }
    i = j + 1;
    while (i < line.size() && IsSpace(line[i])) ++i;
    std::string_view value;
    // A quoted value may hold blanks and ">"; with no closing quote it runs to the end of the
    // line, which also ends the tag.
    if (i < line.size() && (line[i] == '"' || line[i] == '\'')) {
      const char quote = line[i];
      const std::size_t close = line.find(quote, i + 1);
      const std::size_t value_end = close == std::string_view::npos ? line.size() : close;
      value = line.substr(i + 1, value_end - i - 1);
      i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
      const std::size_t value_start = i;
      while (i < line.size() && !IsSpace(line[i]) && line[i] != '>') ++i;
      value = line.substr(value_start, i - value_start);
    }
    if (!tag.has_href && EqualNoCase(attr, "href")) {
      tag.has_href = true;
      tag.href = value;
    }
  }
  tag.end = line.size();
  return tag;
}

}  // namespace

std::string_view LeftJustified(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return text.substr(i);
}

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
  if (what.empty()) return from <= text.size() ? from : std::string_view::npos;
  const char first = what[0];
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    if (LowerAscii(text[i]) != first) continue;
    if (EqualNoCase(text.substr(i, what.size()), what)) return i;
  }
  return std::string_view::npos;
}

bool IsHeadingTag(std::string_view line, std::size_t at) {
  if (at + 3 > line.size()) return false;
  if (line[at] != '<' || LowerAscii(line[at + 1]) != 'h') return false;
  if (line[at + 2] < '1' || line[at + 2] > '6') return false;
  // "<h3" at the very end of a line is a heading whose ">" is missing.
  return at + 3 == line.size() || line[at + 3] == '>' || IsSpace(line[at + 3]);
}

OpenText TextOpenAtEnd(std::string_view line) {
  std::size_t at = 0;
  while ((at = line.find('<', at)) != std::string_view::npos) {
    const Tag tag = ReadTag(line, at);
    // A heading's text runs to the next "<"; with none after the tag it is still open, so
    // "<DT><H3>Tools" gives kHeading.
    if (!tag.closing && IsHeadingTag(line, at)) {
      at = line.find('<', tag.end);
      if (at == std::string_view::npos) return OpenText::kHeading;
      continue;
    }
    if (!tag.closing && tag.has_href) {
      // With no "</a>" later in this line the anchor text is open, so "<DT><A HREF="x">Long" gives
      // kAnchor.
      const std::size_t close = FindNoCase(line, "</a>", tag.end);
      if (close == std::string_view::npos) return OpenText::kAnchor;
      at = close + 4;
      continue;
    }
    at = tag.end > at ? tag.end : at + 1;
  }
  return OpenText::kNone;
}

bool CarriesOnText(OpenText open, std::string_view next) {
  const std::string_view text = LeftJustified(next);
  // A line that does not begin with "<" is more text. Otherwise it carries on only when it starts
  // with the open text's end tag: "</A> x" continues an anchor, "<DT>" does not.
  if (text.empty() || text[0] != '<') return true;
  const std::string_view end_tag = open == OpenText::kAnchor ? "</a" : "</h";
  return FindNoCase(text.substr(0, end_tag.size()), end_tag) == 0;
}

void JoinTextLine(std::string* line, std::string_view next) {
  while (!line->empty() && IsSpace(line->back())) line->pop_back();
  line->push_back(' ');
  line->append(LeftJustified(next));
}

HtmlItem NextHtmlItem(std::string_view line, std::size_t from) {
  HtmlItem item;
  std::size_t at = from;
  while (true) {
    at = line.find('<', at);
    if (at == std::string_view::npos) {
      item.next = line.size();
      return item;  // kEnd
    }
    const Tag tag = ReadTag(line, at);
    if (!tag.closing && IsHeadingTag(line, at)) {
      item.kind = HtmlItem::Kind::kHeading;
      // min turns npos into line.size(), so a heading with no later "<" takes the rest of the
      // line. Otherwise next stops at that "<", so the following scan reads it.
      const std::size_t text_end = std::min(line.find('<', tag.end), line.size());
      item.text =
          DecodeCharacterReferences(LeftJustified(line.substr(tag.end, text_end - tag.end)));
      item.next = text_end;
      return item;
    }
    if (EqualNoCase(tag.name, "dl")) {
      item.kind = tag.closing ? HtmlItem::Kind::kListEnd : HtmlItem::Kind::kListStart;
      item.next = tag.end;
      return item;
    }
    if (!tag.closing && tag.has_href) {
      item.kind = HtmlItem::Kind::kAnchor;
      // The href is decoded in the attribute context, so "?a=1&copy=2" stays as written.
      item.location =
          DecodeCharacterReferences(LeftJustified(tag.href), ReferenceContext::kAttribute);
      const std::size_t close = FindNoCase(line, "</a>", tag.end);
      if (close == std::string_view::npos) {
        item.description = DecodeCharacterReferences(LeftJustified(line.substr(tag.end)));
        item.next = line.size();
      } else {
        item.description =
            DecodeCharacterReferences(LeftJustified(line.substr(tag.end, close - tag.end)));
        const std::string_view after = LeftJustified(line.substr(close + 4));
        // Text after "</a>" that begins with a tag is left for the next scans; plain text there
        // becomes `after`.
        if (!after.empty() && after[0] != '<') item.after = DecodeCharacterReferences(after);
        item.next = close + 4;
      }
      return item;
    }
    at = tag.end > at ? tag.end : at + 1;
  }
}

}  // namespace sitlog
