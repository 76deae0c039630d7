// The category HTML form, reached through the HTML tab of the category
// form as a user reaches it, over real LGR files.

#include "app/forms/update_cat_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/settings.h"
#include "app/forms/category_form_fixture_for_test.h"
#include "drivers/driver_interface/op_codes.h"

namespace sitlog {
namespace {

namespace f = update_categories_field;
namespace h = update_cat_html_field;
namespace b = browse_categories_field;
namespace button = windows::button;

constexpr int kHtmlTabNumber = 2;

testing::SampleData TwoSnippets() {
  testing::SampleData d;
  d.categories = {{"Mail", ""}, {"News", "Newspapers."}};
  d.snippets = {{"News", "Before Category", "<hr>"},
                {"news", "After Category", "<br>"},
                {"Mail", "Replace Title", "Post"}};
  return d;
}

class UpdateCatHTMLTest : public testing::CategoryFormTest {
 protected:
  void StartOnNews() {
    Start(TwoSnippets());
    SelectCategory("N");
    form_ = OpenForm(b::kChange);
    ASSERT_TRUE(form_.exists());
    form_.SelectTab(f::kSheet, kHtmlTabNumber);
    Settle();
  }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const auto& row : form_.Cells(f::kHtmlList)) out.push_back(row.at(0));
    return out;
  }
  DriverWindow OpenSnippet(int button) {
    form_.Click(button);
    EXPECT_EQ(d_.Settle(), "");
    for (const char* caption : {"Adding HTML", "Changing HTML"}) {
      if (DriverWindow w = d_.Window(caption); w.exists()) return w;
    }
    return DriverWindow(nullptr, 0);
  }

  DriverWindow form_{nullptr, 0};
};

// The HTML tab lists the category's snippets whatever the case of their
// category; Insert opens the form on "Before Category" for the name being
// edited; a second snippet of a kind gives warning `kDuplicateKeyError` (24) and the focus goes
// to the first radio.
TEST_F(UpdateCatHTMLTest, InsertPrimesTheKindAndTheEditedName) {
  StartOnNews();
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"After Category", "Before Category"}));
  form_.Type(f::kName, "World");
  DriverWindow html = OpenSnippet(f::kHtmlInsert);
  ASSERT_TRUE(html.exists());
  EXPECT_EQ(html.Control(h::kType).selected, 2);  // "&Before Category"
  EXPECT_EQ(html.View().focus, h::kFirstRadio);
  html.Type(h::kHtml, "<p>World</p>");
  html.Click(h::kOk);
  Settle();
  EXPECT_FALSE(d_.Window("Adding HTML").exists());
  const std::string stored = Dump(CatHTML());
  EXPECT_NE(stored.find("HTM:CATEGORY = World\n  HTM:TYPEOFHTML = Before Category\n  memo = "
                        "<p>World</p>"),
            std::string::npos)
      << stored;

  // The tab change follows the edited name: the new snippet is listed.
  form_.SelectTab(f::kSheet, 1);
  form_.SelectTab(f::kSheet, kHtmlTabNumber);
  Settle();
  EXPECT_EQ(Kinds(), std::vector<std::string>{"Before Category"});
  html = OpenSnippet(f::kHtmlInsert);
  ASSERT_TRUE(html.exists());
  d_.AnswerMessage("Duplicate Key Error", button::Ok);
  html.Click(h::kOk);
  Settle();
  ASSERT_FALSE(d_.Log().empty());
  const std::string text = d_.Log().back().request.text;
  EXPECT_EQ(text.substr(text.size() - 19), "Category - Add HTML");
  EXPECT_TRUE(d_.Window("Adding HTML").exists());
  EXPECT_EQ(html.View().focus, h::kFirstRadio);
  html.Click(h::kCancel);
  Settle();
  EXPECT_EQ(Dump(CatHTML()), stored);
}

// A snippet added under an edited name is stored at once; when the old
// name has a snippet of that kind too, the rename at OK fails on the
// snippet key: warning `kUpdateOperationError` (15) naming CatHTML, then warning `kRetryChange`
// (16).
TEST_F(UpdateCatHTMLTest, ASnippetAddedUnderTheEditedNameBlocksTheRename) {
  StartOnNews();
  form_.Type(f::kName, "World");
  DriverWindow html = OpenSnippet(f::kHtmlInsert);  // "Before Category", as "News" has
  ASSERT_TRUE(html.exists());
  html.Click(h::kOk);
  Settle();
  const std::string before = Dump(Categories()) + Dump(CatHTML());
  d_.AnswerMessage("Update Operation Error", button::Ok);
  d_.AnswerMessage("Record Update Error", button::Cancel);
  form_.Click(f::kOk);
  Settle();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Update Operation Error", "Record Update Error"}));
  EXPECT_NE(d_.Log().front().request.text.find("CatHTML"), std::string::npos)
      << d_.Log().front().request.text;
  EXPECT_TRUE(d_.Window("Category Will Be Changed").exists());
  EXPECT_EQ(Dump(Categories()) + Dump(CatHTML()), before);
}

// Changing a snippet to a kind its category has fails on the unique key:
// warning `kUpdateOperationError` (15), then warning `kRetryChange` (16); the disk is unchanged
// after each answer.
TEST_F(UpdateCatHTMLTest, AChangeToAKindThatExistsIsRefused) {
  StartOnNews();
  form_.ClickRow(f::kHtmlList, 2);  // Before Category
  Settle();
  DriverWindow html = OpenSnippet(f::kHtmlChange);
  ASSERT_TRUE(html.exists());
  EXPECT_EQ(html.View().caption, "Changing HTML");
  EXPECT_EQ(html.Shown(h::kHtml), "<hr>");
  const std::string before = Dump(CatHTML());
  html.Choose(h::kType, 5);  // "After Category", which "news" has
  const struct {
    int answer;
    bool open_after;
  } answers[] = {{button::Cancel, true}, {button::No, false}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.answer);
    const std::size_t shown = d_.Log().size();
    d_.AnswerMessage("Update Operation Error", button::Ok);
    d_.AnswerMessage("Record Update Error", a.answer);
    html.Click(h::kOk);
    Settle();
    std::vector<std::string> boxes = Boxes();
    boxes.erase(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(shown));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Update Operation Error", "Record Update Error"}));
    EXPECT_EQ(d_.Window("Changing HTML").exists(), a.open_after);
    EXPECT_EQ(Dump(CatHTML()), before);
  }
}

// A delete asks first and opens no window; a failed delete offers to try
// again, and Yes succeeds.
TEST_F(UpdateCatHTMLTest, ADeleteGoesThroughTheConfirmationAndTheRetry) {
  StartOnNews();
  form_.ClickRow(f::kHtmlList, 1);  // After Category
  Settle();
  interposer_->FailNth(di::OpDelete, static_cast<const records::FileDecl*>(&CatHTML()), 1, 5);
  d_.AnswerMessage("Confirm Delete", button::Ok);
  d_.AnswerMessage("Delete Operation Error", button::Ok);
  d_.AnswerMessage("Record Update Error", button::Yes);
  form_.Click(f::kHtmlDelete);
  Settle();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Confirm Delete", "Delete Operation Error",
                                               "Record Update Error"}));
  EXPECT_EQ(Kinds(), std::vector<std::string>{"Before Category"});
  EXPECT_EQ(Dump(CatHTML()).find("After Category"), std::string::npos);
  EXPECT_FALSE(d_.Window("Changing HTML").exists());
}

// The form keeps its place under its own name.
TEST_F(UpdateCatHTMLTest, ClosingSavesTheWindowPosition) {
  StartOnNews();
  DriverWindow html = OpenSnippet(f::kHtmlInsert);
  html.Move(40, 30);
  html.Click(h::kCancel);
  Settle();
  d_.WithBaton([] { EXPECT_NE(settings::Read("UpdateCatHTML", "XPosit", ""), ""); });
}

}  // namespace
}  // namespace sitlog
