#pragma once
// The procedures Main starts or calls, by the names the menu and the
// start-up use. An entry stays empty until its procedure is built; Main
// shows the menu item of an empty entry disabled and skips an empty
// upgrade. Tests fill entries with stubs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace sitlog {

enum class ProcedureId : std::size_t {
  kBrowseSITLOG,
  kSplash,
  kImportMain,
  kMonitorClipboard,
  kExportMain,
  kImportSITLOG,
  kBrowseCategories,
  kPrintByDescription,  // PrintURL:K_Description
  kPrintByLocation,     // PrintURL:K_Location
  kPrintByCategory,     // PrintURL:K_Category
  kPrintByRating,       // PrintURL:K_Rating
  kPrintByKeyword,      // PrintURL:K_Keyword
  kPrintCategories,     // PrintCAT:K_Category
  kReadMe,
  kWhatsNew,
  kAbout,
  kUpgradeSITLOG,
  kUpgradeCategories,
  kUpgradeCatHTML,
  kImportHelp,  // the import window's "Help!"
  kExportHelp,  // the export window's "Help!"
};
inline constexpr std::size_t kProcedureCount = 21;

// The procedure's name: its thread's name when started, its window
// section when it keeps one.
std::string_view ProcedureName(ProcedureId id);

using ProcedureEntry = std::function<void()>;

struct ProcedureTable {
  std::array<ProcedureEntry, kProcedureCount> entries{};
  // The printer set-up dialog is there (the report engine brings it).
  bool printer_setup = false;
  // Asks for the category of one imported location, offering the guess;
  // answers through CallResponse and CAT:Category. Empty: the import
  // cannot ask.
  std::function<void(std::string_view)> ask_category;
  // The location form behind the location lists' Insert, Change and
  // Delete (request in CallRequest, answer in CallResponse). Empty until
  // the form is built: the lists then keep the three disabled.
  std::function<void()> update_sitlog;
  // The category form behind the category browse's Insert, Change and
  // Delete, by the same protocol. Empty until the form is built: the
  // browse then keeps the three disabled.
  std::function<void()> update_categories;

  ProcedureEntry& operator[](ProcedureId id) { return entries[static_cast<std::size_t>(id)]; }
  const ProcedureEntry& operator[](ProcedureId id) const {
    return entries[static_cast<std::size_t>(id)];
  }
  bool Has(ProcedureId id) const { return static_cast<bool>((*this)[id]); }
};

// The table Main uses. Installed by the program's start-up (or a test)
// before Main runs; read only under the run baton.
const ProcedureTable& Procedures();
void InstallProcedures(ProcedureTable table);

}  // namespace sitlog
