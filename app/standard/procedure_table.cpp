/*
 * Keeps one process-wide ProcedureTable that InstallProcedures replaces and Procedures reads, and
 * names each ProcedureId by indexing a fixed array in enum order.
 */
#include "app/standard/procedure_table.h"

#include <array>

namespace sitlog {
namespace {

// Must follow the order of ProcedureId, since a name is found by the id's numeric value.
constexpr std::array<std::string_view, kProcedureCount> kNames = {
    "BrowseSITLOG",
    "Splash",
    "ImportMain",
    "MonitorClipboard",
    "ExportMain",
    "ImportSITLOG",
    "BrowseCategories",
    "PrintURL:K_Description",
    "PrintURL:K_Location",
    "PrintURL:K_Category",
    "PrintURL:K_Rating",
    "PrintURL:K_Keyword",
    "PrintCAT:K_Category",
    "ReadMe",
    "WhatsNew",
    "About",
    "UpgradeSITLOG",
    "UpgradeCategories",
    "UpgradeCatHTML",
    "ImportHelp",
    "ExportHelp",
};

ProcedureTable& Installed() {
  static auto* table = new ProcedureTable;  // read until the last thread ends
  return *table;
}

}  // namespace

std::string_view ProcedureName(ProcedureId id) { return kNames[static_cast<std::size_t>(id)]; }

const ProcedureTable& Procedures() { return Installed(); }

// Move-assigns into the same object, so a reference taken earlier from Procedures stays valid and
// sees the new entries.
void InstallProcedures(ProcedureTable table) { Installed() = std::move(table); }

}  // namespace sitlog
