#pragma once
// SITLOG's settings file, "SITLOG.INI": entries of one section read (with
// a default) or written, over the runtime's settings file, which places the
// bare name in the Windows directory and caches nothing, so every running
// copy and thread sees the last write. Section and key names ignore case
// and may hold ":" and "?" ("BrowseURL:K_Category", "?Browse:1").
//
// Values are text: numbers as decimal without blanks ("392"), flags as "0"
// or "1", the maximize state as "Yes" or "No".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/file_layer.h"
#include "os/profile.h"

namespace sitlog::settings {

inline constexpr std::string_view kFileName = "SITLOG.INI";

// Sections.
inline constexpr std::string_view kSystem = "System";
inline constexpr std::string_view kExport = "Export";
inline constexpr std::string_view kImport = "Import";
inline constexpr std::string_view kHistory = "History";
// The window sections, named exactly as their procedures.
inline constexpr std::string_view kMain = "Main";
inline constexpr std::string_view kBrowseSITLOG = "BrowseSITLOG";
inline constexpr std::string_view kUpdateSITLOG = "UpdateSITLOG";
inline constexpr std::string_view kSelectCategories = "SelectCategories";
inline constexpr std::string_view kBrowseURLByCategory = "BrowseURL:K_Category";
inline constexpr std::string_view kBrowseCategories = "BrowseCategories";
inline constexpr std::string_view kUpdateCategories = "UpdateCategories";
inline constexpr std::string_view kUpdateCategoriesNoMDI = "UpdateCategoriesNoMDI";
inline constexpr std::string_view kUpdateCatHTML = "UpdateCatHTML";
inline constexpr std::string_view kAskCategory = "AskCategory";
inline constexpr std::string_view kImportMain = "ImportMain";
inline constexpr std::string_view kImportSITLOG = "ImportSITLOG";
inline constexpr std::string_view kMonitorClipboard = "MonitorClipboard";
inline constexpr std::string_view kWhatsNew = "WhatsNew";
inline constexpr std::string_view kReadMe = "ReadMe";
inline constexpr std::string_view kExportHelp = "ExportHelp";
inline constexpr std::string_view kImportHelp = "ImportHelp";
inline constexpr std::string_view kAbout = "About";

// Keys.
inline constexpr std::string_view kVersion = "Version";        // System
inline constexpr std::string_view kName = "Name";              // Export, Import
inline constexpr std::string_view kType = "Type";              // Export, Import
inline constexpr std::string_view kCategories = "Categories";  // Export, Import
inline constexpr std::string_view kCategory = "Category";      // Export, Import
inline constexpr std::string_view kSiteInfo = "SiteInfo";      // Export
inline constexpr std::string_view kRatings = "Ratings";        // Export
inline constexpr std::string_view kExport1 = "Export1";        // History
inline constexpr std::string_view kXPosit = "XPosit";          // window sections
inline constexpr std::string_view kYPosit = "YPosit";
inline constexpr std::string_view kWidth = "Width";
inline constexpr std::string_view kHeight = "Height";
inline constexpr std::string_view kMaximize = "Maximize";
inline constexpr std::string_view kBrowseListFormat = "?Browse:1";  // BrowseSITLOG
inline constexpr std::string_view kWindowScaled = "WindowScaled";   // BrowseSITLOG, UpdateSITLOG
// "Ctrl" + n + "Size": a control's position and size in thousandths of
// the window, 12 digits.
std::string ControlSizeKey(int control);

// The version written at every start.
inline constexpr std::string_view kCurrentVersion = "1.5";

// The entry's text, or `def` when the file, the section or the entry is
// missing. A present empty entry reads as "".
std::string Read(std::string_view section, std::string_view key, std::string_view def);
// Several entries of one section at once, as Read reads each: (key,
// default) pairs in, texts out in the same order.
std::vector<std::string> ReadEach(std::string_view section,
                                  const std::vector<std::pair<std::string, std::string>>& keys);
// Creates the file, section and entry as needed. Returns 0, or the error
// number of the failure (the file is then unchanged).
os::OsError Write(std::string_view section, std::string_view key, std::string_view value);
// Several entries of one section, as Write writes each in their order, in
// one change of the file: all of them land or none does. Entries the file
// already holds cost no write.
os::OsError WriteEach(std::string_view section,
                      const std::vector<std::pair<std::string, std::string>>& entries);

// While it lives, the entries this thread reads (and the writes it finds
// already held) come from one look at the file, as os::ProfileLook tells:
// for the few calls of a window's opening, which wait for nothing.
using OneLook = os::ProfileLook;

// Value forms.
std::string NumberText(std::int64_t value);  // "392", "-4"
std::string FlagText(bool on);               // "1" / "0"
std::string YesNoText(bool yes);             // "Yes" / "No"
// Decimal text to a number: leading blanks skipped, an optional sign, the
// digits up to the first other character; 0 when there are none.
std::int64_t NumberOf(std::string_view text);
// A whole entry that is a decimal number (blanks around it, an optional
// sign, at least one digit and nothing else), or nullopt; beyond the range
// it saturates as NumberOf does.
std::optional<std::int64_t> WholeNumberOf(std::string_view text);
bool FlagOf(std::string_view text);   // "1" (blanks around ignored)
bool YesNoOf(std::string_view text);  // "Yes" in any case

}  // namespace sitlog::settings
