/*
 * Declares and runs the splash and About windows, which share the face that Face builds. They
 * differ in version field, window kind and buttons. Splash opens as a caption-less MDI child, arms
 * a timer and three mouse alert keys, and posts CloseWindow when either fires. About opens
 * top-level with a default OK button and posts CloseWindow when OK is accepted. Each fills its
 * version line from VersionLine after opening.
 */
#include "app/frame/splash_about.h"

#include <string>
#include <vector>

#include "app/data/globals.h"
#include "app/standard/procedure.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

using windows::ControlDecl;
using windows::ControlKind;

// The mouse keys that close the splash, by alert-key slot.
struct SlotKey {
  int slot;
  int keycode;
};
// Only mouse keys are alerted, so a keyboard key reaching the splash does not close it.
constexpr SlotKey kClosingKeys[] = {{255, windows::key::LeftButton},
                                    {254, windows::key::DoubleClick},
                                    {253, windows::key::RightButton}};

// What both windows show: two nested panels framing the window, the logo
// at the left, and beside it the name, what the program is and the
// version, divided by lines. `height` is the window's.
std::vector<ControlDecl> Face(int version_field, int height) {
  constexpr int kWidth = 250;
  constexpr int kText = 112;  // where the texts begin
  constexpr int kTextWidth = kWidth - kText - 10;
  return {
      {.field = 1, .kind = ControlKind::kPanel, .rect = {0, 0, kWidth, height}},
      {.field = 2, .kind = ControlKind::kPanel, .rect = {4, 4, kWidth - 8, height - 8}},
      {.field = 3, .kind = ControlKind::kImage, .text = "SITLOG01.GIF", .rect = {10, 10, 0, 0}},
      {.field = 4,
       .kind = ControlKind::kString,
       .text = "Siteloft",
       .rect = {kText, 12, kTextWidth, 10}},
      {.field = 5, .kind = ControlKind::kLine, .rect = {kText, 26, kTextWidth, 1}},
      {.field = 6,
       .kind = ControlKind::kString,
       .text = "A personal database",
       .rect = {kText, 32, kTextWidth, 10}},
      {.field = 7,
       .kind = ControlKind::kString,
       .text = "of web locations.",
       .rect = {kText, 42, kTextWidth, 10}},
      {.field = 10, .kind = ControlKind::kLine, .rect = {kText, 56, kTextWidth, 1}},
      {.field = version_field, .kind = ControlKind::kString, .rect = {kText, 62, kTextWidth, 10}},
  };
}

}  // namespace

std::string VersionLine() { return "Version " + Globals().ProgramVersion.str(); }

// Built once. The height of 96 given to Face matches the window's rect, so the outer panel fills
// the window.
const windows::WindowDecl& SplashWindowDecl() {
  static const windows::WindowDecl decl{
      .label = kSplashWindowLabel,
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 250, 96},
      .kind = windows::WindowKind::kMdiChildNoCaption,
      .timer = kSplashTime,
      .controls = Face(kSplashVersion, 96),
  };
  return decl;
}

const windows::WindowDecl& AboutWindowDecl() {
  // Built in a lambda because the OK button is appended after Face. At x 188 and width 50 it ends
  // at 238, inside the inner panel's right edge at 246.
  static const windows::WindowDecl decl = [] {
    windows::WindowDecl d{
        .label = kAboutWindowLabel,
        .caption = "About",
        .font = {"MS Sans Serif", 8},
        .rect = {{}, {}, 250, 96},
        .kind = windows::WindowKind::kTopLevel,
        .controls = Face(kAboutVersion, 96),
    };
    d.controls.push_back({.field = kAboutOk,
                          .kind = ControlKind::kButton,
                          .text = "&OK",
                          .rect = {188, 74, 50, 14},
                          .attrs = windows::attr::Default});
    return d;
  }();
  return decl;
}

void Splash() {
  Procedure p("Splash", {});
  windows::WindowModel& w = p.DeclareWindow(SplashWindowDecl());
  p.OpenWindow();
  // The version text is set only after OpenWindow has created the window's controls.
  w.SetText(kSplashVersion, windows::Prop::kText, VersionLine());
  // kSplashTime is in hundredths, so 300 gives three seconds before the Timer event.
  w.Set(0, windows::Prop::kTimer, kSplashTime);
  for (const SlotKey& k : kClosingKeys) w.SetAlertKey(0, k.slot, k.keycode);
  while (int e = w.Accept()) {
    // Every event goes through the standard handling before the splash's own checks.
    p.TakeStandardEvent();
    switch (e) {
      case windows::event::AlertKey:
        for (const SlotKey& k : kClosingKeys) {
          // The break leaves only the search through the keys. The switch's own break follows.
          if (windows::KeyCode() == k.keycode) {
            runtime::Post(windows::event::CloseWindow, 0, 0);
            break;
          }
        }
        break;
      case windows::event::Timer:
        runtime::Post(windows::event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
}

// Runs on whatever thread calls it. Main calls it directly, so the frame waits until the loop
// ends.
void About() {
  Procedure p("About", {});
  windows::WindowModel& w = p.DeclareWindow(AboutWindowDecl());
  p.OpenWindow();
  w.SetText(kAboutVersion, windows::Prop::kText, VersionLine());
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    // Only an Accepted event on OK closes About. Other accepted fields are ignored.
    if (e == windows::event::Accepted && w.Field() == kAboutOk) {
      runtime::Post(windows::event::CloseWindow, 0, 0);
    }
  }
}

}  // namespace sitlog
