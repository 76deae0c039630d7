#pragma once
// One profile (INI) file in memory, as lines, for the profile functions.
// Every line is kept as it stands with its own line end, so that a change
// to one key leaves comments, blank lines, spacing and hand edits as they
// were. Section and key names match without regard to case (the character
// tables' upper-case folding); when a name occurs twice, the first
// occurrence counts, as it does for every reader of such files.
// Lines starting with ";" or "#" are comments.
// REQUIRES: not thread-safe; each call of the profile functions parses a
// document of its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace os {

class ProfileBatch;
class ProfileIndex;

class ProfileDocument {
 public:
  // Any bytes parse; a NUL byte counts as an ordinary byte of its line.
  static ProfileDocument Parse(std::string_view bytes);
  // The file's bytes; Parse(x).Serialize() == x for every x.
  std::string Serialize() const;
  // Serialize() written over *bytes, which must hold the bytes the
  // document was parsed from: the bytes are compared as they are written,
  // so a save needs neither a second buffer of the file's size nor a
  // comparison of its own. True when the bytes changed.
  bool SerializeOver(std::string* bytes) const;

  // The value of a key of a section, blanks around it dropped; nullopt when
  // the section or key is missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // Section names in file order, as written, each name once.
  std::vector<std::string> SectionNames() const;
  // Key names of a section in file order, as written, each name once.
  std::vector<std::string> KeyNames(std::string_view section) const;
  // The entry lines of a section (comments and blank lines left out),
  // blanks around each line dropped.
  std::vector<std::string> SectionLines(std::string_view section) const;

  // The edits. Names and values must already be valid (ValidSectionName,
  // ValidKeyName) and free of CR, LF and NUL (StripLineBreaks).
  // Replaces the value of the key's first line, keeping the spelling and
  // spacing left of the value; a new key goes after the section's last
  // entry, a new section at the end of the file.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes every line of the key in the section.
  void DeleteKey(std::string_view section, std::string_view key);
  // Removes every occurrence of the section with its entries; comments
  // after its last entry stay, they introduce what follows.
  void DeleteSection(std::string_view section);
  // Replaces the section's entries (and comments among them) by `lines`;
  // blank lines of `lines` are left out. A missing section is added at
  // the end of the file.
  void ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

 private:
  friend class ProfileBatch;
  friend class ProfileIndex;
  enum class Kind { kBlank, kComment, kHeader, kEntry };
  struct Line {
    std::string text;  // without its line end
    // "\n", "\r\n" or "" (the last line of a file only), always one of the
    // constants below: a large file has many lines, and a view is half the
    // size of a string.
    std::string_view eol;
  };
  struct Classified {
    Kind kind;
    std::string_view name;  // header: section name; entry: key ("" if no "=")
    std::size_t value_at;   // entry with "=": offset just after the "="
  };

  static Classified ClassifyText(std::string_view text);
  Classified Classify(std::size_t index) const { return ClassifyText(lines_[index].text); }
  // Index of the first header of `section`, or npos.
  std::size_t FindSection(std::string_view section) const;
  // One past the section's last entry line (the header's index + 1 when it
  // has none): what follows belongs to the next section.
  std::size_t ContentEnd(std::size_t header) const;
  // The line end used for new lines: the file's first, else "\n".
  std::string_view NewLineEnd() const;
  static constexpr std::string_view kLf = "\n";
  static constexpr std::string_view kCrLf = "\r\n";
  void Insert(std::size_t at, const std::vector<std::string>& texts);
  void AppendSection(std::string_view section, const std::vector<std::string>& entries);

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::string bom_;  // a UTF-8 byte-order mark at the start, kept as it was
  std::vector<Line> lines_;
};

// The answers of a document's reads, gathered in one pass over a file's
// bytes so that repeated reads of an unchanged file cost a lookup each
// instead of a walk over the whole file. Every read gives what the read of
// the same name gives on the document parsed from the same bytes. The
// index holds views of the bytes in a few flat lists, not a string per
// line, so that making it and letting it go cost few allocations (a save
// lets go of the index of the file it replaces).
// REQUIRES: the bytes outlive the index; read-only after construction;
// safe to share between threads.
class ProfileIndex {
 public:
  explicit ProfileIndex(std::string_view bytes);

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // Value of each key of one section, the section looked up once.
  std::vector<std::optional<std::string>> Values(std::string_view section,
                                                 const std::vector<std::string>& keys) const;
  const std::vector<std::string>& SectionNames() const { return names_; }
  std::vector<std::string> KeyNames(std::string_view section) const;
  std::vector<std::string> SectionLines(std::string_view section) const;

 private:
  // A section's entry lines and first keys: ranges of lines_ and keys_.
  struct Section {
    std::uint32_t lines_begin;
    std::uint32_t lines_end;
    std::uint32_t keys_begin;
    std::uint32_t keys_end;
  };
  // The first line of a key (by folded name) in its section.
  struct Key {
    std::string_view name;  // as written, blanks around it dropped
    std::string_view value;
    std::uint32_t section;
    std::uint32_t hash;  // of the section and the folded name
  };
  static std::uint32_t HashOf(std::uint32_t section, std::string_view folded);
  // True when the name, folded, is `folded`.
  static bool FoldsTo(std::string_view name, std::string_view folded);
  // The section's place in sections_, or -1.
  std::int64_t Find(std::string_view section) const;
  // The key's value in the section at place `s` (found).
  std::optional<std::string> ValueIn(std::int64_t s, std::string_view key) const;

  std::vector<std::string> names_;  // as written, file order, each name once
  std::vector<Section> sections_;   // in the order of names_
  // Looked up by a folded view, without a string made for it.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>()(name);
    }
  };
  std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>>
      by_name_;                          // folded name -> section
  std::vector<std::string_view> lines_;  // every section's entry lines, trimmed
  std::vector<Key> keys_;
  // Open addressing over keys_: 0 is empty, else the key's place + 1.
  std::vector<std::uint32_t> slots_;
};

// True for a name that can stand in a header: not empty after dropping
// blanks, no "]", CR, LF or NUL.
bool ValidSectionName(std::string_view name);
// True for a name that can stand left of "=": not empty after dropping
// blanks, no "=", CR, LF or NUL, and not read as a header or comment.
bool ValidKeyName(std::string_view name);
// True when the text holds a CR, LF or NUL byte.
bool HoldsLineBreak(std::string_view text);
// The text without its CR, LF and NUL bytes.
std::string StripLineBreaks(std::string_view text);
// The text without blanks and tabs around it.
std::string_view TrimBlanks(std::string_view text);
// True when two section or key names match: blanks around them dropped,
// without regard to case.
bool SameProfileName(std::string_view a, std::string_view b);
// The name as it is matched: blanks around it dropped, upper case.
std::string FoldedProfileName(std::string_view name);

}  // namespace os
