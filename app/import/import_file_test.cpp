// ImportFile on the headless driver over real LGR files: opening the
// input, the timer's slices, cancel, failures, and the category methods.

#include "app/import/import_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/import/import_run_for_test.h"
#include "app/standard/other_window_for_test.h"
#include "app/standard/procedure_table.h"
#include "app/standard/progress_process.h"
#include "drivers/driver_interface/op_codes.h"
#include "os/file_layer.h"
#include "platform/records/dispatch.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/window_model.h"

namespace sitlog {
namespace {

using testing::ImportRun;
using testing::LayerSwap;

// `n` anchors, one per line, each line exactly 64 bytes with its LF.
std::string Anchors(int n, const std::string& heading = "<h3>Guess</h3>") {
  // Each anchor line is 41 bytes for a five-digit site number, padded with spaces to 63 plus the
  // LF. The default heading is 14 bytes plus its LF, which gives the 15 in the "15 + 9 * 64"
  // figure below.
  std::string out = heading + "\n";
  for (int i = 0; i < n; ++i) {
    std::string line = "<a href=\"http://site" + std::to_string(10000 + i) + ".example/\">S</a>";
    line.append(63 - line.size(), ' ');
    out += line + "\n";
  }
  return out;
}

// Each stored item becomes "location category", so one comparison checks both fields.
std::vector<std::string> Locations(const std::vector<testing::BookmarkItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.location + " " + i.category);
  return out;
}

// Opens of one path refused; reads of it beyond `fail_from` fail.
class InputLayer : public os::ForwardingFileLayer {
 public:
  explicit InputLayer(std::string path)
      : ForwardingFileLayer(os::CurrentFileLayer()), path_(std::move(path)) {}
  os::OsError Open(const std::string& path, os::Access access, os::Share share,
                   std::unique_ptr<os::File>* out) override {
    // Paths other than the watched one pass straight through, so the run's own files open as
    // usual.
    if (path != path_) return target()->Open(path, access, share, out);
    // A refused open returns error 5 without touching the file system, so nothing can be created.
    if (refuse_open) return 5;
    const os::OsError e = target()->Open(path, access, share, out);
    // Only a successful open is wrapped, and fail_from is read now; changing it later does not
    // affect a file already open.
    if (e == 0) *out = std::make_unique<FailingReads>(std::move(*out), fail_from);
    return e;
  }
  bool refuse_open = false;
  // All ones means no offset reaches it, so reads never fail unless a test lowers it.
  std::uint64_t fail_from = ~std::uint64_t{0};

 private:
  class FailingReads : public os::ForwardingFile {
   public:
    FailingReads(std::unique_ptr<os::File> inner, std::uint64_t from)
        : ForwardingFile(std::move(inner)), from_(from) {}
    os::OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
      // Only the start offset is tested, so a read that starts below `from_` succeeds even if it
      // runs past it.
      if (offset >= from_) return 23;
      return ForwardingFile::ReadAt(offset, buf, n, got);
    }

   private:
    std::uint64_t from_;
  };
  std::string path_;
};

// An empty input ends before any progress window opens, and nothing is stored.
TEST(ImportFileTest, EmptyFileAnswersTwoAtOnce) {
  ImportRun run;
  const std::string path = run.env / "empty.htm";
  testing::WriteInput(path, "");
  run.Start(path);
  ASSERT_EQ(run.d().Settle(), "");
  EXPECT_EQ(run.response, 2);
  EXPECT_FALSE(run.d().Window("ProgressWindow").exists());
  EXPECT_TRUE(run.Stored().empty());
}

TEST(ImportFileTest, UnknownTypeSaysSoAndReadsNothing) {
  ImportRun run;
  const std::string path = run.env / "in.htm";
  testing::WriteInput(path, Anchors(3));
  run.Start(path, "xyz");
  // Settle returns non-empty while a message box waits for an answer.
  ASSERT_NE(run.d().Settle(), "");  // the box waits
  const auto pending = run.d().backend().Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].request.text, "\"xyz\" is not a type of file to import.");
  run.d().backend().Answer(pending[0].id, {windows::button::Ok, std::nullopt});
  ASSERT_EQ(run.d().Settle(), "");
  EXPECT_EQ(run.response, 2);
  EXPECT_TRUE(run.Stored().empty());
}

// A missing name, a folder, or an open refused: the box, nothing created,
// answer 2, and another thread's window takes input meanwhile.
TEST(ImportFileTest, FailedOpenShowsTheBoxAndCreatesNothing) {
  struct Case {
    const char* name;
    // The "missing" case writes no file, so its path does not exist.
    std::string file;  // relative to the folder; "" is the folder itself
    bool refuse;
    const char* error;
  };
  const Case cases[] = {
      {"missing", "missing.htm", false, "File Not Found"},
      {"folder", "", false, "Access Denied"},
      {"refused", "in.htm", true, "Access Denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRun run;
    // An empty `file` makes the input the test folder itself.
    const std::string path = c.file.empty() ? run.env.path() : run.env / c.file;
    // Only the refused case needs real content, to show that the refusal comes from the layer and
    // not from the file.
    if (c.refuse) testing::WriteInput(path, Anchors(2));
    InputLayer layer(path);
    layer.refuse_open = c.refuse;
    LayerSwap swap(&layer);
    std::atomic<int> clicks{0};
    run.Start(path, "HTML Document", "Make Best Guess", "", kImportWholeSlice,
              [&clicks] { testing::StartOtherWindow(clicks); });
    ASSERT_NE(run.d().Settle(), "");  // the box waits
    // A click on another thread's window is handled while the import's box is still waiting; the
    // box does not block other threads.
    run.d().Window("Other").Click(1);
    EXPECT_NE(run.d().Settle(), "");
    EXPECT_EQ(clicks, 1);
    const auto pending = run.d().backend().Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].request.text, "Error opening " + path + ": " + c.error);
    run.d().backend().Answer(pending[0].id, {windows::button::Ok, std::nullopt});
    ASSERT_EQ(run.d().Settle(), "");
    EXPECT_EQ(run.response, 2);
    // This is checked in every case: no open attempt may leave "missing.htm" behind.
    EXPECT_FALSE(os::FileLayer::Default()->Exists(run.env / "missing.htm"));
    EXPECT_TRUE(run.Stored().empty());
    // The other window is closed so that the next case starts with none.
    run.d().Window("Other").CloseBox();
  }
}

TEST(ImportFileTest, InputHeldDenyWriteImports) {
  ImportRun run;
  const std::string path = run.env / "in.htm";
  testing::WriteInput(path, Anchors(3));
  std::unique_ptr<os::File> held;
  // Another handle holds the input open with deny-write sharing; the import's read-only open must
  // still succeed.
  ASSERT_EQ(os::FileLayer::Default()->Open(path, os::Access::kRead, os::Share::kDenyWrite, &held),
            0);
  run.Start(path);
  run.RunToEnd();
  EXPECT_EQ(run.response, 1);
  EXPECT_EQ(run.Stored().size(), 3u);
}

// One timer event reads about 100 bytes: two lines of 64.
TEST(ImportFileTest, CancelKeepsWhatWasAddedAndAnswersTwo) {
  ImportRun run;
  const std::string path = run.env / "in.htm";
  testing::WriteInput(path, Anchors(10));
  // A 100-byte budget per slice, so one Advance moves the run only a little before the cancel.
  run.Start(path, "HTML Document", "Make Best Guess", "", 100);
  ASSERT_EQ(run.d().Settle(), "");
  ASSERT_EQ(run.d().Advance(1), "");
  run.d().Window("ProgressWindow").Click(kProgressCancel);
  ASSERT_EQ(run.d().Settle(), "");
  EXPECT_EQ(run.response, 2);
  // Only the first anchor was added before the cancel, and it stays stored although the answer is
  // 2.
  EXPECT_EQ(Locations(run.Stored()), (std::vector<std::string>{"http://site10000.example/ Guess"}));
}

TEST(ImportFileTest, ProgressRisesToProcessCompleted) {
  ImportRun run;
  const std::string path = run.env / "in.htm";
  // The file is 591 bytes. With a 200-byte budget, each tick moved 256 bytes, four lines: 15/591
  // shows 2%, 271/591 shows 45% and 527/591 shows 89%, all truncated. The last 64 bytes end the
  // run, and the window closes before 100% can be sampled.
  testing::WriteInput(path, Anchors(9));  // 15 + 9 * 64 bytes
  run.Start(path, "HTML Document", "Make Best Guess", "", 200);
  ASSERT_EQ(run.d().Settle(), "");
  std::vector<std::string> shown;
  while (run.d().Window("ProgressWindow").exists()) {
    shown.push_back(run.d().Window("ProgressWindow").Shown(kProgressLowerText));
    ASSERT_EQ(run.d().Advance(1), "");
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{"  2% Completed", " 45% Completed", " 89% Completed"}));
  EXPECT_EQ(run.response, 1);
  EXPECT_EQ(run.Stored().size(), 9u);
}

// The first 64 KiB read, the next read fails: warning `kRecordRetrievalError` (35) names the input,
// the lines before stay.
TEST(ImportFileTest, ReadErrorShowsWarningAndKeepsEarlierLocations) {
  ImportRun run;
  const std::string path = run.env / "in.htm";
  // A 63-space heading makes the first line blank. 65536 / 64 = 1024 lines can be read, the blank
  // one plus 1023 anchors.
  testing::WriteInput(path, Anchors(2000, std::string(63, ' ')));
  InputLayer layer(path);
  layer.fail_from = 64 * 1024;
  LayerSwap swap(&layer);
  run.Start(path, "HTML Document", "Make Best Guess", "", 64 * 200);
  ASSERT_EQ(run.d().Settle(), "");
  // The loop waits at most 20 ticks for the warning box, so a run that never warns fails the
  // assert below instead of hanging.
  for (int i = 0; i < 20 && run.d().backend().Pending().empty(); ++i) run.d().Advance(1);
  const auto pending = run.d().backend().Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_NE(pending[0].request.text.find("from the " + path + " file"), std::string::npos)
      << pending[0].request.text;
  run.d().backend().Answer(pending[0].id, {windows::button::Ok, std::nullopt});
  run.RunToEnd();
  EXPECT_EQ(run.response, 2);
  EXPECT_EQ(run.Stored().size(), 1023u);  // 1024 lines of 64 bytes, the first blank
}

TEST(ImportFileTest, FailedAddStopsIgnoreGoesOnAbortEnds) {
  for (const bool abort : {false, true}) {
    SCOPED_TRACE(abort ? "Abort" : "Ignore");
    ImportRun run;
    const std::string path = run.env / "in.htm";
    testing::WriteInput(path, Anchors(3));
    records::ScopedInterposer interposer;
    // Makes an add to SITLOG fail, producing the "Access Denied adding location" box.
    interposer->FailNth(di::OpAdd, &SITLOG(), 2, 5);
    // The answer is arranged before the run starts, so the box is answered without stopping the
    // test.
    run.d().AnswerMessage("adding location",
                          abort ? windows::button::Abort : windows::button::Ignore);
    run.Start(path);
    run.RunToEnd();
    const std::vector<std::string> texts = run.MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Access Denied adding location");
    if (abort) {
      EXPECT_EQ(run.d().exit_code(), 1);
    } else {
      // With Ignore, only the failed second line is lost; the third is still added and the run
      // counts as complete.
      EXPECT_EQ(run.response, 1);
      EXPECT_EQ(Locations(run.Stored()),
                (std::vector<std::string>{"http://site10000.example/ Guess",
                                          "http://site10002.example/ Guess"}));
    }
  }
}

TEST(ImportFileTest, SelectedCategoryNotStoredIsUsedWithoutARecord) {
  ImportRun run;
  const std::string path = run.env / "in.htm";
  testing::WriteInput(path, Anchors(2));
  run.Start(path, "HTML Document", "Selected Category", "Typed");
  run.RunToEnd();
  EXPECT_EQ(run.response, 1);
  EXPECT_EQ(Locations(run.Stored()), (std::vector<std::string>{"http://site10000.example/ Typed",
                                                               "http://site10001.example/ Typed"}));
  // A typed category that is not stored is written into each location, but no Categories record is
  // made for it.
  EXPECT_TRUE(run.Categories().empty());
}

TEST(ImportFileTest, AskForEachUrlUsesTheAnswerAndFindsEarlierLinesCommitted) {
  // The procedure table is saved so the test's hook can be removed afterwards.
  const ProcedureTable saved = Procedures();
  struct Asked {
    std::string guess;
    std::int32_t request;
    std::intptr_t records;
    int commits;
  };
  std::vector<Asked> asked;
  records::ScopedInterposer interposer;
  ProcedureTable table;
  // The hook records the guess it was given, the request code, SITLOG's record count and the
  // number of commits so far. It answers "X" the first time and cancels the second time.
  table.ask_category = [&](std::string_view guess) {
    asked.push_back({std::string(guess), CallRequest(), records::FileCountRecords(SITLOG()),
                     interposer->Count(di::OpCommit, &SITLOG())});
    if (asked.size() == 1) {
      CAT().Category = "X";
      CallResponse() = kResponseCompleted;
    } else {
      CallResponse() = kResponseCancelled;
    }
  };
  InstallProcedures(table);
  ImportRun run;
  const std::string path = run.env / "in.htm";
  testing::WriteInput(path, Anchors(2));
  run.Start(path, "HTML Document", "Ask for Each URL");
  run.RunToEnd();
  // The table is restored before any ASSERT below can leave the test early.
  InstallProcedures(saved);
  EXPECT_EQ(run.response, 1);
  EXPECT_EQ(Locations(run.Stored()), (std::vector<std::string>{"http://site10000.example/ X",
                                                               "http://site10001.example/ New"}));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].guess, "Guess");
  // The second guess is "X", the answer given for the line before.
  EXPECT_EQ(asked[1].guess, "X");
  EXPECT_EQ(asked[0].request, kRequestSelect);
  // One record is already in SITLOG when the second ask comes, and a commit happened between the
  // two asks.
  EXPECT_EQ(asked[1].records, 1);
  EXPECT_GT(asked[1].commits, asked[0].commits);  // the first add was committed before asking
  // A cancelled ask leaves that location with "New", and both categories end up stored.
  EXPECT_EQ(run.Categories(), (std::vector<std::string>{"X", "New"}));
}

TEST(ImportFileTest, SettingsChangedMidRunLeaveTheRunsOwn) {
  ImportRun run;
  const std::string path = run.env / "in.htm";
  testing::WriteInput(path, Anchors(6));
  run.Start(path, "HTML Document", "Make Best Guess", "", 100);
  ASSERT_EQ(run.d().Settle(), "");
  ASSERT_EQ(run.d().Advance(1), "");
  // The shared globals change under the baton, after the run has begun.
  run.d().WithBaton([] {
    Globals().ImportType = "Comma-delimited file";
    Globals().ImportCategories = "Selected Category";
  });
  run.RunToEnd();
  EXPECT_EQ(run.response, 1);
  const std::vector<testing::BookmarkItem> stored = run.Stored();
  ASSERT_EQ(stored.size(), 6u);
  // Every location keeps "Guess", because the run works from the settings it snapshotted at its
  // start.
  for (const auto& item : stored) EXPECT_EQ(item.category, "Guess");
}

}  // namespace
}  // namespace sitlog
