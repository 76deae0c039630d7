/*
 * Tests WindowRegistry with testkit windows that log each show, raise and close into log_. The
 * newest instance of each window is written into the pointer fields. The fixture registers windows
 * for options, button setup, section editor and about. Each test runs opening and closing rounds,
 * then checks the log, which roles are open, and the hooks.
 */
#include "launcher/bar/window_registry.h"

#include <gtest/gtest.h>

#include "launcher/testkit/bar_fakes.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::FakeRegisteredWindow;
using testkit::registerFakeWindow;

class WindowRegistryTest : public ::testing::Test {
 protected:
  // Import and IconChooser get no factory here, so opening them fails unless a test registers one.
  void SetUp() override {
    registerFakeWindow(registry_, WindowRole::Options, "options", &log_, &options_);
    registerFakeWindow(registry_, WindowRole::ButtonSetup, "buttons", &log_, &buttons_);
    registerFakeWindow(registry_, WindowRole::SectionEditor, "section", &log_, &section_);
    registerFakeWindow(registry_, WindowRole::About, "about", &log_, &about_);
  }

  WindowRegistry registry_;
  QStringList log_;
  FakeRegisteredWindow* options_ = nullptr;
  FakeRegisteredWindow* buttons_ = nullptr;
  FakeRegisteredWindow* section_ = nullptr;
  FakeRegisteredWindow* about_ = nullptr;
};

// The second open reaches the same window through raise, carrying button 5, so only one show is
// logged.
TEST_F(WindowRegistryTest, OneWindowPerRoleASecondOpenRaisesIt) {
  OpenRequest first;
  first.button = 3;
  EXPECT_TRUE(registry_.open(WindowRole::ButtonSetup, first));
  FakeRegisteredWindow* opened = buttons_;
  OpenRequest second;
  second.button = 5;
  EXPECT_TRUE(registry_.open(WindowRole::ButtonSetup, second));
  EXPECT_EQ(buttons_, opened);
  EXPECT_EQ(buttons_->lastRequest.button, 5);
  EXPECT_EQ(log_, QStringList({"buttons show", "buttons raise"}));
  EXPECT_FALSE(registry_.open(WindowRole::Import)) << "no factory registered";
  EXPECT_FALSE(registry_.isOpen(WindowRole::Import));
}

// closeByUser reports through the closed callback; once processPendingEvents runs the deferred
// free, opening About again builds a new window and logs a second show.
TEST_F(WindowRegistryTest, AWindowThatClosesItselfIsForgotten) {
  registry_.open(WindowRole::About);
  ASSERT_NE(about_, nullptr);
  about_->closeByUser();
  EXPECT_FALSE(registry_.isOpen(WindowRole::About));
  testkit::processPendingEvents();  // frees it
  registry_.open(WindowRole::About);
  EXPECT_EQ(log_, QStringList({"about show", "about show"}));
}

TEST_F(WindowRegistryTest, CloseAllAsksSetupWindowsNewestFirst) {
  registry_.open(WindowRole::ButtonSetup);
  registry_.open(WindowRole::About);
  registry_.open(WindowRole::SectionEditor);
  EXPECT_EQ(registry_.closeAll(true), CloseResult::Closed);
  // mid(3) skips the three show entries. Section and buttons are asked newest first by
  // closeSetupWindows; about follows in closeAll's second phase.
  EXPECT_EQ(log_.mid(3),
            QStringList({"section close user", "buttons close user", "about close user"}));
  EXPECT_FALSE(registry_.anyOpen());
}

TEST_F(WindowRegistryTest, ACancelFromAnySetupWindowKeepsThemOpen) {
  for (int cancelling = 0; cancelling < 2; ++cancelling) {
    SCOPED_TRACE(cancelling);
    registry_.open(WindowRole::Options);
    registry_.open(WindowRole::ButtonSetup);
    // In the first pass the newest setup window refuses. In the second, button setup closes first
    // and then options refuses, which shows that windows already closed stay closed.
    FakeRegisteredWindow* refuses = cancelling == 0 ? buttons_ : options_;
    refuses->answers.push_back(CloseResult::Cancelled);
    EXPECT_EQ(registry_.closeAll(true), CloseResult::Cancelled);
    EXPECT_TRUE(registry_.isOpen(cancelling == 0 ? WindowRole::ButtonSetup : WindowRole::Options));
    // Asked again, nothing refuses.
    EXPECT_EQ(registry_.closeSetupWindows(false), CloseResult::Closed);
    EXPECT_FALSE(registry_.anyOpen());
  }
}

// Registering ButtonSetup again, with a setup callback, replaces the fixture's factory so the
// window carries the hooks.
TEST_F(WindowRegistryTest, ButtonSetupHooksOnlyWhileItIsOpen) {
  testkit::FakeButtonSetupHooks hooks;
  registerFakeWindow(registry_, WindowRole::ButtonSetup, "buttons", &log_, &buttons_,
                     [&](FakeRegisteredWindow& w) { w.hooks = &hooks; });
  EXPECT_EQ(registry_.buttonSetup(), nullptr);
  registry_.open(WindowRole::ButtonSetup);
  EXPECT_EQ(registry_.buttonSetup(), &hooks);
  registry_.closeSetupWindows(true);
  EXPECT_EQ(registry_.buttonSetup(), nullptr);
}

// Checks that the chooser is asked as a program close in both paths, through the "close program"
// entry in the log.
TEST_F(WindowRegistryTest, TheIconChooserClosesWithButtonSetup) {
  FakeRegisteredWindow* chooser = nullptr;
  registerFakeWindow(registry_, WindowRole::IconChooser, "chooser", &log_, &chooser);
  // However button setup goes: its own close, or the bar's round.
  for (bool ownClose : {true, false}) {
    SCOPED_TRACE(ownClose);
    registry_.open(WindowRole::ButtonSetup);
    registry_.open(WindowRole::IconChooser);
    if (ownClose) {
      buttons_->closeByUser();
    } else {
      EXPECT_EQ(registry_.closeSetupWindows(true), CloseResult::Closed);
    }
    EXPECT_FALSE(registry_.isOpen(WindowRole::IconChooser));
    EXPECT_TRUE(log_.contains("chooser close program"));
    log_.clear();
  }
  // Other windows leave it open.
  registry_.open(WindowRole::IconChooser);
  registry_.open(WindowRole::SectionEditor);
  section_->closeByUser();
  EXPECT_TRUE(registry_.isOpen(WindowRole::IconChooser));
}

}  // namespace
}  // namespace pegrl32
