// The merge of another database on the headless driver over real LGR
// files: what is added, the window's name check, sources that cannot be
// read, a source left by a crash, a merge of the database with itself, and
// failures during the run. The source is never written to.

#include "app/merge/import_sitlog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/frame_fixture_for_test.h"
#include "app/import/import_run_for_test.h"
#include "app/rules/ri_fixture_for_test.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/lgr/crash_images.h"
#include "os/file_layer.h"
#include "os/recording_file_layer.h"
#include "platform/records/dispatch.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/headless/test_driver.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_model.h"

namespace sitlog {
namespace {

namespace fs = std::filesystem;
using testing::SampleLocation;
using windows::headless::HeadlessDriver;

// Makes `layer` the current file layer for this scope and restores the one it replaced on
// destruction, even when an ASSERT leaves the test early; copying is deleted so the restore
// happens once.
class LayerSwap {
 public:
  explicit LayerSwap(os::FileLayer* layer) : previous_(os::SetCurrentFileLayer(layer)) {}
  ~LayerSwap() { os::SetCurrentFileLayer(previous_); }
  LayerSwap(const LayerSwap&) = delete;
  LayerSwap& operator=(const LayerSwap&) = delete;

 private:
  os::FileLayer* previous_;
};

// n rows with distinct locations: n = 3 gives site100, site101 and site102, with categories Cat0,
// Cat1, Cat0, keyword "http:" and the same site information on each.
std::vector<SampleLocation> Numbered(int n, const std::string& site_info = "notes") {
  std::vector<SampleLocation> out;
  for (int i = 0; i < n; ++i) {
    out.push_back({"http://site" + std::to_string(100 + i) + ".example/",
                   "Site " + std::to_string(i), "Cat" + std::to_string(i % 2), i % 10,
                   "http:", site_info});
  }
  return out;
}

// Makes `path` (in a folder of the test's folder) a location file holding
// `rows`: seeded in the current folder, then moved there.
void MakeDatabase(const testing::TestEnvironment& env, const std::string& path,
                  const std::vector<SampleLocation>& rows) {
  // SeedLocations writes URL_L.LGR in the test's folder and the rename below moves it away, so
  // afterwards the current folder has no location file and the merge target starts empty.
  fs::create_directories(fs::path(path).parent_path());
  testing::SeedLocations(rows);
  // With no rows the file is created here, so the rename always has a file to move.
  if (rows.empty()) {
    records::FileCreate(SITLOG());
    ASSERT_EQ(di::ErrorCode(), 0);
  }
  fs::rename(env / "URL_L.LGR", path);
}

std::vector<std::string> Locations(const std::vector<testing::BookmarkItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.location);
  return out;
}

// ImportURLProcess called from Main with WorkFileName set to `name`.
class MergeRun {
 public:
  // The defaults are the program's own (time alone per event, the usual batch time); tests that
  // count events pass a byte budget.
  explicit MergeRun(std::int64_t budget = kCopyWholeSlice,
                    std::chrono::milliseconds batch_time = kCopyBatchTime)
      : budget_(budget), batch_time_(batch_time) {}

  // `before` and `after` run on Main around the merge.
  void Start(const std::string& name, std::function<void()> before = {},
             std::function<void()> after = {}) {
    // Everything runs on Main in this order: `before`, the name, the merge through CallProcedure,
    // then `after`, which therefore sees the merge finished.
    d.StartMain("Main", [this, name, before, after] {
      if (before) before();
      Globals().WorkFileName = name;
      response =
          CallProcedure(0, [this] { ImportURLProcessWithBudget(budget_, &counts, batch_time_); });
      if (after) after();
    });
  }
  // Advances the clock one step at a time while the progress window is open, at most 1000 steps,
  // then settles whatever the run's end showed.
  void RunToEnd() {
    ASSERT_EQ(d.Settle(), "");
    for (int i = 0; i < 1000 && d.Window("ProgressWindow").exists(); ++i) {
      ASSERT_EQ(d.Advance(1), "");
    }
    ASSERT_EQ(d.Settle(), "");
  }
  std::vector<testing::BookmarkItem> Stored() {
    std::vector<testing::BookmarkItem> out;
    // Read under the baton, as the program's own threads read the files.
    d.WithBaton([&] { out = testing::StoredLocations(); });
    return out;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    // One "caption: text" string per box the driver logged, in the order shown.
    for (const auto& e : d.Log()) out.push_back(e.request.caption + ": " + e.request.text);
    return out;
  }

  HeadlessDriver d;
  // -1 until the merge answers; atomic because Main writes it and the test thread reads it.
  std::atomic<std::int32_t> response{-1};
  CopyCounts counts;

 private:
  std::int64_t budget_;
  std::chrono::milliseconds batch_time_;
};

TEST(ImportSITLOGTest, AddsOnlyLocationsNotStoredWithBlankSiteInformation) {
  testing::TestEnvironment env;
  const std::string source = env / "other/URL_L.LGR";
  // The source's B and D are held by the target below in another case.
  MakeDatabase(env, source,
               {{"http://a.example/", "A", "Alpha", 1, "http:", "site a"},
                {"http://b.example/", "B", "Beta", 2, "http:", "site b"},
                {"http://c.example/", "C", "Gamma", 3, "http:", "site c"},
                {"http://d.example/", "D", "Beta", 4, "http:", "site d"},
                {"mailto:e@example.org", "E", "", 5, "mailto:", "site e"}});
  // Seeded after MakeDatabase moved its file away, so these two are the target's only rows; they
  // must keep their own description, category and site information.
  testing::SeedLocations({{"HTTP://B.EXAMPLE/", "Mine", "Here", 9, "http:", "kept"},
                          {"http://D.Example/", "Mine too", "Here", 8, "http:", ""}});
  const std::string source_bytes = testing::FileBytes(source);
  // Every file operation of the run goes through this layer, so the test can check that none
  // touched the source.
  os::RecordingFileLayer recording(os::CurrentFileLayer());
  LayerSwap swap(&recording);
  MergeRun run;
  run.Start(source);
  run.RunToEnd();
  EXPECT_EQ(run.response, 1);
  // a, c and e are copied; the source's B and D match the target's rows despite the case
  // difference.
  EXPECT_EQ(run.counts.copied, 3);
  EXPECT_EQ(run.counts.already_stored, 2);
  EXPECT_EQ(testing::Rows(run.Stored()),
            (std::vector<std::string>{"HTTP://B.EXAMPLE/ | Mine | Here | http: | kept",
                                      "http://D.Example/ | Mine too | Here | http: | ",
                                      "http://a.example/ | A | Alpha | http: | ",
                                      "http://c.example/ | C | Gamma | http: | ",
                                      "mailto:e@example.org | E |  | mailto: | "}));
  EXPECT_TRUE(run.Messages().empty());
  // No category record is made for the copied locations.
  EXPECT_FALSE(fs::exists(env / "URL_C.LGR"));
  EXPECT_TRUE(recording.Operations(source).empty());
  EXPECT_EQ(testing::FileBytes(source), source_bytes);
}

TEST(ImportSITLOGTest, WindowTakesTheNameAsTypedAndRefusesOtherNames) {
  testing::TestEnvironment env;
  // A lower-case path, which the check must accept and the window must keep as typed.
  const std::string typed = env / "other/url_l.lgr";
  MakeDatabase(env, typed, Numbered(2));
  // Counts the statements of the session; the Reset below clears them so the count at the end
  // covers only the refused OK.
  records::ScopedInterposer interposer;
  HeadlessDriver d;
  d.AnswerMessage("Cannot Import", windows::button::Ok);
  d.StartMain("Main", [] { ImportSITLOG(); });
  ASSERT_EQ(d.Settle(), "");
  auto w = d.Window(kMergeWindowCaption);
  ASSERT_TRUE(w.exists());
  // The entry starts with the bare file name the window sets.
  EXPECT_EQ(w.Shown(merge_window::kName), "URL_L.LGR");
  w.Type(merge_window::kName, typed);
  w.Click(merge_window::kOk);
  ASSERT_EQ(d.Settle(), "");
  for (int i = 0; i < 100 && d.Window("ProgressWindow").exists(); ++i) ASSERT_EQ(d.Advance(1), "");
  // Still lower case: the name in the global is never upper-cased.
  EXPECT_EQ(d.Window(kMergeWindowCaption).Shown(merge_window::kName), typed);
  std::vector<testing::BookmarkItem> stored;
  d.WithBaton([&] { stored = testing::StoredLocations(); });
  EXPECT_EQ(stored.size(), 2u);

  interposer->Reset();
  w = d.Window(kMergeWindowCaption);
  w.Type(merge_window::kName, "other.lgr");
  w.Click(merge_window::kOk);
  ASSERT_EQ(d.Settle(), "");
  // The only box of the whole session: the first merge showed none.
  ASSERT_EQ(d.Log().size(), 1u);
  EXPECT_EQ(d.Log()[0].request.caption, "Cannot Import");
  EXPECT_EQ(d.Log()[0].request.text,
            "You can only import from databases created by Siteloft version 1.5 and above.");
  // The name was refused before the source was ever opened.
  EXPECT_EQ(
      interposer->Count(di::OpOpen, static_cast<const records::FileDecl*>(&ImportLocations())), 0);
  EXPECT_FALSE(d.Window("ProgressWindow").exists());
  EXPECT_TRUE(d.Window(kMergeWindowCaption).exists());
  d.Window(kMergeWindowCaption).Click(merge_window::kCancel);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_FALSE(d.Window(kMergeWindowCaption).exists());
}

// Sources that cannot be read: each shows the box, ends no program,
// creates no file and is not written to.
TEST(ImportSITLOGTest, BadSourcesShowTheBoxAndCreateNothing) {
  // Five ways a source cannot be opened; each must end the run with the "Error opening" box and
  // leave the source as it was.
  enum class Kind { kMissing, kTextFile, kOtherLayout, kKeysToRebuild, kHeldDenyAll };
  struct Case {
    const char* name;
    Kind kind;
    const char* error;  // part of the box's text
  };
  const Case cases[] = {
      {"missing", Kind::kMissing, "File Not Found"},
      {"a text file", Kind::kTextFile, ""},
      {"another layout", Kind::kOtherLayout, "Invalid Record Declaration"},
      {"keys to rebuild", Kind::kKeysToRebuild, "Key File Must Be Rebuilt"},
      {"held deny-all by another station", Kind::kHeldDenyAll, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    const std::string source = env / "other/URL_L.LGR";
    fs::create_directories(env / "other");
    switch (c.kind) {
      case Kind::kMissing:
        break;
      case Kind::kTextFile:
        testing::WriteInput(source, "not a database\n");
        break;
      case Kind::kOtherLayout:
        // A category file renamed to the location file's name gives a real database of another
        // layout.
        testing::SeedCategories({{"News", "", 0}});
        fs::rename(env / "URL_C.LGR", source);
        break;
      case Kind::kKeysToRebuild:
      case Kind::kHeldDenyAll:
        // Both start from a valid two-row source: one is broken by the interposer, the other by an
        // open that denies all sharing.
        MakeDatabase(env, source, Numbered(2));
        break;
    }
    std::unique_ptr<os::File> held;
    // This process opens the source read/write, deny-all, and keeps it open until `held` is
    // destroyed at the end of the iteration, so the merge's read-only open is refused.
    if (c.kind == Kind::kHeldDenyAll) {
      ASSERT_EQ(
          os::CurrentFileLayer()->Open(source, os::Access::kReadWrite, os::Share::kDenyAll, &held),
          0);
    }
    records::ScopedInterposer interposer;
    // Only the first open of ImportLocations fails, so the source's bytes are valid and the
    // failure comes from the interposer alone.
    if (c.kind == Kind::kKeysToRebuild) {
      interposer->FailNth(di::OpOpen, static_cast<const records::FileDecl*>(&ImportLocations()), 1,
                          di::ErrKeyFileMustBeRebuilt);
    }
    // Whether the source existed, its bytes and the folder's files, taken before the run for the
    // checks that nothing was created or changed.
    const bool existed = fs::exists(source);
    const std::string bytes = existed ? testing::FileBytes(source) : "";
    const std::vector<std::string> other_before = testing::FilesIn(env / "other");
    os::RecordingFileLayer recording(os::CurrentFileLayer());
    LayerSwap swap(&recording);
    MergeRun run;
    run.d.AnswerMessage("Error opening", windows::button::Ok);
    run.Start(source);
    run.RunToEnd();
    // 2: the run ended without reading every record; no halt text means the program itself kept
    // running.
    EXPECT_EQ(run.response, 2);
    EXPECT_FALSE(run.d.halt_text().has_value());
    const std::vector<std::string> messages = run.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Error opening " + source + ": "), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.error), std::string::npos) << messages[0];
    // No file appeared beside the source, not even for a missing one.
    EXPECT_EQ(testing::FilesIn(env / "other"), other_before);
    EXPECT_EQ(fs::exists(source), existed);
    if (existed) {
      EXPECT_EQ(testing::FileBytes(source), bytes);
    }
    EXPECT_TRUE(recording.Operations(source).empty());
    EXPECT_TRUE(run.Stored().empty());
  }
}

// A source whose last ADD a crash interrupted, at every point the crash
// could have come: the merge reads the records committed (two, or three
// once the commit is whole) and writes nothing to the source.
TEST(ImportSITLOGTest, SourceLeftByACrashIsMergedWithItsCommittedRecords) {
  // A two-row file, then a third ADD under the recording layer: `original` is the file before that
  // ADD and `ops` its operations alone.
  testing::TestEnvironment env;
  const std::vector<SampleLocation> rows = Numbered(3);
  testing::SeedLocations({rows[0], rows[1]});
  const std::string seeded = env / "URL_L.LGR";
  os::RecordingFileLayer recording(os::CurrentFileLayer());
  {
    LayerSwap swap(&recording);
    testing::SeedLocations({rows[2]});
  }
  const lgr::LgrOperations ops = recording.Operations(seeded);
  ASSERT_FALSE(ops.empty());
  const std::string original = recording.Original(seeded);
  // Removed so the target starts without a location file; each crash image is merged into an empty
  // database.
  fs::remove(seeded);
  const std::string source = env / "crashed/URL_L.LGR";
  fs::create_directories(env / "crashed");
  int images = 0;
  std::set<std::size_t> counts_seen;
  // Calls the lambda once for each byte image of the file at a crash point during those
  // operations, with or without a power cut.
  lgr::LgrForEachCrashImage(original, ops, 7, 4, 8, [&](const lgr::LgrCrashImage& image) {
    SCOPED_TRACE("crash point " + std::to_string(image.point) +
                 (image.power_cut ? " power cut" : ""));
    ++images;
    testing::WriteInput(source, image.bytes);
    // The target from the previous image is removed, so what is merged comes from this image
    // alone.
    fs::remove(env / "URL_L.LGR");
    os::RecordingFileLayer writes(os::CurrentFileLayer());
    LayerSwap swap(&writes);
    MergeRun run;
    run.Start(source);
    run.RunToEnd();
    EXPECT_EQ(run.response, 1);
    EXPECT_TRUE(run.Messages().empty());
    std::vector<std::string> merged = Locations(run.Stored());
    counts_seen.insert(merged.size());
    std::vector<std::string> expected = {rows[0].location, rows[1].location, rows[2].location};
    // Two rows means the crash came before the third ADD was whole; any other result must hold all
    // three.
    if (merged.size() == 2) expected.pop_back();
    EXPECT_EQ(merged, expected);
    EXPECT_TRUE(writes.Operations(source).empty());
    EXPECT_EQ(testing::FileBytes(source), image.bytes);
  });
  // Both outcomes must be seen across the images.
  EXPECT_GT(images, 2);
  EXPECT_EQ(counts_seen, (std::set<std::size_t>{2, 3}));
}

// A thread with a window "Holder" that holds the location file open when
// `hold` is set, and ADDs "http://added.example/" on a click of button 1.
void StartHolder(bool hold, std::atomic<int>& add_error) {
  // With `hold` the thread opens SITLOG at its start and closes it only when its window ends;
  // otherwise it opens and closes the file around each ADD.
  runtime::Start(
      "Holder",
      [hold, &add_error] {
        if (hold) records::FileOpen(SITLOG(), 0x42);
        windows::WindowModel w({.label = "Holder",
                                .caption = "Holder",
                                .rect = {{}, {}, 80, 40},
                                .controls = {{.field = 1, .text = "Add"}}});
        w.Open();
        while (int e = w.Accept()) {
          if (e != windows::event::Accepted) continue;
          if (!hold) records::FileOpen(SITLOG(), 0x42);
          records::ClearRecord(SITLOG());
          URL().Location = "http://added.example/";
          records::FileAdd(SITLOG());
          // The ADD's error code, 0 on success, is the only result the test reads.
          add_error = di::ErrorCode();
          if (!hold) records::FileClose(SITLOG());
        }
        if (hold) records::FileClose(SITLOG());
      },
      25000);
}

TEST(ImportSITLOGTest, MergeWithItselfAddsNothingAndLeavesTheFileWritable) {
  // With `held`, the holder opens SITLOG before the merge and keeps it open through it; otherwise
  // the holder starts only after the merge.
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "another thread holds the file" : "nobody else holds it");
    testing::TestEnvironment env;
    testing::SeedLocations(Numbered(4));
    std::string before;
    before = testing::DumpFile(SITLOG());
    std::atomic<int> add_error{-1};
    MergeRun run;
    // The bare file name: in the current folder it names SITLOG's own file, so the merge reads and
    // adds through one file.
    run.Start(
        kMergeFileName,
        [&] {
          if (held) StartHolder(true, add_error);
        },
        [&] {
          if (!held) StartHolder(false, add_error);
        });
    run.RunToEnd();
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(run.counts.copied, 0);
    EXPECT_EQ(run.counts.already_stored, 4);
    EXPECT_TRUE(run.Messages().empty());
    std::string after;
    run.d.WithBaton([&] { after = testing::DumpFile(SITLOG()); });
    // The merge left the file's dump unchanged.
    EXPECT_EQ(after, before);
    ASSERT_EQ(run.d.Settle(), "");
    // Field 1 is the holder's Add button: its ADD must succeed after the merge, showing the file
    // was left writable.
    run.d.Window("Holder").Click(1);
    ASSERT_EQ(run.d.Settle(), "");
    EXPECT_EQ(add_error, 0);
    EXPECT_EQ(run.Stored().size(), 5u);
  }
}

TEST(ImportSITLOGTest, FailuresDuringTheRun) {
  struct Case {
    const char* name;
    std::int32_t op;  // fails once on its nth statement
    const GlobalFile* file;
    int nth;
    bool cancel_after_first_event;
    std::int32_t response;
    std::vector<std::string> stored;
    std::vector<std::string> messages;  // parts of each box's text
  };
  const std::vector<SampleLocation> rows = Numbered(6);
  auto first = [&](std::vector<int> which) {
    std::vector<std::string> out;
    for (int i : which) out.push_back(rows[static_cast<std::size_t>(i)].location);
    return out;
  };
  // First: the second ADD fails and Ignore lets the run go on, so every row but row 1 is stored
  // and the answer is 1. Second: the third NEXT on the source fails after two rows were read, the
  // box names the source and the answer is 2. Third: the click ends the run after the first
  // event's two rows.
  const std::vector<Case> cases = {
      {"an ADD failing with 5 is shown and Ignore goes on",
       di::OpAdd,
       &SITLOG(),
       2,
       false,
       1,
       first({0, 2, 3, 4, 5}),
       {"Access Denied adding location"}},
      {"a read error names the source and answers 2",
       di::OpNext,
       &ImportLocations(),
       3,
       false,
       2,
       first({0, 1}),
       {"other/URL_L.LGR"}},
      {"cancel after the first timer event keeps what was copied",
       0,
       nullptr,
       0,
       true,
       2,
       first({0, 1}),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    const std::string source = env / "other/URL_L.LGR";
    MakeDatabase(env, source, rows);
    records::ScopedInterposer interposer;
    if (c.op != 0) {
      interposer->FailNth(c.op, static_cast<const records::FileDecl*>(c.file), c.nth,
                          di::ErrAccessDenied);
    }
    // A budget of two records' bytes per timer event: 2 * 397 = 794, so each event copies two
    // rows.
    MergeRun run(2 * kMergeRecordBytes);
    // Both answers are set for every case; a case that shows no such box leaves them unused.
    run.d.AnswerMessage("adding location", windows::button::Ignore);
    run.d.AnswerMessage("Record Retrieval Error", windows::button::Ok);
    run.Start(source);
    ASSERT_EQ(run.d.Settle(), "");
    // One timer event copies rows 0 and 1, then a click on the progress window's field 4 ends the
    // run.
    if (c.cancel_after_first_event) {
      ASSERT_EQ(run.d.Advance(1), "");
      run.d.Window("ProgressWindow").Click(4);
    }
    run.RunToEnd();
    EXPECT_EQ(run.response, c.response);
    EXPECT_FALSE(run.d.halt_text().has_value());
    EXPECT_EQ(Locations(run.Stored()), c.stored);
    const std::vector<std::string> messages = run.Messages();
    // The boxes must match in number and order.
    ASSERT_EQ(messages.size(), c.messages.size()) << ::testing::PrintToString(messages);
    for (std::size_t i = 0; i < messages.size(); ++i) {
      EXPECT_NE(messages[i].find(c.messages[i]), std::string::npos) << messages[i];
    }
  }
}

// The merge keeps one batch open across timer events: an ADD of another
// thread to the location file waits until the batch is committed, then
// lands, and the merge copies everything.
TEST(ImportSITLOGTest, AnotherThreadsAddDuringTheMergeWaitsForTheBatchThenLands) {
  testing::TestEnvironment env;
  const std::string source = env / "other/URL_L.LGR";
  const std::vector<SampleLocation> rows = Numbered(6);
  MakeDatabase(env, source, rows);
  // The hook sees each wait between attempts of a thread meeting a lock; the previous hook is put
  // back at the end.
  testing::BatonYieldingHook hook;
  di::WaitHook* const previous_hook = di::SetWaitHook(&hook);
  std::atomic<int> add_error{-1};
  {
    // Two records per event and an hour's batch time, so only the run's own events commit; the
    // clock is moved on by hand below.
    MergeRun run(2 * kMergeRecordBytes, std::chrono::hours(1));
    // The holder starts on Main before the merge and opens the file only on its click.
    run.Start(source, [&] { StartHolder(false, add_error); });
    ASSERT_EQ(run.d.Settle(), "");
    ASSERT_EQ(run.d.Advance(1), "");  // two locations in the open batch
    run.d.Window("Holder").Click(1);
    // No timer event comes while the clock stands still, so the batch
    // stays open: the other thread's ADD meets its lock and waits between
    // attempts, seen on the hook, and has not landed meanwhile.
    for (int i = 0; i < 10000 && hook.waits() < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(hook.waits(), 3) << "the other thread's ADD never met the open batch";
    EXPECT_EQ(add_error, -1);
    // Each step moves the driver's clock on by one and gives the threads time; the loop ends once
    // the ADD has landed and the progress window is gone, or after 2000 steps.
    for (int i = 0; i < 2000 && (add_error == -1 || run.d.Window("ProgressWindow").exists()); ++i) {
      run.d.clock().Advance(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(run.d.Settle(), "");
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(add_error, 0);
    EXPECT_EQ(run.counts.copied, 6);
    std::vector<std::string> expected;
    for (const SampleLocation& r : rows) expected.push_back(r.location);
    std::vector<std::string> stored = Locations(run.Stored());
    // Both lists are sorted, so the check does not rest on the order the rows were stored in.
    std::sort(stored.begin(), stored.end());
    expected.push_back("http://added.example/");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
  }
  // Put back only after MergeRun's block has ended.
  di::SetWaitHook(previous_hook);
}

// A crash at any moment of a merge whose batches are held across timer
// events leaves the file as its last commit left it: the ADD failing on
// the third location commits the first two before the box, and the end
// commits the last three, which were added over two events.
TEST(ImportSITLOGTest, CrashDuringTheMergeLeavesWhatTheLastCommitStored) {
  testing::TestEnvironment env;
  const std::string source = env / "other/URL_L.LGR";
  const std::vector<SampleLocation> rows = Numbered(6);
  MakeDatabase(env, source, rows);
  // The target's one row of its own, seeded after MakeDatabase moved its file away.
  const SampleLocation kept{"http://kept.example/", "Kept", "Cat0", 1, "http:", ""};
  testing::SeedLocations({kept});
  const std::string target = env / "URL_L.LGR";
  os::RecordingFileLayer recording(os::CurrentFileLayer());
  {
    LayerSwap swap(&recording);
    records::ScopedInterposer interposer;
    // The third ADD to SITLOG fails, so row 2 is never stored.
    interposer->FailNth(di::OpAdd, static_cast<const records::FileDecl*>(&SITLOG()), 3,
                        di::ErrAccessDenied);
    MergeRun run(2 * kMergeRecordBytes, std::chrono::hours(1));
    run.d.AnswerMessage("adding location", windows::button::Ignore);
    run.Start(source);
    run.RunToEnd();
    // Five of the six rows are copied; row 2 is the one lost.
    EXPECT_EQ(run.counts.copied, 5);
  }
  const lgr::LgrOperations ops = recording.Operations(target);
  ASSERT_FALSE(ops.empty());
  const std::string original = recording.Original(target);
  auto with = [&](std::vector<int> which) {
    std::vector<std::string> out = {kept.location};
    for (int i : which) out.push_back(rows[static_cast<std::size_t>(i)].location);
    std::sort(out.begin(), out.end());
    return out;
  };
  // The only states a commit can leave: before any, after rows 0 and 1, and at the end with rows
  // 3, 4 and 5 added.
  const std::vector<std::vector<std::string>> states = {with({}), with({0, 1}),
                                                        with({0, 1, 3, 4, 5})};
  std::set<std::size_t> seen;
  lgr::LgrForEachCrashImage(original, ops, 11, 4, 8, [&](const lgr::LgrCrashImage& image) {
    SCOPED_TRACE("crash point " + std::to_string(image.point) +
                 (image.power_cut ? " power cut" : ""));
    // Each image is written over the target and read back directly on the test's thread.
    testing::WriteInput(target, image.bytes);
    std::vector<std::string> stored = Locations(testing::StoredLocations());
    std::sort(stored.begin(), stored.end());
    const auto state = std::find(states.begin(), states.end(), stored);
    EXPECT_NE(state, states.end()) << ::testing::PrintToString(stored);
    if (state != states.end()) seen.insert(static_cast<std::size_t>(state - states.begin()));
  });
  // Every one of the three states is seen across the images.
  EXPECT_EQ(seen, (std::set<std::size_t>{0, 1, 2}));
}

}  // namespace
}  // namespace sitlog
