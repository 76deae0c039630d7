#include "app/frame/version_gate.h"

#include <algorithm>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/settings.h"
#include "app/export/export_settings.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

// Read/write, deny write: the upgrade is the only user of an old file.
constexpr std::intptr_t kOldFileOpenMode = 0x22;

// Whether `file` opens; it is closed again at once. A file that does not
// open counts as absent, and nothing is reported.
bool OldFilePresent(const GlobalFile& file) {
  records::FileOpen(file, kOldFileOpenMode);
  if (di::ErrorCode() != 0) return false;
  records::FileClose(file);
  return true;
}

void WriteExportDefaults() {
  settings::Write(settings::kExport, settings::kSiteInfo,
                  settings::FlagText(kDefaultExportSiteInfo));
  settings::Write(settings::kExport, settings::kRatings, settings::FlagText(kDefaultExportRatings));
  settings::Write(settings::kExport, settings::kType, kDefaultExportType);
  settings::Write(settings::kExport, settings::kCategories, kDefaultExportCategories);
  settings::Write(settings::kExport, settings::kName, kDefaultExportName);
}

// Whether the upgrade completed (it answers 1).
bool RunUpgrade(const ProcedureEntry& upgrade) {
  return CallProcedure(0, upgrade) == kResponseCompleted;
}

}  // namespace

bool VersionBelowCurrent(std::string_view version) {
  std::size_t i = 0;
  while (i < version.size() && version[i] == ' ') ++i;
  // Whole part and tenths decide against 1.5; further digits only matter
  // for "1.5" itself, which is not below.
  long long whole = 0;
  bool any_digit = false;
  while (i < version.size() && version[i] >= '0' && version[i] <= '9') {
    whole = std::min<long long>(whole * 10 + (version[i] - '0'), 1000000);
    any_digit = true;
    ++i;
  }
  int tenths = 0;
  if (i < version.size() && version[i] == '.') {
    ++i;
    if (i < version.size() && version[i] >= '0' && version[i] <= '9') {
      tenths = version[i] - '0';
      any_digit = true;
    }
  }
  if (!any_digit) return true;  // counts as 0
  return whole < 1 || (whole == 1 && tenths < 5);
}

void CheckDataVersion(const ProcedureTable& procedures) {
  SharedGlobals& g = Globals();
  g.ProgramVersion = settings::Read(settings::kSystem, settings::kVersion, g.ProgramVersion.str());
  if (VersionBelowCurrent(g.ProgramVersion.str())) {
    // Each old file is looked for by itself, the category files whether
    // or not the location file was found.
    const bool locations = OldFilePresent(OldSITLOG());
    const bool categories = OldFilePresent(OldCategories());
    const bool cat_html = OldFilePresent(OldCatHTML());
    const bool cannot_convert = (locations && !procedures.Has(ProcedureId::kUpgradeSITLOG)) ||
                                (categories && !procedures.Has(ProcedureId::kUpgradeCategories)) ||
                                (cat_html && !procedures.Has(ProcedureId::kUpgradeCatHTML));
    if (cannot_convert) {
      // Marking the version would hide these files from every later build
      // that can convert them.
      windows::Message(kNotConvertedText, "Siteloft", windows::Icon::kAsterisk);
      // The program is this version whatever the settings file says.
      g.ProgramVersion = settings::kCurrentVersion;
      return;
    }
    bool all_completed = true;
    if (locations) {
      windows::Message(kNewVersionText, kNewVersionCaption);
      WriteExportDefaults();
      all_completed &= RunUpgrade(procedures[ProcedureId::kUpgradeSITLOG]);
    }
    if (categories) all_completed &= RunUpgrade(procedures[ProcedureId::kUpgradeCategories]);
    if (cat_html) all_completed &= RunUpgrade(procedures[ProcedureId::kUpgradeCatHTML]);
    g.ProgramVersion = settings::kCurrentVersion;
    // An old file whose upgrade did not complete is still there; the entry
    // stays as it was, so the next start finds it and offers it again.
    if (!all_completed) return;
  }
  g.ProgramVersion = settings::kCurrentVersion;
  settings::Write(settings::kSystem, settings::kVersion, settings::kCurrentVersion);
}

}  // namespace sitlog
