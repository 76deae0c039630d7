#pragma once
// A generator of browser bookmark exports for the import's tests and its
// benchmark. From a layout, a seed and a count it writes the file's text
// and lists what each item must become when imported with "Make Best
// Guess": location, title, category and site information, decoded and cut
// as stored, the first of duplicates only.
//
//  - Layout 1, CR LF: DOCTYPE, a three-line comment, META, TITLE, <H1>;
//    folders with ADD_DATE and LAST_MODIFIED, one a toolbar folder; items
//    with ADD_DATE and ICON data; '"' in a URL as "&quot;"; root items
//    after the toolbar folder closes.
//  - Layout 2, LF: META over two lines, a two-word <H1>; items with
//    LAST_MODIFIED, ICON_URI, ICON, SHORTCUTURL, TAGS and LAST_CHARSET;
//    '"' in a URL as "%22"; <HR> before the next <DT> on its line; <DD>
//    notes of one and of two lines; four blanks of indent per level.
//  - Layout 3, older: CR LF, upper-case tags, FOLDED and LAST_VISIT,
//    <DD> at column 0, accents as "&#233;" and "&eacute;".
// All: folders nested four deep with items before and after each
// subfolder; icons from none to 120 KB; escaped titles and folder names;
// URLs with bare "&copy=", "&section=", "&not=", "&reg=" keys and others
// with "&amp;"; UTF-8 titles (accents, Greek, CJK, right-to-left, four-byte
// characters, a 100-byte cut inside a character, a folder name over 30
// bytes); http, https, ftp, file, mailto, place:, about:, javascript:
// locations, one over 255 bytes (passed over); one URL in two folders and once more in
// other case.

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/data/keyword_rule.h"
#include "os/chartable.h"

namespace sitlog::testing {

struct BookmarkItem {
  std::string location;
  std::string description;
  std::string category;
  std::string keyword;
  std::string site_info;
};

struct BookmarkFile {
  std::string text;
  std::vector<BookmarkItem> stored;  // in file order, first of duplicates only
  int items = 0;                     // anchors written, duplicates included
  int too_long = 0;                  // locations passed over as longer than their field
};

enum class BookmarkLineEnd { kLayout, kCrLf, kLf };

namespace bookmark_internal {

inline std::string Cut(const std::string& text, std::size_t bytes) {
  std::string out(os::CutUtf8(text, bytes));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A written text and what it reads as.
struct Texts {
  std::string raw;
  std::string decoded;
};

class Generator {
 public:
  Generator(int layout, std::uint32_t seed, int count, BookmarkLineEnd line_end)
      : layout_(layout), random_(seed), count_(count) {
    if (line_end == BookmarkLineEnd::kLayout) {
      eol_ = layout == 2 ? "\n" : "\r\n";
    } else {
      eol_ = line_end == BookmarkLineEnd::kLf ? "\n" : "\r\n";
    }
    const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    base64_.resize(128 * 1024);
    for (char& c : base64_) c = b64[random_() % 64];
  }

  BookmarkFile Make() {
    Header();
    lists_.push_back(root_name_);
    Line(0, Tag("<dl><p>", "<DL><p>"));
    if (layout_ == 1) {
      Line(1,
           "<DT><H3 ADD_DATE=\"1600000000\" LAST_MODIFIED=\"1600000001\" "
           "PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks Toolbar</H3>");
      OpenList(1, {"Bookmarks Toolbar", "Bookmarks Toolbar"});
      Items(2, 2);
      CloseList(1);
      Items(1, 2);  // root items after the toolbar folder
    }
    while (file_.items < count_) {
      Folder(1, 1);
      Items(1, 1);
    }
    CloseList(0);
    file_.text = std::move(out_);
    return std::move(file_);
  }

 private:
  bool Upper() const { return layout_ != 2; }
  std::string Tag(const std::string& lower, const std::string& upper) const {
    return Upper() ? upper : lower;
  }

  void Line(int depth, const std::string& text) {
    out_.append(static_cast<std::size_t>(depth) * 4, ' ');
    out_ += text;
    out_ += eol_;
  }

  void Header() {
    Line(0, "<!DOCTYPE NETSCAPE-Bookmark-file-1>");
    if (layout_ == 1) {
      Line(0, "<!-- This is an automatically generated file.");
      Line(0, "     It will be read and overwritten.");
      Line(0, "     DO NOT EDIT! -->");
      Line(0, "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">");
      Line(0, "<TITLE>Bookmarks</TITLE>");
      root_name_ = "Bookmarks";
      Line(0, "<H1>Bookmarks</H1>");
      Line(0, "");
    } else if (layout_ == 2) {
      Line(0, "<META HTTP-EQUIV=\"Content-Type\"");
      Line(0, " CONTENT=\"text/html; charset=UTF-8\">");
      Line(0, "<TITLE>Bookmarks</TITLE>");
      root_name_ = "Bookmarks Menu";
      Line(0, "<H1>Bookmarks Menu</H1>");
    } else {
      Line(0, "<!-- This is an automatically generated file.");
      Line(0, "It will be read and overwritten.");
      Line(0, "Do Not Edit! -->");
      Line(0, "<TITLE>Bookmarks for Jean</TITLE>");
      root_name_ = "Bookmarks for Jean";
      Line(0, "<H1>Bookmarks for Jean</H1>");
    }
  }

  Texts FolderName() {
    static const Texts kSpecial[] = {
        {"Tools &amp; Tips", "Tools & Tips"},
        {"&lt;Dev&gt; &quot;Stuff&quot; &#39;n&#39;", "<Dev> \"Stuff\" 'n'"},
        {"A folder name that is longer than thirty bytes",
         "A folder name that is longer than thirty bytes"},
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
         "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"},
        {"Caf&#233; &amp; Th&eacute;", "Caf\xC3\xA9 & Th\xC3\xA9"},
    };
    const std::size_t n = folders_++;
    if (n < std::size(kSpecial)) return kSpecial[n];
    const std::string name = "Folder " + std::to_string(n);
    return {name, name};
  }

  void Folder(int depth, int level) {
    if (file_.items >= count_) return;
    const Texts name = FolderName();
    std::string heading = Tag("<dt><h3", "<DT><H3");
    if (layout_ == 3) heading += " FOLDED";
    heading += " ADD_DATE=\"" + std::to_string(1600000000 + folders_) + "\"";
    if (layout_ != 3) heading += " LAST_MODIFIED=\"" + std::to_string(1600000100 + folders_) + "\"";
    heading += ">" + name.raw + Tag("</h3>", "</H3>");
    Line(depth, heading);
    OpenList(depth, name);
    Items(depth + 1, 1 + static_cast<int>(random_() % 3));
    if (level < 4) Folder(depth + 1, level + 1);
    Items(depth + 1, 1 + static_cast<int>(random_() % 3));
    CloseList(depth);
  }

  void OpenList(int depth, const Texts& name) {
    Line(depth, Tag("<dl><p>", "<DL><p>"));
    lists_.push_back(Cut(name.decoded, 30));
  }
  void CloseList(int depth) {
    Line(depth, Tag("</dl><p>", "</DL><p>"));
    lists_.pop_back();
  }

  struct Special {
    Texts url;
    Texts title;
  };

  Special Next(int n) {
    const std::string quote_url =
        layout_ == 2 ? "https://q.example/?s=%22x%22" : "https://q.example/?s=&quot;x&quot;";
    const std::string quote_url_decoded =
        layout_ == 2 ? "https://q.example/?s=%22x%22" : "https://q.example/?s=\"x\"";
    const std::string long_path(300, 'p');
    const std::vector<Special> specials = {
        {{"http://dup.example/page", "http://dup.example/page"},
         {"Duplicate one", "Duplicate one"}},
        {{"https://a.example/?x=1&copy=2&section=3", "https://a.example/?x=1&copy=2&section=3"},
         {"Tom &amp; Jerry", "Tom & Jerry"}},
        {{"https://b.example/?not=1&reg=2&a=1&amp;b=2", "https://b.example/?not=1&reg=2&a=1&b=2"},
         {"&lt;b&gt; &quot;quoted&quot; it&#39;s", "<b> \"quoted\" it's"}},
        {{"https://c.example/?a=1&not=2&reg=3", "https://c.example/?a=1&not=2&reg=3"},
         {"&amp;nbsp; stays", "&nbsp; stays"}},
        {{quote_url, quote_url_decoded}, {"A quote in the URL", "A quote in the URL"}},
        {{"ftp://ftp.example.org/pub/", "ftp://ftp.example.org/pub/"},
         {"Caf&#233; &eacute;t&eacute;", "Caf\xC3\xA9 \xC3\xA9t\xC3\xA9"}},
        {{"file:///home/jean/notes.txt", "file:///home/jean/notes.txt"},
         {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1",
          "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"}},
        {{"mailto:someone@example.org", "mailto:someone@example.org"},
         {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"}},
        {{"http://dup.example/page", "http://dup.example/page"},
         {"Duplicate two", "Duplicate two"}},
        {{"place:sort=8&maxResults=10", "place:sort=8&maxResults=10"},
         {"\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
          "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"}},
        {{"about:config", "about:config"},
         {"Emoji \xF0\x9F\x98\x80 \xF0\x9D\x84\x9E", "Emoji \xF0\x9F\x98\x80 \xF0\x9D\x84\x9E"}},
        {{"javascript:alert(1)", "javascript:alert(1)"},
         {std::string(99, 'T') + "\xC3\xA9tail", std::string(99, 'T') + "\xC3\xA9tail"}},
        {{"https://long.example/" + long_path, "https://long.example/" + long_path},
         {"Long", "Long"}},
        {{"HTTP://DUP.EXAMPLE/PAGE", "HTTP://DUP.EXAMPLE/PAGE"},
         {"Duplicate three", "Duplicate three"}},
    };
    if (static_cast<std::size_t>(n) < specials.size()) return specials[static_cast<std::size_t>(n)];
    const std::string url =
        "https://site" + std::to_string(n) + ".example/p" + std::to_string(random_() % 1000);
    const std::string title = "Site " + std::to_string(n);
    return {{url, url}, {title, title}};
  }

  std::string Icon() {
    if (random_() % 10 >= 6) return {};
    std::size_t size = 500 + random_() % 6500;
    if (random_() % 1000 == 0) size = 120 * 1024;
    std::string out = "data:image/png;base64,";
    const std::size_t start = random_() % (base64_.size() - 8);
    for (std::size_t taken = 0; taken < size;) {
      const std::size_t at = (start + taken) % base64_.size();
      const std::size_t n = std::min(size - taken, base64_.size() - at);
      out.append(base64_, at, n);
      taken += n;
    }
    return out;
  }

  void Items(int depth, int n) {
    for (int i = 0; i < n && file_.items < count_; ++i) Item(depth);
  }

  void Item(int depth) {
    const int n = file_.items++;
    const Special s = Next(n);
    const std::string date = std::to_string(1600000000 + n);
    std::string line = layout_ == 2 && n % 5 == 4 ? "<HR>    " : "";
    line += Tag("<dt><a href=\"", "<DT><A HREF=\"") + s.url.raw + "\" ADD_DATE=\"" + date + "\"";
    if (layout_ == 2) line += " LAST_MODIFIED=\"" + date + "\"";
    if (layout_ == 3) line += " LAST_VISIT=\"" + date + "\" LAST_MODIFIED=\"" + date + "\"";
    const std::string icon = Icon();
    if (!icon.empty()) {
      if (layout_ == 2) line += " ICON_URI=\"https://site.example/favicon.ico\"";
      line += " ICON=\"" + icon + "\"";
    }
    if (layout_ == 2 && n % 3 == 0) {
      line += " SHORTCUTURL=\"k" + std::to_string(n) + "\" TAGS=\"one,two\" LAST_CHARSET=\"UTF-8\"";
    }
    line += ">" + s.title.raw + Tag("</a>", "</A>");
    Line(depth, line);

    std::string note;
    if (layout_ != 1 && n % 4 == 1) {
      if (n % 8 == 1) {
        Line(layout_ == 3 ? 0 : depth,
             Tag("<dd>", "<DD>") + "Note " + std::to_string(n) + " &amp; more");
        note = "Note " + std::to_string(n) + " & more";
      } else {
        Line(layout_ == 3 ? 0 : depth, Tag("<dd>", "<DD>") + "Line one of " + std::to_string(n));
        out_ += "line two" + eol_;
        note = "Line one of " + std::to_string(n) + "\r\nline two";
      }
    }
    // A location longer than its field is passed over, never stored cut.
    if (Cut(s.url.decoded, s.url.decoded.size()).size() > 255) {
      ++file_.too_long;
      return;
    }
    const std::string location = Cut(s.url.decoded, 255);
    if (!seen_.insert(os::Upper(location)).second) return;
    file_.stored.push_back(
        {location, Cut(s.title.decoded, 100), lists_.back(), KeywordFor(location), note});
  }

  int layout_;
  std::mt19937 random_;
  int count_;
  std::string eol_;
  std::string base64_;
  std::string out_;
  std::string root_name_;
  std::vector<std::string> lists_;
  std::size_t folders_ = 0;
  std::set<std::string> seen_;
  BookmarkFile file_;
};

}  // namespace bookmark_internal

inline BookmarkFile MakeBookmarkFile(int layout, std::uint32_t seed, int count,
                                     BookmarkLineEnd line_end = BookmarkLineEnd::kLayout) {
  return bookmark_internal::Generator(layout, seed, count, line_end).Make();
}

}  // namespace sitlog::testing
