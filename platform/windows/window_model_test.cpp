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
#include "platform/windows/window_system.h"

namespace windows {
namespace {

const char* const kFormat = "80L|M~Name~@s20@20R~No~@N3@";

WindowDecl FormDecl() {
  WindowDecl d;
  d.label = "FORM$WINDOW";
  d.caption = "Form";
  d.rect = {{}, {}, 200, 120};
  d.resizable = true;
  d.min_width = 100;
  d.controls = {
      {.field = 1, .kind = ControlKind::kSheet, .rect = {4, 4, 190, 100}},
      {.field = 2, .kind = ControlKind::kTab, .text = "General", .parent = 1},
      {.field = 3, .kind = ControlKind::kPrompt, .text = "&Name:", .parent = 2},
      {.field = 4,
       .kind = ControlKind::kEntry,
       .rect = {50, 20, 100, 12},
       .picture = "@s10",
       .parent = 2},
      {.field = 5,
       .kind = ControlKind::kSpinBox,
       .rect = {50, 40, 30, 12},
       .picture = "@N2",
       .parent = 2},
      {.field = 6, .kind = ControlKind::kTab, .text = "More", .parent = 1},
      {.field = 7,
       .kind = ControlKind::kList,
       .rect = {8, 20, 150, 72},
       .format = kFormat,
       .attrs = attr::Immediate,
       .parent = 6},
      {.field = 8, .kind = ControlKind::kDropList, .format = "80L@s20@", .drop = 5},
      {.field = 9, .kind = ControlKind::kOption, .text = "Kind"},
      {.field = 10, .kind = ControlKind::kRadio, .text = "&Table", .parent = 9},
      {.field = 11, .kind = ControlKind::kRadio, .text = "&Simple", .parent = 9},
      {.field = 12, .kind = ControlKind::kCheck, .text = "Ratings"},
      {.field = 13, .kind = ControlKind::kButton, .text = "&OK"},
  };
  return d;
}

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

// Notes each control update it is sent: the field and the geometry.
class UpdateNotingBackend final : public Backend {
 public:
  std::vector<std::pair<int, Geometry>> updates;

  void OpenWindow(WindowId, int, const WindowDecl&, const WindowView&,
                  std::vector<ControlView>) override {}
  void UpdateWindow(WindowId, const WindowView& view) override { windows.push_back(view); }
  std::vector<WindowView> windows;  // the window's own updates
  void UpdateControl(WindowId, ControlView view) override {
    updates.emplace_back(view.field, view.geometry);
    fields.push_back(view.field);
    if (!view.shown) hidden.push_back(view.field);
  }
  std::vector<int> fields;  // in the order sent
  std::vector<int> hidden;  // those sent as not shown
  void AppendRows(WindowId, int field, std::vector<std::vector<std::string>> rows) override {
    appended.emplace_back(field, rows.size());
  }
  std::vector<std::pair<int, std::size_t>> appended;  // field, rows
  void RemoveControl(WindowId, int) override {}
  void CloseWindow(WindowId) override {}
  void Request(RequestId, WindowId, int, const ModalRequest&) override {}
  void Withdraw(RequestId) override {}
  void DoStandardAction(WindowId, StandardAction) override {}
  void SetClipboard(std::string) override {}
  void Beep() override {}
  void Halting(std::string) override {}
};

// Held updates: property writes reach the backend once, with their last
// values, when the outermost hold ends; nothing is sent while one lives.
TEST(WindowModelHeldUpdatesTest, ChangesReachTheBackendOnceAsTheHoldEnds) {
  UpdateNotingBackend backend;
  InstallBackend(&backend);
  {
    WindowModel w(FormDecl());
    w.Open();
    backend.updates.clear();
    {
      WindowModel::HeldUpdates held(w);
      w.Set(4, Prop::kXPos, 60);
      w.Set(4, Prop::kWidth, 90);
      w.Set(13, Prop::kYPos, 5);
      {
        WindowModel::HeldUpdates inner(w);
        w.Set(4, Prop::kWidth, 95);
      }
      EXPECT_TRUE(backend.updates.empty());
    }
    const std::vector<std::pair<int, Geometry>> sent = {{4, {60, 20, 95, 12}}, {13, {0, 5, 0, 0}}};
    EXPECT_EQ(backend.updates, sent);
    // Without a hold each write is sent at once.
    backend.updates.clear();
    w.Set(4, Prop::kXPos, 61);
    EXPECT_EQ(backend.updates.size(), 1u);
  }
  InstallBackend(nullptr);
}

// A place, size, showing, enabling or default set to what the control has
// sends nothing (a layout sets every control, most where they stand); a
// selection or thumb, which the user changes on the screen, is sent again.
TEST(WindowModelHeldUpdatesTest, APropertySetToWhatItHasSendsNothing) {
  UpdateNotingBackend backend;
  InstallBackend(&backend);
  {
    WindowModel w(FormDecl());
    w.Open();
    const Geometry g = w.control(4)->geometry;
    struct Case {
      std::string name;
      std::function<void()> set;
      std::vector<int> sent;
    };
    const Case cases[] = {
        {"the same place and size",
         [&] {
           w.Set(4, Prop::kXPos, g.x);
           w.Set(4, Prop::kYPos, g.y);
           w.Set(4, Prop::kWidth, g.width);
           w.Set(4, Prop::kHeight, g.height);
         },
         {}},
        {"another width, then that width again",
         [&] {
           w.Set(4, Prop::kWidth, g.width + 1);
           w.Set(4, Prop::kWidth, g.width + 1);
         },
         {4}},
        {"a negative width where it is 0 already", [&] { w.Set(13, Prop::kWidth, -5); }, {}},
        {"disabled twice",
         [&] {
           w.Disable(4);
           w.Disable(4);
         },
         {4}},
        {"enabled twice",
         [&] {
           w.Enable(4);
           w.Enable(4);
         },
         {4}},
        {"hidden twice",
         [&] {
           w.Hide(2);
           w.Hide(2);
         },
         {2, 3, 4, 5}},
        {"shown twice",
         [&] {
           w.Unhide(2);
           w.Unhide(2);
         },
         {2, 3, 4, 5}},
        {"default twice",
         [&] {
           w.Set(4, Prop::kDefault, 1);
           w.Set(4, Prop::kDefault, 1);
         },
         {4}},
        {"the same selection", [&] { w.Set(7, Prop::kSelected, w.Choice(7)); }, {7}},
        {"the same thumb", [&] { w.Set(7, Prop::kVScrollPos, w.Get(7, Prop::kVScrollPos)); }, {7}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      backend.fields.clear();
      c.set();
      EXPECT_EQ(backend.fields, c.sent);
    }
  }
  InstallBackend(nullptr);
}

// A hold gives way where the screen must not lag: a wait cursor shows at
// once, and a window that stops taking input (a box opens over it) is sent
// as it stands; what changes after that waits for the hold's end again.
TEST(WindowModelHeldUpdatesTest, ACursorAndABlockedWindowAreSentThoughHeld) {
  UpdateNotingBackend backend;
  InstallBackend(&backend);
  {
    WindowModel w(FormDecl());
    w.Open();
    backend.updates.clear();
    backend.windows.clear();
    {
      WindowModel::HeldUpdates held(w);
      w.Set(4, Prop::kXPos, 60);
      w.Set(0, Prop::kCursor, static_cast<int>(Cursor::kWait));
      ASSERT_EQ(backend.windows.size(), 1u);
      EXPECT_EQ(backend.windows.back().cursor, Cursor::kWait);
      EXPECT_TRUE(backend.updates.empty());
      w.SetBlocked(true);
      EXPECT_TRUE(backend.windows.back().blocked);
      EXPECT_EQ(backend.updates, (std::vector<std::pair<int, Geometry>>{{4, {60, 20, 100, 12}}}));
      w.Set(4, Prop::kWidth, 90);
      EXPECT_EQ(backend.updates.size(), 1u);
    }
    EXPECT_EQ(backend.updates.back(), (std::pair<int, Geometry>{4, {60, 20, 90, 12}}));
    w.SetBlocked(false);
    EXPECT_FALSE(backend.windows.back().blocked);
  }
  InstallBackend(nullptr);
}

// DISPLAY sends the controls that show a variable or rows; one with
// neither has nothing new to show. Hiding a control sends at once every
// control inside it, whose showing follows from it.
TEST(WindowModelHeldUpdatesTest, DisplaySendsWhatShowsVariablesAndHidingSendsWhatIsInside) {
  UpdateNotingBackend backend;
  InstallBackend(&backend);
  {
    runtime::Text<10> name{"Ann"};
    TableSource rows;
    rows.rows = {{"Alpha", "1"}};
    WindowModel w(FormDecl());
    w.SetUse(4, Use::Text(name));
    w.SetFrom(7, &rows);
    w.Open();
    backend.fields.clear();
    w.Display();
    EXPECT_EQ(backend.fields, (std::vector<int>{4, 7}));
    backend.fields.clear();
    backend.hidden.clear();
    w.Hide(2);  // the first tab: its prompt, entry and spin box go with it
    EXPECT_EQ(backend.fields, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(backend.hidden, (std::vector<int>{2, 3, 4, 5}));
  }
  InstallBackend(nullptr);
}

// A flush that follows one which found every control sent skips the look
// at each control only while nothing has been marked since: a change held
// in one window while another flushes, rows to append to a list over a
// whole queue, and a control made at run time all still reach the backend.
TEST(WindowModelHeldUpdatesTest, AFlushAfterOneThatFoundNothingSendsWhatCameSince) {
  UpdateNotingBackend backend;
  InstallBackend(&backend);
  {
    TableSource queue;
    queue.rows = {{"one"}, {"two"}};
    WindowDecl d;
    d.label = "QUEUE$WINDOW";
    d.caption = "Queue";
    d.rect = {{}, {}, 100, 80};
    d.controls = {
        {.field = 1, .kind = ControlKind::kList, .rect = {2, 2, 90, 60}, .format = "80L@s20@"}};
    WindowModel first(FormDecl());
    WindowModel second(d);
    second.SetFrom(1, &queue);
    first.Open();
    second.Open();
    first.Flush();
    second.Flush();
    backend.fields.clear();

    {
      WindowModel::HeldUpdates held(first);
      first.Set(4, Prop::kXPos, 70);
      second.Flush();  // finds nothing of its own
      first.Flush();   // held
      EXPECT_TRUE(backend.fields.empty());
    }
    EXPECT_EQ(backend.fields, (std::vector<int>{4}));
    first.Flush();
    second.Flush();
    EXPECT_EQ(backend.fields, (std::vector<int>{4}));  // nothing twice

    queue.rows.push_back({"three"});
    second.Display(1);  // the rows so far are kept; one to append
    EXPECT_EQ(backend.appended, (std::vector<std::pair<int, std::size_t>>{{1, 1}}));

    backend.fields.clear();
    first.Flush();
    first.CreateControl({.field = 300, .kind = ControlKind::kButton, .text = "&New"});
    first.Flush();
    EXPECT_EQ(backend.fields, (std::vector<int>{300}));
  }
  InstallBackend(nullptr);
}

// A DISPLAY of all, its flush and the value rule walk the controls as they
// stand: one made at run time is walked in its field's place, one removed
// is walked no more, a field made anew over a declared one is walked once,
// and the value rule follows each control's binding.
TEST(WindowModelHeldUpdatesTest, TheWalksFollowControlsMadeAndRemovedAtRunTime) {
  UpdateNotingBackend backend;
  InstallBackend(&backend);
  {
    runtime::Text<10> name{"Ann"};
    runtime::Text<10> made{"Bob"};
    TableSource rows;
    rows.rows = {{"Alpha", "1"}};
    WindowModel w(FormDecl());
    w.SetUse(4, Use::Text(name));
    w.SetFrom(7, &rows);
    w.Open();
    w.Display();  // the walk's order is made
    w.CreateControl({.field = 6000, .kind = ControlKind::kEntry, .rect = {1, 1, 40, 12}});
    w.CreateControl({.field = 5, .kind = ControlKind::kEntry, .rect = {1, 1, 40, 12}});
    w.SetUse(5, Use::Text(made));
    w.SetUse(6000, Use::Text(made));
    w.RemoveControl(7);
    backend.fields.clear();
    w.Display();
    EXPECT_EQ(backend.fields, (std::vector<int>{4, 5, 6000}));

    // The value rule looks at the controls bound as they stand: those
    // bound since, not one made anew without its variable.
    w.CreateControl({.field = 4, .kind = ControlKind::kEntry, .rect = {1, 1, 40, 12}});
    backend.fields.clear();
    name = "Cy";
    made = "Di";
    EXPECT_EQ(w.Accept(), event::OpenWindow);
    EXPECT_EQ(backend.fields, (std::vector<int>{5, 6000}));
  }
  InstallBackend(nullptr);
}

// A hold until the next event sends what it held with what the handler of
// the window's own posted event changes, as one update of each control;
// with anything else next (input, or nothing: the loop would wait) it is
// sent first; and it does not outlive a close.
TEST(WindowModelHeldUpdatesTest, AHoldUntilTheNextEventEndsWithThatEventsChanges) {
  UpdateNotingBackend backend;
  InstallBackend(&backend);
  {
    WindowModel w(FormDecl());
    w.Open();
    ASSERT_EQ(w.Accept(), event::OpenWindow);
    const auto hold_and_move = [&](int x) {
      backend.fields.clear();
      w.HoldUntilNextEvent();
      {
        WindowModel::HeldUpdates inner(w);
        w.Set(13, Prop::kXPos, x);
      }
      w.Set(12, Prop::kXPos, x);
      EXPECT_TRUE(backend.fields.empty());
    };

    hold_and_move(70);
    PostToWindow(w.id(), event::Accepted, 13);
    EXPECT_EQ(w.Accept(), event::Accepted);
    EXPECT_TRUE(backend.fields.empty());
    w.Set(13, Prop::kYPos, 9);  // the posted event's handler
    EXPECT_EQ(backend.fields, (std::vector<int>{12, 13}));

    hold_and_move(71);
    EXPECT_EQ(w.Accept(), 0);  // nothing queued: this loop would wait
    EXPECT_EQ(backend.fields, (std::vector<int>{12, 13}));

    hold_and_move(72);
    RawInput click;
    click.kind = RawInput::Kind::kClick;
    click.field = 13;
    Deliver(w.id(), click);
    EXPECT_EQ(w.Accept(), event::Accepted);
    EXPECT_EQ(backend.fields, (std::vector<int>{12, 13}));

    hold_and_move(73);
    w.Close();
    w.Open();
    backend.fields.clear();
    w.Set(13, Prop::kXPos, 74);
    EXPECT_EQ(backend.fields, (std::vector<int>{13}));
  }
  InstallBackend(nullptr);
}

}  // namespace
}  // namespace windows
