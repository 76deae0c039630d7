/*
 * Runs a procedure that opens the category and location files, shows the location browse's window
 * under its own label and caption, and drives a BrowseList with the browse's list settings until
 * the window closes.
 */
#include "bench/browse/engine_window.h"

#include "app/browse/browse_list.h"
#include "app/browse/browse_sitlog.h"
#include "app/browse/list_settings.h"
#include "app/data/files.h"
#include "app/standard/procedure.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"

namespace bench {

void EngineWindow() {
  using namespace sitlog;
  Procedure p("BenchEngine", {&Categories(), &SITLOG()});
  p.OpenFiles();
  windows::WindowDecl decl = BrowseSITLOGWindow();
  decl.label = "BENCHENGINE$WINDOW";
  decl.caption = kEngineWindowCaption;
  windows::WindowModel& w = p.DeclareWindow(std::move(decl));
  p.OpenWindow();
  BrowseList list(p, BrowseSITLOGListSettings({}));
  InstallBrowseRedisplay(p, {&list});
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    // The list sees each event after the standard handling; only an accepted Close the list did
    // not take posts CloseWindow.
    if (list.TakeEvent()) continue;
    if (e == windows::event::Accepted && w.Field() == browse_sitlog_field::kClose) {
      runtime::Post(windows::event::CloseWindow, 0, 0);
    }
  }
}

}  // namespace bench
