#pragma once
// What one export run writes: a snapshot of the export window's settings,
// taken once when the run begins, so that another thread changing the
// shared globals mid-run cannot switch the format or the category.

#include <optional>
#include <string>
#include <string_view>

namespace sitlog {

enum class ExportType { kHtmlTable, kHtmlSimple, kHtmlFrame, kAscii, kCommaDelimited };

// The five type texts, as the export window offers and stores them.
inline constexpr std::string_view kExportTypeHtmlTable = "HTML - Table";
inline constexpr std::string_view kExportTypeHtmlSimple = "HTML - Simple";
inline constexpr std::string_view kExportTypeHtmlFrame = "HTML - Frame";
inline constexpr std::string_view kExportTypeAscii = "ASCII";
inline constexpr std::string_view kExportTypeCommaDelimited = "Comma-Delimited";

// What a missing "Type" entry of the "Export" section reads as: the type
// the upgrade writes, so a fresh settings file never yields a blank type.
inline constexpr std::string_view kDefaultExportType = kExportTypeHtmlTable;
// The categories choices: every category, or one only.
inline constexpr std::string_view kExportAll = "All";
inline constexpr std::string_view kExportSelected = "Selected";
// What the other missing entries of the "Export" section read as, and what
// the upgrade writes.
inline constexpr std::string_view kDefaultExportName = "SITLEXP.HTM";
inline constexpr std::string_view kDefaultExportCategories = kExportAll;
inline constexpr bool kDefaultExportSiteInfo = true;
inline constexpr bool kDefaultExportRatings = true;

// The type of a stored text (trailing blanks ignored), or nullopt.
std::optional<ExportType> ExportTypeOf(std::string_view text);
bool IsHtml(ExportType type);

struct ExportSettings {
  std::string name;        // the export file, whole
  std::string type;        // one of the five texts
  std::string categories;  // "All" or "Selected"
  std::string category;    // the category of "Selected"
  bool site_info = false;
  bool ratings = false;
  std::string date_text;  // today under "@d4"

  bool selected() const;
};

// Why these settings cannot be exported, or "" when they can: an unknown
// type, a blank name, or (for "HTML - Frame") a name that one of its own
// frame pages would take. Touches no file.
std::string ExportSettingsProblem(const ExportSettings& settings);

}  // namespace sitlog
