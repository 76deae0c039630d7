// The referential-integrity procedures on real LGR files, run by a small
// headless procedure that reads its record as a list does; outcomes are
// read back through a second LGR engine, as another station sees them.

#include "app/rules/referential_integrity.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "app/rules/ri_fixture_for_test.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/lgr/lgr_engine.h"
#include "os/error_numbers.h"
#include "os/failing_file_layer.h"
#include "platform/records/dispatch.h"
#include "platform/records/statements.h"
#include "platform/records/transaction_frame.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using testing::Box;
using windows::headless::HeadlessDriver;

// "News" has three locations stored as "News", "news" and "NEWS" and two
// snippets; "Newsroom" sorts right after it and must never be touched.
testing::SampleData NewsData() {
  // The seed has three categories; Links holds two locations, one of them with an empty first
  // field, which the delete test picks through LocationIs("").
  testing::SampleData d;
  d.categories = {
      {"Links", "Useful links.", 0},
      {"News", "Newspapers and agencies.", 0},
      {"Newsroom", "Behind the news.", 0},
  };
  // Three locations sit under capital variants of News, so a delete of News removes six records:
  // these three, the two News snippets and the category itself.
  d.locations = {
      {"https://apnews.com/", "Associated Press", "News", 5, "https", "Wire service."},
      {"https://www.reuters.com/", "Reuters", "news", 4, "https", ""},
      {"https://www.bbc.co.uk/news", "BBC News", "NEWS", 3, "https", "World news."},
      {"https://lwn.net/", "LWN.net", "Links", 2, "https", ""},
      {"", "A location still to fill in", "Links", 0, "", "Blank location."},
      {"https://newsroom.example/", "Newsroom", "Newsroom", 1, "https", ""},
  };
  // Both "News" and "news" fold to News, so its cascades touch two snippets, while the Newsroom
  // snippet must stay.
  d.snippets = {
      {"News", "Before Category", "<h2>"},
      {"news", "After Category", "</h2>"},
      {"Newsroom", "Replace Title", "Room"},
  };
  return d;
}

// Replaces every occurrence, case-sensitively, and resumes after the inserted text so that a `to`
// containing `from` is not replaced again; e.g. Replaced("= News\n= NEWS\n", "= News\n", "=
// Press\n") gives "= Press\n= NEWS\n", which is why the rename test replaces each capital variant
// on its own.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A dump without the records whose block holds `line`.
std::string Without(const std::string& dump, const std::string& line) {
  // Cuts the dump into blocks, each running up to and including the newline before the next line
  // that starts with "@" (the first block starting at 0), and keeps only the blocks without
  // `line`; e.g. "@1\n= A\n@2\n= B\n" without "= A\n" gives "@2\n= B\n".
  std::string out;
  std::size_t at = 0;
  while (at < dump.size()) {
    std::size_t end = dump.find("\n@", at);
    end = end == std::string::npos ? dump.size() : end + 1;
    const std::string block = dump.substr(at, end - at);
    if (block.find(line) == std::string::npos) out += block;
    at = end;
  }
  return out;
}

// Counts overlapping occurrences, since each search starts one character after the last hit; the
// category tests use it on "@" to compare numbers of record blocks.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// One run in a fresh folder: the data seeded, a driver, the procedure on
// thread 1 (and more threads that it starts).
class RiRun {
 public:
  // Each RiRun seeds its data under the baton before any procedure starts, so every case begins
  // from the same files.
  explicit RiRun(const testing::SampleData& data = NewsData()) {
    d_.WithBaton([&] { testing::Seed(data); });
  }
  // The body runs inside testing::RiProcedure on the main thread named "RI".
  void Start(std::function<void()> body) {
    d_.StartMain("RI", [body = std::move(body)] { testing::RiProcedure(body); });
  }
  std::vector<Box> Boxes(std::vector<int> buttons = {}) {
    return testing::AnswerBoxes(d_, std::move(buttons));
  }
  // Read under the baton, so the dump is taken while no procedure thread holds it.
  std::string Station(const GlobalFile& file) {
    std::string out;
    d_.WithBaton([&] { out = testing::StationDump(file); });
    return out;
  }
  // The three files in one string, so that one comparison shows no file changed beyond what a case
  // expects.
  std::string All() { return Station(Categories()) + Station(CatHTML()) + Station(SITLOG()); }
  // Counts the statements with op `code` that this run's interposer saw on `file`, so each count
  // covers one run only.
  int Statements(std::int32_t code, const GlobalFile& file) {
    return interposer_->Count(code, static_cast<const records::FileDecl*>(&file));
  }
  HeadlessDriver& d() { return d_; }

 private:
  // Members are built in this order and torn down in reverse, so the driver goes first while the
  // environment, interposer and waiting hook it uses still exist.
  testing::TestEnvironment env_;
  records::ScopedInterposer interposer_;
  testing::BatonYieldingHook hook_;
  // With no clock given and hook_ as the waiting hook, each wait between lock attempts lets other
  // threads run.
  di::ScopedClock waits_{nullptr, &hook_};
  HeadlessDriver d_;
};

// Makes the nth later statement `code` on `file` (1 being the next one) answer `error`.
void FailNext(std::int32_t code, const GlobalFile& file, int nth, std::int32_t error) {
  records::Interposer().FailNth(code, static_cast<const records::FileDecl*>(&file), nth, error);
}

// frame_active tells whether a transaction frame was open when the box was shown; each failure
// must roll back before its box.
bool NoFrameWhileBoxesWaited(const std::vector<Box>& boxes) {
  for (const Box& b : boxes) {
    if (b.frame_active) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Single records

TEST(ReferentialIntegrityTest, UpdatesWriteTheRecordAndItsMemo) {
  // Each case names the record to pick, the edit a form would make, and the dump text expected
  // before and after for the field and for the memo.
  const struct {
    const GlobalFile* file;
    std::function<bool()> pick;
    std::function<void()> edit;
    std::string from, to, memo_from, memo_to;
    int (*procedure)();
  } cases[] = {
      {&SITLOG(), testing::LocationIs("https://apnews.com/"),
       [] {
         URL().Description = "AP News";
         SetMemoText(SITLOG(), "Changed.");
       },
       "= Associated Press", "= AP News", "= Wire service.", "= Changed.", RIUpdateLocation},
      {&CatHTML(), testing::SnippetIs("news", "After Category"),
       [] {
         HTM().TypeOfHTML = "After Category Title";
         SetMemoText(CatHTML(), "</h3>");
       },
       "= After Category\n", "= After Category Title\n", "= </h2>", "= </h3>", RIUpdateCatHTML},
  };
  // A fresh run per case, so one case's write cannot show in the next case's files.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file->label());
    RiRun r;
    const std::string others = r.Station(Categories());
    const std::string before = r.Station(*c.file);
    int answer = -1;
    r.Start([&] {
      // Read as a list's selection reads it, which makes it the file's current record with its
      // memo in the buffer, as the procedures require.
      testing::ReadAsSelected(*c.file, c.pick);
      c.edit();
      answer = c.procedure();
    });
    EXPECT_TRUE(r.Boxes().empty());
    EXPECT_EQ(answer, 0);
    // Only the edited field and memo lines may change; the trailing newline in the snippet pattern
    // makes it match a whole line.
    EXPECT_EQ(r.Station(*c.file), Replaced(Replaced(before, c.from, c.to), c.memo_from, c.memo_to));
    EXPECT_EQ(r.Station(Categories()), others);
  }
}

// Exactly the chosen record goes, a location with a blank text included
// (it has no entry in the location key), and every other record stays
// byte for byte.
TEST(ReferentialIntegrityTest, DeletesRemoveExactlyTheChosenRecord) {
  const struct {
    const GlobalFile* file;
    std::function<bool()> pick;
    std::string line;  // a line of the chosen record's dump
    int (*procedure)();
  } cases[] = {
      {&SITLOG(), testing::LocationIs("https://www.reuters.com/"), "= Reuters\n", RIDeleteLocation},
      {&SITLOG(), testing::LocationIs(""), "= A location still to fill in\n", RIDeleteLocation},
      {&CatHTML(), testing::SnippetIs("news", "After Category"), "= After Category\n",
       RIDeleteCatHTML},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    RiRun r;
    const std::string before = r.All();
    int answer = -1;
    r.Start([&] {
      testing::ReadAsSelected(*c.file, c.pick);
      answer = c.procedure();
    });
    EXPECT_TRUE(r.Boxes().empty());
    EXPECT_EQ(answer, 0);
    const std::string after = r.All();
    // The line must occur in exactly one block before the delete, so Without drops only the chosen
    // record and every other record is compared as it was.
    EXPECT_EQ(Count(before, c.line), 1);
    EXPECT_EQ(after, Without(before, c.line));
  }
}

// ---------------------------------------------------------------------------
// Injected failures

enum class Proc {
  // The six public procedures; PrepareFor sets up the record for each and Call runs it.
  kDeleteLocation,
  kUpdateLocation,
  kDeleteSnippet,
  kUpdateSnippet,
  kDeleteCategory,
  kUpdateCategory
};

// One injected failure: statement `code` on `file` answers `error`, and exactly one box with
// `caption`, containing `text`, must follow.
struct FailureCase {
  std::string name;
  Proc proc;
  std::int32_t code;
  const GlobalFile* file;
  std::int32_t error;
  std::string caption;
  std::string text;  // a part of the box's text
};

// Builds 27 cases: for each of the six procedures a LOGOUT and a COMMIT failure, plus POSITION,
// REGET and DELETE failures for the three deletes and two PUT failures (access denied and 89) for
// the three updates.
std::vector<FailureCase> FailureCases() {
  // The injected error as the warning prints it, its name with its number.
  const std::string denied = "(Access Denied (5))";
  const std::string changed = "This record was changed by another station.";
  const std::string frame = "attempting to frame the ";
  std::vector<FailureCase> cases;
  const struct {
    Proc proc;
    const GlobalFile* file;
    bool deletes;
    std::string label;
  } procs[] = {
      {Proc::kDeleteLocation, &SITLOG(), true, "SITLOG"},
      {Proc::kUpdateLocation, &SITLOG(), false, "SITLOG"},
      {Proc::kDeleteSnippet, &CatHTML(), true, "CatHTML"},
      {Proc::kUpdateSnippet, &CatHTML(), false, "CatHTML"},
      {Proc::kDeleteCategory, &Categories(), true, "Categories"},
      {Proc::kUpdateCategory, &Categories(), false, "Categories"},
  };
  for (const auto& p : procs) {
    const std::string action = p.deletes ? "delete" : "update";
    const std::string action_cap = p.deletes ? "Delete" : "Update";
    // The LOGOUT case fails the timed-lock statement on the procedure's file, and the framing box
    // names the action and that file.
    cases.push_back({action + " " + p.label + ": LOGOUT", p.proc, di::OpLockTimed, p.file,
                     di::ErrAccessDenied, "Transaction Framing Error",
                     "Error: " + denied + " " + frame + action + " transaction on " + p.label +
                         ".  " + action_cap + " transaction cancelled."});
    // Delete and update failures word their text differently: a delete names the file inside the
    // sentence, an update puts it after "Probable Cause:".
    const std::string failed = p.deletes
                                   ? "An error " + denied +
                                         " was experienced when attempting to delete a record "
                                         "from the file " +
                                         p.label + "."
                                   : "An error " + denied +
                                         " was experienced when attempting to update a record "
                                         "from the file.  Probable Cause: " +
                                         p.label + ".";
    const std::string caption = p.deletes ? "Delete Operation Error" : "Update Operation Error";
    if (p.deletes) {
      // For the category delete a POSITION failure comes before the frame and before the
      // children's files are opened, and a DELETE failure hits only the category itself, after its
      // children are already deleted inside the frame.
      for (const std::int32_t code : {di::OpPosition, di::OpReget, di::OpDelete}) {
        cases.push_back({action + " " + p.label + ": op " + std::to_string(code), p.proc, code,
                         p.file, di::ErrAccessDenied, caption, failed});
      }
    } else {
      cases.push_back({action + " " + p.label + ": PUT", p.proc, di::OpPut, p.file,
                       di::ErrAccessDenied, caption, failed});
      // Error 89 makes UpdateFailed show the changed-by-another-station text in place of the file
      // label.
      cases.push_back({action + " " + p.label + ": PUT 89", p.proc, di::OpPut, p.file,
                       di::ErrRecordChangedByAnotherStation, caption, changed});
    }
    // The COMMIT failure comes after every write has gone through the frame, so only the rollback
    // keeps the files as they were.
    cases.push_back({action + " " + p.label + ": COMMIT", p.proc, di::OpCommit, p.file,
                     di::ErrAccessDenied, caption, failed});
  }
  return cases;
}

// Reads the record the procedure works on and edits it as a form would.
void PrepareFor(Proc proc) {
  // Each procedure's record is read as selected and edited as its form would, so the update cases
  // have a change to lose.
  switch (proc) {
    case Proc::kDeleteLocation:
    case Proc::kUpdateLocation:
      testing::ReadAsSelected(SITLOG(), testing::LocationIs("https://apnews.com/"));
      URL().Description = "Changed";
      break;
    case Proc::kDeleteSnippet:
    case Proc::kUpdateSnippet:
      testing::ReadAsSelected(CatHTML(), testing::SnippetIs("News", "Before Category"));
      SetMemoText(CatHTML(), "<h3>");
      break;
    case Proc::kDeleteCategory:
    case Proc::kUpdateCategory:
      testing::ReadAsSelected(Categories(), testing::CategoryIs("News"));
      // The name a rename is measured against is taken right after the read; the update case then
      // renames News to Press, so its cascades run.
      SaveCategoryKey();
      if (proc == Proc::kUpdateCategory) CAT().Category = "Press";
      break;
  }
}

// The final -1 is reached only for a value outside the enum, and it then fails the answer check.
int Call(Proc proc) {
  switch (proc) {
    case Proc::kDeleteLocation:
      return RIDeleteLocation();
    case Proc::kUpdateLocation:
      return RIUpdateLocation();
    case Proc::kDeleteSnippet:
      return RIDeleteCatHTML();
    case Proc::kUpdateSnippet:
      return RIUpdateCatHTML();
    case Proc::kDeleteCategory:
      return RIDeleteCategory();
    case Proc::kUpdateCategory:
      return RIUpdateCategory();
  }
  return -1;
}

// Every case must answer 1 with one box, shown after the frame is gone, and leave all three files
// as seeded.
TEST(ReferentialIntegrityTest, EachFailingStatementIsReportedOnceAndChangesNothing) {
  for (const FailureCase& c : FailureCases()) {
    SCOPED_TRACE(c.name);
    RiRun r;
    const std::string before = r.All();
    int answer = -1;
    r.Start([&] {
      PrepareFor(c.proc);
      // Armed after the record is read, so the count starts with the procedure's own statements.
      FailNext(c.code, *c.file, 1, c.error);
      answer = Call(c.proc);
    });
    const std::vector<Box> boxes = r.Boxes();
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_NE(boxes[0].text.find(c.text), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(NoFrameWhileBoxesWaited(boxes));
    EXPECT_EQ(r.All(), before);
    // When LOGOUT fails no frame was opened, so SaveErrorState's rollback must send nothing on any
    // of the three files.
    if (c.code == di::OpLockTimed) {
      for (const GlobalFile* f : {&Categories(), &CatHTML(), &SITLOG()}) {
        EXPECT_EQ(r.Statements(di::OpRollback, *f), 0) << f->label();
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Categories

// Every child whose category folds to the name belongs to it, whatever
// its capitals; "Newsroom" right after it is left alone.
TEST(ReferentialIntegrityTest, DeletingACategoryTakesAllItsChildrenInOneTransaction) {
  RiRun r;
  const std::string before = r.All();
  int answer = -1;
  r.Start([&] {
    testing::ReadAsSelected(Categories(), testing::CategoryIs("News"));
    answer = RIDeleteCategory();
  });
  EXPECT_TRUE(r.Boxes().empty());
  EXPECT_EQ(answer, 0);
  // Each pattern keeps its newline, so the Newsroom blocks stay while the category's own "=
  // News\n" block goes with its children's.
  std::string expected = before;
  for (const char* line : {"= News\n", "= news\n", "= NEWS\n"}) expected = Without(expected, line);
  EXPECT_EQ(r.All(), expected);
  // One category, two snippets and three locations: six blocks fewer.
  EXPECT_EQ(Count(before, "@") - Count(expected, "@"), 6);
  // One LOGOUT on SITLOG shows that the children's files joined the category's frame instead of
  // opening frames of their own.
  EXPECT_EQ(r.Statements(di::OpLogout, SITLOG()), 1);
  // Exactly one DELETE per record: three locations, two snippets, then the category.
  EXPECT_EQ(r.Statements(di::OpDelete, SITLOG()), 3);
  EXPECT_EQ(r.Statements(di::OpDelete, CatHTML()), 2);
  EXPECT_EQ(r.Statements(di::OpDelete, Categories()), 1);
}

TEST(ReferentialIntegrityTest, ACategoryDeleteThatFailsLeavesEveryRecord) {
  const struct {
    std::int32_t code;
    const GlobalFile* file;
    int nth;
  } cases[] = {
      {di::OpDelete, &SITLOG(), 3},  // the third location
      {di::OpCommit, &Categories(), 1},
  };
  // The first case fails after both snippets and two locations are already deleted inside the
  // frame, the second after every delete; either way the rollback must bring all of them back,
  // with one box only.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    RiRun r;
    const std::string before = r.All();
    int answer = -1;
    r.Start([&] {
      testing::ReadAsSelected(Categories(), testing::CategoryIs("News"));
      FailNext(c.code, *c.file, c.nth, di::ErrAccessDenied);
      answer = RIDeleteCategory();
    });
    const std::vector<Box> boxes = r.Boxes();
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Delete Operation Error");
    EXPECT_TRUE(NoFrameWhileBoxesWaited(boxes));
    EXPECT_EQ(r.All(), before);
  }
}

// A name that differs in any byte reaches the children; the same name writes only the category,
// whose memo still changes.
TEST(ReferentialIntegrityTest, RenamingACategoryCarriesTheNameExactlyAsTyped) {
  const struct {
    std::string to;
    int puts;  // PUTs in all three files
  } cases[] = {
      {"Press", 6},
      {"news", 6},  // capitals alone reach every child too
      {"News", 1},  // the description alone: the category is the only write
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    RiRun r;
    const std::string before = r.All();
    int answer = -1;
    r.Start([&] {
      testing::ReadAsSelected(Categories(), testing::CategoryIs("News"));
      SaveCategoryKey();
      CAT().Category = c.to;
      // The memo edit makes even the unrenamed case write a visible change, so its single PUT is
      // the category's.
      SetMemoText(Categories(), "Agencies.");
      answer = RIUpdateCategory();
    });
    EXPECT_TRUE(r.Boxes().empty());
    EXPECT_EQ(answer, 0);
    std::string expected = Replaced(before, "= Newspapers and agencies.", "= Agencies.");
    // Every child, whatever its capitals, and the category itself then show the name exactly as
    // typed.
    if (c.puts > 1) {
      for (const char* from : {"= News\n", "= news\n", "= NEWS\n"}) {
        expected = Replaced(expected, from, "= " + c.to + "\n");
      }
    }
    EXPECT_EQ(r.All(), expected);
    EXPECT_EQ(r.Statements(di::OpPut, Categories()) + r.Statements(di::OpPut, CatHTML()) +
                  r.Statements(di::OpPut, SITLOG()),
              c.puts);
  }
}

// A rename that fails anywhere leaves the old name and every child's own
// capitals: at the second snippet's PUT, at the commit through the
// interposer, and as a real write failure of the multi-file commit.
TEST(ReferentialIntegrityTest, ARenameThatFailsChangesNothing) {
  // Three failure points: the first two go through the interposer, the last through the file layer
  // beneath the commit.
  enum class How { kSnippetPut, kCommit, kCommitWrite };
  for (const How how : {How::kSnippetPut, How::kCommit, How::kCommitWrite}) {
    SCOPED_TRACE(static_cast<int>(how));
    // A file layer that can fail real writes, under an engine of its own; both are declared before
    // the run, so the run is torn down first.
    os::FailingFileLayer layer;
    lgr::LgrEngine engine(&layer);
    RiRun r;
    const std::string before = r.All();
    int answer = -1;
    r.d().StartMain("RI", [&] {
      // While on_engine lives, this procedure's statements use `engine`, so the layer's injected
      // failure reaches the commit.
      lgr::LgrScopedEngine on_engine(engine);
      testing::RiProcedure([&] {
        testing::ReadAsSelected(Categories(), testing::CategoryIs("News"));
        SaveCategoryKey();
        CAT().Category = "Press";
        // The second snippet's PUT fails after the first snippet already carries the new name
        // inside the frame.
        if (how == How::kSnippetPut) FailNext(di::OpPut, CatHTML(), 2, di::ErrAccessDenied);
        if (how == How::kCommit) FailNext(di::OpCommit, Categories(), 1, di::ErrAccessDenied);
        if (how == How::kCommitWrite) {
          // At the commit's "control-open" point the next write of the layer fails with disk full,
          // so the multi-file commit fails while writing.
          engine.transactions().commit_hook = [&](const char* point) {
            if (std::string_view(point) == "control-open") {
              layer.FailNth(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
            }
          };
        }
        answer = RIUpdateCategory();
        // Cleared before the body ends, since the hook captures the layer by reference.
        engine.transactions().commit_hook = {};
      });
    });
    const std::vector<Box> boxes = r.Boxes();
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Update Operation Error");
    if (how == How::kSnippetPut) {
      EXPECT_NE(boxes[0].text.find("Probable Cause: CatHTML."), std::string::npos) << boxes[0].text;
    } else if (how == How::kCommit) {
      EXPECT_NE(boxes[0].text.find("(Access Denied (5))"), std::string::npos) << boxes[0].text;
    } else {
      // A commit that fails in the file layer must still show an error with text, not an empty
      // one, and the box names Categories, whose commit failed.
      EXPECT_EQ(boxes[0].text.find("An error () "), std::string::npos) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("Probable Cause: Categories."), std::string::npos)
          << boxes[0].text;
    }
    EXPECT_TRUE(NoFrameWhileBoxesWaited(boxes));
    // The old name and every child's own capitals, back as seeded.
    EXPECT_EQ(r.All(), before);
  }
}

// ---------------------------------------------------------------------------
// Threads and stations

// Thread 1 and thread 2 each run `first` and `second` in a procedure of
// their own, each after being woken once; the test wakes them in turn.
void StartTwo(RiRun& r, std::function<void()> first, std::function<void()> second) {
  // The first thread starts the second before entering its own procedure; each body then waits for
  // the test to wake it.
  r.d().StartMain("First", [first = std::move(first), second = std::move(second)] {
    runtime::Start(
        "Second", [second] { testing::RiProcedure(second); }, 25000);
    testing::RiProcedure(first);
  });
  // Settle must come back empty: both threads wait for their turn and no box is pending.
  ASSERT_EQ(r.d().Settle(), "");
}

// Blocks this thread until the test wakes it; each call is one turn.
void WaitForTurn() { runtime::Wait("the test's turn"); }

// Two threads read one location; the first's change or delete goes
// through, and the second is refused with one box and changes nothing.
TEST(ReferentialIntegrityTest, TheSecondOfTwoThreadsOnOneLocationIsRefused) {
  const struct {
    bool deletes;
    std::string caption;
    std::string text;  // a part of the box's text
  } cases[] = {
      {false, "Update Operation Error", "This record was changed by another station."},
      {true, "Delete Operation Error", "delete a record from the file SITLOG."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    RiRun r;
    int first = -1;
    int second = -1;
    const bool deletes = c.deletes;
    // Both threads read the same version before waiting, so the first one woken writes over a
    // record the second still holds in its old form.
    const auto act = [deletes](int* answer, const std::string& description) {
      testing::ReadAsSelected(SITLOG(), testing::LocationIs("https://apnews.com/"));
      WaitForTurn();
      if (deletes) {
        *answer = RIDeleteLocation();
        return;
      }
      URL().Description = description;
      SetMemoText(SITLOG(), description + " memo");
      *answer = RIUpdateLocation();
    };
    const std::string before = r.All();
    StartTwo(
        r, [&] { act(&first, "First"); }, [&] { act(&second, "Second"); });
    // Thread 1 commits with no box; only then is thread 2 woken, so its PUT meets a record changed
    // since its read (answer 89), or its delete a record already gone.
    r.d().runtime().Wake(1);
    EXPECT_TRUE(r.Boxes().empty());
    r.d().runtime().Wake(2);
    const std::vector<Box> boxes = r.Boxes();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_NE(boxes[0].text.find(c.text), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(NoFrameWhileBoxesWaited(boxes));
    // The first thread's version, memo included, or its delete alone.
    EXPECT_EQ(r.All(), c.deletes ? Without(before, "= Associated Press\n")
                                 : Replaced(Replaced(before, "= Associated Press", "= First"),
                                            "= Wire service.", "= First memo"));
  }
}

// A waiting hook that moves the fake clock and lets other threads run, so
// that the two-second lock timeout passes at once.
class YieldingFakeWait : public di::WaitHook {
 public:
  // Each wait between lock attempts moves the fake clock by 10 hundredths and lets other threads
  // run, so the 200 hundredths of the two-second timeout pass after 20 attempts without real time.
  explicit YieldingFakeWait(di::FakeClock* clock) : clock_(clock) {}
  void WaitBetweenAttempts() override {
    clock_->Advance(10);
    runtime::BatonYieldingWait();
  }

 private:
  di::FakeClock* clock_;
};

TEST(ReferentialIntegrityTest, AnotherStationsLockBeyondTheTimeoutCancelsTheFrame) {
  RiRun r;
  di::FakeClock clock;
  YieldingFakeWait wait(&clock);
  di::ScopedClock scoped(&clock, &wait);
  // A second engine that plays another station; its instance locks SITLOG so the procedure's
  // LOGOUT cannot get it.
  lgr::LgrEngine station;
  std::unique_ptr<records::FileInstance> held;
  const std::string before = r.All();
  int answer = -1;
  r.Start([&] {
    testing::ReadAsSelected(SITLOG(), testing::LocationIs("https://apnews.com/"));
    WaitForTurn();
    URL().Description = "Changed";
    answer = RIUpdateLocation();
  });
  // Thread 1 has read its record and waits, so the lock is taken before the procedure tries to
  // frame.
  ASSERT_EQ(r.d().Settle(), "");
  r.d().WithBaton([&] {
    lgr::LgrScopedEngine on_station(station);
    held = SITLOG().NewInstance();
    records::FileOpen(*held, 0x42);
    ASSERT_EQ(di::ErrorCode(), 0);
    records::Dispatch(di::OpLock, &held->block());
    ASSERT_EQ(di::ErrorCode(), 0) << di::ErrorMessage();
  });
  // The fake time at the wake; the failure must come no sooner than 200 hundredths later.
  const std::uint32_t start = clock.NowHundredths();
  r.d().runtime().Wake(1);
  const std::vector<Box> boxes = r.Boxes();
  EXPECT_EQ(answer, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Transaction Framing Error");
  EXPECT_GE(clock.NowHundredths() - start, 200u);
  // The station lets go of its lock and instance on its own engine before the files are compared.
  r.d().WithBaton([&] {
    lgr::LgrScopedEngine on_station(station);
    records::Dispatch(di::OpUnlock, &held->block());
    records::FileClose(*held);
    held.reset();
  });
  EXPECT_EQ(r.All(), before);
}

// Another thread's frame: the procedure gets 56, says so and rolls back
// nothing of the other thread's, whose change then commits.
TEST(ReferentialIntegrityTest, AnotherThreadsFrameIsLeftAlone) {
  // Thread 1 holds a frame on SITLOG across two turns, and thread 2 tries its update while that
  // frame is open.
  RiRun r;
  int second = -1;
  const std::string before = r.Station(SITLOG());
  StartTwo(
      r,
      [] {
        testing::ReadAsSelected(SITLOG(), testing::LocationIs("https://www.reuters.com/"));
        WaitForTurn();
        ASSERT_EQ(records::Logout(2, SITLOG()), 0);
        WaitForTurn();
        URL().Description = "Reuters News";
        records::FilePut(SITLOG());
        EXPECT_EQ(di::ErrorCode(), 0);
        EXPECT_EQ(records::Commit(), 0);
      },
      [&] {
        testing::ReadAsSelected(SITLOG(), testing::LocationIs("https://apnews.com/"));
        WaitForTurn();
        URL().Description = "Changed";
        second = RIUpdateLocation();
        WaitForTurn();  // its files close only after thread 1's frame
      });
  r.d().runtime().Wake(1);
  ASSERT_EQ(r.d().Settle(), "");
  // Thread 1 waits with its frame open when thread 2 is woken.
  EXPECT_TRUE(records::TransactionFrameActive());
  r.d().runtime().Wake(2);
  const std::vector<Box> boxes = r.Boxes();
  EXPECT_EQ(second, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Transaction Framing Error");
  // The box shows error 56 from the refused LOGOUT, and no ROLLBACK reaches SITLOG, which would
  // end thread 1's frame.
  EXPECT_NE(boxes[0].text.find("(56)"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(r.Statements(di::OpRollback, SITLOG()), 0);
  // Thread 1 then writes and commits with no box, and thread 2 finishes.
  r.d().runtime().Wake(1);
  EXPECT_TRUE(r.Boxes().empty());
  r.d().runtime().Wake(2);
  EXPECT_TRUE(r.Boxes().empty());
  // Only thread 1's change is stored.
  EXPECT_EQ(r.Station(SITLOG()), Replaced(before, "= Reuters\n", "= Reuters News\n"));
}

// A failed cascade's box waits while another thread holds a frame of its
// own; the cascade's second ROLLBACK after the box leaves that frame
// alone, and its commit keeps everything.
TEST(ReferentialIntegrityTest, AFailedCascadeLeavesALaterFrameOfAnotherThreadAlone) {
  // Thread 1's rename fails at the second location PUT and its box waits; meanwhile thread 2 opens
  // a frame over SITLOG and Categories and writes.
  RiRun r;
  int first = -1;
  const std::string before = r.All();
  StartTwo(
      r,
      [&] {
        testing::ReadAsSelected(Categories(), testing::CategoryIs("News"));
        WaitForTurn();
        SaveCategoryKey();
        CAT().Category = "Press";
        FailNext(di::OpPut, SITLOG(), 2, di::ErrAccessDenied);
        first = RIUpdateCategory();
        WaitForTurn();  // its files close only after thread 2's frame
      },
      [&] {
        testing::ReadAsSelected(SITLOG(), testing::LocationIs("https://lwn.net/"));
        WaitForTurn();
        ASSERT_EQ(records::Logout(2, SITLOG(), Categories()), 0);
        URL().Description = "LWN";
        records::FilePut(SITLOG());
        EXPECT_EQ(di::ErrorCode(), 0);
        WaitForTurn();
        EXPECT_EQ(records::Commit(), 0);
      });
  r.d().runtime().Wake(1);
  EXPECT_NE(r.d().Settle(), "");  // thread 1's box waits
  const std::vector<windows::headless::ModalLogEntry> waiting = r.d().backend().Pending();
  ASSERT_EQ(waiting.size(), 1u);
  // The cascade rolled its frame back before the box, so no frame is open while the box waits.
  EXPECT_FALSE(records::TransactionFrameActive());
  r.d().runtime().Wake(2);
  EXPECT_NE(r.d().Settle(), "");
  // Thread 2's frame is now open and waits for its commit turn.
  EXPECT_TRUE(records::TransactionFrameActive());
  r.d().backend().Answer(waiting[0].id, windows::ModalAnswer{windows::button::Ok, std::nullopt});
  ASSERT_EQ(r.d().Settle(), "");
  EXPECT_EQ(first, 1);
  // RIUpdateCategory's own ROLLBACK after the box ran while thread 2's frame was open and must
  // have left it alone.
  EXPECT_TRUE(records::TransactionFrameActive());
  r.d().runtime().Wake(2);
  ASSERT_EQ(r.d().Settle(), "");
  EXPECT_FALSE(records::TransactionFrameActive());
  r.d().runtime().Wake(1);
  ASSERT_EQ(r.d().Settle(), "");
  // The rename is gone from all three files; thread 2's change alone is stored.
  EXPECT_EQ(r.All(), Replaced(before, "= LWN.net\n", "= LWN\n"));
}

// The warning after a failed transaction shows the kept error, not the
// ROLLBACK's (which cleared the current one); the next warning shows the
// current error again.
TEST(ReferentialIntegrityTest, TheKeptErrorIsShownOnceThenTheCurrentOne) {
  // After the failed update a current error is set and a second warning given: the first box must
  // show the kept access-denied error, the second the duplicate-key error, so the kept error
  // serves one warning only.
  RiRun r;
  int answer = -1;
  r.Start([&] {
    testing::ReadAsSelected(SITLOG(), testing::LocationIs("https://apnews.com/"));
    FailNext(di::OpPut, SITLOG(), 1, di::ErrAccessDenied);
    answer = RIUpdateLocation();
    di::SetErrorCode(di::ErrCreatesDuplicateKey);
    StandardWarning(Warning::kDeleteOperationError, "SITLOG");
  });
  const std::vector<Box> boxes = r.Boxes();
  EXPECT_EQ(answer, 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("(Access Denied (5))"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[1].text.find("(Creates Duplicate Key (40))"), std::string::npos) << boxes[1].text;
}

}  // namespace
}  // namespace sitlog
