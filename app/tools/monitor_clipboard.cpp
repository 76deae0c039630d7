/*
 * Runs the clipboard monitor window: its declaration holds three lines of fixed text, an Exit
 * button and a status line. MonitorClipboard opens the category and location files, then loops
 * over window events. At opening and at each timer event the clipboard text, cut and clipped as
 * the parser reads it, is compared with the last text seen. Only a new, non-blank text is parsed
 * into a RecordImportSink, and the status shows this window's running total of adds with the
 * latest location.
 */
#include "app/tools/monitor_clipboard.h"

#include <string>

#include "app/data/files.h"
#include "app/import/record_import_sink.h"
#include "app/standard/procedure.h"
#include "app/tools/clipboard_parser.h"
#include "os/chartable.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

using windows::ControlKind;

// The clipboard's text as the monitor compares it: cut to 2000 bytes,
// trailing blanks dropped.
std::string ClipText() {
  return std::string(runtime::Clip(os::CutUtf8(windows::GetClipboard(), kClipTextBytes)));
}

}  // namespace

const windows::WindowDecl& MonitorClipboardWindowDecl() {
  static const windows::WindowDecl decl{
      .label = "Window",
      .caption = "Monitor Clipboard",
      .rect = {{}, {}, 236, 74},
      .kind = windows::WindowKind::kMdiChild,
      .timer = 25,
      .controls =
          {
              {.field = 1,
               .kind = ControlKind::kString,
               .text = "Any text copied to the clipboard from other applications",
               .rect = {8, 6, 220, 10}},
              {.field = 2,
               .kind = ControlKind::kString,
               .text = "that contains a URL will be imported automatically",
               .rect = {8, 16, 220, 10}},
              {.field = 3,
               .kind = ControlKind::kString,
               .text = "until the Exit button is pressed.",
               .rect = {8, 26, 220, 10}},
              {.field = kMonitorExit,
               .kind = ControlKind::kButton,
               .text = "E&xit",
               .rect = {90, 40, 56, 14},
               .attrs = windows::attr::Default},
              {.field = kMonitorStatus,
               .kind = ControlKind::kString,
               .rect = {8, 60, 220, 10},
               .picture = "@s80"},
          },
  };
  return decl;
}

void MonitorClipboard() {
  Procedure p("MonitorClipboard", {&Categories(), &SITLOG()});
  p.OpenFiles();
  windows::WindowModel& w = p.DeclareWindow(MonitorClipboardWindowDecl());
  runtime::Text<80> status;
  w.SetUse(kMonitorStatus, windows::Use::Text(status));
  p.OpenWindow();

  // Set before any parse or question, so a text is handled at most once. The same text stays
  // ignored until a different one has been seen.
  std::string last_clip;
  // Local to this call, so each monitor window counts only its own adds.
  std::int64_t added_count = 0;
  RecordImportSink sink({});
  auto parse = [&](const std::string& text) {
    p.RedisplayWindow();
    // Built anew for each parse from today's date and the current time in the @d3 and @t3
    // pictures. It goes into every default description.
    const std::string stamp = runtime::Picture::Read("@d3")->Format(runtime::Today()) + " " +
                              runtime::Picture::Read("@t3")->Format(runtime::ClockNow());
    const ClipboardParse r = ParseClipboardText(
        text, sink, stamp, [](const std::string& report) { windows::Stop(report); });
    // The status changes only when something was added. A text holding only known locations leaves
    // the previous total and location shown.
    if (r.added > 0) {
      added_count += r.added;
      status = "Added " + std::to_string(added_count) + ":  " + r.last_location;
    }
    p.RedisplayWindow();
  };

  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    switch (e) {
      case windows::event::OpenWindow: {
        const std::string clip = ClipText();
        if (!clip.empty() && clip != last_clip) {
          last_clip = clip;
          const int answer =
              windows::Message("Ignore current clipboard contents?", "Clipboard Contains Data",
                               windows::Icon::kExclamation,
                               windows::button::Yes | windows::button::No, windows::button::No);
          // Only No parses the text that was there at opening. After Yes the text stays recorded
          // in last_clip, so the timer skips it too.
          if (answer == windows::button::No) parse(clip);
        }
        break;
      }
      case windows::event::Timer: {
        const std::string clip = ClipText();
        // A blank clipboard clips to empty and is never parsed or remembered.
        if (!clip.empty() && clip != last_clip) {
          last_clip = clip;
          parse(clip);
        }
        break;
      }
      case windows::event::Accepted:
        if (w.Field() == kMonitorExit) runtime::Post(windows::event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
}

}  // namespace sitlog
