// Held updates of the window model: what reaches the backend, and when,
// while property writes are held and as the hold ends.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/windows/backend.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_model_fixture_for_test.h"
#include "platform/windows/window_system.h"

namespace windows {
namespace {

using testing::FormDecl;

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
