#include "os/profile_document.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "os/chartable.h"

namespace os {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

unsigned char AsciiUpper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// True when the text holds a line break, a NUL or `sign`. A byte loop: a
// batch checks every name of a large file, and find_first_of would look
// each byte up in the set.
bool HoldsBreakOr(std::string_view text, char sign) {
  for (const char c : text) {
    if (c == sign || c == '\r' || c == '\n' || c == '\0') return true;
  }
  return false;
}

// A name's folded form (blanks around it dropped when `trim`), on the stack
// when it is short, as names are: a lookup makes no string for it.
class FoldedView {
 public:
  explicit FoldedView(std::string_view name, bool trim = true) {
    if (trim) name = TrimBlanks(name);
    if (name.size() <= sizeof(small_)) {
      std::memcpy(small_, name.data(), name.size());
      UpperInPlace(small_, name.size());
      view_ = std::string_view(small_, name.size());
    } else {
      large_ = Upper(name);
      view_ = large_;
    }
  }
  FoldedView(const FoldedView&) = delete;
  FoldedView& operator=(const FoldedView&) = delete;
  std::string_view view() const { return view_; }

 private:
  char small_[64];
  std::string large_;
  std::string_view view_;
};

}  // namespace

bool SameProfileName(std::string_view a, std::string_view b) {
  a = TrimBlanks(a);
  b = TrimBlanks(b);
  if (a.size() != b.size()) return false;
  // ASCII letters fold alone, whatever stands before them, so two ASCII
  // bytes that differ after folding settle it; the character tables judge
  // only names with other bytes where they differ. Of equal length, the
  // padding never comes into it; no folded copies.
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    if ((x | y) >= 0x80) return CompareBlankPaddedNoCase(a, b) == 0;
    if (AsciiUpper(x) != AsciiUpper(y)) return false;
  }
  return true;
}

std::string FoldedProfileName(std::string_view name) { return Upper(TrimBlanks(name)); }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string StripLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  }
  return out;
}

bool ValidSectionName(std::string_view name) {
  return !TrimBlanks(name).empty() && !HoldsBreakOr(name, ']');
}

bool ValidKeyName(std::string_view name) {
  const std::string_view t = TrimBlanks(name);
  return !t.empty() && t.front() != '[' && t.front() != ';' && t.front() != '#' &&
         !HoldsBreakOr(name, '=');
}

bool HoldsLineBreak(std::string_view text) {
  // Eight bytes at a time (a save checks every value of a large file). A
  // word holds a byte below b exactly when (w - b * ones) & ~w & highs is
  // not zero (b <= 128); CR, LF and NUL are below 14, which few other
  // bytes are, and a byte equal to CR or LF is a zero byte of the word
  // xored with that byte in every place.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  auto below = [](std::uint64_t w, std::uint64_t b) { return (w - b * kOnes) & ~w & kHighs; };
  auto holds = [&](const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, 8);
    return below(w, 14) != 0 &&
           (below(w, 1) | below(w ^ (kOnes * '\r'), 1) | below(w ^ (kOnes * '\n'), 1)) != 0;
  };
  const char* p = text.data();
  std::size_t n = text.size();
  if (n < 8) {
    for (; n > 0; ++p, --n) {
      if (*p == '\r' || *p == '\n' || *p == '\0') return true;
    }
    return false;
  }
  for (; n > 8; p += 8, n -= 8) {
    if (holds(p)) return true;
  }
  return holds(p + n - 8);  // the last eight bytes, some of them seen already
}

ProfileDocument ProfileDocument::Parse(std::string_view bytes) {
  ProfileDocument doc;
  if (bytes.substr(0, kBom.size()) == kBom) {
    doc.bom_ = kBom;
    bytes.remove_prefix(kBom.size());
  }
  doc.lines_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    Line line;
    if (lf == std::string_view::npos) {
      line.text = bytes;
      bytes = {};
    } else {
      std::size_t end = lf;
      if (end > 0 && bytes[end - 1] == '\r') --end;
      line.text = bytes.substr(0, end);
      line.eol = end < lf ? kCrLf : kLf;
      bytes.remove_prefix(lf + 1);
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

std::string ProfileDocument::Serialize() const {
  std::size_t size = bom_.size();
  for (const Line& line : lines_) size += line.text.size() + line.eol.size();
  std::string out;
  out.reserve(size);
  out += bom_;
  for (const Line& line : lines_) {
    out += line.text;
    out += line.eol;
  }
  return out;
}

bool ProfileDocument::SerializeOver(std::string* bytes) const {
  std::string& out = *bytes;
  const std::size_t old_size = out.size();
  std::size_t at = 0;
  bool changed = false;
  // Up to the first difference every piece is compared with the bytes it
  // stands over; from there on the old bytes are not read again, so they
  // may be overwritten.
  auto put = [&](std::string_view piece) {
    if (piece.empty()) return;
    if (!changed) {
      if (at + piece.size() <= old_size &&
          std::memcmp(out.data() + at, piece.data(), piece.size()) == 0) {
        at += piece.size();
        return;
      }
      changed = true;
    }
    if (at + piece.size() > out.size()) out.resize(at + piece.size());
    std::memcpy(out.data() + at, piece.data(), piece.size());
    at += piece.size();
  };
  put(bom_);
  for (const Line& line : lines_) {
    put(line.text);
    put(line.eol);
  }
  changed = changed || at != old_size;
  out.resize(at);
  return changed;
}

ProfileDocument::Classified ProfileDocument::ClassifyText(std::string_view text) {
  const std::string_view t = TrimBlanks(text);
  if (t.empty()) return {Kind::kBlank, {}, 0};
  if (t.front() == ';' || t.front() == '#') return {Kind::kComment, {}, 0};
  if (t.front() == '[') {
    std::string_view name = t.substr(1);
    name = TrimBlanks(name.substr(0, name.find(']')));
    return {Kind::kHeader, name, 0};
  }
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return {Kind::kEntry, {}, 0};
  return {Kind::kEntry, TrimBlanks(text.substr(0, eq)), eq + 1};
}

std::size_t ProfileDocument::FindSection(std::string_view section) const {
  section = TrimBlanks(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Classified c = Classify(i);
    if (c.kind == Kind::kHeader && SameProfileName(c.name, section)) return i;
  }
  return npos;
}

std::size_t ProfileDocument::ContentEnd(std::size_t header) const {
  std::size_t end = header + 1;
  for (std::size_t i = header + 1; i < lines_.size(); ++i) {
    const Kind kind = Classify(i).kind;
    if (kind == Kind::kHeader) break;
    if (kind == Kind::kEntry) end = i + 1;
  }
  return end;
}

std::string_view ProfileDocument::NewLineEnd() const {
  if (!lines_.empty() && !lines_.front().eol.empty()) return lines_.front().eol;
  return kLf;
}

void ProfileDocument::Insert(std::size_t at, const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  const std::string_view eol = NewLineEnd();
  // The line before the insertion point may be a last line without an end.
  if (at > 0 && lines_[at - 1].eol.empty()) lines_[at - 1].eol = eol;
  std::vector<Line> added;
  for (const std::string& text : texts) added.push_back(Line{text, eol});
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

void ProfileDocument::AppendSection(std::string_view section,
                                    const std::vector<std::string>& entries) {
  std::vector<std::string> texts;
  // A blank line sets the new section apart from what stands before it.
  if (!lines_.empty() && !TrimBlanks(lines_.back().text).empty()) texts.emplace_back();
  // Built by appends: GCC 12 misreads "[" + std::string + "]" as an
  // overlapping copy and warns in optimised builds.
  std::string& header = texts.emplace_back("[");
  header.append(TrimBlanks(section)).push_back(']');
  texts.insert(texts.end(), entries.begin(), entries.end());
  Insert(lines_.size(), texts);
}

std::optional<std::string> ProfileDocument::Value(std::string_view section,
                                                  std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == npos) return std::nullopt;
  key = TrimBlanks(key);
  for (std::size_t i = header + 1; i < lines_.size(); ++i) {
    const Classified c = Classify(i);
    if (c.kind == Kind::kHeader) break;
    if (c.kind == Kind::kEntry && c.value_at > 0 && SameProfileName(c.name, key)) {
      return std::string(TrimBlanks(std::string_view(lines_[i].text).substr(c.value_at)));
    }
  }
  return std::nullopt;
}

std::vector<std::string> ProfileDocument::SectionNames() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Classified c = Classify(i);
    if (c.kind != Kind::kHeader) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || SameProfileName(n, c.name);
    if (!seen) names.emplace_back(c.name);
  }
  return names;
}

std::vector<std::string> ProfileDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> keys;
  const std::size_t header = FindSection(section);
  if (header == npos) return keys;
  for (std::size_t i = header + 1; i < lines_.size(); ++i) {
    const Classified c = Classify(i);
    if (c.kind == Kind::kHeader) break;
    if (c.kind != Kind::kEntry || c.value_at == 0 || c.name.empty()) continue;
    bool seen = false;
    for (const std::string& k : keys) seen = seen || SameProfileName(k, c.name);
    if (!seen) keys.emplace_back(c.name);
  }
  return keys;
}

std::vector<std::string> ProfileDocument::SectionLines(std::string_view section) const {
  std::vector<std::string> out;
  const std::size_t header = FindSection(section);
  if (header == npos) return out;
  for (std::size_t i = header + 1; i < lines_.size(); ++i) {
    const Kind kind = Classify(i).kind;
    if (kind == Kind::kHeader) break;
    if (kind == Kind::kEntry) out.emplace_back(TrimBlanks(lines_[i].text));
  }
  return out;
}

void ProfileDocument::SetValue(std::string_view section, std::string_view key,
                               std::string_view value) {
  key = TrimBlanks(key);
  const std::string entry = std::string(key) + "=" + std::string(value);
  const std::size_t header = FindSection(section);
  if (header == npos) {
    AppendSection(section, {entry});
    return;
  }
  for (std::size_t i = header + 1; i < lines_.size(); ++i) {
    const Classified c = Classify(i);
    if (c.kind == Kind::kHeader) break;
    if (c.kind == Kind::kEntry && c.value_at > 0 && SameProfileName(c.name, key)) {
      std::string& text = lines_[i].text;
      std::size_t keep = c.value_at;
      while (keep < text.size() && IsBlank(text[keep])) ++keep;
      text = text.substr(0, keep) + std::string(value);
      return;
    }
  }
  Insert(ContentEnd(header), {entry});
}

void ProfileDocument::DeleteKey(std::string_view section, std::string_view key) {
  const std::size_t header = FindSection(section);
  if (header == npos) return;
  key = TrimBlanks(key);
  std::size_t i = header + 1;
  while (i < lines_.size()) {
    const Classified c = Classify(i);
    if (c.kind == Kind::kHeader) break;
    if (c.kind == Kind::kEntry && c.value_at > 0 && SameProfileName(c.name, key)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void ProfileDocument::DeleteSection(std::string_view section) {
  for (std::size_t header = FindSection(section); header != npos; header = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(ContentEnd(header)));
  }
}

void ProfileDocument::ReplaceSection(std::string_view section,
                                     const std::vector<std::string>& lines) {
  std::vector<std::string> entries;
  for (const std::string& line : lines) {
    if (!TrimBlanks(line).empty()) entries.push_back(line);
  }
  const std::size_t header = FindSection(section);
  if (header == npos) {
    AppendSection(section, entries);
    return;
  }
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header + 1),
               lines_.begin() + static_cast<std::ptrdiff_t>(ContentEnd(header)));
  Insert(header + 1, entries);
}

ProfileIndex::ProfileIndex(std::string_view bytes) {
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  const std::size_t line_count =
      static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  lines_.reserve(line_count);
  keys_.reserve(line_count);
  // Room for every line to be a key, the table at most half full.
  std::size_t slots = 16;
  while (slots < line_count * 2) slots *= 2;
  slots_.assign(slots, 0);
  std::string folded;  // one buffer for every name's folded form
  auto fold = [&folded](std::string_view name) -> std::string_view {
    folded.assign(name);
    UpperInPlace(folded.data(), folded.size());
    return folded;
  };
  // Only the first header of a name counts, as for the document's reads;
  // the entries under a later header of the same name are not read.
  bool reading = false;  // the lines belong to the last of sections_
  auto close = [&] {
    if (!reading) return;
    sections_.back().lines_end = static_cast<std::uint32_t>(lines_.size());
    sections_.back().keys_end = static_cast<std::uint32_t>(keys_.size());
  };
  while (!bytes.empty()) {
    // The lines as the document cuts them.
    std::string_view text;
    const std::size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos) {
      text = bytes;
      bytes = {};
    } else {
      std::size_t end = lf;
      if (end > 0 && bytes[end - 1] == '\r') --end;
      text = bytes.substr(0, end);
      bytes.remove_prefix(lf + 1);
    }
    const ProfileDocument::Classified c = ProfileDocument::ClassifyText(text);
    if (c.kind == ProfileDocument::Kind::kHeader) {
      close();
      const auto [it, added] = by_name_.try_emplace(std::string(fold(c.name)),
                                                    static_cast<std::uint32_t>(sections_.size()));
      reading = added;
      if (!added) continue;
      names_.emplace_back(c.name);
      const auto lines_at = static_cast<std::uint32_t>(lines_.size());
      const auto keys_at = static_cast<std::uint32_t>(keys_.size());
      sections_.push_back(Section{lines_at, lines_at, keys_at, keys_at});
      continue;
    }
    if (!reading || c.kind != ProfileDocument::Kind::kEntry) continue;
    lines_.push_back(TrimBlanks(text));
    if (c.value_at == 0) continue;
    const auto section = static_cast<std::uint32_t>(sections_.size() - 1);
    // The first line of a key counts; later ones are only lines.
    const std::string_view name = fold(c.name);
    const std::uint32_t hash = HashOf(section, name);
    std::size_t at = hash & (slots - 1);
    bool seen = false;
    while (slots_[at] != 0 && !seen) {
      const Key& k = keys_[slots_[at] - 1];
      seen = k.hash == hash && k.section == section && FoldsTo(k.name, name);
      if (!seen) at = (at + 1) & (slots - 1);
    }
    if (seen) continue;
    slots_[at] = static_cast<std::uint32_t>(keys_.size() + 1);
    keys_.push_back(Key{c.name, TrimBlanks(text.substr(c.value_at)), section, hash});
  }
  close();
}

bool ProfileIndex::FoldsTo(std::string_view name, std::string_view folded) {
  if (name.size() != folded.size()) return false;
  // An ASCII byte folds alone, whatever stands before it: a name of ASCII
  // bytes (every name the program reads) is compared without a folded copy.
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto x = static_cast<unsigned char>(name[i]);
    if (x >= 0x80) return FoldedView(name, /*trim=*/false).view() == folded;
    if (AsciiUpper(x) != static_cast<unsigned char>(folded[i])) return false;
  }
  return true;
}

std::uint32_t ProfileIndex::HashOf(std::uint32_t section, std::string_view folded) {
  const std::size_t h = std::hash<std::string_view>()(folded) ^ (section * 0x9E3779B97F4A7C15ull);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::int64_t ProfileIndex::Find(std::string_view section) const {
  const auto it = by_name_.find(FoldedView(section).view());
  return it == by_name_.end() ? -1 : static_cast<std::int64_t>(it->second);
}

std::optional<std::string> ProfileIndex::Value(std::string_view section,
                                               std::string_view key) const {
  const std::int64_t s = Find(section);
  if (s < 0) return std::nullopt;
  return ValueIn(s, key);
}

std::vector<std::optional<std::string>> ProfileIndex::Values(
    std::string_view section, const std::vector<std::string>& keys) const {
  std::vector<std::optional<std::string>> values(keys.size());
  const std::int64_t s = Find(section);
  if (s < 0) return values;
  for (std::size_t i = 0; i < keys.size(); ++i) values[i] = ValueIn(s, keys[i]);
  return values;
}

std::optional<std::string> ProfileIndex::ValueIn(std::int64_t s, std::string_view key) const {
  const FoldedView key_folded(key);
  const std::string_view folded = key_folded.view();
  const std::uint32_t hash = HashOf(static_cast<std::uint32_t>(s), folded);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask; slots_[at] != 0; at = (at + 1) & mask) {
    const Key& k = keys_[slots_[at] - 1];
    if (k.hash == hash && k.section == s && FoldsTo(k.name, folded)) {
      return std::string(k.value);
    }
  }
  return std::nullopt;
}

std::vector<std::string> ProfileIndex::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const std::int64_t s = Find(section);
  if (s < 0) return names;
  const Section& at = sections_[static_cast<std::size_t>(s)];
  for (std::uint32_t k = at.keys_begin; k < at.keys_end; ++k) {
    if (!keys_[k].name.empty()) names.emplace_back(keys_[k].name);
  }
  return names;
}

std::vector<std::string> ProfileIndex::SectionLines(std::string_view section) const {
  std::vector<std::string> lines;
  const std::int64_t s = Find(section);
  if (s < 0) return lines;
  const Section& at = sections_[static_cast<std::size_t>(s)];
  lines.reserve(at.lines_end - at.lines_begin);
  for (std::uint32_t i = at.lines_begin; i < at.lines_end; ++i) lines.emplace_back(lines_[i]);
  return lines;
}

}  // namespace os
