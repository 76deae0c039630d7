// The clipboard monitor after its first add: opened from File > Clipboard
// Monitor with an empty clipboard, then a URL is copied.

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include "app/frame/main_frame.h"
#include "app/tools/monitor_clipboard.h"
#include "platform/windows/qt/gui_window.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {

void ClipboardMonitorRoute(Screens& s) {
  s.Do("empty the clipboard", [](Screens&) { QGuiApplication::clipboard()->clear(); });
  s.WaitForWindow("MAIN$APPFRAME");
  s.ChooseMenu(kClipboardMonitorItem);
  s.WaitForWindow("Window");
  s.Do("copy a URL", [](Screens&) {
    QGuiApplication::clipboard()->setText(QStringLiteral("https://example.org/x"));
  });
  s.WaitUntil("the monitor shows the add", [](Screens& self) {
    windows::qt::GuiWindow* w = self.Window("Window");
    auto* status = w ? qobject_cast<QLabel*>(w->widget(kMonitorStatus)) : nullptr;
    return status != nullptr && status->text().startsWith(QStringLiteral("Added 1:"));
  });
  s.Capture("Window");
}

}  // namespace sitlog::screens
