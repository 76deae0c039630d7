// The model on its own, without procedure threads: properties, the value
// rule and raw input, driven through the queue on the test's own thread.

#include "platform/windows/window_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/backend.h"
#include "platform/windows/picture_size.h"
#include "platform/windows/window_model_fixture_for_test.h"
#include "platform/windows/window_system.h"

namespace windows {
namespace {

using testing::FormDecl;
using testing::kFormat;

class WindowModelTest : public ::testing::Test {
 protected:
  WindowModelTest() : w(FormDecl()) {
    rows.rows = {{"Alpha", "1"}, {"Beta", "22"}, {"Gamma", "333"}};
    drops.rows = {{"News"}, {"Tools"}};
    w.SetUse(4, Use::Text(name));
    w.SetUse(5, Use::Number(&rating));
    w.SetFrom(7, &rows);
    w.SetUse(8, Use::Text(category));
    w.SetFrom(8, &drops);
    w.SetUse(9, Use::Text(kind));
    w.SetUse(12, Use::Number(&ratings));
    w.Open();
    EXPECT_EQ(w.Accept(), event::OpenWindow);
  }

  void Send(RawInput in) { Deliver(w.id(), std::move(in)); }
  // The user drags a column's edge (1-based column); the window takes it.
  void ResizeColumn(int field, int column, int width) {
    RawInput resize = In(RawInput::Kind::kColumnWidth, field);
    resize.row = column;
    resize.value = width;
    Send(resize);
    EXPECT_EQ(w.Accept(), 0);
  }
  static RawInput In(RawInput::Kind kind, int field = 0) {
    RawInput in;
    in.kind = kind;
    in.field = field;
    return in;
  }

  runtime::Text<10> name{"Ann"};
  std::int32_t rating = 7;
  runtime::Text<20> category{"Tools"};
  runtime::Text<20> kind{"Simple"};
  std::uint8_t ratings = 1;
  TableSource rows;
  TableSource drops;
  WindowModel w;
};

TEST_F(WindowModelTest, ControlsShowTheirVariables) {
  EXPECT_EQ(w.GetText(4, Prop::kScreenText), "Ann");
  EXPECT_EQ(w.GetText(5, Prop::kScreenText), " 7");
  EXPECT_EQ(w.Choice(8), 2);
  EXPECT_EQ(w.Choice(9), 2);
  EXPECT_EQ(w.Get(12, Prop::kChecked), 1);
  EXPECT_EQ(w.control(7)->rows[1], (std::vector<std::string>{"Beta", " 22"}));
}

TEST_F(WindowModelTest, TypedValueReachesTheVariableOnlyWhenAccepted) {
  RawInput t = In(RawInput::Kind::kType, 4);
  t.text = "Bob";
  Send(t);
  name = "Carl";             // a handler changes the variable meanwhile
  EXPECT_EQ(w.Accept(), 0);  // nothing else queued
  // The user's unaccepted text is not overwritten by the redisplay.
  EXPECT_EQ(w.GetText(4, Prop::kScreenText), "Bob");
  EXPECT_EQ(name.clip(), "Carl");
  Send(In(RawInput::Kind::kAccept, 4));
  EXPECT_EQ(w.Accept(), event::Accepted);
  EXPECT_EQ(w.Field(), 4);
  EXPECT_EQ(name.clip(), "Bob");
}

TEST_F(WindowModelTest, PictureRefusalGivesRejectedAndKeepsTheVariable) {
  struct Case {
    int field;
    const char* typed;
  };
  for (Case c : {Case{5, "abc"}, Case{5, "123"}, Case{4, "eleven char"}}) {
    RawInput t = In(RawInput::Kind::kType, c.field);
    t.text = c.typed;
    Send(t);
    Send(In(RawInput::Kind::kAccept, c.field));
    EXPECT_EQ(w.Accept(), event::Rejected) << c.typed;
    EXPECT_EQ(w.GetText(c.field, Prop::kScreenText), c.typed);
    w.Display(c.field);
  }
  EXPECT_EQ(rating, 7);
  EXPECT_EQ(name.clip(), "Ann");
}

TEST_F(WindowModelTest, VariablesChangedByHandlersAreShownAfterTheEvent) {
  Send(In(RawInput::Kind::kCloseBox));
  EXPECT_EQ(w.Accept(), event::CloseWindow);
  rating = 9;
  category = "Nowhere";  // no row: shown with no row selected
  w.Cycle();
  EXPECT_EQ(w.Accept(), 0);
  EXPECT_EQ(w.GetText(5, Prop::kScreenText), " 9");
  EXPECT_EQ(w.Choice(8), 0);
  EXPECT_EQ(category.clip(), "Nowhere");
  EXPECT_TRUE(w.is_open());
}

TEST_F(WindowModelTest, ChoicesOfDropsOptionsAndChecks) {
  RawInput c = In(RawInput::Kind::kChoose, 8);
  c.row = 1;
  Send(c);
  EXPECT_EQ(w.Accept(), event::Accepted);
  EXPECT_EQ(category.clip(), "News");
  c.field = 9;
  Send(c);
  EXPECT_EQ(w.Accept(), event::Accepted);
  EXPECT_EQ(kind.clip(), "Table");  // the radio's text without "&"
  Send(In(RawInput::Kind::kClick, 12));
  EXPECT_EQ(w.Accept(), event::Accepted);
  EXPECT_EQ(ratings, 0);
}

TEST_F(WindowModelTest, SpinBoxRangeAndArrows) {
  EXPECT_EQ(w.Get(5, Prop::kRangeLow), 0);
  EXPECT_EQ(w.Get(5, Prop::kRangeHigh), 99);
  w.Set(5, Prop::kRangeLow, 1);
  w.Set(5, Prop::kRangeHigh, 8);
  RawInput s = In(RawInput::Kind::kSpin, 5);
  s.value = 1;
  Send(s);
  Send(s);
  EXPECT_EQ(w.Accept(), event::NewSelection);
  EXPECT_EQ(w.Accept(), event::NewSelection);
  EXPECT_EQ(rating, 8);  // stops at the top of the range
  RawInput t = In(RawInput::Kind::kType, 5);
  t.text = "12";
  Send(t);
  Send(In(RawInput::Kind::kAccept, 5));
  EXPECT_EQ(w.Accept(), event::Rejected);
  EXPECT_EQ(rating, 8);
}

TEST_F(WindowModelTest, RowsShownFollowTheListsHeight) {
  // 72 units: border and header leave 60, six rows of ten.
  EXPECT_EQ(w.Get(7, Prop::kItems), 6);
  w.Set(7, Prop::kHeight, 107);
  EXPECT_EQ(w.Get(7, Prop::kItems), 9);
  w.Set(7, Prop::kHeight, 5);
  EXPECT_EQ(w.Get(7, Prop::kItems), 1);
}

TEST_F(WindowModelTest, StaleClickIsDropped) {
  w.Select(6);  // the list's tab
  const std::uint64_t before = w.control(7)->rows_version;
  rows.rows.erase(rows.rows.begin());
  w.Display(7);
  ASSERT_NE(w.control(7)->rows_version, before);
  RawInput click = In(RawInput::Kind::kListClick, 7);
  click.row = 2;
  click.rows_version = before;
  Send(click);
  click.rows_version = w.control(7)->rows_version;
  click.row = 1;
  Send(click);
  EXPECT_EQ(w.Accept(), event::NewSelection);
  EXPECT_EQ(w.Choice(7), 1);
  EXPECT_EQ(KeyCode(), key::LeftButton);
  EXPECT_EQ(w.Accept(), 0);
}

// KEYCODE() and KEYCHAR() come from the input that made the event; a POST
// changes neither.
TEST_F(WindowModelTest, PostLeavesKeyCodeAsTheInputSetIt) {
  w.Select(6);  // the list's tab
  RawInput key = In(RawInput::Kind::kKey, 7);
  key.keycode = 'G';
  key.character = "g";
  w.SetAlertKey(7, 200, 'G');
  Send(key);
  EXPECT_EQ(w.Accept(), event::AlertKey);
  EXPECT_EQ(KeyChar(), "g");
  PostToWindow(w.id(), event::Accepted, 13);
  EXPECT_EQ(w.Accept(), event::Accepted);
  EXPECT_EQ(w.Field(), 13);
  EXPECT_EQ(KeyCode(), 'G');
  EXPECT_EQ(KeyChar(), "g");
}

// A control's alert keys act as they stand after each change: a slot given
// another key, a slot cleared, and a key held by two slots until both let
// it go.
TEST_F(WindowModelTest, AlertKeysFollowEachChangeOfTheirSlots) {
  w.Select(6);  // the list's tab
  const auto takes = [&](int code) {
    RawInput in = In(RawInput::Kind::kKey, 7);
    in.keycode = code;
    Send(in);
    return w.Accept() == event::AlertKey && KeyCode() == code;
  };
  struct Step {
    int slot;
    int code;
    bool insert;
    bool del;
  };
  for (const Step& s : {Step{255, key::Insert, true, false}, Step{255, key::Delete, false, true},
                        Step{254, key::Delete, false, true}, Step{255, 0, false, true},
                        Step{253, key::Insert, true, true}, Step{254, 0, true, false}}) {
    w.SetAlertKey(7, s.slot, s.code);
    EXPECT_EQ(takes(key::Insert), s.insert) << s.slot << " " << s.code;
    EXPECT_EQ(takes(key::Delete), s.del) << s.slot << " " << s.code;
  }
}

// Enter presses the window's default button from a list, a check box or
// no control; an entry is accepted before it; a focused button presses
// itself; a default button disabled or hidden is not pressed.
TEST_F(WindowModelTest, EnterPressesTheDefaultButton) {
  w.Set(13, Prop::kDefault, 1);
  const auto enter = [&](RawInput::Kind input, int field) {
    RawInput in = In(input, field);
    in.keycode = key::Enter;
    in.presses_default = true;
    Send(in);
  };
  struct Case {
    const char* what;
    int tab;  // the tab to show first (0: none)
    RawInput::Kind input;
    int field;
    std::vector<int> accepted;  // the fields accepted, in order
  };
  const Case cases[] = {
      {"on the list", 6, RawInput::Kind::kKey, 7, {13}},
      {"on a check box", 0, RawInput::Kind::kKey, 12, {13}},
      {"on no control", 0, RawInput::Kind::kKey, 0, {13}},
      {"in an entry", 2, RawInput::Kind::kAccept, 4, {4, 13}},
      {"the entry's own key", 2, RawInput::Kind::kKey, 4, {}},
      {"on the button", 0, RawInput::Kind::kKey, 13, {13}},
  };
  for (const Case& c : cases) {
    if (c.tab != 0) w.Select(c.tab);
    enter(c.input, c.field);
    std::vector<int> accepted;
    while (w.Accept() == event::Accepted) accepted.push_back(w.Field());
    EXPECT_EQ(accepted, c.accepted) << c.what;
  }
  w.Select(6);
  for (Prop gone : {Prop::kDisable, Prop::kHide}) {
    w.Set(13, gone, 1);
    enter(RawInput::Kind::kKey, 7);
    EXPECT_EQ(w.Accept(), 0) << "a default button disabled or hidden";
    w.Set(13, gone, 0);
  }
}

// The focus the user moved before the program's last move of it reached the
// backend is not applied after that move; a later one is.
TEST_F(WindowModelTest, AFocusMovedBeforeTheProgramsLastMoveComesTooLate) {
  w.Select(12);  // the program's second focus: the window opened with the first
  RawInput focus = In(RawInput::Kind::kFocus, 13);
  focus.focus_version = 1;
  Send(focus);
  EXPECT_EQ(w.Accept(), 0);
  focus.focus_version = 2;
  Send(focus);
  EXPECT_EQ(w.Accept(), event::Selected);
  EXPECT_EQ(w.Field(), 13);
  focus.field = 12;
  focus.focus_version = 0;  // a backend that does not tell
  Send(focus);
  EXPECT_EQ(w.Accept(), event::Selected);
  EXPECT_EQ(w.Field(), 12);
}

// A source that tells when its rows changed is formatted only then: the
// redisplays that follow a scroll cost no formatting.
TEST_F(WindowModelTest, RowsOfAnUnchangedSourceAreNotFormattedAgain) {
  struct Versioned : TableSource {
    std::string Cell(std::size_t row, std::size_t column) const override {
      ++cells;
      return TableSource::Cell(row, column);
    }
    std::uint64_t Version() const override { return version; }
    mutable int cells = 0;
    std::uint64_t version = 1;
  } source;
  source.rows = {{"Alpha", "1"}, {"Beta", "22"}};
  w.SetFrom(7, &source);
  w.Display(7);
  source.cells = 0;
  w.Display(7);
  w.Display(0);
  EXPECT_EQ(source.cells, 0);
  source.rows[0][0] = "Aleph";
  ++source.version;
  w.Display(7);
  EXPECT_EQ(source.cells, 4);
  EXPECT_EQ(w.control(7)->rows[0], (std::vector<std::string>{"Aleph", "  1"}));
  w.SetText(7, Prop::kFormat, "90L|M~Name~@s20@20R~No~@N3@");  // a new format shows again
  EXPECT_GT(source.cells, 4);
  EXPECT_EQ(w.control(7)->rows[1], (std::vector<std::string>{"Beta", " 22"}));
}

TEST_F(WindowModelTest, FormatThatDoesNotParseLeavesTheCurrentOne) {
  w.SetText(7, Prop::kFormat, "garbage((");
  EXPECT_EQ(w.GetText(7, Prop::kFormat), kFormat);
  w.SetText(7, Prop::kFormat, "90L|M~Name~@s20@20R~No~@N3@");
  EXPECT_EQ(w.GetText(7, Prop::kFormat), "90L|M~Name~@s20@20R~No~@N3@");
  ResizeColumn(7, 2, 35);
  EXPECT_EQ(w.GetText(7, Prop::kFormat), "90L|M~Name~@s20@35R~No~@N3@");
}

// A control keeps its declared texts as its own; a declared format that
// does not parse reads as it was declared, one that parses as written.
TEST(WindowModelDeclTest, DeclaredTextsAndFormatsReadAsDeclared) {
  WindowDecl d = FormDecl();
  d.controls.push_back({.field = 14,
                        .kind = ControlKind::kList,
                        .format = "garbage((",
                        .msg = "A message longer than a short text",
                        .tip = "A tip, also long"});
  const WindowModel m(d);
  EXPECT_EQ(m.GetText(14, Prop::kFormat), "garbage((");
  EXPECT_EQ(m.GetText(14, Prop::kMsg), "A message longer than a short text");
  EXPECT_EQ(m.GetText(14, Prop::kTip), "A tip, also long");
  EXPECT_EQ(m.GetText(7, Prop::kFormat), kFormat);
  EXPECT_EQ(m.GetText(8, Prop::kFormat), "80L@s20@");
  EXPECT_EQ(m.GetText(13, Prop::kText), "&OK");
  EXPECT_EQ(m.GetText(4, Prop::kPicture), "@S10");  // the picture as its token writes it
}

// Windows declared with the same format share its parsed form: a column
// resized in one list changes neither another list showing that format nor
// a window declared after the change.
TEST_F(WindowModelTest, AResizedColumnChangesOnlyItsOwnList) {
  const WindowModel other(FormDecl());
  ResizeColumn(7, 1, 95);
  EXPECT_EQ(w.GetText(7, Prop::kFormat), "95L|M~Name~@s20@20R~No~@N3@");
  EXPECT_EQ(other.GetText(7, Prop::kFormat), kFormat);
  const WindowModel later(FormDecl());
  EXPECT_EQ(later.GetText(7, Prop::kFormat), kFormat);
  EXPECT_EQ(later.control(7)->format->columns()[0].width, 80);
  // A format set as text is shared the same way.
  WindowModel set(FormDecl());
  set.SetText(7, Prop::kFormat, "95L|M~Name~@s20@20R~No~@N3@");
  EXPECT_EQ(set.control(7)->format->columns()[0].width, 95);
  EXPECT_EQ(w.GetText(7, Prop::kFormat), "95L|M~Name~@s20@20R~No~@N3@");
  EXPECT_EQ(other.GetText(7, Prop::kFormat), kFormat);
}

// A declaration kept as a static table is read where it is; the window
// shows the same as one made over a copy.
TEST(WindowModelDeclTest, AWindowOverAKeptDeclarationReadsItWhereItIs) {
  static const WindowDecl kept = FormDecl();
  const WindowModel over(&kept);
  const WindowModel copied(kept);
  EXPECT_EQ(&over.decl(), &kept);
  EXPECT_NE(&copied.decl(), &kept);
  for (int field = 1; field <= 13; ++field) {
    for (Prop prop : {Prop::kText, Prop::kFormat, Prop::kPicture, Prop::kHide, Prop::kWidth}) {
      EXPECT_EQ(over.GetText(field, prop), copied.GetText(field, prop)) << field;
    }
  }
  EXPECT_EQ(over.GetText(0, Prop::kText), "Form");
  EXPECT_EQ(over.Get(0, Prop::kWidth), 200);
}

TEST_F(WindowModelTest, WindowSizeBelowItsMinimumIsRaised) {
  w.Set(0, Prop::kWidth, 0);
  w.Set(0, Prop::kHeight, -5);
  EXPECT_EQ(w.Get(0, Prop::kWidth), 100);
  EXPECT_EQ(w.Get(0, Prop::kHeight), kSmallestWindowSide);
}

TEST_F(WindowModelTest, RestoredGeometryOfAMaximizedWindow) {
  w.Set(0, Prop::kXPos, 10);
  w.Set(0, Prop::kYPos, 20);
  w.Set(0, Prop::kWidth, 300);
  RawInput max = In(RawInput::Kind::kGeometry);
  max.geometry = Geometry{0, 0, 640, 400};
  max.state = WindowState::kMaximized;
  Send(max);
  EXPECT_EQ(w.Accept(), event::Sized);
  EXPECT_EQ(w.Get(0, Prop::kMaximize), 1);
  EXPECT_EQ(w.Get(0, Prop::kWidth), 640);
  EXPECT_EQ(w.RestoredGeometry(), (Geometry{10, 20, 300, 120}));
  // Un-maximizing shows the restored geometry at once.
  w.Set(0, Prop::kMaximize, 0);
  EXPECT_EQ(w.Get(0, Prop::kXPos), 10);
  EXPECT_EQ(w.Get(0, Prop::kWidth), 300);
}

// A window declared without a position takes the place the backend gives
// it, until the program places it: a backend's place that arrives later
// answers a view that is gone.
TEST_F(WindowModelTest, ABackendsPlaceCountsOnlyUntilTheProgramPlacesTheWindow) {
  EXPECT_FALSE(w.placed());
  RawInput centred = In(RawInput::Kind::kGeometry);
  centred.geometry = Geometry{30, 40, 210, 120};
  centred.placing = true;
  Send(centred);
  EXPECT_EQ(w.Accept(), event::Sized);
  EXPECT_TRUE(w.placed());
  EXPECT_EQ(w.RestoredGeometry(), (Geometry{30, 40, 210, 120}));

  WindowModel other(FormDecl());
  other.Open();
  EXPECT_EQ(other.Accept(), event::OpenWindow);
  other.SetPosition(Geometry{0, 0, 250, 130});
  EXPECT_TRUE(other.placed());
  centred.geometry = Geometry{30, 40, 210, 120};
  Deliver(other.id(), centred);
  Deliver(other.id(), In(RawInput::Kind::kCloseBox));
  EXPECT_EQ(other.Accept(), event::CloseWindow);
  EXPECT_EQ(other.RestoredGeometry(), (Geometry{0, 0, 250, 130}));
}

TEST_F(WindowModelTest, TabsShowTheirControls) {
  EXPECT_EQ(w.Choice(1), 1);
  RawInput tab = In(RawInput::Kind::kTab, 1);
  tab.row = 2;
  Send(tab);
  EXPECT_EQ(w.Accept(), event::TabChanging);
  EXPECT_EQ(w.Choice(1), 1);
  EXPECT_EQ(w.Accept(), event::NewSelection);  // after the default action
  EXPECT_EQ(w.Field(), 1);
  EXPECT_EQ(w.Choice(1), 2);
  // A cycled TabChanging keeps the tab.
  tab.row = 1;
  Send(tab);
  EXPECT_EQ(w.Accept(), event::TabChanging);
  w.Cycle();
  EXPECT_EQ(w.Accept(), 0);
  EXPECT_EQ(w.Choice(1), 2);
}

TEST_F(WindowModelTest, SelectOnAPromptFocusesTheNextControl) {
  w.Select(3);
  EXPECT_EQ(w.Get(0, Prop::kAcceptAll), 0);
  Send(In(RawInput::Kind::kCloseBox));
  EXPECT_EQ(w.Accept(), event::CloseWindow);
  w.Cycle();
  // The focus went to the entry after the prompt.
  RawInput k = In(RawInput::Kind::kFocus, 4);
  Send(k);
  EXPECT_EQ(w.Accept(), event::Selected);
}

// A control on a tab not shown gets the focus where the user sees it: its
// tab comes to the front, whether the control or its prompt is selected.
TEST_F(WindowModelTest, SelectOnAControlOfAHiddenTabShowsTheTab) {
  w.Select(6);
  EXPECT_EQ(w.Choice(1), 2);
  w.Select(3);
  EXPECT_EQ(w.Choice(1), 1);
  w.Select(7);
  EXPECT_EQ(w.Choice(1), 2);
  w.Select(5);
  EXPECT_EQ(w.Choice(1), 1);
  w.Select(8);  // on no tab: the sheet stays as it is
  EXPECT_EQ(w.Choice(1), 1);
}

TEST_F(WindowModelTest, ControlsMadeAndRemovedAtRunTime) {
  ControlDecl img{
      .field = 204, .kind = ControlKind::kImage, .text = "page1.png", .rect = {1, 1, 40, 60}};
  w.CreateControl(img);
  w.SetAlertKey(204, 255, key::LeftButton);
  Send(In(RawInput::Kind::kClick, 204));
  EXPECT_EQ(w.Accept(), event::AlertKey);
  EXPECT_EQ(w.Field(), 204);
  EXPECT_EQ(KeyCode(), key::LeftButton);
  w.RemoveControl(204);
  EXPECT_FALSE(w.HasControl(204));
  Send(In(RawInput::Kind::kClick, 204));
  EXPECT_EQ(w.Accept(), 0);
}

TEST_F(WindowModelTest, AnImageWithoutASizeTakesItsPictures) {
  AddPictureMeasure([](std::string_view picture) -> std::optional<PictureSize> {
    if (picture != "measured.page") return std::nullopt;
    return PictureSize{544, 650};
  });
  struct Case {
    const char* name;
    Rect rect;
    Geometry geometry;
  };
  const Case cases[] = {
      {"measured.page", {1, 2, 0, 0}, {1, 2, 544, 650}},
      {"measured.page", {1, 2, 30, 0}, {1, 2, 30, 650}},
      {"measured.page", {1, 2, 30, 40}, {1, 2, 30, 40}},
      {"unknown.png", {1, 2, 0, 0}, {1, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.CreateControl({.field = 100, .kind = ControlKind::kImage, .text = c.name, .rect = c.rect});
    EXPECT_EQ(w.control(100)->geometry, c.geometry);
    w.RemoveControl(100);
  }
  // The drawn size and the scroll bars of an image reach the backend's view.
  w.CreateControl({.field = 102,
                   .kind = ControlKind::kImage,
                   .text = "measured.page",
                   .rect = {0, 0, 200, 100}});
  w.Set(102, Prop::kImageWidth, 1088);
  w.Set(102, Prop::kImageHeight, 1300);
  w.Set(102, Prop::kHScroll, 1);
  w.Set(102, Prop::kVScroll, 1);
  EXPECT_EQ(w.Get(102, Prop::kImageWidth), 1088);
  EXPECT_EQ(w.Get(102, Prop::kImageHeight), 1300);
  EXPECT_TRUE(w.control(102)->hscroll);
}

}  // namespace
}  // namespace windows
