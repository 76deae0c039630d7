/*
 * Drives the About window through a bar rig started from a one-button configuration, reads its
 * texts by the labels' object names, and checks the memory refresh, the Enter and Esc keys, and
 * the blocking of the bar while the window is open.
 */
#include "launcher/bar/about_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSysInfo>
#include <QTest>
#include <QWindow>

#include "launcher/bar/version.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::findWidgetAs;

// One button with an entry for the left mouse key, so that the click in the last test has
// something to start.
const QByteArray kBar = "[Options]\nNum_Buttons=1\n[Button_01]\nLeft=One,one\n";

class AboutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig_.start(kBar)); }
  AboutWindow* about() {
    // Null when the registry gives no window for the role, or one that is not an AboutWindow.
    return dynamic_cast<AboutWindow*>(rig_.bar.registry().window(WindowRole::About));
  }
  QString label(const char* name) { return findWidgetAs<QLabel>(about(), name)->text(); }

  testkit::BarRig rig_;
};

TEST_F(AboutWindowTest, NamesTheProductVersionAndSystem) {
  rig_.bar.openAbout();
  ASSERT_NE(about(), nullptr);
  EXPECT_EQ(about()->windowTitle(), "About Rookstep");
  EXPECT_EQ(label("lblProduct"), "Rookstep");
  EXPECT_EQ(findWidgetAs<QLabel>(about(), "lblProduct")->font().pointSize(), 16);
  EXPECT_EQ(label("lblVersion"), QStringLiteral("%1-Bit Version %2.%3 (Build %4)")
                                     .arg(QSysInfo::WordSize)
                                     .arg(kVersionMajor)
                                     .arg(kVersionMinor)
                                     .arg(kVersionBuild));
  // Case-insensitive because aboutSystemLine() raises the kernel type's first letter.
  EXPECT_TRUE(label("lblSystem").startsWith(QSysInfo::kernelType(), Qt::CaseInsensitive))
      << label("lblSystem").toStdString();
  EXPECT_TRUE(label("lblSystem").contains(" Version " + QSysInfo::kernelVersion()));
  EXPECT_FALSE(about()->isHidden());
  EXPECT_EQ(about()->windowModality(), Qt::ApplicationModal);
}

TEST_F(AboutWindowTest, TheRefreshShowsNewMemoryFigures) {
  rig_.figures.load = 37;
  rig_.figures.total = 16ull << 30;
  rig_.bar.openAbout();
  // Load 37 gives 100 − 37 = 63 % free; 16 << 30 bytes are 16 × 1024 = 16,384 MB.
  EXPECT_EQ(label("lblResources"), "63 % Free\n16,384 MB");
  rig_.figures.load = 90;
  rig_.figures.total = 8ull << 30;
  about()->refreshResources();
  EXPECT_EQ(label("lblResources"), "10 % Free\n8,192 MB");
  // The timer does the same every 2 seconds.
  rig_.figures.load = 50;
  rig_.clock.advance(AboutWindow::kRefreshMs);
  // Only the load changed, so the total stays 8,192 MB.
  EXPECT_EQ(label("lblResources"), "50 % Free\n8,192 MB");
}

TEST_F(AboutWindowTest, EnterAndEscCloseItAndStopTheRefresh) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    rig_.bar.openAbout();
    AboutWindow* w = about();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->refreshRunning());
    testkit::sendKey(w, key);
    EXPECT_FALSE(rig_.bar.registry().isOpen(WindowRole::About)) << key;
    EXPECT_FALSE(w->refreshRunning());
    // Each round opens the window anew, so the events left by the last close run before the next
    // round.
    testkit::processPendingEvents();
  }
}

TEST_F(AboutWindowTest, OneWindowAndTheBarTakesNoClickMeanwhile) {
  rig_.bar.openAbout();
  AboutWindow* first = about();
  LaunchEntry aboutCommand;
  aboutCommand.command = QStringLiteral("About Pegrail");
  rig_.bar.runner().runCommand(aboutCommand);
  // A second About command leaves the open window in place rather than making another.
  EXPECT_EQ(about(), first);
  // A click on button 1, through the bar's window as the desktop sends it,
  // starts nothing while the window is open.
  QWindow* bar = rig_.bar.windowHandle();
  ASSERT_NE(bar, nullptr);
  const QPoint button = rig_.bar.buttonCentre(1).value();
  QTest::mouseClick(bar, Qt::LeftButton, {}, button);
  EXPECT_TRUE(rig_.starter.calls().empty());
  testkit::sendKey(first, Qt::Key_Escape);
  testkit::processPendingEvents();
  QTest::mouseClick(bar, Qt::LeftButton, {}, button);
  // Once Esc has closed the window, the same click starts button 1's entry exactly once.
  EXPECT_EQ(rig_.starter.calls().size(), 1u);
}

}  // namespace
}  // namespace pegrl32
