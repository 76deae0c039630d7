// The data version check of start-up, as one table over settings and old
// files, with stub upgrades.

#include "app/frame/version_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <set>

#include "app/data/globals.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/built_procedures.h"
#include "app/frame/frame_fixture_for_test.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/records/statements.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using testing::RunLog;
using windows::headless::HeadlessDriver;

enum Old { kLocations = 1, kCategoryFile = 2, kHtml = 4 };

// A stub upgrade that logs its run and answers that it completed.
ProcedureEntry Completing(RunLog& log, std::string name) {
  // The lambda holds `log` by reference and `name` by copy, so the RunLog must outlive the table
  // that stores this entry.
  return [&log, name] {
    log.Add(testing::ThisRun(name));
    // This is the answer RunUpgrade compares with kResponseCompleted, so each stub counts as a
    // completed upgrade.
    CallResponse() = kResponseCompleted;
  };
}

// A case is an input half (settings entry, old files, whether the table has upgrades) and an
// expected half; a nullopt `version_after` means "System"/"Version" must still be absent
// afterwards.
struct GateCase {
  std::string name;
  std::optional<std::string> version;  // nullopt: no settings file
  int old_files = 0;
  // False leaves the ProcedureTable empty, so `Has` is false for all three upgrades and any old
  // file found makes the check refuse to convert.
  bool upgrades = true;  // the table has the three upgrades
  // Expected:
  bool probes = true;  // the old files are looked for
  std::vector<std::string> ran;
  bool new_version_box = false;
  bool not_converted_box = false;
  std::optional<std::string> version_after;
};

// Each row gets its own folder, interposer and drivers, so no settings file or old file carries
// over from one row to the next.
TEST(VersionGate, StartUpTable) {
  const std::vector<std::string> none;
  const std::vector<std::string> html_only = {"UpgradeCatHTML"};
  const std::vector<std::string> all = {"UpgradeSITLOG", "UpgradeCategories", "UpgradeCatHTML"};
  // "2.0" is not below 1.5, so the check still writes "1.5" over it; "no upgrades, no old file"
  // writes "1.5" because cannot_convert is false and no upgrade ran to fail.
  const std::vector<GateCase> cases = {
      {"first start", std::nullopt, 0, true, true, none, false, false, "1.5"},
      {"1.5 with every old file", "1.5", kLocations | kCategoryFile | kHtml, true, false, none,
       false, false, "1.5"},
      {"2.0 with every old file", "2.0", kLocations | kCategoryFile | kHtml, true, false, none,
       false, false, "1.5"},
      {"blank, only CATHTML", "", kHtml, true, true, html_only, false, false, "1.5"},
      {"1.4, only CATHTML", "1.4", kHtml, true, true, html_only, false, false, "1.5"},
      {"abc, only CATHTML", "abc", kHtml, true, true, html_only, false, false, "1.5"},
      {"1.4, SITLOG and CATHTML",
       "1.4",
       kLocations | kHtml,
       true,
       true,
       {"UpgradeSITLOG", "UpgradeCatHTML"},
       true,
       false,
       "1.5"},
      {"blank, every old file", "", kLocations | kCategoryFile | kHtml, true, true, all, true,
       false, "1.5"},
      {"no upgrades, SITLOG present", "1.4", kLocations, false, true, none, false, true, "1.4"},
      {"no upgrades, CATHTML present, no version", std::nullopt, kHtml, false, true, none, false,
       true, std::nullopt},
      {"no upgrades, no old file", "1.4", 0, false, true, none, false, false, "1.5"},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    records::ScopedInterposer interposer;
    if (c.version) settings::Write(settings::kSystem, settings::kVersion, *c.version);
    RunLog log;
    std::vector<bool> defaults_before_upgrade;
    ProcedureTable table;
    if (c.upgrades) {
      // The location stub notes whether the export name already holds the expected default when it
      // runs, proving WriteExportDefaults comes before RunUpgrade and not after.
      table[ProcedureId::kUpgradeSITLOG] = [&] {
        log.Add(testing::ThisRun("UpgradeSITLOG"));
        defaults_before_upgrade.push_back(settings::Read(settings::kExport, settings::kName, "") ==
                                          "SITLEXP.HTM");
        CallResponse() = kResponseCompleted;
      };
      table[ProcedureId::kUpgradeCategories] = Completing(log, "UpgradeCategories");
      table[ProcedureId::kUpgradeCatHTML] = Completing(log, "UpgradeCatHTML");
    }
    {
      // The old files are made by a separate driver that is destroyed before the check's driver
      // starts, so only one driver exists at a time.
      HeadlessDriver maker;
      maker.StartMain("Main", [&] {
        if (c.old_files & kLocations) testing::MakeOldFile(OldSITLOG());
        if (c.old_files & kCategoryFile) testing::MakeOldFile(OldCategories());
        if (c.old_files & kHtml) testing::MakeOldFile(OldCatHTML());
      });
      ASSERT_EQ(maker.Settle(), "");
    }
    std::set<std::string> old_names;
    for (const char* n : {"SITLOG.LGR", "CATEGORI.LGR", "CATHTML.LGR"}) {
      if (std::filesystem::exists(env / n)) old_names.insert(n);
    }
    std::map<std::string, std::string> old_bytes;
    for (const std::string& n : old_names) old_bytes[n] = testing::FileBytes(env / n);
    interposer->Reset();

    HeadlessDriver d;
    // Both boxes are answered in advance; the second answer is keyed by a part of
    // kNotConvertedText.
    d.AnswerMessage(std::string(kNewVersionCaption), windows::button::Ok);
    d.AnswerMessage("earlier version", windows::button::Ok);
    std::string version_global;
    d.StartMain("Main", [&] {
      // With no settings entry the version read falls back to ProgramVersion as ResetGlobals
      // leaves it, which the "first start" row shows counts as below 1.5.
      ResetGlobals();
      CheckDataVersion(table);
      version_global = Globals().ProgramVersion.str();
    });
    ASSERT_EQ(d.Settle(), "");

    EXPECT_EQ(old_names.size(), static_cast<std::size_t>(__builtin_popcount(c.old_files)));
    for (const GlobalFile* f : {&OldSITLOG(), &OldCategories(), &OldCatHTML()}) {
      // One open per file when probing: OldFilePresent opens each file once and closes it at once,
      // whether or not the others were found.
      EXPECT_EQ(interposer->Count(di::OpOpen, static_cast<const records::FileDecl*>(f)),
                c.probes ? 1 : 0)
          << f->label();
    }
    EXPECT_EQ(log.names(), c.ran);
    bool new_version_box = false, not_converted_box = false;
    for (const auto& e : d.Log()) {
      if (e.request.caption == kNewVersionCaption) {
        new_version_box = true;
        EXPECT_EQ(e.request.text, kNewVersionText);
      }
      if (e.request.text == kNotConvertedText) not_converted_box = true;
    }
    // The log holds exactly the boxes counted above, so the check shows no other message.
    EXPECT_EQ(d.Log().size(), static_cast<std::size_t>(new_version_box + not_converted_box));
    EXPECT_EQ(new_version_box, c.new_version_box);
    EXPECT_EQ(not_converted_box, c.not_converted_box);
    // The five export defaults, written before the location upgrade runs.
    const bool defaults = settings::Read(settings::kExport, settings::kName, "") == "SITLEXP.HTM";
    // The defaults appear exactly when the new-version box did, since both happen only when the
    // location file was found and convertible.
    EXPECT_EQ(defaults, c.new_version_box);
    if (c.new_version_box) {
      EXPECT_EQ(defaults_before_upgrade, std::vector<bool>{true});
      EXPECT_EQ(settings::Read(settings::kExport, settings::kSiteInfo, ""), "1");
      EXPECT_EQ(settings::Read(settings::kExport, settings::kRatings, ""), "1");
      EXPECT_EQ(settings::Read(settings::kExport, settings::kType, ""), "HTML - Table");
      EXPECT_EQ(settings::Read(settings::kExport, settings::kCategories, ""), "All");
    } else {
      // A default that cannot be stored marks the key as never written.
      EXPECT_EQ(settings::Read(settings::kExport, settings::kType, "<none>"), "<none>");
    }
    EXPECT_EQ(settings::Read(settings::kSystem, settings::kVersion, "<none>"),
              c.version_after.value_or("<none>"));
    // ProgramVersion is compared only in rows that end with "1.5" in the settings file.
    if (c.version_after == "1.5") {
      EXPECT_EQ(version_global, "1.5");
    }
    // The old files are left as they were (the stub upgrades remove nothing).
    for (const std::string& n : old_names)
      EXPECT_TRUE(testing::FileBytes(env / n) == old_bytes[n]) << n;
    // No data file is made by the check itself.
    std::vector<std::string> expected_files(old_names.begin(), old_names.end());
    // SITLOG.INI is the settings file; it is expected beside the old files whenever a version was
    // written before or after the check.
    expected_files.push_back("SITLOG.INI");
    std::sort(expected_files.begin(), expected_files.end());
    std::vector<std::string> files = testing::FilesIn(env.path());
    // When no version was written before or after, the settings file may be missing, so it is
    // dropped from both lists before they are compared.
    if (!c.version && !c.version_after) {
      std::erase(expected_files, "SITLOG.INI");
      std::erase(files, "SITLOG.INI");
    }
    EXPECT_EQ(files, expected_files);
  }
}

// Start-up with the real upgrades over old files: a cancelled upgrade
// leaves "Version" as it was and is offered again at the next start,
// which completes it and writes "1.5".
TEST(VersionGate, VersionIsWrittenOnlyAfterEveryUpgradeCompleted) {
  testing::TestEnvironment env;
  // Seeded below 1.5 so both starts below go through the upgrades of the real procedure table.
  settings::Write(settings::kSystem, settings::kVersion, "1.4");
  {
    HeadlessDriver maker;
    maker.StartMain("Main", [] {
      // Two locations, one category and one category HTML record give each real upgrade something
      // to convert.
      testing::MakeOldLocations({{"http://a.example/", "A", "Mail", 1, "http:", ""},
                                 {"http://b.example/", "B", "Mail", 2, "http:", ""}});
      testing::MakeOldCategories({"Mail"});
      testing::MakeOldCatHtml({{"Mail", "Before Category", "<hr>"}});
    });
    ASSERT_EQ(maker.Settle(), "");
  }
  struct Start {
    bool cancel_locations;
    std::string version_after;
    bool sitlog_kept;
  };
  // Two starts over the same folder: the first cancels the location upgrade, so "Version" stays
  // "1.4" and SITLOG.LGR stays; the second finds only that file, converts it and writes "1.5".
  for (const Start& start : {Start{true, "1.4", true}, Start{false, "1.5", false}}) {
    SCOPED_TRACE(start.cancel_locations ? "cancelled" : "completed");
    HeadlessDriver d;
    d.AnswerMessage(std::string(kNewVersionCaption), windows::button::Ok);
    std::string version_global;
    // Atomic because Main's thread sets it while the test thread polls it in the loop below.
    std::atomic<bool> checked{false};
    d.StartMain("Main", [&] {
      ResetGlobals();
      CheckDataVersion(BuiltProcedures());
      version_global = Globals().ProgramVersion.str();
      checked = true;
    });
    ASSERT_EQ(d.Settle(), "");
    // Before the first timer event the location upgrade has read one record.
    if (start.cancel_locations) d.Window("ProgressWindow").Click(4);
    // Ticks until the check has returned: between two upgrades no progress
    // window is open for a moment, so their windows cannot tell the end.
    for (int i = 0; i < 1000 && !checked; ++i) {
      // One tick at a time, at most 1000, so a check that never returns fails the loop bound and
      // not the whole test run.
      ASSERT_EQ(d.Advance(1), "");
    }
    ASSERT_EQ(d.Settle(), "");
    int new_version_boxes = 0;
    for (const auto& e : d.Log()) new_version_boxes += e.request.caption == kNewVersionCaption;
    // Exactly one new-version box per start, the second start included, since the location file is
    // still there after the cancel.
    EXPECT_EQ(new_version_boxes, 1);
    // ProgramVersion is "1.5" even after the cancel, though the settings entry is not.
    EXPECT_EQ(version_global, "1.5");
    EXPECT_EQ(settings::Read(settings::kSystem, settings::kVersion, "<none>"), start.version_after);
    EXPECT_EQ(std::filesystem::exists(env / "SITLOG.LGR"), start.sitlog_kept);
    // The category and category HTML upgrades completed on the first start, so those old files are
    // gone after either start.
    EXPECT_FALSE(std::filesystem::exists(env / "CATEGORI.LGR"));
    EXPECT_FALSE(std::filesystem::exists(env / "CATHTML.LGR"));
  }
  // The second start copied both locations into the location file.
  HeadlessDriver d;
  // Starts at -1 so a count that was never taken cannot pass as 2.
  std::intptr_t locations = -1;
  d.WithBaton([&] {
    records::FileOpen(SITLOG(), 0x40);
    locations = records::FileCountRecords(SITLOG());
    records::FileClose(SITLOG());
  });
  // Both seeded locations reached the new location file, none lost or doubled by the cancelled
  // first run.
  EXPECT_EQ(locations, 2);
}

// Worked cases: "1.49" reads whole 1 and tenths 4, so it is below; "1.5x" stops after tenths 5, so
// it is not; ".9" has whole 0; " 1.5" skips its blank; "10" has whole 10.
TEST(VersionGate, AnUnreadableOrEarlierVersionTextIsBelowTheCurrentOne) {
  struct Case {
    const char* text;
    bool below;
  };
  for (const Case& c :
       {Case{"", true}, Case{"    ", true}, Case{"abc", true}, Case{"0.9", true}, Case{"1.4", true},
        Case{"1", true}, Case{"1.49", true}, Case{" 1.5", false}, Case{"1.5", false},
        Case{"1.50", false}, Case{"1.6", false}, Case{"2.0", false}, Case{"10", false},
        Case{".9", true}, Case{"1.5x", false}}) {
    EXPECT_EQ(VersionBelowCurrent(c.text), c.below) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace sitlog
