// The merge window from File > Merge URL databases, with the path of
// another database typed in.

#include <QLineEdit>

#include "app/frame/main_frame.h"
#include "app/merge/import_sitlog.h"
#include "platform/windows/qt/gui_window.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {

void MergeRoute(Screens& s) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.ChooseMenu(kMergeItem);
  s.WaitForWindow(kMergeWindowLabel);
  s.Do("type a path", [](Screens& self) {
    auto* entry =
        qobject_cast<QLineEdit*>(self.Window(kMergeWindowLabel)->widget(merge_window::kName));
    entry->setFocus();
    entry->selectAll();
    entry->insert(QStringLiteral("/home/ann/Documents/siteloft-laptop/URL_L.LGR"));
  });
  windows::RawInput accept;
  accept.kind = windows::RawInput::Kind::kAccept;
  accept.field = merge_window::kName;
  s.Send(kMergeWindowLabel, accept);
  s.Capture(kMergeWindowLabel);
}

}  // namespace sitlog::screens
