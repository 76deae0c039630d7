// The export window, reached through File > Export.

#include "app/export/export_main.h"
#include "app/frame/main_frame.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {

void ExportRoute(Screens& s) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.ChooseMenu(kExportItem);
  s.WaitForWindow(kExportWindowLabel);
  windows::RawInput selected;
  selected.kind = windows::RawInput::Kind::kChoose;
  selected.field = export_window::kCategories;
  selected.row = 2;
  s.Send(kExportWindowLabel, selected);
  windows::RawInput news = selected;  // the second category of the sample data
  news.field = export_window::kCategory;
  s.Send(kExportWindowLabel, news);
  s.Capture(kExportWindowLabel);
}

}  // namespace sitlog::screens
