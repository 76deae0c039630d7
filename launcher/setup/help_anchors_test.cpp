// Every F1 id of every setup window has its topic in the shipped help file.

#include <gtest/gtest.h>

#include <QFile>
#include <span>

#include "launcher/platform/help_viewer.h"
#include "launcher/setup/button_setup_controls.h"
#include "launcher/setup/import_window_controls.h"
#include "launcher/setup/options_controls.h"
#include "launcher/setup/run_dialog_controls.h"
#include "launcher/setup/section_editor_controls.h"

namespace pegrl32 {
namespace {

// Reads the help file under the folder named by SITELOFT_SOURCE_DIR; a file that cannot be opened
// yields an empty string.
QString shippedHelp() {
  QFile f(qEnvironmentVariable("SITELOFT_SOURCE_DIR") +
          QStringLiteral("/launcher/help/pegrl32.html"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(HelpAnchors, EveryControlOfEverySetupWindowHasATopic) {
  const QString html = shippedHelp();
  // Stops here when the file was not read, so an absent file fails once instead of once per
  // control.
  ASSERT_FALSE(html.isEmpty());
  const QSet<QString> anchors = htmlAnchors(html);
  // Each window's name is carried only to label failure messages.
  const std::pair<const char*, std::span<const ControlHelp>> windows[] = {
      {"options", optionsControls()},
      {"button setup", buttonSetupControls()},
      {"section editor", sectionEditorControls()},
      {"icon chooser", iconChooserControls()},
      {"command line", runDialogControls()},
      {"import", importWindowControls()},
  };
  for (const auto& [window, controls] : windows) {
    for (const ControlHelp& c : controls) {
      // Each row's help id must map through contextAnchor to an anchor in the HTML; a failure
      // prints the window, control name and id.
      EXPECT_TRUE(anchors.contains(contextAnchor(c.helpId)))
          << window << " " << QString::fromUtf16(c.name).toStdString() << " " << c.helpId;
    }
  }
}

}  // namespace
}  // namespace pegrl32
