/*
 * Reads the type text of stored export settings and decides whether a set of settings can be
 * exported. ExportTypeOf clips trailing blanks and maps one of the five texts to its enum.
 * ExportSettingsProblem uses it first, then checks the name, and answers with the message to show
 * or "".
 */
#include "app/export/export_settings.h"

#include "app/export/page_names.h"
#include "platform/runtime/text.h"

namespace sitlog {

std::optional<ExportType> ExportTypeOf(std::string_view text) {
  text = runtime::Clip(text);
  if (text == kExportTypeHtmlTable) return ExportType::kHtmlTable;
  if (text == kExportTypeHtmlSimple) return ExportType::kHtmlSimple;
  if (text == kExportTypeHtmlFrame) return ExportType::kHtmlFrame;
  if (text == kExportTypeAscii) return ExportType::kAscii;
  if (text == kExportTypeCommaDelimited) return ExportType::kCommaDelimited;
  return std::nullopt;
}

bool IsHtml(ExportType type) {
  return type == ExportType::kHtmlTable || type == ExportType::kHtmlSimple ||
         type == ExportType::kHtmlFrame;
}

// The text is clipped, so "Selected " counts as Selected. Any other text, "All" included, means
// every category.
bool ExportSettings::selected() const { return runtime::Clip(categories) == kExportSelected; }

std::string ExportSettingsProblem(const ExportSettings& settings) {
  const std::optional<ExportType> type = ExportTypeOf(settings.type);
  if (!type) {
    return "\"" + std::string(runtime::Clip(settings.type)) +
           "\" is not an export type. Choose one of HTML - Table, HTML - Simple, HTML - Frame, "
           "ASCII or Comma-Delimited.";
  }
  if (runtime::Clip(settings.name).empty()) return "You must enter an export file name.";
  // The type is checked first because only a known type tells whether frame pages exist at all.
  if (*type == ExportType::kHtmlFrame && ExportNameIsOwnFramePage(settings.name)) {
    return "The export file " + settings.name +
           " would be overwritten by one of its own frame pages. Choose another name.";
  }
  return "";
}

}  // namespace sitlog
