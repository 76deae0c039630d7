/*
 * Derives the names of an export's frame pages from the export name alone. SplitExportName cuts a
 * name after its last '/' or '\', and every other function works on the base part it returns, so a
 * dot in a folder name never counts. FrameStem measures the base name's part before its first dot
 * in UTF-8 characters and fits it around seven. The page-name functions add a letter or a section
 * number and ".htm" to that stem, and FramePagePath puts the export's folder back in front.
 * ExportNameIsOwnFramePage rebuilds the stem and checks the export's base name against every name
 * the set could produce.
 */
#include "app/export/page_names.h"

#include <cctype>

#include "os/chartable.h"

namespace sitlog {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A UTF-8 continuation byte has the pattern 10xxxxxx, so masking the top two bits and comparing
// with 0x80 finds it.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters, not bytes: a UTF-8 sequence counts once.
std::size_t CharacterCount(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// `s` without its last character (a whole UTF-8 sequence).
std::string_view DropLastCharacter(std::string_view s) {
  if (s.empty()) return s;
  // Walks back from the last byte over continuation bytes to the lead byte: "Übersichten" loses
  // its one-byte "n", and a trailing "é" loses both its bytes.
  std::size_t end = s.size() - 1;
  while (end > 0 && IsContinuation(s[end])) --end;
  return s.substr(0, end);
}

constexpr std::size_t kStemCharacters = 7;

}  // namespace

SplitName SplitExportName(std::string_view name) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Keeps the position just past the last separator: "C:\WEB\LIST.HTM" cuts at 7 into "C:\WEB\"
    // and "LIST.HTM", and a name with no separator gets an empty folder.
    if (IsSeparator(name[i])) cut = i + 1;
  }
  return {std::string(name.substr(0, cut)), std::string(name.substr(cut))};
}

std::string FrameStem(std::string_view export_name) {
  const std::string base = SplitExportName(export_name).base;
  const std::size_t dot = base.find('.');
  const std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
  const std::size_t length = CharacterCount(stem);
  // Only one character goes, so the eleven-character MYBOOKMARKS becomes MYBOOKMARK; a stem of
  // exactly seven is kept, and the empty stem of ".htm" becomes "_".
  if (length > kStemCharacters) return std::string(DropLastCharacter(stem));
  if (length < kStemCharacters) return stem + "_";
  return stem;
}

std::string FramePageName(std::string_view stem, FramePage page) {
  switch (page) {
    case FramePage::kContents:
      return std::string(stem) + "c.htm";
    case FramePage::kMain:
      return std::string(stem) + "m.htm";
    case FramePage::kBanner:
      return std::string(stem) + "b.htm";
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

std::string FrameSectionPageName(std::string_view stem, int number) {
  if (number <= 0) return FramePageName(stem, FramePage::kMain);
  // From 10 on the number takes one more place, so the stem gives one up.
  const std::string_view kept = number < 10 ? stem : DropLastCharacter(stem);
  return std::string(kept) + std::to_string(number) + ".htm";
}

std::string FramePagePath(std::string_view export_name, std::string_view page_name) {
  return SplitExportName(export_name).folder + std::string(page_name);
}

bool ExportNameIsOwnFramePage(std::string_view export_name) {
  const std::string base = SplitExportName(export_name).base;
  const std::string stem = FrameStem(export_name);
  for (FramePage page : {FramePage::kContents, FramePage::kMain, FramePage::kBanner}) {
    if (base == FramePageName(stem, page)) return true;
  }
  // A section page: the stem (or, from 10 on, the stem less one character),
  // a number without leading zero, ".htm".
  auto numbered = [&](std::string_view prefix, int lowest) {
    if (base.size() <= prefix.size() || base.compare(0, prefix.size(), prefix) != 0) return false;
    std::string_view rest = std::string_view(base).substr(prefix.size());
    constexpr std::string_view kExt = ".htm";
    if (rest.size() <= kExt.size() || rest.substr(rest.size() - kExt.size()) != kExt) return false;
    const std::string_view digits = rest.substr(0, rest.size() - kExt.size());
    // At most nine digits keep std::stoi within int range, and a leading zero is refused because
    // FrameSectionPageName never writes one.
    if (digits.empty() || digits.size() > 9 || digits[0] == '0') return false;
    for (char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    const int number = std::stoi(std::string(digits));
    // The full stem takes only 1 to 9 and the shortened stem only 10 and up, the same split
    // FrameSectionPageName makes.
    return number >= lowest && (lowest >= 10 || number < 10);
  };
  return numbered(stem, 1) || numbered(DropLastCharacter(stem), 10);
}

std::string CompleteExportName(std::string_view name, std::string_view type_text) {
  SplitName split = SplitExportName(name);
  if (split.base.find('.') != std::string::npos) return std::string(name);
  // Only the first character of the type text decides: "HTML - Table" gives ".htm", while "ASCII"
  // or an empty type text gives ".txt".
  const bool html = !type_text.empty() && type_text[0] == 'H';
  split.base += html ? ".htm" : ".txt";
  return split.folder + os::Lower(split.base);
}

}  // namespace sitlog
