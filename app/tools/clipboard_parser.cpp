#include "app/tools/clipboard_parser.h"

#include <algorithm>
#include <array>

#include "app/data/keyword_rule.h"
#include "app/import/html_scanner.h"
#include "app/import/location_extractor.h"
#include "app/import/plain_text_location.h"
#include "os/chartable.h"
#include "platform/runtime/text.h"

namespace sitlog {
namespace {

constexpr auto npos = std::string_view::npos;

std::string Field(std::string_view text, std::size_t bytes) {
  return std::string(runtime::Clip(os::CutUtf8(text, bytes)));
}

bool IsWhite(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 0x20 || b == 0x7F;
}

// How often `c` stands in `text`.
std::size_t Count(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// A location found in running text without the punctuation that closes
// the sentence or the brackets and quotes around it: "(see
// http://a.example/x)." gives http://a.example/x, while a bracket that the
// location opened itself (a wiki page's "_(topic)") stays.
std::string_view WithoutTrailingPunctuation(std::string_view location) {
  while (!location.empty()) {
    const char last = location.back();
    bool strip = false;
    switch (last) {
      case ',':
      case '.':
      case ';':
      case ':':
      case '!':
      case '?':
        strip = true;
        break;
      case ')':
        strip = Count(location, ')') > Count(location, '(');
        break;
      case ']':
        strip = Count(location, ']') > Count(location, '[');
        break;
      case '"':
      case '\'':
        strip = Count(location, last) % 2 == 1;
        break;
      default:
        break;
    }
    if (!strip) break;
    location.remove_suffix(1);
  }
  return location;
}

// The plain-text starts in their fixed order (case aside).
constexpr std::array<std::string_view, 6> kStarts = {"http://",   "https://", "ftp://",
                                                     "telnet://", "mailto:",  "www."};

class Parser {
 public:
  Parser(std::string_view text, ImportSink& sink, std::string_view stamp,
         const std::function<void(const std::string&)>& report)
      : text_(os::CutUtf8(text, kClipTextBytes)), sink_(sink), stamp_(stamp), report_(report) {}

  ClipboardParse Run() {
    std::size_t at = 0;
    std::size_t plain_from = 0;  // behind the last anchor
    std::string heading;
    bool have_heading = false;
    // Anchors.
    while (at < text_.size()) {
      const HtmlItem item = NextHtmlItem(text_, at);
      at = item.next;
      if (item.kind == HtmlItem::Kind::kEnd) break;
      if (item.kind == HtmlItem::Kind::kHeading) {
        heading = item.text;
        have_heading = true;
        continue;
      }
      if (item.kind != HtmlItem::Kind::kAnchor) continue;
      plain_from = item.next;
      ImportedLocation l;
      l.category = have_heading ? Field(heading, kCategoryBytes) : std::string(kClipboardCategory);
      have_heading = false;
      l.location = Field(item.location, kLocationBytes);
      l.description = Field(item.description, kDescriptionBytes);
      l.site_info = Field(item.after, kSiteInfoBytes);
      Store(l);
    }
    // Plain text, unless the rest still reads as HTML.
    at = plain_from;
    if (FindNoCase(text_, "href", at) != npos) return result_;
    while (at < text_.size()) at = PlainPass(at);
    return result_;
  }

 private:
  // One pass of the plain-text search from `at`; where the next starts.
  std::size_t PlainPass(std::size_t at) {
    std::size_t start = npos;
    std::size_t which = 0;
    for (std::size_t k = 0; k < kStarts.size() && start == npos; ++k) {
      start = FindNoCase(text_, kStarts[k], at);
      which = k;
    }
    if (start == npos) return text_.size();
    // The end: white space, or a comma when no white space follows (the
    // text counts as blank-padded to its 2000 bytes).
    std::size_t end = start;
    while (end < text_.size() && !IsWhite(text_[end])) ++end;
    if (end == text_.size() && text_.size() >= kClipTextBytes) {
      const std::size_t comma = text_.find(',', start);
      if (comma == npos) return std::min(start + 9, text_.size());  // the Part's skip
      end = comma;
    }
    std::string location(WithoutTrailingPunctuation(text_.substr(start, end - start)));
    if (kStarts[which] == "www.") location = "http://" + location;
    // The rest of its own line.
    std::size_t line_end = text_.find_first_of("\r\n", end);
    if (line_end == npos) line_end = text_.size();
    std::string_view rest =
        end < line_end ? text_.substr(end + 1, line_end - end - 1) : std::string_view();
    if (const std::size_t gt = rest.find('>'); gt != npos) rest = rest.substr(gt + 1);
    ImportedLocation l;
    l.category = std::string(kClipboardCategory);
    l.location = Field(location, kLocationBytes);
    const std::size_t close = FindNoCase(rest, "</a>");
    if (close == npos) {
      l.description = Field(LeftJustified(rest), kDescriptionBytes);
    } else {
      l.description = Field(LeftJustified(rest.substr(0, close)), kDescriptionBytes);
      const std::string_view after = LeftJustified(rest.substr(close + 4));
      if (!after.empty() && after[0] != '<') l.site_info = Field(after, kSiteInfoBytes);
    }
    Store(l);
    return end;
  }

  void Store(ImportedLocation& l) {
    if (l.location.empty() || l.location.find(':') == std::string::npos) return;
    // Every location's category is looked up; a blank name never is.
    // No location is stored without its category's record.
    if (!l.category.empty() && !sink_.EnsureCategory(l.category)) return;
    l.keyword = KeywordFor(l.location);
    if (l.location[0] == '#') return;
    if (l.description.empty()) {
      l.description = Field("Added from clipboard " + std::string(stamp_) + " " + l.location,
                            kDescriptionBytes);
    }
    std::int64_t pointer = 0;
    std::string error;
    switch (sink_.Add(l, &pointer, &error)) {
      case ImportSink::Added::kAdded:
        ++result_.added;
        result_.last_location = l.location;
        break;
      case ImportSink::Added::kAlreadyStored:
        break;
      case ImportSink::Added::kFailed:
        report_(error + " adding location");
        break;
      case ImportSink::Added::kStopped:
        break;
    }
  }

  std::string_view text_;
  ImportSink& sink_;
  std::string_view stamp_;
  const std::function<void(const std::string&)>& report_;
  ClipboardParse result_;
};

}  // namespace

ClipboardParse ParseClipboardText(std::string_view text, ImportSink& sink, std::string_view stamp,
                                  const std::function<void(const std::string&)>& report) {
  return Parser(text, sink, stamp, report).Run();
}

}  // namespace sitlog
