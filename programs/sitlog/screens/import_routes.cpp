// The Import window, opened from File > Import over the sample data, with
// "Selected Category" chosen so that the category prompt and list show.

#include "app/frame/main_frame.h"
#include "app/import/import_main.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {

void OpenImportWindow(Screens& s, int method_row) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.ChooseMenu(kImportItem);
  s.WaitForWindow("Window");
  windows::RawInput choose;
  choose.kind = windows::RawInput::Kind::kChoose;
  choose.field = kImportMethod;
  choose.row = method_row;
  s.Send("Window", choose);
}

void ImportRoute(Screens& s) {
  OpenImportWindow(s, 1);  // Selected Category, the group's first radio by field number
  s.Capture("Window");
}

}  // namespace sitlog::screens
