// What a backend holds of an immediate list: its rows reach the backend
// when they change, and every other update of the list (its selection, its
// thumb, a display of the whole window) leaves them as they were sent.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/windows/headless/headless_backend.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_system.h"

namespace windows::headless {
namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr int kList = 1;

WindowDecl ListDecl() {
  WindowDecl d;
  d.label = "ROWS$WINDOW";
  d.caption = "Rows";
  d.rect = {{}, {}, 200, 120};
  d.controls = {
      {.field = kList,
       .kind = ControlKind::kList,
       .rect = {8, 8, 150, 72},
       .format = "80L|M~Name~@s20@",
       .attrs = attr::Immediate},
      {.field = 2, .kind = ControlKind::kButton, .text = "&OK"},
  };
  return d;
}

// A source that tells when its rows change, as the browse lists' pages do.
struct Page : TableSource {
  std::uint64_t Version() const override { return version; }
  void Replace(Rows r) {
    rows = std::move(r);
    ++version;
  }
  std::uint64_t version = 1;
};

class ListRowsTest : public ::testing::Test {
 protected:
  ListRowsTest() { InstallBackend(&backend); }
  ~ListRowsTest() override {
    w.Close();
    InstallBackend(nullptr);
  }

  Rows Shown() const { return backend.Window(w.id())->controls.at(kList).rows; }
  int ShownSelection() const { return backend.Window(w.id())->controls.at(kList).selected; }

  HeadlessBackend backend;
  Page page;
  WindowModel w{ListDecl()};
};

TEST_F(ListRowsTest, TheBackendHoldsTheRowsLastSentUntilTheyChange) {
  page.rows = {{"Alpha"}, {"Beta"}};
  w.SetFrom(kList, &page);
  w.Open();
  EXPECT_EQ(Shown(), (Rows{{"Alpha"}, {"Beta"}}));

  // Updates that do not change the rows keep them.
  w.Set(kList, Prop::kSelected, 2);
  w.Set(kList, Prop::kVScrollPos, 50);
  w.Display(0);
  EXPECT_EQ(Shown(), (Rows{{"Alpha"}, {"Beta"}}));
  EXPECT_EQ(ShownSelection(), 2);

  // New rows reach the backend with the next display.
  page.Replace({{"Gamma"}});
  w.Display(kList);
  EXPECT_EQ(Shown(), (Rows{{"Gamma"}}));
  w.Set(kList, Prop::kSelected, 1);
  EXPECT_EQ(Shown(), (Rows{{"Gamma"}}));

  // A new format drops the rows, also when the source now has none.
  page.Replace({});
  w.SetText(kList, Prop::kFormat, "60L|M~Title~@s20@");
  EXPECT_EQ(Shown(), Rows{});

  // A window opened again gets its rows again.
  page.Replace({{"Delta"}});
  w.Display(kList);
  w.Close();
  w.Open();
  EXPECT_EQ(Shown(), (Rows{{"Delta"}}));
}

// The cells are formatted over the ones shown before: a shorter text, a
// row less or more shows only what the source holds now, and the same
// cells again are no new rows.
TEST_F(ListRowsTest, CellsFormattedOverTheOldOnesShowOnlyTheNewOnes) {
  page.rows = {{"A rather long name"}, {"Beta"}, {"Gamma"}};
  w.SetFrom(kList, &page);
  w.Open();
  auto version = [&] { return backend.Window(w.id())->controls.at(kList).rows_version; };
  page.Replace({{"Al"}, {"Beta"}});
  w.Display(kList);
  EXPECT_EQ(Shown(), (Rows{{"Al"}, {"Beta"}}));
  const std::uint64_t shown = version();
  page.Replace({{"Al"}, {"Beta"}});
  w.Display(kList);
  EXPECT_EQ(version(), shown);
  page.Replace({{"Al"}, {"Beta"}, {"Another long name"}});
  w.Display(kList);
  EXPECT_EQ(Shown(), (Rows{{"Al"}, {"Beta"}, {"Another long name"}}));
  EXPECT_GT(version(), shown);
  page.Replace({{"Another long name"}, {}, {"Al"}});  // a row without its cell shows it blank
  w.Display(kList);
  EXPECT_EQ(Shown(), (Rows{{"Another long name"}, {""}, {"Al"}}));
}

// The rows a backend was handed are shared with the model, which writes a
// later page into the storage of an earlier one only once no backend
// holds that any more: rows kept past later pages (as a backend whose own
// thread comes to them late keeps them) read as they were sent.
TEST_F(ListRowsTest, RowsKeptByTheBackendStayAsTheyWereSent) {
  page.rows = {{"One"}, {"Two"}};
  w.SetFrom(kList, &page);
  w.Open();
  const std::vector<Rows> pages = {{{"Three"}, {"Four"}},
                                   {{"Five, a longer name"}, {"Six"}},
                                   {{"Seven"}},
                                   {{"Eight"}, {"Nine"}, {"Ten"}},
                                   {{"Eleven"}, {"Twelve"}}};
  std::vector<std::pair<SharedRows, Rows>> kept;
  kept.emplace_back(backend.Window(w.id())->controls.at(kList).rows, Rows{{"One"}, {"Two"}});
  for (std::size_t i = 0; i < pages.size(); ++i) {
    page.Replace(pages[i]);
    w.Display(kList);
    w.Set(kList, Prop::kSelected, 1);
    EXPECT_EQ(Shown(), pages[i]) << i;
    // Every other page stays held as a slow backend would hold it.
    if (i % 2 == 1) kept.emplace_back(backend.Window(w.id())->controls.at(kList).rows, pages[i]);
  }
  for (const auto& [rows, sent] : kept) EXPECT_EQ(rows.cells(), sent);
}

// While the backend holds the rows shown, the next ones are made apart
// from the first cell that differs: the cells before it, in that row and
// the rows above, show as they were, whatever the storage the new rows are
// made in held before; the same cells again are no new rows.
TEST_F(ListRowsTest, RowsChangedFromAnyCellShowWholeWithTheCellsBeforeIt) {
  auto numbered = [](const Rows& rows) {
    Rows out = rows;
    for (auto& row : out) row[1] = std::string(3 - row[1].size(), ' ') + row[1];
    return out;
  };
  page.rows = {{"A", "1"}, {"B", "2"}, {"C", "3"}};
  w.SetFrom(kList, &page);
  w.Open();
  w.SetText(kList, Prop::kFormat, "80L|M~Name~@s20@20R~No~@N3@");
  EXPECT_EQ(Shown(), numbered(page.rows));
  auto version = [&] { return backend.Window(w.id())->controls.at(kList).rows_version; };
  const std::vector<Rows> pages = {
      {{"A", "1"}, {"B", "9"}, {"C", "3"}},               // the last cell of a middle row
      {{"A", "1"}, {"B", "2"}, {"C", "3"}},               // back to the page before
      {{"A", "1"}, {"B", "2"}, {"D", "3"}},               // the first cell of the last row
      {{"A", "1"}, {"B", "2"}},                           // a row less
      {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"E", "5"}},   // a row more
      {{"X", "1"}, {"B", "2"}, {"C", "3"}, {"E", "5"}},   // the first cell
      {{"X", "1"}, {"B", "2"}, {"C", "3"}, {"E", "50"}},  // the very last cell
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::uint64_t before = version();
    page.Replace(pages[i]);
    w.Display(kList);
    EXPECT_EQ(Shown(), numbered(pages[i])) << i;
    EXPECT_EQ(w.control(kList)->rows, SharedRows(numbered(pages[i]))) << i;
    const std::uint64_t shown = version();
    EXPECT_GT(shown, before) << i;
    page.Replace(pages[i]);
    w.Display(kList);
    w.Set(kList, Prop::kSelected, 1);
    EXPECT_EQ(version(), shown) << i;
    EXPECT_EQ(Shown(), numbered(pages[i])) << i;
  }
}

}  // namespace
}  // namespace windows::headless
