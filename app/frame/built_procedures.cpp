/*
 * Builds the table through which procedures reach each other, filling a ProcedureId slot for each
 * procedure this build has, plus the named slots update_categories, ask_category and update_sitlog
 * and the printer_setup flag. Two entries are lambdas that adapt a call to the table's no-argument
 * entry shape: ImportMain is handed ImportFile, and ImportSITLOG is called with no arguments. The
 * table is returned by value.
 */
#include "app/frame/built_procedures.h"

#include "app/browse/browse_categories.h"
#include "app/browse/browse_sitlog.h"
#include "app/export/export_main.h"
#include "app/forms/update_categories.h"
#include "app/forms/update_sitlog.h"
#include "app/frame/splash_about.h"
#include "app/import/ask_category.h"
#include "app/import/import_file.h"
#include "app/import/import_main.h"
#include "app/merge/import_sitlog.h"
#include "app/merge/upgrades.h"
#include "app/reports/print_report.h"
#include "app/tools/monitor_clipboard.h"
#include "app/tools/text_viewer.h"

namespace sitlog {

// Any id not assigned below stays absent, so Has() is false for it and Main disables its menu
// item.
ProcedureTable BuiltProcedures() {
  ProcedureTable table;
  // A procedure is entered here once it is built.
  table[ProcedureId::kBrowseSITLOG] = BrowseSITLOG;
  table[ProcedureId::kBrowseCategories] = BrowseCategories;
  table.update_categories = UpdateCategories;
  // ImportMain takes the import routine as an argument, so the lambda binds ImportFile to fit the
  // no-argument entry.
  table[ProcedureId::kImportMain] = [] { ImportMain(ImportFile); };
  table.ask_category = AskCategory;
  table[ProcedureId::kMonitorClipboard] = MonitorClipboard;
  table[ProcedureId::kPrintByDescription] = PrintURL_K_Description;
  table[ProcedureId::kPrintByLocation] = PrintURL_K_Location;
  table[ProcedureId::kPrintByCategory] = PrintURL_K_Category;
  table[ProcedureId::kPrintByRating] = PrintURL_K_Rating;
  table[ProcedureId::kPrintByKeyword] = PrintURL_K_Keyword;
  table[ProcedureId::kPrintCategories] = PrintCAT_K_Category;
  // A flag rather than a procedure: when it is false, Main disables the Print Setup menu item.
  table.printer_setup = true;
  table[ProcedureId::kExportMain] = ExportMain;
  table[ProcedureId::kSplash] = Splash;
  table[ProcedureId::kAbout] = About;
  table.update_sitlog = UpdateSITLOG;
  table[ProcedureId::kImportSITLOG] = [] { ImportSITLOG(); };
  table[ProcedureId::kUpgradeSITLOG] = UpgradeSITLOG;
  table[ProcedureId::kUpgradeCategories] = UpgradeCategories;
  table[ProcedureId::kUpgradeCatHTML] = UpgradeCatHTML;
  table[ProcedureId::kReadMe] = ReadMe;
  table[ProcedureId::kWhatsNew] = WhatsNew;
  table[ProcedureId::kExportHelp] = ExportHelp;
  table[ProcedureId::kImportHelp] = ImportHelp;
  return table;
}

}  // namespace sitlog
