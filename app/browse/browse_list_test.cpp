// The browse-list engine on the headless driver over real LGR files: paging
// with read counts, locating, the empty file, insert, change and delete
// through a stub form, and read errors.

#include "app/browse/browse_list.h"

#include <gtest/gtest.h>

#include "app/browse/browse_list_fixture_for_test.h"

namespace sitlog::browse_list_test {
namespace {

// ---------------------------------------------------------------------------
// Paging

struct PagingCase {
  std::string name;
  int tab = kTabDescription;
  // Runs before the interposer is reset, so its reads never count toward nexts.
  std::function<void(DriverWindow&, HeadlessDriver&)> prepare;
  std::function<void(DriverWindow&)> act;
  // Expected after the act; empty: not checked.
  std::vector<std::string> rows;
  int selected = 0;  // 0: not checked
  int nexts = -1;    // NEXT reads of the act; -1: not checked
  // Expected thumb position 0 to 100 after the act; -1: not checked.
  int thumb = -1;
};

// Three consecutive descriptions from index from, the size of one page; from + 3 must not pass the
// end, so Slice(order, n - 3) is the last page.
std::vector<std::string> Slice(const std::vector<std::string>& all, std::size_t from) {
  return {all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(from + 3)};
}

std::vector<PagingCase> PagingCases() {
  const std::vector<std::string> order = DescriptionOrder();
  // n counts only non-blank descriptions: 23 of the 25 seeded locations.
  const std::size_t n = order.size();
  auto settle = [](DriverWindow&, HeadlessDriver& d) { ASSERT_EQ(d.Settle(), ""); };
  auto at_bottom = [](DriverWindow& w, HeadlessDriver& d) {
    w.Key(f::kList, key::CtrlEnd);
    ASSERT_EQ(d.Settle(), "");
  };
  return {
      {"ScrollDown inside the page reads nothing", kTabDescription, settle,
       [](DriverWindow& w) { w.Key(f::kList, key::Down); }, Slice(order, 0), 2, 0},
      {"ScrollDown at the edge reads the edge row again and one new row", kTabDescription,
       [](DriverWindow& w, HeadlessDriver& d) {
         // Row 3 is the page's last row, so the Down in act crosses the edge. The page shifts by
         // one row to Slice(order, 1) and the selection stays on row 3, at a cost of 2 NEXT reads.
         w.ClickRow(f::kList, 3);
         ASSERT_EQ(d.Settle(), "");
       },
       [](DriverWindow& w) { w.Key(f::kList, key::Down); }, Slice(order, 1), 3, 2},
      {"PageDown reads the edge row again and a page", kTabDescription, settle,
       [](DriverWindow& w) { w.Key(f::kList, key::PgDn); }, Slice(order, 3), 1, 4},
      {"PageDown on the last page selects the last row", kTabDescription,
       [](DriverWindow& w, HeadlessDriver& d) {
         // After CtrlEnd shows the last page, row 1 is selected so that PageDown has no page to
         // move to and only moves the selection to row 3.
         w.Key(f::kList, key::CtrlEnd);
         ASSERT_EQ(d.Settle(), "");
         w.ClickRow(f::kList, 1);
         ASSERT_EQ(d.Settle(), "");
       },
       [](DriverWindow& w) { w.Key(f::kList, key::PgDn); }, Slice(order, n - 3), 3, 2},
      {"deleting the last row of the last page keeps a full page",
       kTabDescription,
       at_bottom,
       [](DriverWindow& w) { w.Click(f::kDelete); },
       {order[n - 4], order[n - 3], order[n - 2]},
       3},
      {"the thumb at 0 shows the first page", kTabDescription, at_bottom,
       [](DriverWindow& w) { w.Thumb(f::kList, 0); }, Slice(order, 0), 1},
      {"the thumb at 1 shows the first page", kTabDescription, at_bottom,
       [](DriverWindow& w) { w.Thumb(f::kList, 1); }, Slice(order, 0), 1},
      {"the thumb at 100 shows the last page", kTabDescription, settle,
       [](DriverWindow& w) { w.Thumb(f::kList, 100); }, Slice(order, n - 3), 3},
      {"in the keyword order the thumb is 50 in the middle",
       kTabKeyword,
       settle,
       [](DriverWindow& w) { w.Key(f::kList, key::PgDn); },
       {},
       0,
       -1,
       50},
      {"in the keyword order a PageUp reaching the top shows the thumb at 0",
       kTabKeyword,
       [](DriverWindow& w, HeadlessDriver& d) {
         // Top of the keyword order, then one Down past row 3, so the page is one row below the
         // top and the following PageUp reaches the top again.
         w.Key(f::kList, key::CtrlHome);
         ASSERT_EQ(d.Settle(), "");
         w.ClickRow(f::kList, 3);
         ASSERT_EQ(d.Settle(), "");
         w.Key(f::kList, key::Down);
         ASSERT_EQ(d.Settle(), "");
       },
       [](DriverWindow& w) { w.Key(f::kList, key::PgUp); },
       {},
       1,
       -1,
       0},
      {"in the keyword order a PageDown reaching the bottom shows the thumb at 100",
       kTabKeyword,
       [](DriverWindow& w, HeadlessDriver& d) {
         // The mirror of the PageUp case: the bottom page, then one Up from row 1, so one row
         // stands below the page.
         w.Key(f::kList, key::CtrlEnd);
         ASSERT_EQ(d.Settle(), "");
         w.ClickRow(f::kList, 1);
         ASSERT_EQ(d.Settle(), "");
         w.Key(f::kList, key::Up);
         ASSERT_EQ(d.Settle(), "");
       },
       [](DriverWindow& w) { w.Key(f::kList, key::PgDn); },
       {},
       3,
       -1,
       100},
  };
}

TEST_F(BrowseListTest, Paging) {
  SeedAll();
  for (const PagingCase& c : PagingCases()) {
    SCOPED_TRACE(c.name);
    HeadlessDriver d;
    // The probe is reset per case so the buffer fields checked below come from this case's browse
    // alone.
    probe_ = {};
    DriverWindow w = Open(d, c.tab);
    c.prepare(w, d);
    // Reset comes after prepare and before act, so Nexts sees only the act's reads.
    interposer_->Reset();
    c.act(w);
    ASSERT_EQ(d.Settle(), "");
    if (!c.rows.empty()) {
      EXPECT_EQ(Column(w), c.rows);
    }
    if (c.selected != 0) {
      EXPECT_EQ(w.Control(f::kList).selected, c.selected);
    }
    if (c.nexts >= 0) {
      EXPECT_EQ(Nexts(), c.nexts);
    }
    if (c.thumb >= 0) {
      EXPECT_EQ(w.Control(f::kList).thumb, c.thumb);
    }
    // Whatever the act read, the record holds the selected row after it.
    ASSERT_FALSE(probe_.selected_row.empty());
    // selected_row holds the selected row's cells, description in cell 0 and location in cell 1;
    // the record buffer must match both after any act.
    EXPECT_EQ(probe_.buffer_location, probe_.selected_row.at(1));
    EXPECT_EQ(probe_.buffer_description, probe_.selected_row.at(0));
    // Never counted, never more than a page.
    EXPECT_EQ(interposer_->Count(di::OpRecords, sitlog()), 0);
    EXPECT_EQ(interposer_->Count(di::OpRecordsKey, sitlog()), 0);
    EXPECT_LE(w.Cells(f::kList).size(), 3u);
    w.Click(f::kClose);
    ASSERT_EQ(d.Settle(), "");
    // Fresh data for the next case: the delete case removed a location.
    if (c.name.rfind("deleting", 0) == 0) {
      d.WithBaton([] { testing::SeedLocations({Locations()[20]}); });
    }
  }
}

// The window's GainFocus that follows its first display in the same run of
// its thread finds nothing to read again; a focus regained later refreshes
// from the file, as every GainFocus does.
TEST_F(BrowseListTest, OpeningReadsItsPageOnceAndARegainedFocusReadsAgain) {
  SeedAll();
  HeadlessDriver d;
  DriverWindow w = Open(d);
  // Opening reads the 3 rows of the page, plus the first record of the order for the thumb steps;
  // the one PREVIOUS reads the order's last record.
  EXPECT_EQ(Nexts(), 3 + 1);   // the page, and the order's first record for the thumb steps
  EXPECT_EQ(Previouses(), 1);  // the order's last record
  EXPECT_EQ(Column(w), Slice(DescriptionOrder(), 0));
  EXPECT_EQ(w.Control(f::kList).selected, 1);

  interposer_->Reset();
  // A deactivate followed by Activate makes the window gain focus again after its first display,
  // which must read the page from the file again.
  windows::RawInput away;
  away.kind = windows::RawInput::Kind::kDeactivate;
  w.Send(away);
  w.Activate();
  ASSERT_EQ(d.Settle(), "");
  EXPECT_GE(Nexts(), 3);
  EXPECT_EQ(Column(w), Slice(DescriptionOrder(), 0));
  EXPECT_EQ(w.Control(f::kList).selected, 1);
  w.Click(f::kClose);
  ASSERT_EQ(d.Settle(), "");
}

// The thumb dragged to 50 shows the page at step 50's value: the first
// description at or above it, folded as the key folds.
TEST_F(BrowseListTest, ThumbAtFiftyLocatesAtStepFifty) {
  SeedAll();
  const std::vector<std::string> order = DescriptionOrder();
  // The thumb range from the first to the last description is split into 100 steps; steps[49] is
  // the value of step 50.
  const TextStepValues steps = MakeTextSteps(order.front(), order.back(), 100);
  const std::string step = os::Lower(steps[49]);
  std::size_t first = 0;
  while (first < order.size() && os::CompareBlankPadded(os::Lower(order[first]), step) < 0) ++first;
  // Clamped so three rows still fit: a step past order.size() - 3 shows the last page.
  first = std::min(first, order.size() - 3);
  HeadlessDriver d;
  DriverWindow w = Open(d);
  w.Thumb(f::kList, 50);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(Column(w), Slice(order, first));
}

// ---------------------------------------------------------------------------
// Locating

TEST_F(BrowseListTest, ATypedCharacterLocatesOnTheSortsField) {
  SeedAll();
  const struct {
    const char* name;
    int tab;
    int keycode;
    std::string typed;
    std::string selected;
  } cases[] = {
      {"m in the description order: the first at or above M", kTabDescription, 'M', "m", "Mike"},
      {"\xC3\xA9 finds \xC3\x89 as the key folds", kTabDescription, 0, "\xC3\xA9",
       "\xC3\x89"
       "cho"},
      {"7 in the rating order: the first rated 7 or lower", kTabRating, '7', "7", "Bravo"},
      {"z beyond every description: the last page", kTabDescription, 'Z', "z",
       "\xC3\x89"
       "cho"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDriver d;
    DriverWindow w = Open(d, c.tab);
    // Keycode 0 sends only the typed text, so the accented character is located by its text alone.
    w.Key(f::kList, c.keycode, c.typed);
    ASSERT_EQ(d.Settle(), "");
    EXPECT_EQ(SelectedCell(w), c.selected);
    EXPECT_EQ(probe_.buffer_description, c.selected);
  }
}

TEST_F(BrowseListTest, ThePickerLocatesAndSelectsOnlyForRequestFour) {
  SeedAll();
  // "_" sorts first in the key's lower-case fold: thumb 0.
  {
    BrowseProbe probe;  // outlives the driver, which ends the threads
    HeadlessDriver d;
    d.StartMain("Main", [&] { testing::TestPicker(probe); });
    ASSERT_EQ(d.Settle(), "");
    DriverWindow w = d.Window("Test Picker");
    // PageDown first moves the thumb off 0, so the thumb going back to 0 after '_' shows the
    // locate moved it.
    w.Key(f::kList, key::PgDn);
    ASSERT_EQ(d.Settle(), "");
    w.Key(f::kList, '_', "_");
    ASSERT_EQ(d.Settle(), "");
    EXPECT_EQ(SelectedCell(w), "_Before All");
    EXPECT_EQ(probe.category, "_Before All");
    EXPECT_EQ(w.Control(f::kList).thumb, 0);
  }
  // Request 4 opens on the buffer's category, the next one ignoring case,
  // or the last page.
  const struct {
    std::string in_buffer;
    std::vector<std::string> rows;
    std::string selected;
  } opens[] = {
      {"news", {"News", "Tools", "Zeta"}, "News"},
      {"arts", {"Arts", "News", "Tools"}, "Arts"},
      {"O", {"News", "Tools", "Zeta"}, "Tools"},
      {"zzz", {"News", "Tools", "Zeta"}, "Zeta"},
  };
  // Each case sets CAT:Category, and request 4 opens the picker there. "O" is above News ignoring
  // case, so Tools is selected, and "zzz" is above every category, so the last page opens with
  // Zeta selected.
  for (const auto& o : opens) {
    SCOPED_TRACE(o.in_buffer);
    BrowseProbe probe;  // outlives the driver, which ends the threads
    HeadlessDriver d;
    d.StartMain("Main", [&] {
      // The category is set before CallProcedure so the picker finds it in the buffer when it
      // opens.
      CAT().Category = o.in_buffer;
      CallProcedure(kRequestSelect, [&] { testing::TestPicker(probe); });
    });
    ASSERT_EQ(d.Settle(), "");
    DriverWindow w = d.Window("Test Picker");
    EXPECT_EQ(Column(w), o.rows);
    EXPECT_EQ(SelectedCell(w), o.selected);
  }
  // A double-click and the popup's item select for request 4 only.
  for (const std::int32_t request : {kRequestSelect, 0}) {
    SCOPED_TRACE(request);
    for (const bool by_popup : {false, true}) {
      BrowseProbe probe;
      HeadlessDriver d;
      d.StartMain("Main", [&] { CallProcedure(request, [&] { testing::TestPicker(probe); }); });
      ASSERT_EQ(d.Settle(), "");
      DriverWindow w = d.Window("Test Picker");
      if (by_popup) {
        // The popup answer is queued before the right-click that opens the popup.
        d.AnswerPopup(1);
        w.RightClickRow(f::kList, 2);
      } else {
        w.ClickRow(f::kList, 2);
        ASSERT_EQ(d.Settle(), "");
        w.DoubleClickRow(f::kList, 2);
      }
      ASSERT_EQ(d.Settle(), "");
      if (by_popup) {
        ASSERT_FALSE(d.Log().empty());
        // The popup's Select item is disabled, shown with a leading "~", unless the request is
        // kRequestSelect.
        EXPECT_EQ(d.Log().back().request.text, request == kRequestSelect ? "&Select" : "~&Select");
      }
      EXPECT_EQ(probe.ended, request == kRequestSelect);
      if (request == kRequestSelect) {
        EXPECT_EQ(probe.answer, kResponseCompleted);
        // Row 2 of the first page is Arts, since _Before All sorts first.
        EXPECT_EQ(probe.category, "Arts");
      }
    }
  }
}

// ---------------------------------------------------------------------------
// An empty file

TEST_F(BrowseListTest, AnEmptyFileOffersOnlyInsert) {
  // No SeedAll here, so the browse opens on an empty file; the environment is rebuilt for each
  // test.
  for (const bool with_update : {false, true}) {
    SCOPED_TRACE(with_update ? "with an update procedure" : "without one");
    HeadlessDriver d;
    testing::TestBrowseOptions options;
    if (with_update) {
      options.update = stub_.Procedure();
      stub_.edit = [] {
        URL().Location = "http://first.example/";
        URL().Description = "First";
      };
    }
    // stub_ outlives each loop pass, so earlier calls are cleared before counting this pass.
    stub_.calls.clear();
    d.StartMain("Main", [&] { testing::TestBrowse("Browse", probe_, options); });
    ASSERT_EQ(d.Settle(), "");
    DriverWindow w = d.Window("Browse");
    EXPECT_TRUE(w.Cells(f::kList).empty());
    EXPECT_EQ(w.Prop(f::kChange, windows::Prop::kDisable), 1);
    EXPECT_EQ(w.Prop(f::kDelete, windows::Prop::kDisable), 1);
    // Insert is enabled only when an update procedure was given; Change and Delete stay disabled
    // while no row exists.
    EXPECT_EQ(w.Prop(f::kInsert, windows::Prop::kDisable), with_update ? 0 : 1);

    d.AnswerPopup(0);
    w.RightClickRow(f::kList, 0);
    ASSERT_EQ(d.Settle(), "");
    ASSERT_FALSE(d.Log().empty());
    EXPECT_EQ(d.Log().back().request.text,
              with_update ? "&Insert|~&Change|~&Delete" : "~&Insert|~&Change|~&Delete");

    interposer_->Reset();
    // Moving, paging and thumb drags on an empty list must read nothing at all, not even NEXT or
    // PREVIOUS.
    for (int code : {key::Down, key::Up, key::PgDn, key::PgUp, key::CtrlEnd, key::CtrlHome}) {
      w.Key(f::kList, code);
    }
    w.Thumb(f::kList, 50);
    w.Thumb(f::kList, 100);
    ASSERT_EQ(d.Settle(), "");
    EXPECT_EQ(Nexts() + Previouses(), 0);

    // The Insert key reaches the form only with an update procedure. After the insert the single
    // new row is listed and Change is enabled.
    w.Key(f::kList, key::Insert);
    ASSERT_EQ(d.Settle(), "");
    ASSERT_EQ(stub_.calls.size(), with_update ? 1u : 0u);
    if (with_update) {
      EXPECT_EQ(stub_.calls[0].request, kRequestInsert);
      EXPECT_EQ(Column(w), std::vector<std::string>{"First"});
      EXPECT_EQ(w.Prop(f::kChange, windows::Prop::kDisable), 0);
    }
    w.Click(f::kClose);
    ASSERT_EQ(d.Settle(), "");
  }
}

// ---------------------------------------------------------------------------
// Insert, change and delete through the stub form

TEST_F(BrowseListTest, AnInsertedRecordIsSelectedInEachOrder) {
  SeedAll();
  // Tab 2 has no named constant. An insert must select the new location whichever order is shown.
  for (int tab : {kTabDescription, 2, kTabRating, kTabKeyword}) {
    SCOPED_TRACE(tab);
    HeadlessDriver d;
    stub_ = {};
    stub_.edit = [] {
      URL().Location = "http://new.example/";
      URL().Description = "Mango";
      URL().Category = "Arts";
      URL().Rating.set(4);
      URL().Keyword = "http:";
    };
    DriverWindow w = Open(d, tab);
    w.Click(f::kInsert);
    ASSERT_EQ(d.Settle(), "");
    ASSERT_EQ(stub_.calls.size(), 1u);
    EXPECT_EQ(stub_.calls[0].request, kRequestInsert);
    // The form receives a cleared record, not the row selected before Insert.
    EXPECT_EQ(stub_.calls[0].location, "");  // a cleared record
    EXPECT_EQ(SelectedCell(w, 1), "http://new.example/");
    // After the form returns, the browse's local request and response go back to their values at
    // entry.
    EXPECT_EQ(probe_.local_request, 0);  // back to the request at entry
    EXPECT_EQ(probe_.local_response, kResponseCancelled);
    w.Click(f::kClose);
    ASSERT_EQ(d.Settle(), "");
    // The inserted location is deleted under the baton so the next tab starts from the seeded
    // file.
    d.WithBaton([] { testing::DeleteLocation("http://new.example/"); });
  }
}

TEST_F(BrowseListTest, ABlankDescriptionShowsThePageWhereBlanksStand) {
  SeedAll();
  // The stub gives the new record a location but no description, and blank descriptions have no
  // entry in the description order.
  stub_.edit = [] { URL().Location = "http://blank.example/"; };
  HeadlessDriver d;
  DriverWindow w = Open(d);
  w.Key(f::kList, key::PgDn);
  ASSERT_EQ(d.Settle(), "");
  w.Click(f::kInsert);
  ASSERT_EQ(d.Settle(), "");
  // After PageDown moved away, the insert brings back the first page, where a blank description
  // would stand.
  EXPECT_EQ(Column(w), Slice(DescriptionOrder(), 0));
}

TEST_F(BrowseListTest, AChangedRecordStaysSelectedAtItsNewPlaceAndACancelKeepsThePage) {
  SeedAll();
  const std::vector<std::string> order = DescriptionOrder();
  HeadlessDriver d;
  DriverWindow w = Open(d);
  w.ClickRow(f::kList, 2);  // Bravo
  ASSERT_EQ(d.Settle(), "");
  stub_.edit = [] { URL().Description = "Whiskey"; };
  w.Click(f::kChange);
  ASSERT_EQ(d.Settle(), "");
  ASSERT_EQ(stub_.calls.size(), 1u);
  EXPECT_EQ(stub_.calls[0].request, kRequestChange);
  EXPECT_EQ(stub_.calls[0].description, "Bravo");
  // "info 1" is the seeded site_info of index 1, Bravo, so the memo was read along with the
  // record.
  EXPECT_EQ(stub_.calls[0].memo, "info 1");  // the memo came with the record
  EXPECT_EQ(SelectedCell(w), "Whiskey");
  EXPECT_EQ(probe_.local_request, 0);
  EXPECT_EQ(probe_.local_response, kResponseCancelled);

  // A cancelled Change must leave both the cells and the selection exactly as they were before it.
  const std::vector<std::vector<std::string>> before = w.Cells(f::kList);
  const int selected = w.Control(f::kList).selected;
  stub_.cancel = true;
  w.Click(f::kChange);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(stub_.calls.size(), 2u);
  EXPECT_EQ(w.Cells(f::kList), before);
  EXPECT_EQ(w.Control(f::kList).selected, selected);

  stub_.cancel = false;
  w.Click(f::kDelete);
  ASSERT_EQ(d.Settle(), "");
  ASSERT_EQ(stub_.calls.size(), 3u);
  EXPECT_EQ(stub_.calls[2].request, kRequestDelete);
  EXPECT_EQ(stub_.calls[2].description, "Whiskey");
  const std::vector<std::string> after = Column(w);
  EXPECT_EQ(std::count(after.begin(), after.end(), "Whiskey"), 0);
  // Deleting Whiskey still leaves a full page of three rows.
  EXPECT_EQ(after.size(), 3u);
}

// ---------------------------------------------------------------------------
// Errors

TEST_F(BrowseListTest, AReadErrorShowsWarning35AndClosesTheWindow) {
  SeedAll();
  HeadlessDriver d;
  // The NEXT failure is placed on SITLOG reads made during opening, so the browse fails before its
  // first page is complete.
  interposer_->FailNth(di::OpNext, sitlog(), 3, 5);
  // The answer is queued before the browse starts, because the message box appears while the
  // window opens.
  d.AnswerMessage("Record Retrieval Error", windows::button::Ok);
  d.StartMain("Main", [this] { testing::TestBrowse("Browse", probe_, stub_.Procedure()); });
  ASSERT_EQ(d.Settle(), "");
  ASSERT_EQ(d.Log().size(), 1u);
  EXPECT_NE(d.Log()[0].request.text.find("from the SITLOG file"), std::string::npos)
      << d.Log()[0].request.text;
  EXPECT_FALSE(d.Window("Browse").exists());
  EXPECT_TRUE(probe_.ended);
  // After the window closes, the browse holds no further use of SITLOG or of the categories file.
  EXPECT_EQ(probe_.sitlog_uses_after, 0);
  EXPECT_EQ(probe_.categories_uses_after, 0);
}

TEST_F(BrowseListTest, AFilterThatDoesNotCompileShowsWarning36OnceAndAnEmptyList) {
  SeedAll();
  HeadlessDriver d;
  d.AnswerMessage("View Open Error", windows::button::Ok);
  testing::TestBrowseOptions options;
  options.update = stub_.Procedure();
  options.adjust = [](BrowseListSettings& s) {
    // The filter names NoSuchName, which does not compile, so opening the view fails.
    s.sorts[0].filter = "UPPER(URL:Category) = UPPER(NoSuchName)";
  };
  d.StartMain("Main", [&] { testing::TestBrowse("Browse", probe_, options); });
  ASSERT_EQ(d.Settle(), "");
  ASSERT_EQ(d.Log().size(), 1u);
  const std::string text = d.Log()[0].request.text;
  EXPECT_NE(text.find("(800)"), std::string::npos) << text;
  const std::string end = "attempting to open the current VIEW. No records are listed.";
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  DriverWindow w = d.Window("Browse");
  EXPECT_TRUE(w.Cells(f::kList).empty());
  // Resizing forces another refresh of the same view, which must not show the error a second time.
  w.Resize(340, 120);  // another refresh shows no second box
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(d.Log().size(), 1u);
}

}  // namespace
}  // namespace sitlog::browse_list_test
