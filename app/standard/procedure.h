#pragma once
// What every windowed procedure does around its own logic, in the order it
// does it:
//
//   void BrowseThings() {
//     Procedure p("BrowseThings", {&SITLOG(), &Categories()});  // request taken
//     p.OpenFiles();
//     windows::WindowModel& w = p.DeclareWindow(kBrowseThingsWindow);
//     w.SetUse(...);                                             // USE, FROM
//     p.OpenWindow();
//     records::View& view = p.AddView(BrowseSITLOGView());
//     ...                                                        // prepare the controls
//     while (int e = w.Accept()) {
//       p.TakeStandardEvent();
//       switch (e) { ... }                                       // its own handlers
//     }
//   }                                                            // CloseProcedure
//
// A procedure takes its request from CallRequest and leaves its answer in
// CallResponse. CloseProcedure (run by the destructor unless called
// before) closes the procedure's views first, then its files, then writes
// its remembered list formats, saves the window's position (when the
// procedure keeps a window section) and closes the window, so nothing
// outlives what it reads.
// When a halt unwinds the procedure nothing of this runs: no application
// code runs after a halt, and the platform closes what the thread held.
//
// REQUIRES: made, used and destroyed on one procedure thread holding the
// run baton; procedures called directly nest on the same stack.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/data/files.h"
#include "platform/records/bind.h"
#include "platform/records/view.h"
#include "platform/windows/decl.h"
#include "platform/windows/window_model.h"

namespace sitlog {

class Procedure {
 public:
  // Takes the request (LocalRequest and OriginalRequest := CallRequest,
  // LocalResponse := 2, CallRequest and CallResponse := 0) and drops a
  // right-button key code left over from the click that called it.
  // `files` are the procedure's files in its own order.
  Procedure(std::string name, std::initializer_list<const GlobalFile*> files);
  Procedure(const Procedure&) = delete;
  Procedure& operator=(const Procedure&) = delete;
  ~Procedure();

  // The locals of the skeleton.
  std::int32_t LocalRequest = 0;
  std::int32_t OriginalRequest = 0;
  std::int32_t LocalResponse = 2;
  bool ForceRefresh = false;

  const std::string& name() const { return name_; }
  bool files_opened() const { return files_opened_; }
  bool window_opened() const { return window_opened_; }
  bool first_display() const { return first_display_; }

  // Opens the files, each use-counted through the file-open check, and
  // binds their names for filter expressions for the procedure's life.
  void OpenFiles();

  // Makes the procedure's window (not yet open), so that its USE and FROM
  // bindings can be set. REQUIRES: no window yet.
  windows::WindowModel& DeclareWindow(windows::WindowDecl decl);
  // The same over a declaration held as a static table, which the window
  // reads where it is instead of copying it at every opening.
  // REQUIRES: `*kept` outlives the procedure.
  windows::WindowModel& DeclareWindow(const windows::WindowDecl* kept);
  // OPEN the window and take back its position and size (when the
  // procedure keeps a window section).
  // REQUIRES: DeclareWindow was called.
  void OpenWindow();
  // Whether the procedure keeps its window's position and size in the
  // settings file, under its name: KeepsWindowSection(name) unless set.
  bool keeps_window_section() const { return keeps_window_section_; }
  void set_keeps_window_section(bool keeps) { keeps_window_section_ = keeps; }
  // The position entries OpenWindow has just read (WindowPositionKeys'
  // order), handed over once to a set-up that needs them again before the
  // window's first event; empty when there are none (none read, already
  // taken, or an event came since).
  std::vector<std::string> TakeRestoredPosition() { return std::move(restored_position_); }

  // List-format memory: the list `field` takes its column format from the
  // entry `entry` of the procedure's section now (the current format is
  // the default; one that does not parse leaves the current one), and
  // CloseProcedure writes the format back before the window closes.
  // REQUIRES: the window is open.
  void RememberListFormat(int field, std::string entry);
  // REQUIRES: DeclareWindow was called.
  windows::WindowModel& window() { return *window_; }

  // A view of the procedure, closed before its files when it ends.
  records::View& AddView(const records::ViewDecl& decl);
  // The procedure's names for filter expressions (its files' fields are
  // bound here by OpenFiles).
  records::BindScope& binds() { return binds_; }

  // Run before every redisplay: a browse list brings itself up to date.
  void SetBeforeRedisplay(std::function<void()> hook) { before_redisplay_ = std::move(hook); }

  // The standard handling of the window's current event, before the
  // procedure's own handlers: OpenWindow (first display, focus to field
  // 1), GainFocus and Sized (force a refresh, redisplay), Rejected (beep,
  // show the control again, focus it again). Other events pass untouched.
  void TakeStandardEvent();
  // Redisplays every control from its variable and clears ForceRefresh,
  // unless the window is in its accept-all pass.
  void RedisplayWindow();

  // Ends the procedure: views, files, window position and window, then
  // CallResponse := LocalResponse (2 when it is 0). Runs once.
  void CloseProcedure();

 private:
  std::string name_;
  std::vector<const GlobalFile*> files_;
  records::BindScope binds_;
  std::unique_ptr<windows::WindowModel> window_;
  std::vector<std::unique_ptr<records::View>> views_;
  std::function<void()> before_redisplay_;
  bool files_opened_ = false;
  std::size_t files_counted_ = 0;  // files whose counter this procedure raised
  bool window_opened_ = false;
  bool keeps_window_section_ = false;
  std::vector<std::string> restored_position_;
  std::vector<std::pair<int, std::string>> remembered_formats_;
  bool first_display_ = false;
  bool closed_ = false;
  int uncaught_at_start_ = 0;
};

// The call protocol: sets CallRequest, calls `procedure` directly on this
// thread (its caller's window takes no events meanwhile) and returns
// CallResponse.
std::int32_t CallProcedure(std::int32_t request, const std::function<void()>& procedure);

}  // namespace sitlog
