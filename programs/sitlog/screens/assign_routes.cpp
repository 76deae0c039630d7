// The category assignment of an import that asks for each location, and
// the category form it opens for "&Insert". The import's file name is the
// one the settings hold (the suite writes the file and the setting).

#include "app/browse/list_settings.h"
#include "app/import/import_main.h"
#include "platform/windows/qt/gui_window.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {
namespace {

constexpr const char* kAsk = "QuickWindow";
constexpr const char* kForm = "UPDATECATEGORIESNOMDI$QUICKWINDOW";

void Click(Screens& s, const char* label, int field) {
  windows::RawInput click;
  click.kind = windows::RawInput::Kind::kClick;
  click.field = field;
  s.Send(label, click);
}

// File > Import, "Ask for Each URL", OK: the first location's dialog with
// its list filled.
void ReachTheFirstQuestion(Screens& s) {
  OpenImportWindow(s, 3);  // Ask for Each URL, the group's third radio by field number
  Click(s, "Window", kImportOk);
  s.WaitForWindow(kAsk);
  s.WaitUntil("the dialog lists categories", [](Screens& script) {
    windows::qt::GuiWindow* w = script.Window(kAsk);
    const windows::ControlView* list = w ? w->control(ask_category_field::kList) : nullptr;
    return list != nullptr && !list->rows.empty();
  });
}

}  // namespace

void AskCategoryRoute(Screens& s) {
  ReachTheFirstQuestion(s);
  s.Capture(kAsk);
}

void CategoryFormImportRoute(Screens& s) {
  ReachTheFirstQuestion(s);
  Click(s, kAsk, ask_category_field::kInsert);
  s.WaitForWindow(kForm);
  s.Capture(kForm);
}

}  // namespace sitlog::screens
