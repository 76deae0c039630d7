#include "app/import/location_extractor.h"

#include <array>
#include <utility>

#include "app/data/keyword_rule.h"
#include "app/import/character_references.h"
#include "app/import/html_scanner.h"
#include "app/import/plain_text_location.h"
#include "os/chartable.h"
#include "platform/runtime/text.h"

namespace sitlog {
namespace {

constexpr auto npos = std::string_view::npos;

// The most a line held back for a text that runs on may gather: a text
// that never ends (a page that leaves an anchor open) does not hold the
// whole file.
constexpr std::size_t kHeldLineBytes = 64 * 1024;

// `text` as a field of `bytes` keeps it: cut on a character boundary,
// trailing blanks dropped.
std::string Field(std::string_view text, std::size_t bytes) {
  return std::string(runtime::Clip(os::CutUtf8(text, bytes)));
}

std::string_view RightTrimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

bool StartsNoCase(std::string_view text, std::string_view lower) {
  return FindNoCase(text.substr(0, lower.size()), lower) == 0;
}

// The "Any text" starts of a location; the first is matched without
// regard to case, the schemes as written.
constexpr std::array<std::string_view, 7> kTextStarts = {
    "a href", "http://", "https://", "ftp://", "telnet://", "news://", "gopher://",
};

}  // namespace

LocationExtractor::LocationExtractor(ImportSink& sink, ImportKind kind, CategoryMethod method,
                                     std::string selected_category,
                                     std::function<void(const std::string&)> report)
    : sink_(sink),
      kind_(kind),
      method_(method),
      selected_(Field(selected_category, kCategoryBytes)),
      report_(std::move(report)) {}

void LocationExtractor::HandleLine(std::string_view line) {
  if (stopped_) return;
  switch (kind_) {
    case ImportKind::kHtml:
      HandleHtmlLine(line);
      break;
    case ImportKind::kCommaDelimited:
      HandleCommaDelimited(line);
      break;
    case ImportKind::kAnyText:
      HandleAnyText(line);
      break;
    case ImportKind::kUnknown:
      break;
  }
}

void LocationExtractor::Finish() {
  if (held_) HandleHeldLine();
  if (note_open_ && !stopped_) EndNote();
}

bool LocationExtractor::TooLong(std::string_view location) {
  if (RightTrimmed(location).size() <= kLocationBytes) return false;
  ++too_long_;
  return true;
}

void LocationExtractor::SetGuess(std::string_view name) { guess_ = Field(name, kCategoryBytes); }

std::string LocationExtractor::AssignCategory(const ImportedLocation& l) {
  switch (method_) {
    case CategoryMethod::kAsk: {
      const std::optional<std::string> chosen = sink_.AskCategory(l, guess_);
      const std::string name = chosen ? Field(*chosen, kCategoryBytes) : std::string();
      SetGuess(name.empty() ? "New" : name);
      [[fallthrough]];
    }
    case CategoryMethod::kBestGuess:
      // The first use of a name looks it up; a blank name is never stored.
      if (!guess_.empty() && looked_up_.insert(guess_).second && !sink_.EnsureCategory(guess_)) {
        stopped_ = true;
      }
      break;
    case CategoryMethod::kSelected:
      // Used as chosen, even when no category record holds it.
      guess_ = selected_;
      break;
  }
  return guess_;
}

std::int64_t LocationExtractor::Store(ImportedLocation& l) {
  l.keyword = KeywordFor(l.location);
  std::int64_t pointer = 0;
  std::string error;
  switch (sink_.Add(l, &pointer, &error)) {
    case ImportSink::Added::kAdded:
      return pointer;
    case ImportSink::Added::kAlreadyStored:
      return 0;
    case ImportSink::Added::kFailed:
      report_(error + " adding location");
      return 0;
    case ImportSink::Added::kStopped:
      stopped_ = true;
      return 0;
  }
  return 0;
}

// HTML.

bool LocationExtractor::TakeNoteLine(std::string_view line) {
  const std::string_view justified = LeftJustified(line);
  if (!justified.empty() && justified[0] == '<') {
    EndNote();
    return false;
  }
  note_ += "\r\n";
  note_ += line;
  return true;
}

void LocationExtractor::EndNote() {
  std::string_view text = note_;
  if (const std::size_t br = text.find("<BR>"); br != npos) text = text.substr(0, br);
  if (!sink_.SetSiteInfo(note_pointer_,
                         Field(RightTrimmed(DecodeCharacterReferences(text)), kSiteInfoBytes))) {
    stopped_ = true;
  }
  note_open_ = false;
  note_.clear();
}

void LocationExtractor::HandleHtmlLine(std::string_view line) {
  if (held_) {
    if (held_line_.size() < kHeldLineBytes && CarriesOnText(held_open_, line)) {
      JoinTextLine(&held_line_, line);
      held_open_ = TextOpenAtEnd(held_line_);
      if (held_open_ == OpenText::kNone) HandleHeldLine();
      return;
    }
    // The text ended with its line after all.
    HandleHeldLine();
    if (stopped_) return;
  }
  if (note_open_ && TakeNoteLine(line)) return;
  held_open_ = TextOpenAtEnd(line);
  if (held_open_ != OpenText::kNone) {
    held_ = true;
    held_line_.assign(line);
    return;
  }
  HandleHtml(line);
}

void LocationExtractor::HandleHeldLine() {
  held_ = false;
  held_open_ = OpenText::kNone;
  const std::string line = std::move(held_line_);
  held_line_.clear();
  HandleHtml(line);
}

void LocationExtractor::HandleHtml(std::string_view line) {
  if (!bookmark_file_ && FindNoCase(line, "<!doctype") != npos &&
      FindNoCase(line, "-bookmark") != npos) {
    bookmark_file_ = true;
  }
  const std::string_view justified = LeftJustified(line);
  if (bookmark_file_ && last_pointer_ != 0 && StartsNoCase(justified, "<dd>")) {
    note_open_ = true;
    note_pointer_ = last_pointer_;
    note_.assign(justified.substr(4));
  }
  std::size_t at = 0;
  while (at < line.size() && !stopped_) {
    HtmlItem item = NextHtmlItem(line, at);
    at = item.next;
    switch (item.kind) {
      case HtmlItem::Kind::kEnd:
        return;
      case HtmlItem::Kind::kHeading:
        if (bookmark_file_) {
          next_list_name_ = Field(item.text, kCategoryBytes);
          have_next_list_name_ = true;
        } else {
          SetGuess(item.text);
        }
        // A note after a heading belongs to the folder, not to a location.
        last_pointer_ = 0;
        break;
      case HtmlItem::Kind::kListStart:
        if (!bookmark_file_) break;
        lists_.push_back(have_next_list_name_ ? next_list_name_ : guess_);
        have_next_list_name_ = false;
        SetGuess(lists_.back());
        break;
      case HtmlItem::Kind::kListEnd:
        if (!bookmark_file_) break;
        if (!lists_.empty()) lists_.pop_back();
        // Behind the outermost list's end a location is in no folder.
        SetGuess(lists_.empty() ? std::string() : lists_.back());
        break;
      case HtmlItem::Kind::kAnchor: {
        // Until this anchor adds a location, a note has no location.
        last_pointer_ = 0;
        ImportedLocation l;
        l.location = Field(item.location, kLocationBytes);
        if (l.location.empty() || l.location.find(':') == std::string::npos) break;
        if (l.location[0] != '#' && TooLong(item.location)) break;
        l.description = Field(item.description, kDescriptionBytes);
        l.site_info = Field(item.after, kSiteInfoBytes);
        l.category = AssignCategory(l);
        if (stopped_) break;
        if (l.location[0] == '#') break;
        last_pointer_ = Store(l);
        break;
      }
    }
  }
}

// Comma-delimited.

void LocationExtractor::HandleCommaDelimited(std::string_view line) {
  std::size_t at = 0;
  while (true) {
    SetGuess("New");
    std::size_t q = line.find('"', at);
    if (q == npos) return;
    at = q + 1;
    const std::size_t p = line.find("\",\"", at);
    if (p == npos) continue;
    ImportedLocation l;
    const std::string_view location = LeftJustified(line.substr(at, p - at));
    l.location = Field(location, kLocationBytes);
    at = p + 3;
    q = line.find('"', at);
    const std::size_t description_end = q == npos ? line.size() : q;
    l.description = Field(LeftJustified(line.substr(at, description_end - at)), kDescriptionBytes);
    at = q == npos ? line.size() : q + 1;
    // A blank first field stores nothing (the key holds no blank location).
    if (l.location.empty()) return;
    if (l.location[0] != '#' && TooLong(location)) return;
    l.category = AssignCategory(l);
    if (stopped_) return;
    q = line.find('"', at);
    if (q != npos) {
      at = q + 1;
      const std::size_t close = line.find('"', at);
      if (close != npos) {
        l.site_info = Field(line.substr(at, close - at), kSiteInfoBytes);
        at = close + 1;  // what follows is read from behind the field
      }
    }
    if (l.location[0] == '#') continue;
    Store(l);
    return;
  }
}

// Any text.

void LocationExtractor::HandleAnyText(std::string_view line) {
  // Each start's next position; searched again only once passed, so a long
  // line with many locations is read once per start.
  std::array<std::size_t, kTextStarts.size()> next{};
  std::array<bool, kTextStarts.size()> known{};
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t start = npos;
    std::size_t which = 0;
    for (std::size_t k = 0; k < kTextStarts.size(); ++k) {
      if (!known[k] || (next[k] != npos && next[k] < at)) {
        next[k] = k == 0 ? FindNoCase(line, kTextStarts[k], at) : line.find(kTextStarts[k], at);
        known[k] = true;
      }
      if (next[k] < start) {
        start = next[k];
        which = k;
      }
    }
    if (start == npos) return;
    std::size_t begin = start;
    if (which == 0) {
      // "a href": the location is the attribute's value.
      std::size_t i = start + kTextStarts[0].size();
      while (i < line.size() && line[i] == ' ') ++i;
      if (i >= line.size() || line[i] != '=') {
        at = start + kTextStarts[0].size();
        continue;
      }
      ++i;
      while (i < line.size() && line[i] == ' ') ++i;
      if (i < line.size() && (line[i] == '"' || line[i] == '\'')) ++i;
      begin = i;
    }
    const std::size_t end = EndOfPlainLocation(line, begin);
    ImportedLocation l;
    l.location = Field(line.substr(begin, end - begin), kLocationBytes);
    at = end < line.size() ? end + 1 : line.size();
    if (l.location.empty()) continue;
    if (TooLong(line.substr(begin, end - begin))) continue;
    const std::string_view rest = LeftJustified(line.substr(at));
    l.description = Field(rest, kDescriptionBytes);
    l.site_info = Field(rest, kSiteInfoBytes);
    l.category = AssignCategory(l);
    if (stopped_) return;
    Store(l);
    if (stopped_) return;
  }
}

}  // namespace sitlog
