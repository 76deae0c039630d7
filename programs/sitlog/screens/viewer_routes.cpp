// The Read Me viewer from Help > Read Me, a line found with Find... and
// the find window open again over it (its text empty, as at every
// Find).

#include "app/frame/main_frame.h"
#include "app/tools/text_viewer.h"
#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/list_views.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {
namespace {

constexpr const char* kViewer = "README$VIEWWINDOW";
constexpr const char* kFind = "README$ASC1:SEARCHWINDOW";

void Input(Screens& s, const char* label, windows::RawInput::Kind kind, int field,
           std::string text = {}) {
  windows::RawInput in;
  in.kind = kind;
  in.field = field;
  in.text = std::move(text);
  s.Send(label, in);
}

}  // namespace

void ReadmeViewerRoute(Screens& s) {
  using Kind = windows::RawInput::Kind;
  s.WaitForWindow("MAIN$APPFRAME");
  s.ChooseMenu(kReadMeItem);
  s.WaitForWindow(kViewer);
  s.WaitUntilGone("ProgressWindow");
  // The lines reach the list's widget once; later redisplays add none.
  s.WaitUntil("the viewer lists lines", [](Screens& script) {
    windows::qt::GuiWindow* w = script.Window(kViewer);
    auto* list =
        w ? qobject_cast<windows::qt::ListControl*>(w->widget(view_window_field::kList)) : nullptr;
    return list != nullptr && list->tree()->model()->rowCount() > 0;
  });
  Input(s, kViewer, Kind::kClick, view_window_field::kFind);
  s.WaitForWindow(kFind);
  Input(s, kFind, Kind::kType, search_window_field::kText, "starting");
  Input(s, kFind, Kind::kAccept, search_window_field::kText);
  Input(s, kFind, Kind::kClick, search_window_field::kFind);
  s.WaitUntilGone(kFind);
  s.WaitUntil("a line is selected", [](Screens& script) {
    windows::qt::GuiWindow* w = script.Window(kViewer);
    const windows::ControlView* list = w ? w->control(view_window_field::kList) : nullptr;
    return list != nullptr && list->selected > 1;
  });
  // Find... again: the find window opens with an empty text over the
  // viewer, which waits for it.
  Input(s, kViewer, Kind::kClick, view_window_field::kFind);
  s.WaitForWindow(kFind);
  s.CaptureScreen();
}

}  // namespace sitlog::screens
