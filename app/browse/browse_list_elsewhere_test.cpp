// What another thread changes under a browse list: a row gone elsewhere
// calls no form, a refresh relocates quietly, scrolling skips nothing.

#include <gtest/gtest.h>

#include "app/browse/browse_list_fixture_for_test.h"

namespace sitlog::browse_list_test {
namespace {

// ---------------------------------------------------------------------------
// Another thread changes what a list shows

class TwoBrowsesTest : public BrowseListTest {
 protected:
  void Start(HeadlessDriver& d) {
    d.StartMain("Main", [this] {
      runtime::Start(
          "Second", [this] { testing::TestBrowse("Second", second_, other_.Procedure()); }, 50000);
      testing::TestBrowse("First", probe_, stub_.Procedure());
    });
    ASSERT_EQ(d.Settle(), "");
  }
  // The dump of every location, one entry per record.
  std::vector<std::string> Dump(HeadlessDriver& d) {
    std::string dump;
    d.WithBaton([&] { dump = testing::DumpFile(SITLOG()); });
    std::vector<std::string> out;
    for (std::size_t at = 0; at < dump.size();) {
      std::size_t next = dump.find("\n@", at);
      next = next == std::string::npos ? dump.size() : next + 1;
      out.push_back(dump.substr(at, next - at));
      at = next;
    }
    return out;
  }
  static std::vector<std::string> Without(std::vector<std::string> dump, const std::string& what) {
    dump.erase(
        std::remove_if(dump.begin(), dump.end(),
                       [&](const std::string& r) { return r.find(what) != std::string::npos; }),
        dump.end());
    return dump;
  }
  BrowseProbe second_;
  StubUpdate other_;
};

// The REGET of a row whose record is gone fails: Change and Delete then
// call no form (the file's current record is another one), say so once,
// and show the current state.
TEST_F(TwoBrowsesTest, ChangeAndDeleteOfARecordGoneElsewhereCallNoForm) {
  SeedAll();
  const struct {
    const char* name;
    bool delete_elsewhere;
    int button;
  } cases[] = {
      {"deleted elsewhere, then Change", true, f::kChange},
      {"deleted elsewhere, then Delete", true, f::kDelete},
      {"its description changed elsewhere, then Change", false, f::kChange},
      {"its description changed elsewhere, then Delete", false, f::kDelete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stub_ = {};
    other_ = {};
    HeadlessDriver d;
    Start(d);
    DriverWindow first = d.Window("First");
    DriverWindow second = d.Window("Second");
    const std::vector<std::string> before = Dump(d);
    if (!c.delete_elsewhere) other_.edit = [] { URL().Description = "Zulu"; };
    second.Click(c.delete_elsewhere ? f::kDelete : f::kChange);  // Alpha, row 1 of both
    ASSERT_EQ(d.Settle(), "");
    ASSERT_EQ(other_.errors, std::vector<std::int32_t>{0});
    const std::vector<std::string> after_other = Dump(d);

    d.AnswerMessage("changed by another station", windows::button::Ok);
    first.Click(c.button);
    ASSERT_EQ(d.Settle(), "");
    EXPECT_TRUE(stub_.calls.empty());
    int warnings = 0;
    for (const auto& entry : d.Log()) {
      warnings += entry.request.text == "This record was changed by another station.";
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Dump(d), after_other);  // nothing else was written
    EXPECT_EQ(Without(after_other, "site100"), Without(before, "site100"));
    const std::vector<std::string> shown = Column(first);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Alpha"), 0);
    if (!c.delete_elsewhere) {
      EXPECT_EQ(Column(first, 0).back(), "Delta");
    }
    first.Click(f::kClose);
    second.Click(f::kClose);
    ASSERT_EQ(d.Settle(), "");
    // Put Alpha back as it was for the next case.
    d.WithBaton([] {
      testing::DeleteLocation("http://site100.example/");
      testing::SeedLocations({Locations()[0]});
    });
  }
}

TEST_F(TwoBrowsesTest, ARefreshAfterADeleteElsewhereRelocatesQuietly) {
  SeedAll();
  HeadlessDriver d;
  Start(d);
  DriverWindow first = d.Window("First");
  DriverWindow second = d.Window("Second");
  first.ClickRow(f::kList, 2);  // Bravo
  second.ClickRow(f::kList, 2);
  ASSERT_EQ(d.Settle(), "");
  second.Click(f::kDelete);
  ASSERT_EQ(d.Settle(), "");
  first.Resize(340, 120);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_TRUE(d.Log().empty());
  EXPECT_EQ(Column(first), (std::vector<std::string>{"Charlie", "Delta", "Echo"}));
}

// ScrollDown from a last row whose record is gone brings in the record
// after it: no record of the order is skipped.
TEST_F(TwoBrowsesTest, ScrollingPastALastRowGoneElsewhereSkipsNothing) {
  SeedAll();
  HeadlessDriver d;
  Start(d);
  DriverWindow first = d.Window("First");
  DriverWindow second = d.Window("Second");
  first.ClickRow(f::kList, 3);  // Charlie
  second.ClickRow(f::kList, 3);
  ASSERT_EQ(d.Settle(), "");
  second.Click(f::kDelete);
  ASSERT_EQ(d.Settle(), "");
  first.Key(f::kList, key::Down);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(Column(first), (std::vector<std::string>{"Bravo", "Charlie", "Delta"}));
  // On to the end: every remaining record of the order comes by.
  std::vector<std::string> seen = Column(first);
  for (int i = 0; i < 30; ++i) {
    first.Key(f::kList, key::Down);
    ASSERT_EQ(d.Settle(), "");
    seen.push_back(Column(first).back());
  }
  std::vector<std::string> expected = DescriptionOrder();
  expected.erase(expected.begin());  // Alpha scrolled off before
  for (const std::string& want : expected) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end()) << want;
  }
}

}  // namespace
}  // namespace sitlog::browse_list_test
