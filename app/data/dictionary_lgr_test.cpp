// The data dictionary on real LGR files in a temporary directory: what the
// keys keep apart and together, the order they list, files that open again,
// a layout that does not match, and one instance per thread.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/data/test_environment_for_test.h"
#include "app/standard/file_open_check.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/lgr/lgr_dispatch.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_test_support.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

// Creates (when missing) and opens `file` on this thread.
void OpenOrCreate(const GlobalFile& file) {
  // Opening first lets an existing file be used as it is. Only ErrFileNotFound leads to a create;
  // any other open error goes straight to the final assertion.
  records::FileOpen(file, kDataFileOpenMode);
  if (di::ErrorCode() == di::ErrFileNotFound) {
    // Creating does not open the file, so a second FileOpen follows once the create reports 0.
    records::FileCreate(file);
    ASSERT_EQ(di::ErrorCode(), 0) << di::ErrorMessage();
    records::FileOpen(file, kDataFileOpenMode);
  }
  // di::ErrorCode() holds the outcome of the last driver call, so this checks whichever open ran
  // last.
  ASSERT_EQ(di::ErrorCode(), 0) << file.label() << ": " << di::ErrorMessage();
}

// Input to AddLocation. The rating stays 0 when a case leaves it out, as both case-folding cases
// do.
struct Location {
  std::string location, description, category;
  int rating = 0;
};

// Adds a location; returns the error code.
std::int32_t AddLocation(const Location& l) {
  // Clearing first keeps the fields of the previous record, including ones not set below, out of
  // the new one.
  records::ClearRecord(SITLOG());
  URL().Location = l.location;
  URL().Description = l.description;
  URL().Category = l.category;
  URL().Rating.set(l.rating);
  // Every location gets the same keyword, so in these tests K_Keyword's order falls to its later
  // components: description, then location.
  URL().Keyword = "http:";
  // The result is read from di::ErrorCode() right after the add, for example
  // ErrCreatesDuplicateKey when a unique key already holds the value.
  records::FileAdd(SITLOG());
  return di::ErrorCode();
}

// Every record of `file` in the order of `key`, as `show` renders it.
std::vector<std::string> InKeyOrder(records::KeyRef key, const std::function<std::string()>& show) {
  std::vector<std::string> out;
  // FileSetKey starts the walk before the first entry of `key`. Each FileNext fills this thread's
  // record buffer for key.file, and `show` then reads that buffer.
  records::FileSetKey(key);
  for (;;) {
    records::FileNext(key.file);
    // ErrRecordNotAvailable marks the end of the key. Any other error is reported and also ends
    // the loop, so a failing read cannot repeat forever.
    if (di::ErrorCode() == di::ErrRecordNotAvailable) break;
    EXPECT_EQ(di::ErrorCode(), 0) << di::ErrorMessage();
    if (di::ErrorCode() != 0) break;
    out.push_back(show());
  }
  return out;
}

std::string ShowUrl() { return URL().Location.str(); }
// Shows both of K_Category's components, so a test can check the category order and the
// description tie-break together.
std::string ShowCategoryDescription() {
  return URL().Category.str() + "/" + URL().Description.str();
}

// One named scenario. The test runs `run` with SITLOG already open in a fresh environment.
struct DictionaryCase {
  std::string name;
  std::function<void()> run;
};

std::vector<DictionaryCase> Cases() {
  return {
      {"a second location that differs only in ASCII case is refused",
       [] {
         // K_Location has KeyNoCase but not KeyDup, so a location that differs only in letter case
         // collides with the first and only one record stays.
         EXPECT_EQ(AddLocation({"http://example.org/", "Example", "News"}), 0);
         EXPECT_EQ(AddLocation({"HTTP://EXAMPLE.ORG/", "Again", "News"}),
                   di::ErrCreatesDuplicateKey);
         EXPECT_EQ(records::FileCountRecords(SITLOG()), 1);
       }},
      {"a second location that differs only in Latin-1 case is refused",
       [] {
         // The two locations also differ in non-ASCII bytes, so this refusal relies on KeyNoCase
         // folding more than ASCII letters.
         EXPECT_EQ(AddLocation({"http://z\xC3\xBCrich.example/", "Zurich", "News"}), 0);
         EXPECT_EQ(AddLocation({"HTTP://Z\xC3\x9CRICH.EXAMPLE/", "Again", "News"}),
                   di::ErrCreatesDuplicateKey);
         EXPECT_EQ(records::FileCountRecords(SITLOG()), 1);
       }},
      {"a blank description is missing from K_Description only",
       [] {
         // K_Description has KeyOpt, so the record with a blank description is left out of it. The
         // other five keys list both records, because their components here are not all blank.
         ASSERT_EQ(AddLocation({"http://a.example/", "Alpha", "News", 3}), 0);
         ASSERT_EQ(AddLocation({"http://blank.example/", "", "News", 5}), 0);
         EXPECT_EQ(InKeyOrder(URL_K_Description(), ShowUrl),
                   std::vector<std::string>{"http://a.example/"});
         for (records::KeyRef key : {URL_K_Location(), URL_K_Category(), URL_K_CategoryLocation(),
                                     URL_K_Rating(), URL_K_Keyword()}) {
           const std::vector<std::string> all = InKeyOrder(key, ShowUrl);
           EXPECT_EQ(all.size(), 2u) << key.index;
         }
       }},
      {"K_Category keeps news and News together, ordered by description",
       [] {
         // Category is compared without case, so news and News form one group ordered by
         // description (a, b, c), which puts News/a before news/b; Arts sorts before the group and
         // Tools after it.
         ASSERT_EQ(AddLocation({"http://1.example/", "b", "news"}), 0);
         ASSERT_EQ(AddLocation({"http://2.example/", "a", "Tools"}), 0);
         ASSERT_EQ(AddLocation({"http://3.example/", "a", "News"}), 0);
         ASSERT_EQ(AddLocation({"http://4.example/", "c", "news"}), 0);
         ASSERT_EQ(AddLocation({"http://5.example/", "0", "Arts"}), 0);
         EXPECT_EQ(InKeyOrder(URL_K_Category(), ShowCategoryDescription),
                   (std::vector<std::string>{"Arts/0", "News/a", "news/b", "news/c", "Tools/a"}));
       }},
      {"K_Rating lists the highest first, then by description, then by location",
       [] {
         // The negative rating puts 99 first and 1 last. The three 5s are ordered by description
         // (Other before Same), and the two Same records by location (a before b).
         ASSERT_EQ(AddLocation({"http://b.example/", "Same", "News", 5}), 0);
         ASSERT_EQ(AddLocation({"http://low.example/", "Aaa", "News", 1}), 0);
         ASSERT_EQ(AddLocation({"http://a.example/", "Same", "News", 5}), 0);
         ASSERT_EQ(AddLocation({"http://top.example/", "Zzz", "News", 99}), 0);
         ASSERT_EQ(AddLocation({"http://c.example/", "Other", "News", 5}), 0);
         EXPECT_EQ(InKeyOrder(URL_K_Rating(), ShowUrl),
                   (std::vector<std::string>{"http://top.example/", "http://c.example/",
                                             "http://a.example/", "http://b.example/",
                                             "http://low.example/"}));
       }},
      {"a category NEWS after News is refused",
       [] {
         // The test loop opens only SITLOG, so this case opens Categories and closes it itself.
         OpenOrCreate(Categories());
         records::ClearRecord(Categories());
         CAT().Category = "News";
         records::FileAdd(Categories());
         EXPECT_EQ(di::ErrorCode(), 0);
         records::ClearRecord(Categories());
         CAT().Category = "NEWS";
         records::FileAdd(Categories());
         // CAT:K_Category is unique and KeyNoCase, so NEWS counts as equal to the stored News.
         EXPECT_EQ(di::ErrorCode(), di::ErrCreatesDuplicateKey);
         records::FileClose(Categories());
       }},
      {"HIS:KeyType lists each type newest first",
       [] {
         // The test loop does not open HistoryFile, so this case opens and closes it itself.
         OpenOrCreate(HistoryFile());
         struct Entry {
           const char* type;
           const char* name;
           std::int32_t date, time;
         };
         // KeyType sorts on Type, then negative Date and Time, then FieldContents. Among the
         // Exports, later.htm and new.htm share the highest date and later.htm has the higher
         // time, so old.htm comes last. The Imports go by date, bookmark.htm before first.htm.
         for (const Entry& e :
              {Entry{"Export", "old.htm", 72000, 100}, Entry{"Import", "bookmark.htm", 72500, 5},
               Entry{"Export", "new.htm", 72690, 50}, Entry{"Export", "later.htm", 72690, 900},
               Entry{"Import", "first.htm", 71000, 5}}) {
           records::ClearRecord(HistoryFile());
           HIS().Type = e.type;
           HIS().FieldContents = e.name;
           HIS().Date = e.date;
           HIS().Time = e.time;
           records::FileAdd(HistoryFile());
           ASSERT_EQ(di::ErrorCode(), 0) << di::ErrorMessage();
         }
         EXPECT_EQ(InKeyOrder(HIS_KeyType(),
                              [] { return HIS().Type.str() + ":" + HIS().FieldContents.str(); }),
                   (std::vector<std::string>{"Export:later.htm", "Export:new.htm", "Export:old.htm",
                                             "Import:bookmark.htm", "Import:first.htm"}));
         records::FileClose(HistoryFile());
       }},
  };
}

TEST(DictionaryLgrTest, WhatTheKeysKeepApartAndTogether) {
  for (const DictionaryCase& c : Cases()) {
    // SCOPED_TRACE tags any failure with the case name. env is built inside the loop, so each case
    // starts from its own environment, which ends with the iteration.
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    OpenOrCreate(SITLOG());
    c.run();
    records::FileClose(SITLOG());
    // Closing must succeed after every case, including cases where an add was refused.
    EXPECT_EQ(di::ErrorCode(), 0);
  }
}

TEST(DictionaryLgrTest, FilesCreatedFromTheDeclarationsOpenAgain) {
  testing::TestEnvironment env;
  // ImportLocations takes its name from WorkFileName, so it is set to a name no other declaration
  // uses. ResetGlobals at the end puts it back for later tests.
  Globals().WorkFileName = "OTHER";
  for (const GlobalFile* f : {&SITLOG(), &Categories(), &CatHTML(), &HistoryFile(),
                              &ImportLocations(), &OldSITLOG(), &OldCategories(), &OldCatHTML()}) {
    SCOPED_TRACE(f->label());
    // Creating, closing and reopening checks that a file written from each declaration is accepted
    // by the same declaration when it is opened again.
    OpenOrCreate(*f);
    records::FileClose(*f);
    records::FileOpen(*f, kDataFileOpenMode);
    EXPECT_EQ(di::ErrorCode(), 0) << di::ErrorMessage();
    records::FileClose(*f);
  }
  ResetGlobals();
}

TEST(DictionaryLgrTest, TheFirstProcedureCreatesAMissingDataFileWithoutAMessage) {
  testing::TestEnvironment env;
  windows::headless::HeadlessDriver d;
  bool open = false;
  // The procedure runs inside the headless driver. `open` is captured by reference and read only
  // after Settle.
  d.StartMain("Main", [&] {
    Procedure p("BrowseSITLOG", {&SITLOG(), &Categories()});
    // OpenFiles on a missing file must create it without showing a message, which d.Log().empty()
    // checks.
    p.OpenFiles();
    open = records::ThisThreadFiles().For(SITLOG()).is_open() &&
           records::ThisThreadFiles().For(Categories()).is_open();
  });
  ASSERT_EQ(d.Settle(), "");
  EXPECT_TRUE(open);
  EXPECT_TRUE(d.Log().empty());
  EXPECT_EQ(d.exit_code(), 0);
  // Both files are expected under the environment directory, with the .LGR extension added to
  // their names.
  EXPECT_EQ(::access((env / "URL_L.LGR").c_str(), F_OK), 0);
  EXPECT_EQ(::access((env / "URL_C.LGR").c_str(), F_OK), 0);
}

// URL_L made by a declaration with another layout.
const GlobalFile& ForeignLocations() {
  // Built once like the real declarations. Its fixed name URL_L matches SITLOG's, but its fields
  // (a 128-byte Location and a Long) do not.
  static const GlobalFile* f = [] {
    auto* g = new GlobalFile(
        "Foreign", "FOR", &lgr::LgrDispatch, records::NameSource::Fixed("URL_L"), "",
        +[]() -> std::int32_t& {
          thread_local std::int32_t n = 0;
          return n;
        });
    g->declare().String("Location", 128);
    g->declare().Long("Visits");
    g->declare().Key("K_Location", {1}, di::KeyNoCase);
    return g;
  }();
  return *f;
}

TEST(DictionaryLgrTest, AFileOfTheSameNameWithAnotherLayoutGives47) {
  testing::TestEnvironment env;
  // Creating the file with the foreign layout leaves a URL_L on disk, which SITLOG's declaration
  // then refuses with ErrInvalidRecordDeclaration.
  OpenOrCreate(ForeignLocations());
  records::FileClose(ForeignLocations());
  records::FileOpen(SITLOG(), kDataFileOpenMode);
  EXPECT_EQ(di::ErrorCode(), di::ErrInvalidRecordDeclaration);

  // Through the file-open check: warning `kInvalidFile` (1) names the file, then the halt.
  windows::headless::HeadlessDriver d;
  // The message is answered in advance, so the procedure's open error does not wait for a button.
  // One message is expected, followed by the halt and a non-zero exit code.
  d.AnswerMessage("Invalid File", windows::button::Ok);
  d.StartMain("Main", [] {
    Procedure p("BrowseSITLOG", {&SITLOG()});
    p.OpenFiles();
  });
  ASSERT_EQ(d.Settle(), "");
  ASSERT_EQ(d.Log().size(), 1u);
  EXPECT_EQ(d.Log()[0].request.text,
            "Error: (Invalid Record Declaration (47)) accessing URL_L.  Press OK to end this "
            "application.");
  EXPECT_EQ(d.halt_text(), "Invalid File!");
  EXPECT_NE(d.exit_code(), 0);
}

TEST(DictionaryLgrTest, EachThreadHasItsOwnInstanceOfSITLOG) {
  testing::TestEnvironment env;
  runtime::testing_support::VirtualRuntime v;
  std::atomic<bool> other_done{false};
  std::string main_before, main_after, other_read;
  bool main_open_after = false, other_open_at_start = true;
  // Main adds two records and reads the first by K_Location before starting Other, so its record
  // buffer holds first.example while Other runs.
  v.rt->StartMain("Main", [&] {
    OpenOrCreate(SITLOG());
    AddLocation({"http://first.example/", "First", "News"});
    AddLocation({"http://second.example/", "Second", "News"});
    records::FileSetKey(URL_K_Location());
    records::FileNext(SITLOG());
    main_before = URL().Location.str();
    runtime::Start(
        "Other",
        [&] {
          // Other finds SITLOG closed on its own thread even though Main has it open.
          other_open_at_start = records::ThisThreadFiles().For(SITLOG()).is_open();
          OpenOrCreate(SITLOG());
          // By K_Description, First comes before Second, so the second FileNext leaves
          // second.example in Other's buffer.
          records::FileSetKey(URL_K_Description());
          records::FileNext(SITLOG());
          records::FileNext(SITLOG());
          other_read = URL().Location.str();
          records::FileClose(SITLOG());
          // other_done is atomic because Main reads it from another thread. Wake lets Main's Wait
          // return so it can check the flag again.
          other_done = true;
          runtime::Wake(1);
        },
        25000);
    while (!other_done) runtime::Wait("for Other");
    main_open_after = records::ThisThreadFiles().For(SITLOG()).is_open();
    // Main's buffer still shows first.example, so Other's reads changed only Other's own record.
    main_after = URL().Location.str();
    records::FileClose(SITLOG());
  });
  v.rt->WaitUntilAllEnded();
  EXPECT_FALSE(other_open_at_start);
  EXPECT_EQ(other_read, "http://second.example/");
  EXPECT_TRUE(main_open_after);
  EXPECT_EQ(main_before, "http://first.example/");
  EXPECT_EQ(main_after, "http://first.example/");
}

}  // namespace
}  // namespace sitlog
