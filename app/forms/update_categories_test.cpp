// The category form, called from the category browse as a user calls it,
// over real LGR files.

#include "app/forms/update_categories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/settings.h"
#include "app/forms/category_form_fixture_for_test.h"
#include "app/frame/main_frame.h"
#include "drivers/driver_interface/op_codes.h"

namespace sitlog {
namespace {

namespace f = update_categories_field;
namespace b = browse_categories_field;
namespace button = windows::button;
class UpdateCategoriesTest : public testing::CategoryFormTest {};

testing::SampleData NewsAndMail() {
  testing::SampleData d;
  d.categories = {{"Mail", "Mail services."}, {"News", "Newspapers."}, {"Zürich", "A city."}};
  d.locations = {
      {"https://a.example/", "Agency", "News", 0, "", ""},
      {"https://b.example/", "Bulletin", "news", 0, "", ""},
      {"https://c.example/", "Courier", "NEWS", 0, "", ""},
  };
  d.snippets = {{"News", "Before Category", "<hr>"}, {"news", "After Category", "<br>"}};
  return d;
}

// Request 1: the new category is stored before the window closes; a name
// that exists in any case mix gives warning `kDuplicateKeyError` (24) and keeps the form open on
// the name; Cancel answers 2.
TEST_F(UpdateCategoriesTest, ANewCategoryIsAddedOnceWhateverItsCase) {
  Start(NewsAndMail());
  DriverWindow form = OpenForm(b::kInsert);
  ASSERT_TRUE(form.exists());
  EXPECT_EQ(form.Shown(f::kName), "");
  form.Type(f::kName, "Weather");
  form.Type(f::kDescription, "Rain and sun.");
  form.Click(f::kOk);
  Settle();
  EXPECT_FALSE(d_.Window("Category Will Be Added").exists());
  EXPECT_NE(Dump(Categories()).find("Rain and sun."), std::string::npos);
  EXPECT_EQ(browse_.Cells(b::kList)
                .at(static_cast<std::size_t>(browse_.Control(b::kList).selected - 1))
                .at(0),
            "Weather");

  const std::string before = Dump(Categories());
  for (const char* name : {"NEWS", "ZÜRICH"}) {
    SCOPED_TRACE(name);
    form = OpenForm(b::kInsert);
    ASSERT_TRUE(form.exists());
    d_.AnswerMessage("Duplicate Key Error", button::Ok);
    form.Type(f::kName, name);
    form.Click(f::kOk);
    Settle();
    ASSERT_FALSE(d_.Log().empty());
    EXPECT_EQ(d_.Log().back().request.caption, "Duplicate Key Error");
    const std::string text = d_.Log().back().request.text;
    EXPECT_EQ(text.substr(text.size() - 12), "key:Category");
    EXPECT_TRUE(d_.Window("Category Will Be Added").exists());
    EXPECT_EQ(form.View().focus, f::kName);
    form.Click(f::kCancel);
    Settle();
    EXPECT_FALSE(d_.Window("Category Will Be Added").exists());
  }
  EXPECT_EQ(Dump(Categories()), before);
}

// A blank name is refused for an insert and for a rename; nothing is
// written and the form stays open on the name.
TEST_F(UpdateCategoriesTest, ABlankNameIsRefused) {
  Start(NewsAndMail());
  const std::string before = Dump(Categories());
  SelectCategory("N");
  const struct {
    int button;
    const char* caption;
  } cases[] = {{b::kInsert, "Category Will Be Added"}, {b::kChange, "Category Will Be Changed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    DriverWindow form = OpenForm(c.button);
    ASSERT_TRUE(form.exists());
    EXPECT_EQ(form.View().caption, c.caption);
    d_.AnswerMessage("Information Required", button::Ok);
    form.Type(f::kName, "");
    form.Click(f::kOk);
    Settle();
    ASSERT_FALSE(d_.Log().empty());
    EXPECT_EQ(d_.Log().back().request.text, "You must enter a category name.");
    EXPECT_TRUE(d_.Window(c.caption).exists());
    EXPECT_EQ(form.View().focus, f::kName);
    form.Click(f::kCancel);
    Settle();
  }
  EXPECT_EQ(Dump(Categories()), before);
}

// An ADD that fails with 40 while no other record has the name (another
// thread removed it in between) is not passed over in silence.
TEST_F(UpdateCategoriesTest, ADuplicateErrorWithoutADuplicateShowsWarning14) {
  Start(NewsAndMail());
  DriverWindow form = OpenForm(b::kInsert);
  form.Type(f::kName, "Weather");
  interposer_->FailNth(di::OpAdd, static_cast<const records::FileDecl*>(&Categories()), 1,
                       di::ErrCreatesDuplicateKey);
  d_.AnswerMessage("Record Insert Error", button::Ok);
  form.Click(f::kOk);
  Settle();
  ASSERT_EQ(Boxes(), std::vector<std::string>{"Record Insert Error"});
  EXPECT_NE(d_.Log().back().request.text.find("Creates Duplicate Key"), std::string::npos);
  EXPECT_TRUE(d_.Window("Category Will Be Added").exists());
  EXPECT_EQ(form.View().focus, f::kName);
  form.Click(f::kOk);  // the second ADD works
  Settle();
  EXPECT_FALSE(d_.Window("Category Will Be Added").exists());
  EXPECT_NE(Dump(Categories()).find("Weather"), std::string::npos);
}

// Request 3 opens no window: Cancel at the confirmation deletes nothing.
TEST_F(UpdateCategoriesTest, ADeleteCancelledAtTheConfirmationDeletesNothing) {
  Start(NewsAndMail());
  SelectCategory("N");
  const std::string before = Dump(Categories()) + Dump(SITLOG()) + Dump(CatHTML());
  d_.AnswerMessage("Confirm Delete", button::Cancel);
  browse_.Click(b::kDelete);
  Settle();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Confirm Delete"});
  EXPECT_EQ(Dump(Categories()) + Dump(SITLOG()) + Dump(CatHTML()), before);
  EXPECT_EQ(BrowseColumn(), (std::vector<std::string>{"Mail", "News", "Zürich"}));
  for (const auto& w : d_.Windows()) EXPECT_EQ(w.caption.find("Category Will"), std::string::npos);
}

// The location form reads the moved location's category into CAT: and
// leaves the category file there. The form keeps the name and description
// being edited, and OK writes only the category it was opened for.
TEST_F(UpdateCategoriesTest, TheEditStateSurvivesTheLocationForm) {
  Start(NewsAndMail());
  const std::string before = Dump(Categories());
  const std::string mail = before.substr(0, before.find("CAT:CATEGORY = News"));
  SelectCategory("N");
  DriverWindow form = OpenForm(b::kChange);
  ASSERT_TRUE(form.exists());
  form.Type(f::kDescription, "edited");
  form.SelectTab(f::kSheet, 3);
  Settle();
  EXPECT_EQ(form.Cells(f::kLocationList).size(), 3u);
  form.ClickRow(f::kLocationList, 2);  // Bulletin
  Settle();
  form.Type(f::kName, "World");  // then Change at once: the lists still show "News"
  locations_.edit = [] {
    URL().Category = "Mail";
    CAT().Category = "Mail";
    records::FileGetByKey(CAT_K_Category());
    ASSERT_EQ(di::ErrorCode(), 0);
  };
  form.Click(f::kLocationChange);
  Settle();
  ASSERT_EQ(locations_.calls.size(), 1u);
  EXPECT_EQ(locations_.calls[0].description, "Bulletin");
  EXPECT_EQ(form.Shown(f::kName), "World");
  form.SelectTab(f::kSheet, 1);
  Settle();
  EXPECT_EQ(form.Shown(f::kDescription), "edited");
  form.Click(f::kOk);
  Settle();
  EXPECT_FALSE(d_.Window("Category Will Be Changed").exists());
  const std::string after = Dump(Categories());
  EXPECT_NE(after.find("CAT:CATEGORY = World\n  CAT:FLAG = 0x00\n  memo = edited"),
            std::string::npos)
      << after;
  EXPECT_EQ(after.find("News"), std::string::npos);
  EXPECT_EQ(after.substr(0, mail.size()), mail);  // the Mail record byte for byte
  // The name went to the remaining children; the moved location stays.
  const std::string locations = Dump(SITLOG());
  EXPECT_NE(locations.find("Agency\n  URL:CATEGORY = World"), std::string::npos) << locations;
  EXPECT_NE(locations.find("Courier\n  URL:CATEGORY = World"), std::string::npos) << locations;
  EXPECT_NE(locations.find("Bulletin\n  URL:CATEGORY = Mail"), std::string::npos) << locations;
}

// Request 2, one change after another on the same category: a rename of
// capitals only and a rename carry the name to its two snippets and three
// locations; an unchanged name writes the category alone.
TEST_F(UpdateCategoriesTest, AChangeWritesTheCategoryAndCarriesARename) {
  Start(NewsAndMail());
  const struct {
    const char* letter;  // selects the category in the browse
    const char* name;
    bool carried;
  } cases[] = {{"N", "NEWS", true}, {"N", "World", true}, {"W", "World", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SelectCategory(c.letter);
    DriverWindow form = OpenForm(b::kChange);
    ASSERT_TRUE(form.exists());
    form.Type(f::kName, c.name);
    interposer_->Reset();
    form.Click(f::kOk);
    Settle();
    EXPECT_FALSE(d_.Window("Category Will Be Changed").exists());
    EXPECT_EQ(interposer_->Count(di::OpPut, &Categories()), 1);
    const int child_puts =
        interposer_->Count(di::OpPut, &SITLOG()) + interposer_->Count(di::OpPut, &CatHTML());
    EXPECT_EQ(child_puts, c.carried ? 5 : 0);
    const std::string children = Dump(SITLOG()) + Dump(CatHTML());
    int named = 0;
    const std::string line = std::string("CATEGORY = ") + c.name + "\n";
    for (std::size_t at = children.find(line); at != std::string::npos;
         at = children.find(line, at + 1)) {
      ++named;
    }
    EXPECT_EQ(named, 5) << children;
  }
}

// A rename onto another category fails on the unique key: warning `kUpdateOperationError` (15),
// then warning `kRetryChange` (16), where Yes meets the same failure, Cancel keeps the form
// and No closes it with answer 2; the disk never changes.
TEST_F(UpdateCategoriesTest, ARenameOntoAnotherCategoryIsRefused) {
  Start(NewsAndMail());
  SelectCategory("N");
  DriverWindow form = OpenForm(b::kChange);
  ASSERT_TRUE(form.exists());
  form.Type(f::kName, "mail");
  const std::string before = Dump(Categories()) + Dump(SITLOG()) + Dump(CatHTML());
  const struct {
    int answer;
    std::size_t boxes;  // 15 and 16 each time, twice for Yes
    bool open_after;
  } answers[] = {{button::Yes, 4, true}, {button::Cancel, 2, true}, {button::No, 2, false}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.answer);
    const std::size_t shown = d_.Log().size();
    d_.AnswerMessage("Update Operation Error", button::Ok);
    d_.AnswerMessage("Record Update Error", a.answer);
    if (a.answer == button::Yes) {
      d_.AnswerMessage("Update Operation Error", button::Ok);
      d_.AnswerMessage("Record Update Error", button::Cancel);
    }
    form.Click(f::kOk);
    Settle();
    std::vector<std::string> boxes = Boxes();
    boxes.erase(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(shown));
    ASSERT_EQ(boxes.size(), a.boxes);
    EXPECT_EQ(boxes[0], "Update Operation Error");
    EXPECT_EQ(boxes[1], "Record Update Error");
    EXPECT_EQ(d_.Window("Category Will Be Changed").exists(), a.open_after);
    EXPECT_EQ(Dump(Categories()) + Dump(SITLOG()) + Dump(CatHTML()), before);
  }
}

// Request 3: OK deletes the category with its snippets and locations; a
// DELETE that fails gives the integrity warning, then warning `kRetryDelete` (18), where
// Yes tries again.
TEST_F(UpdateCategoriesTest, ADeleteTakesTheChildrenAndCanBeRetried) {
  Start(NewsAndMail());
  SelectCategory("N");
  interposer_->FailNth(di::OpDelete, static_cast<const records::FileDecl*>(&Categories()), 1, 5);
  d_.AnswerMessage("Confirm Delete", button::Ok);
  d_.AnswerMessage("Delete Operation Error", button::Ok);
  d_.AnswerMessage("Record Update Error", button::Yes);
  browse_.Click(b::kDelete);
  Settle();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Confirm Delete", "Delete Operation Error",
                                               "Record Update Error"}));
  EXPECT_EQ(BrowseColumn(), (std::vector<std::string>{"Mail", "Zürich"}));
  const std::string left = Dump(Categories()) + Dump(SITLOG()) + Dump(CatHTML());
  EXPECT_EQ(left.find("News"), std::string::npos) << left;
  EXPECT_EQ(left.find("news"), std::string::npos) << left;
  EXPECT_EQ(left.find("NEWS"), std::string::npos) << left;
}

// A change another thread makes to the category while the form is open
// is not overwritten: OK fails with warning `kUpdateOperationError` (15), then asks warning
// `kRetryChange` (16).
TEST_F(UpdateCategoriesTest, AChangeMadeElsewhereDuringAChildCallIsNotOverwritten) {
  Start(NewsAndMail());
  SelectCategory("N");
  DriverWindow form = OpenForm(b::kChange);
  ASSERT_TRUE(form.exists());
  form.SelectTab(f::kSheet, 3);
  Settle();
  locations_.cancel = true;
  locations_.edit = {};
  // Another browse's form changes "News" meanwhile.
  d_.WithBaton([] {
    records::FileOpen(Categories(), kDataFileOpenMode);
    CAT().Category = "News";
    records::FileGetByKey(CAT_K_Category());
    SetMemoText(Categories(), "Changed elsewhere.");
    records::FilePut(Categories());
    records::FileClose(Categories());
  });
  form.ClickRow(f::kLocationList, 1);
  form.Click(f::kLocationChange);
  Settle();
  const std::string before = Dump(Categories());
  d_.AnswerMessage("Update Operation Error", button::Ok);
  d_.AnswerMessage("Record Update Error", button::No);
  form.Click(f::kOk);
  Settle();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Update Operation Error", "Record Update Error"}));
  EXPECT_EQ(d_.Log().front().request.text, "This record was changed by another station.");
  EXPECT_FALSE(d_.Window("Category Will Be Changed").exists());
  EXPECT_EQ(Dump(Categories()), before);
}

// A read past a list's last row leaves a typed name alone; the lists take
// the name at the next redisplay.
TEST_F(UpdateCategoriesTest, ScrollingPastTheLastRowKeepsTheTypedName) {
  Start(NewsAndMail());
  SelectCategory("N");
  DriverWindow form = OpenForm(b::kChange);
  form.SelectTab(f::kSheet, 3);
  Settle();
  form.ClickRow(f::kLocationList, 3);  // the range's last row
  Settle();
  form.Type(f::kName, "World");
  form.Key(f::kLocationList, windows::key::Down);
  Settle();
  EXPECT_EQ(form.Shown(f::kName), "World");
  EXPECT_TRUE(form.Cells(f::kLocationList).empty());  // no locations filed under "World"
}

// One run from the frame: a new category, a location added in its list,
// both windows closed; both records are on disk and a second browse lists
// the category.
TEST_F(UpdateCategoriesTest, OneRunFromTheFrame) {
  Start({});
  DriverWindow form = OpenForm(b::kInsert);
  ASSERT_TRUE(form.exists());
  form.Type(f::kName, "News");
  form.Click(f::kOk);
  Settle();
  EXPECT_EQ(BrowseColumn(), std::vector<std::string>{"News"});
  browse_.Click(b::kLocations);
  Settle();
  DriverWindow locations = d_.Window("Browse Location by Category");
  ASSERT_TRUE(locations.exists());
  locations_.edit = [] {
    URL().Location = "https://apnews.com/";
    URL().Description = "Associated Press";
  };
  locations.Click(browse_url_by_category_field::kInsert);
  Settle();
  ASSERT_EQ(locations_.calls.size(), 1u);
  EXPECT_EQ(locations_.calls[0].category, "News");
  locations.Click(browse_url_by_category_field::kClose);
  Settle();
  browse_.Click(b::kClose);
  Settle();
  EXPECT_FALSE(d_.Window("Browse Categories").exists());
  EXPECT_NE(Dump(Categories()).find("CAT:CATEGORY = News"), std::string::npos);
  EXPECT_NE(Dump(SITLOG()).find("URL:CATEGORY = News"), std::string::npos);
  d_.Window("Siteloft").Menu(kBrowseCategoriesItem);
  Settle();
  browse_ = d_.Window("Browse Categories");
  EXPECT_EQ(BrowseColumn(), std::vector<std::string>{"News"});
}

// Each form keeps its place under its own name.
TEST_F(UpdateCategoriesTest, ClosingSavesTheWindowPosition) {
  Start(NewsAndMail());
  SelectCategory("N");
  DriverWindow form = OpenForm(b::kChange);
  form.Move(30, 20);
  form.Click(f::kCancel);
  Settle();
  d_.WithBaton([] { EXPECT_NE(settings::Read("UpdateCategories", "XPosit", ""), ""); });
}

}  // namespace
}  // namespace sitlog
