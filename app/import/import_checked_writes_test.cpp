// The import's writes, each made to fail in turn: the run stops with the
// standard warning naming the file, and what it leaves behind is sound:
// both files check clean, the locations stored are a prefix of the whole
// import and every category a stored location names has its record.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/import/import_file.h"
#include "app/import/import_run_for_test.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/lgr/checker.h"
#include "os/chartable.h"
#include "os/failing_file_layer.h"
#include "os/file_layer.h"
#include "platform/records/dispatch.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

using testing::ImportRun;
using testing::LayerSwap;

// Three folders, notes, a location after the last folder's end.
constexpr const char* kBookmarks = R"(<!DOCTYPE NETSCAPE-Bookmark-file-1>
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks</H1>
<DL><p>
    <DT><H3>Tools</H3>
    <DL><p>
        <DT><A HREF="http://a.example/">A</A>
        <DD>Note of A
        <DT><A HREF="http://b.example/">B</A>
        <DT><A HREF="http://c.example/">C</A>
        <DD>Note of C
    </DL><p>
    <DT><H3>News</H3>
    <DL><p>
        <DT><A HREF="http://d.example/">D</A>
        <DD>Note of D
        <DT><A HREF="http://e.example/">E</A>
    </DL><p>
    <DT><H3>Music</H3>
    <DL><p>
        <DT><A HREF="http://f.example/">F</A>
        <DT><A HREF="http://g.example/">G</A>
        <DD>Note of G
    </DL><p>
</DL><p>
)";

// A byte budget that gives each line nearly a slice of its own.
constexpr std::int64_t kSmallSlices = 60;

std::vector<std::string> CheckFile(const std::string& path) {
  std::unique_ptr<os::File> f;
  if (os::FileLayer::Default()->Open(path, os::Access::kRead, os::Share::kDenyNone, &f) != 0) {
    return {"cannot open " + path};
  }
  return lgr::LgrCheckFile(*f);
}

struct Outcome {
  std::int32_t response = -1;
  std::vector<std::string> boxes;  // caption: text
  std::vector<testing::BookmarkItem> stored;
  std::vector<std::string> categories;
};

// Creates both files empty: an import of an empty input opens them.
void CreateFiles(ImportRun& run) {
  const std::string empty = run.env / "empty.htm";
  testing::WriteInput(empty, "");
  run.Start(empty);
  run.RunToEnd();
}

// Imports kBookmarks, answering every box with its default button.
Outcome Import(ImportRun& run, std::int64_t budget = kSmallSlices) {
  const std::string path = run.env / "bookmarks.htm";
  testing::WriteInput(path, kBookmarks);
  run.AnswerEveryRun("", windows::button::Ok);
  run.Start(path, "HTML Document", "Make Best Guess", "", budget);
  run.RunToEnd();
  Outcome o;
  o.response = run.response;
  for (const auto& e : run.d().Log()) o.boxes.push_back(e.request.caption + ": " + e.request.text);
  o.stored = run.Stored();
  o.categories = run.Categories();
  return o;
}

// What every run leaves, however it ended.
void ExpectSound(const ImportRun& run, const Outcome& o, const Outcome& whole) {
  EXPECT_EQ(CheckFile(run.env / "URL_L.LGR"), std::vector<std::string>{});
  EXPECT_EQ(CheckFile(run.env / "URL_C.LGR"), std::vector<std::string>{});
  ASSERT_LE(o.stored.size(), whole.stored.size());
  for (std::size_t i = 0; i < o.stored.size(); ++i) {
    EXPECT_EQ(o.stored[i].location, whole.stored[i].location) << i;
    EXPECT_EQ(o.stored[i].category, whole.stored[i].category) << i;
  }
  std::set<std::string> named;
  for (const std::string& c : o.categories) named.insert(os::Upper(c));
  for (const auto& l : o.stored) {
    if (!l.category.empty()) {
      EXPECT_EQ(named.count(os::Upper(l.category)), 1u) << l.category;
    }
  }
}

Outcome WholeImport() {
  ImportRun run;
  return Import(run);
}

TEST(ImportCheckedWritesTest, TheWholeImportAsAReference) {
  const Outcome whole = WholeImport();
  EXPECT_EQ(whole.response, 1);
  EXPECT_EQ(whole.boxes, std::vector<std::string>{});
  ASSERT_EQ(whole.stored.size(), 7u);
  EXPECT_EQ(whole.stored[0].site_info, "Note of A");
  EXPECT_EQ(whole.stored[6].site_info, "Note of G");
  EXPECT_EQ(whole.categories, (std::vector<std::string>{"Tools", "News", "Music"}));
}

// Each statement the import writes or reads a record with fails in turn:
// one box naming the file, the run ends with response 2.
TEST(ImportCheckedWritesTest, EachFailedStatementStopsTheRunNamingTheFile) {
  const Outcome whole = WholeImport();
  struct Case {
    const char* what;
    std::int32_t op;
    bool categories;  // the statement's file: Categories, else SITLOG
    int nth;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"the note's GET", di::OpGet, false, 2,
       "Record Retrieval Error: Error: (Access Denied (5)) attempting to access a record from "
       "the SITLOG file.  Returning to previous window."},
      {"the note's PUT", di::OpPut, false, 2,
       "Update Operation Error: An error (Access Denied (5)) was experienced when attempting to "
       "update a record from the file.  Probable Cause: SITLOG."},
      {"the category's lookup", di::OpGetByKey, true, 2,
       "Record Retrieval Error: Error: (Access Denied (5)) attempting to access a record from "
       "the Categories file.  Returning to previous window."},
      {"the category's ADD", di::OpAdd, true, 3,
       "Update Operation Error: An error (Access Denied (5)) was experienced when attempting to "
       "update a record from the file.  Probable Cause: Categories."},
      {"the slice's COMMIT", di::OpCommit, true, 4,
       "Update Operation Error: An error (Access Denied (5)) was experienced when attempting to "
       "update a record from the file.  Probable Cause: SITLOG."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportRun run;
    records::ScopedInterposer interposer;
    interposer->FailNth(c.op, c.categories ? &Categories() : &SITLOG(), c.nth, di::ErrAccessDenied);
    const Outcome o = Import(run);
    EXPECT_EQ(o.response, 2);
    EXPECT_EQ(o.boxes, std::vector<std::string>{c.box});
    EXPECT_LT(o.stored.size(), whole.stored.size());
    ExpectSound(run, o, whole);
  }
}

// Files another station holds beyond the wait: the frame's warning, then
// the question whether to try again. Yes tries again and the run goes on;
// No stops it with what earlier slices stored.
TEST(ImportCheckedWritesTest, BusyFilesAskWhetherToTryAgain) {
  const Outcome whole = WholeImport();
  for (const bool again : {true, false}) {
    SCOPED_TRACE(again ? "Yes" : "No");
    ImportRun run;
    records::ScopedInterposer interposer;
    interposer->FailNth(di::OpLockTimed, &SITLOG(), 3, di::ErrFileIsAlreadyLocked);
    run.AnswerEveryRun("try to save again", again ? windows::button::Yes : windows::button::No);
    const Outcome o = Import(run);
    EXPECT_EQ(o.response, again ? 1 : 2);
    EXPECT_EQ(o.boxes,
              (std::vector<std::string>{
                  "Transaction Framing Error: Error: (File Is Already Locked (32)) attempting to "
                  "frame the update transaction on SITLOG.  Update transaction cancelled.",
                  "Record Update Error: An error was experienced changing this record.  Do you "
                  "want to try to save again?"}));
    if (again) {
      EXPECT_EQ(o.stored.size(), whole.stored.size());
    } else {
      EXPECT_LT(o.stored.size(), whole.stored.size());
      EXPECT_GT(o.stored.size(), 0u);
    }
    ExpectSound(run, o, whole);
  }
}

// The file layer fails each write and each flush of the run in turn:
// whatever the run reports, the files stay sound.
TEST(ImportCheckedWritesTest, AFailingFileLayerLeavesSoundFiles) {
  const Outcome whole = WholeImport();
  long writes = 0, flushes = 0;
  {
    // The layer outlives the run, whose files close through it.
    os::FailingFileLayer counting(os::CurrentFileLayer());
    ImportRun run;
    CreateFiles(run);
    LayerSwap swap(&counting);
    Import(run);
    writes = counting.CallCount(os::FailingFileLayer::Call::kWrite);
    flushes = counting.CallCount(os::FailingFileLayer::Call::kFlush);
  }
  ASSERT_GT(flushes, 0);
  for (const auto call : {os::FailingFileLayer::Call::kWrite, os::FailingFileLayer::Call::kFlush}) {
    const long calls = call == os::FailingFileLayer::Call::kWrite ? writes : flushes;
    // Every third call keeps the test short and still meets every step of
    // a commit.
    for (long k = 1; k <= calls; k += 3) {
      SCOPED_TRACE(std::string(call == os::FailingFileLayer::Call::kWrite ? "write " : "flush ") +
                   std::to_string(k));
      os::FailingFileLayer layer(os::CurrentFileLayer());
      ImportRun run;
      CreateFiles(run);
      layer.FailNth(call, static_cast<int>(k), os::kErrDiskFull);
      Outcome o;
      {
        LayerSwap swap(&layer);
        o = Import(run);
      }
      if (o.response == 1) {
        EXPECT_EQ(o.boxes, std::vector<std::string>{});
      } else {
        EXPECT_EQ(o.boxes.size(), 1u);
      }
      ExpectSound(run, o, whole);
    }
  }
}

}  // namespace
}  // namespace sitlog
