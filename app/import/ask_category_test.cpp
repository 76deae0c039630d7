// The category assignment dialog and the category form for imports on the
// headless driver over real LGR files: called from a small test procedure
// as the import calls it, and from the real import over a bookmark file.

#include "app/import/ask_category.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/browse/list_settings.h"
#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/forms/update_categories_no_mdi.h"
#include "app/frame/built_procedures.h"
#include "app/frame/frame_fixture_for_test.h"
#include "app/frame/main_frame.h"
#include "app/import/import_main.h"
#include "app/import/import_run_for_test.h"
#include "app/standard/procedure_table.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::Prop;
using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;
namespace f = ask_category_field;
namespace ff = update_categories_no_mdi_field;
namespace key = windows::key;

// Eight categories, two of them pseudo-categories starting with "_", mixed in case so the list
// order can be checked as independent of case.
std::vector<testing::SampleCategory> SomeCategories() {
  return {{"_Before All", "Opens the page.", 0},
          {"_after all", "", 0},
          {"Zeta", "Last letter.", 0},
          {"arts", "Paintings.", 0},
          {"Work", "The office.", 0},
          {"news", "", 0},
          {"Mail", "Lists.", 0},
          {"Tools", "Workshop.", 0}};
}

// Column 0 holds the category and column 1 its description.
std::vector<std::string> Column(const DriverWindow& w, std::size_t column = 0) {
  std::vector<std::string> out;
  for (const auto& row : w.Cells(f::kList)) out.push_back(row.at(column));
  return out;
}

std::string SelectedCell(const DriverWindow& w) {
  const int n = w.Control(f::kList).selected;
  const auto cells = w.Cells(f::kList);
  if (n < 1 || n > static_cast<int>(cells.size())) return "<none>";
  return cells[static_cast<std::size_t>(n - 1)].at(0);
}

// Answers the 1-based row holding `name`, or 0 when no row holds it.
int RowOf(const DriverWindow& w, const std::string& name) {
  const std::vector<std::string> names = Column(w);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i) + 1;
  }
  return 0;
}

// AskCategory called as the import calls it, from a small procedure:
// request 4, the location in URL:, the previous location's category in
// CAT:. One per case: each has its own folder and driver.
class AskRun {
 public:
  // Seeds only when there are categories, so an empty list means nothing was written to the
  // Categories file before the dialog opened.
  void Start(std::string guess, std::string current = "", std::int32_t request = kRequestSelect,
             std::vector<testing::SampleCategory> categories = SomeCategories()) {
    if (!categories.empty()) d.WithBaton([&] { testing::SeedCategories(categories); });
    // The lambda copies the arguments because it runs later on the "Import" thread, after Start's
    // parameters are gone.
    d.StartMain("Import", [=, this] {
      ResetGlobals();
      URL().Location = "http://example.com/tools/lathe";
      URL().Description = "The lathe page";
      CAT().Category = current;
      // CAT:Category and the memo are read right after the dialog returns, before anything else
      // can change the buffer.
      response = CallProcedure(request, [guess] { AskCategory(guess); });
      category = CAT().Category.str();
      description = MemoText(Categories());
    });
    Settle();
    // Looked up only after the driver settles, once the dialog has had the chance to open.
    w = d.Window("Category Assignment");
    ASSERT_TRUE(w.exists());
  }
  void Settle() { ASSERT_EQ(d.Settle(), ""); }
  bool Open() { return d.Window("Category Assignment").exists(); }
  DriverWindow Form() { return d.Window("UPDATECATEGORIESNOMDI$QUICKWINDOW"); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& e : d.Log()) out.push_back(e.request.text);
    return out;
  }
  // The driver log holds both message boxes and popup requests, so this is the text of whichever
  // came last.
  std::string LastText() const {
    const auto log = d.Log();
    return log.empty() ? "" : log.back().request.text;
  }

  testing::TestEnvironment env;
  records::ScopedInterposer interposer;
  HeadlessDriver d;
  // An empty placeholder until Start finds the dialog.
  DriverWindow w{nullptr, 0};
  // Atomic because the "Import" thread writes it while the test thread reads it; -1 marks a
  // procedure that never returned.
  std::atomic<std::int32_t> response{-1};
  std::string category;  // CAT: after the dialog
  std::string description;
};

// The pseudo-categories are never listed, in any case; the others come in
// key order whatever their case; a typed letter locates; the list opens
// on the category in the buffer.
TEST(AskCategoryTest, TheList) {
  std::vector<testing::SampleCategory> categories = SomeCategories();
  // The upper-case variant must be hidden just like the original, so a pseudo-category is
  // recognised whatever its case.
  categories[0].category = "_BEFORE ALL";  // the key allows one of each, in any case
  for (const auto& c : {SomeCategories(), categories}) {
    AskRun other;
    other.Start("Tools", "Work", kRequestSelect, c);
    EXPECT_EQ(Column(other.w),
              (std::vector<std::string>{"arts", "Mail", "news", "Tools", "Work", "Zeta"}));
  }
  AskRun r;
  r.Start("Tools", "Work");
  EXPECT_EQ(Column(r.w, 1)[0], "Paintings.");
  EXPECT_EQ(SelectedCell(r.w), "Work");
  const struct {
    std::string typed;
    std::string selected;
  } keys[] = {{"n", "news"}, {"M", "Mail"}, {"u", "Work"}, {"z", "Zeta"}, {"b", "Mail"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.typed);
    r.w.Key(f::kList, 0, k.typed);
    r.Settle();
    EXPECT_EQ(SelectedCell(r.w), k.selected);
  }
}

// "&Select" is the default button only when the dialog asks for a
// selection; the guess shows beside its button without trailing blanks;
// the location and description are shown and cannot be edited.
TEST(AskCategoryTest, SelectAndTheBestGuess) {
  const struct {
    std::string guess;
    std::int32_t request;
    std::string best_guess;
    bool select_shown;
  } cases[] = {
      {"Tools", kRequestSelect, "Best Guess:  Tools", true},
      {"Tools   ", kRequestSelect, "Best Guess:  Tools", true},
      {"", kRequestSelect, "Best Guess:", true},
      {"Tools", 0, "Best Guess:  Tools", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guess + " " + std::to_string(c.request));
    AskRun r;
    r.Start(c.guess, "", c.request);
    bool top_level = false;
    // Any window labelled QuickWindow of top-level kind counts, so the dialog must not open inside
    // the frame.
    for (const auto& info : r.d.Windows()) {
      top_level =
          top_level || (info.label == "QuickWindow" && info.kind == windows::WindowKind::kTopLevel);
    }
    EXPECT_TRUE(top_level);
    EXPECT_EQ(r.w.Shown(f::kBestGuess), c.best_guess);
    EXPECT_EQ(r.w.Shown(f::kLocation), "http://example.com/tools/lathe");
    EXPECT_EQ(r.w.Shown(f::kDescription), "The lathe page");
    EXPECT_TRUE(r.w.Control(f::kLocation).disabled);
    EXPECT_TRUE(r.w.Control(f::kDescription).disabled);
    EXPECT_EQ(!r.w.Control(f::kSelect).hidden, c.select_shown);
    EXPECT_EQ(!r.w.Control(f::kSelect).disabled, c.select_shown);
    EXPECT_EQ(r.w.Control(f::kSelect).is_default, c.select_shown);
    r.w.CloseBox();
    r.Settle();
  }
}

// The right-click popup offers "&Select" only over rows, and its items
// press the buttons.
TEST(AskCategoryTest, ThePopup) {
  {
    AskRun r;
    r.Start("Tools", "Mail");
    // Answering item 2 picks "&Select", as the closed dialog with "Work" in CAT:Category shows.
    r.d.AnswerPopup(2);
    r.w.RightClickRow(f::kList, RowOf(r.w, "Work"));
    r.Settle();
    EXPECT_EQ(r.LastText(), "&Insert|-|&Select");
    EXPECT_FALSE(r.Open());
    EXPECT_EQ(r.response, kResponseCompleted);
    EXPECT_EQ(r.category, "Work");
  }
  AskRun empty;  // one driver at a time
  empty.Start("Tools", "", kRequestSelect, {});
  empty.d.AnswerPopup(2);
  empty.w.RightClickRow(f::kList, 1);
  empty.Settle();
  // On an empty list "&Select" is offered but marked "~", and answering it leaves the dialog open
  // because nothing is chosen.
  EXPECT_EQ(empty.LastText(), "&Insert|-|~&Select");
  EXPECT_TRUE(empty.Open());
  // Item 1, "&Insert", still works over an empty list and opens the form.
  empty.d.AnswerPopup(1);
  empty.w.RightClickRow(f::kList, 1);
  empty.Settle();
  EXPECT_TRUE(empty.Form().exists());
}

// What each way of leaving the dialog answers, the previous location's
// category "Work" selected at the start.
TEST(AskCategoryTest, EveryWayOut) {
  enum class Act { kSelect, kDoubleClick, kBestGuess, kCloseBox };
  const struct {
    std::string name;
    std::string guess;
    Act act;
    bool empty;
    std::int32_t response;
    // The close box answers cancelled before anything is stored, so its buffer is not compared.
    std::string category;  // "?": not looked at
    std::string description;
  } cases[] = {
      {"select", "Tools", Act::kSelect, false, kResponseCompleted, "Work", "The office."},
      {"double-click", "Tools", Act::kDoubleClick, false, kResponseCompleted, "Work",
       "The office."},
      {"best guess", "Tools", Act::kBestGuess, false, kResponseCompleted, "Tools", ""},
      {"best guess not stored", "Lathes", Act::kBestGuess, false, kResponseCompleted, "Lathes", ""},
      {"blank guess", "", Act::kBestGuess, false, kResponseCancelled, "Work", "The office."},
      {"close box", "Tools", Act::kCloseBox, false, kResponseCancelled, "?", ""},
      {"select on an empty list", "Tools", Act::kSelect, true, kResponseCompleted, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AskRun r;
    r.Start(c.guess, "Work", kRequestSelect,
            c.empty ? std::vector<testing::SampleCategory>{} : SomeCategories());
    if (!c.empty) {
      ASSERT_EQ(SelectedCell(r.w), "Work");
    }
    switch (c.act) {
      case Act::kSelect:
        r.w.Click(f::kSelect);
        break;
      case Act::kDoubleClick:
        // Double-clicking the highlighted row answers like "&Select", as the expected row shows.
        r.w.DoubleClickRow(f::kList, r.w.Control(f::kList).selected);
        break;
      case Act::kBestGuess:
        r.w.Click(f::kUseBestGuess);
        break;
      case Act::kCloseBox:
        r.w.CloseBox();
        break;
    }
    r.Settle();
    EXPECT_FALSE(r.Open());
    EXPECT_EQ(r.response, c.response);
    if (c.category != "?") {
      EXPECT_EQ(r.category, c.category);
      EXPECT_EQ(r.description, c.description);
    }
  }
}

// "&Insert", from the button, the Insert key and the popup, opens the form
// for imports on a cleared record; what the form does decides the list.
TEST(AskCategoryTest, Insert) {
  enum class Way { kButton, kKey, kPopup };
  enum class Then { kNewName, kOtherCase, kBlank, kCancel };
  const struct {
    Way way;
    Then then;
  } cases[] = {
      {Way::kButton, Then::kNewName},   {Way::kKey, Then::kNewName},  {Way::kPopup, Then::kNewName},
      {Way::kButton, Then::kOtherCase}, {Way::kButton, Then::kBlank}, {Way::kKey, Then::kCancel},
  };
  for (const auto& c : cases) {
    // Way times ten plus outcome, so "21" names the popup with a new name.
    SCOPED_TRACE(static_cast<int>(c.way) * 10 + static_cast<int>(c.then));
    AskRun r;
    r.Start("Tools", "Work");
    switch (c.way) {
      case Way::kButton:
        r.w.Click(f::kInsert);
        break;
      case Way::kKey:
        r.w.Key(f::kList, key::Insert);
        break;
      case Way::kPopup:
        r.d.AnswerPopup(1);
        r.w.RightClickRow(f::kList, r.w.Control(f::kList).selected);
        break;
    }
    r.Settle();
    DriverWindow form = r.Form();
    ASSERT_TRUE(form.exists());
    EXPECT_EQ(form.View().caption, "Category Will Be Added");
    EXPECT_EQ(form.Shown(ff::kName), "");  // a cleared record
    EXPECT_EQ(form.Shown(ff::kDescription), "");
    // The dialog stays blocked while the form is open, so no second insert or select can start.
    EXPECT_TRUE(r.w.View().blocked);  // the dialog waits for the form
    switch (c.then) {
      case Then::kNewName:
        form.Type(ff::kName, "Lathes");
        form.Type(ff::kDescription, "Turning.");
        form.Click(ff::kOk);
        r.Settle();
        EXPECT_FALSE(r.Form().exists());
        EXPECT_TRUE(r.Open());
        // After a successful insert the new category is selected, and its description shows in
        // column 1 of its row.
        EXPECT_EQ(SelectedCell(r.w), "Lathes");
        EXPECT_EQ(r.w.Cells(f::kList)[static_cast<std::size_t>(RowOf(r.w, "Lathes") - 1)][1],
                  "Turning.");
        EXPECT_EQ(r.w.Control(f::kSelect).is_default, true);
        r.w.Click(f::kSelect);
        r.Settle();
        EXPECT_EQ(r.response, kResponseCompleted);
        EXPECT_EQ(r.category, "Lathes");
        break;
      case Then::kOtherCase:
      case Then::kBlank: {
        const std::string expected =
            c.then == Then::kOtherCase
                ? "Adding this record creates a duplicate entry for the key:Category"
                : "You must enter a category name.";
        // Registered before the click so the box is answered when it opens; the form stays open
        // behind it.
        r.d.AnswerMessage(expected, windows::button::Ok);
        // "WORK" clashes with "Work", so the category key ignores case.
        form.Type(ff::kName, c.then == Then::kOtherCase ? "WORK" : "");
        form.Click(ff::kOk);
        r.Settle();
        EXPECT_EQ(r.LastText(), expected);
        ASSERT_TRUE(r.Form().exists());
        EXPECT_EQ(r.Form().View().focus, ff::kName);  // the name's prompt hands on to it
        r.Form().Click(ff::kCancel);
        r.Settle();
        EXPECT_EQ(SelectedCell(r.w), "Work");
        break;
      }
      case Then::kCancel:
        form.Click(ff::kCancel);
        r.Settle();
        EXPECT_FALSE(r.Form().exists());
        EXPECT_EQ(SelectedCell(r.w), "Work");
        // Cancelling adds no row: the six listed categories remain.
        EXPECT_EQ(Column(r.w).size(), 6u);
        break;
    }
    // Only the path that clicks "&Select" closes the dialog; every other path leaves it open.
    EXPECT_EQ(r.Open(), c.then != Then::kNewName);
    std::vector<std::string> stored;
    r.d.WithBaton([&] { stored = testing::StoredCategories(); });
    // Exactly one category is stored for the new name and none for any other path.
    EXPECT_EQ(stored.size(), SomeCategories().size() + (c.then == Then::kNewName ? 1u : 0u));
  }
}

// The form for imports opens only Categories and keeps its position in
// its own section.
TEST(UpdateCategoriesNoMDITest, OpensOnlyCategoriesAndKeepsItsSection) {
  testing::TestEnvironment env;
  records::ScopedInterposer interposer;
  HeadlessDriver d;
  d.WithBaton([] { testing::SeedCategories({{"Work", "", 0}}); });  // the files exist
  const int categories_opened = interposer->Count(di::OpOpen, &Categories());
  std::atomic<std::int32_t> response{-1};
  d.StartMain("Import", [&] {
    ResetGlobals();
    response = CallProcedure(kRequestInsert, UpdateCategoriesNoMDI);
  });
  ASSERT_EQ(d.Settle(), "");
  DriverWindow form = d.Window("UPDATECATEGORIESNOMDI$QUICKWINDOW");
  ASSERT_TRUE(form.exists());
  // The form opens Categories once and neither SITLOG nor CatHTML.
  EXPECT_EQ(interposer->Count(di::OpOpen, &Categories()) - categories_opened, 1);
  EXPECT_EQ(interposer->Count(di::OpOpen, &SITLOG()), 0);
  EXPECT_EQ(interposer->Count(di::OpOpen, &CatHTML()), 0);
  form.Move(40, 30);
  form.Type(2, "Lathes");
  form.Click(6);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(response, kResponseCompleted);
  d.WithBaton([] {
    EXPECT_EQ(testing::StoredCategories(), (std::vector<std::string>{"Work", "Lathes"}));
    // The moved position is saved under the form's own section, so the x position reads back as
    // "40".
    EXPECT_EQ(settings::Read(settings::kUpdateCategoriesNoMDI, settings::kXPosit, ""), "40");
  });
}

// The real import asking for each of three items of a "Tools" folder:
// "&Use Best Guess", "&Select" on "Work", the close box. While a dialog
// is open the import handles no line, and the frame's menu still starts
// procedures.
TEST(AskCategoryImportTest, AskForEachUrl) {
  testing::TestEnvironment env;
  const std::string path = env / "bookmarks.htm";
  // One folder "Tools" with three links, so the import asks three times and guesses the folder
  // name.
  testing::WriteInput(path,
                      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                      "<TITLE>Bookmarks</TITLE>\n"
                      "<H1>Bookmarks</H1>\n"
                      "<DL><p>\n"
                      "    <DT><H3>Tools</H3>\n"
                      "    <DL><p>\n"
                      "        <DT><A HREF=\"http://lathe.example/\">Lathe</A>\n"
                      "        <DT><A HREF=\"http://drill.example/\">Drill</A>\n"
                      "        <DT><A HREF=\"http://saw.example/\">Saw</A>\n"
                      "    </DL><p>\n"
                      "</DL><p>\n");
  ProcedureTable table = BuiltProcedures();
  InstallProcedures(table);
  HeadlessDriver d;
  d.WithBaton([] { testing::SeedCategories({{"Mail", "", 0}, {"Work", "The office.", 0}}); });
  ImportRunFigures figures;
  std::atomic<std::int32_t> response{-1};
  d.StartMain("Main", [&] {
    ResetGlobals();
    Globals().ImportName = path;
    Globals().ImportType = "HTML Document";
    Globals().ImportCategories = "Ask for Each URL";
    response = CallProcedure(0, [&] { ImportFileWithBudget(1, &figures); });
  });
  ASSERT_EQ(d.Settle(), "");
  std::vector<std::string> guesses;
  std::vector<std::string> locations;
  for (int asked = 0; asked < 3; ++asked) {
    // The import reaches each item on a timer, so the test ticks until the dialog shows, at most
    // 50 times.
    for (int i = 0; i < 50 && !d.Window("Category Assignment").exists(); ++i) {
      ASSERT_EQ(d.Advance(1), "");
    }
    DriverWindow w = d.Window("Category Assignment");
    ASSERT_TRUE(w.exists());
    guesses.push_back(w.Shown(f::kBestGuess));
    locations.push_back(w.Shown(f::kLocation));
    int events = 0;
    // The timer count before and after 100 ticks must match, proving the import handles no line
    // while the dialog is open.
    d.WithBaton([&] { events = figures.timer_events; });
    ASSERT_EQ(d.Advance(100), "");
    d.WithBaton([&] { EXPECT_EQ(figures.timer_events, events); });
    switch (asked) {
      case 0:
        w.Click(f::kUseBestGuess);
        break;
      case 1:
        w.ClickRow(f::kList, RowOf(w, "Work"));
        ASSERT_EQ(d.Settle(), "");
        w.Click(f::kSelect);
        break;
      case 2:
        w.CloseBox();
        break;
    }
    ASSERT_EQ(d.Settle(), "");
  }
  for (int i = 0; i < 100 && d.Window("ProgressWindow").exists(); ++i) ASSERT_EQ(d.Advance(1), "");
  ASSERT_EQ(d.Settle(), "");
  // Installs an empty table again so the procedures installed here reach no later test.
  InstallProcedures({});
  EXPECT_EQ(response, kResponseCompleted);
  // The third guess is "Work", the category the second item was given, not the folder name.
  EXPECT_EQ(guesses, (std::vector<std::string>{"Best Guess:  Tools", "Best Guess:  Tools",
                                               "Best Guess:  Work"}));
  EXPECT_EQ(locations, (std::vector<std::string>{"http://lathe.example/", "http://drill.example/",
                                                 "http://saw.example/"}));
  std::vector<testing::BookmarkItem> stored;
  std::vector<std::string> categories;
  d.WithBaton([&] {
    stored = testing::StoredLocations();
    categories = testing::StoredCategories();
  });
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].category, "Tools");
  EXPECT_EQ(stored[1].category, "Work");
  // The item whose dialog was closed is filed under "New", as a blank category is.
  EXPECT_EQ(stored[2].category, "New");
  // "Tools" from the best guess and "New" from the close are added after the seeded categories.
  EXPECT_EQ(categories, (std::vector<std::string>{"Mail", "Work", "Tools", "New"}));
}

// As the user meets it: File > Import with "Ask for Each URL" from the
// frame; while the category form for imports is open over the dialog, a
// menu item of the frame still starts its procedure.
TEST(AskCategoryImportTest, TheFrameStaysUsableWhileTheFormIsOpen) {
  testing::TestEnvironment env;
  testing::RunLog log;
  const std::string path = env / "links.htm";
  testing::WriteInput(path, "<h3>Tools</h3><a href=\"http://lathe.example/\">Lathe</a>\n");
  ProcedureTable table;
  // Only the three procedures this path needs are installed: the import, the dialog and a stub for
  // the menu item.
  table[ProcedureId::kImportMain] = [] { ImportMain(ImportFile); };
  table.ask_category = AskCategory;
  table[ProcedureId::kWhatsNew] = testing::WindowStub(log, "WhatsNew");
  InstallProcedures(table);
  {
    HeadlessDriver d;
    d.StartMain("Main", [] {
      ResetGlobals();
      Main();
      // Main returns once the frame closes; the remaining threads are then closed so the driver
      // can settle.
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    ASSERT_EQ(d.Settle(), "");
    d.Window("Siteloft").Menu(kImportItem);
    ASSERT_EQ(d.Settle(), "");
    DriverWindow import = d.Window("Import");
    ASSERT_TRUE(import.exists());
    import.Type(kImportName, path);
    import.Choose(kImportMethod, 3);  // Ask for Each URL
    import.Click(kImportOk);
    ASSERT_EQ(d.Settle(), "");
    for (int i = 0; i < 20 && !d.Window("Category Assignment").exists(); ++i) {
      ASSERT_EQ(d.Advance(1), "");
    }
    DriverWindow ask = d.Window("Category Assignment");
    ASSERT_TRUE(ask.exists());
    EXPECT_EQ(ask.Shown(f::kBestGuess), "Best Guess:  Tools");
    ask.Click(f::kInsert);
    ASSERT_EQ(d.Settle(), "");
    ASSERT_TRUE(d.Window("UPDATECATEGORIESNOMDI$QUICKWINDOW").exists());
    // The menu is used while the form is open over the dialog; both windows must exist afterwards.
    d.Window("Siteloft").Menu(kWhatsNewItem);
    ASSERT_EQ(d.Settle(), "");
    EXPECT_TRUE(d.Window("WhatsNew").exists());
    EXPECT_TRUE(d.Window("UPDATECATEGORIESNOMDI$QUICKWINDOW").exists());
  }
  InstallProcedures({});
}

}  // namespace
}  // namespace sitlog
