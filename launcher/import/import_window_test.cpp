// The import window offscreen over a fake application menu, with the real
// options dialog, button setup window and section editor as receivers.

#include "launcher/import/import_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "launcher/platform/forms.h"
#include "launcher/setup/button_setup_window.h"
#include "launcher/setup/options_dialog.h"
#include "launcher/setup/section_editor.h"
#include "launcher/setup/setup_windows.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/fake_application_menu.h"
#include "launcher/testkit/fake_icon_source.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::findWidgetAs;
using testkit::menuItem;

// A bar of three buttons with Button_01 set, and a Tools section of two lines. The section editor
// opens on Tools and shows its first line: Edit, gedit and no folder.
constexpr char kBar[] =
    "[Options]\nNum_Buttons=3\nNumberOfButtonsDisplayed=3\n"
    "[Button_01]\nIcon=,0,One\nLeft=P1,prog1\n"
    "[Tools]\n00=Edit,gedit\n01=Calc,bc,/usr/bin\n";

class ImportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Accessories holds an item with a theme icon and a folder, and one whose command has a comma;
    // Games holds one with an absolute icon file.
    menu_.menu["Accessories"] = {
        menuItem("Calculator", "calc --mode 1", "/srv/calc", "accessories-calculator"),
        menuItem("Comma Tool", "tool a,b")};
    menu_.menu["Games"] = {menuItem("Chess", "chess", "", "/usr/share/pixmaps/chess.png")};
    registerSetupWindows(rig_.bar, icons_);
    rig_.bar.registry().registerFactory(
        WindowRole::Import, [this](WindowRegistry::ClosedFn closed) {
          ImportPorts ports{rig_.bar.context(),
                            rig_.bar.registry(),
                            menu_,
                            [](const QString& file, int) {
                              // The fake icon is red for a path with "/" and blue for a theme
                              // name, so a test can tell from the picture which icon file was
                              // asked for.
                              QImage image(32, 32, QImage::Format_RGB32);
                              image.fill(file.contains(u'/') ? Qt::red : Qt::blue);
                              return image;
                            },
                            [] { return 30; },
                            [] { return QGuiApplication::primaryScreen(); }};
          // The factory gets the closed callback from the registry and hands it to the window.
          return std::make_unique<ImportWindow>(ports, std::move(closed));
        });
    ASSERT_TRUE(rig_.start(kBar));
  }

  // Opens the receiver of a calling form and the import over it.
  QWidget* openFrom(int form) {
    // The receiver is opened first, so show finds the options dialog to hold and unload finds a
    // window to re-centre.
    switch (form) {
      case 0:
        rig_.bar.openButtonSetup(1);
        break;
      case 1:
        rig_.bar.openOptions();
        break;
      default:
        rig_.bar.openSectionEditor(QStringLiteral("Tools"));
        break;
    }
    OpenRequest r;
    r.callingForm = form;
    rig_.bar.registry().open(WindowRole::Import, r);
    return receiver(form);
  }
  QWidget* receiver(int form) {
    const WindowRole role = form == 0   ? WindowRole::ButtonSetup
                            : form == 1 ? WindowRole::Options
                                        : WindowRole::SectionEditor;
    RegisteredWindow* w = rig_.bar.registry().window(role);
    return w == nullptr ? nullptr : w->widget();
  }
  ImportWindow* import() {
    return dynamic_cast<ImportWindow*>(rig_.bar.registry().window(WindowRole::Import));
  }
  template <typename T>
  T* in(QWidget* w, const char* name) {
    return findWidgetAs<T>(w, QString::fromLatin1(name));
  }
  // What the receiver's fields show: name, command, folder (the options
  // dialog shows the command only).
  QStringList shown(int form) {
    QWidget* w = receiver(form);
    // The field names are those of the receivers' forms; the button setup window shows its command
    // in a combo box.
    if (form == 1) return {in<QLineEdit>(w, "txtFViewer_0")->text()};
    if (form == 0) {
      return {in<QLineEdit>(w, "txtPrgmInfo_0")->text(),
              in<QComboBox>(w, "cmbCommandLine")->currentText(),
              in<QLineEdit>(w, "txtPrgmInfo_2")->text()};
    }
    return {in<QLineEdit>(w, "txtPrgmInfo_0")->text(), in<QLineEdit>(w, "txtPrgmInfo_1")->text(),
            in<QLineEdit>(w, "txtPrgmInfo_2")->text()};
  }

  testkit::FakeApplicationMenu menu_;
  testkit::FakeIconSource icons_;
  testkit::BarRig rig_;
};

TEST_F(ImportWindowTest, EachCallingFormTakesWhatItCanAndProgramFillsTheReceiver) {
  // For each form: whether Icon and Both are enabled, whether the window stays open after Program,
  // what the receiver then shows, and the prompt its close must raise.
  struct Case {
    int form;
    bool iconAndBoth;
    bool staysOpen;
    QStringList filled;
    const char* saveQuestion;
  } cases[] = {
      {0, true, true, {"Calculator", "calc --mode 1", "/srv/calc"}, "Some settings have changed."},
      {1, false, false, {"calc --mode 1"}, "Some settings have changed."},
      {2, false, true, {"Calculator", "calc --mode 1", "/srv/calc"}, "section have changed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    QWidget* r = openFrom(c.form);
    ImportWindow* w = import();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(w->windowTitle(), "Import From Application Menu");
    EXPECT_EQ(w->callingForm(), c.form);
    EXPECT_EQ(in<QPushButton>(w, "btnAll_17")->isEnabled(), c.iconAndBoth);
    EXPECT_EQ(in<QPushButton>(w, "btnAll_19")->isEnabled(), c.iconAndBoth);
    EXPECT_TRUE(in<QPushButton>(w, "btnAll_18")->isEnabled());
    EXPECT_EQ(in<QComboBox>(w, "cboDDE_1")->currentText(), "Accessories");
    EXPECT_EQ(in<QComboBox>(w, "cboDDE_0")->currentText(), "Calculator");
    // Blue, because the first item's icon is a theme name.
    EXPECT_EQ(w->shownIcon().pixelColor(0, 0), QColor(Qt::blue));

    // Called directly, as a click on the Program button would.
    w->clickButton(ImportWindow::Program);
    EXPECT_EQ(shown(c.form), c.filled);
    EXPECT_EQ(import() != nullptr, c.staysOpen);
    // Form 1 has already closed itself; the others are closed here so that every case ends with no
    // import window.
    if (import() != nullptr) import()->clickButton(ImportWindow::Close);
    EXPECT_EQ(import(), nullptr);

    // The take counts as an edit: closing the receiver asks to save.
    rig_.prompts.expectMessage(QString::fromLatin1(c.saveQuestion), Answer::No);
    // Answering No closes the receiver, and a pending() of 0 shows the prompt was raised.
    dynamic_cast<RegisteredWindow*>(r)->requestClose(true);
    EXPECT_EQ(receiver(c.form), nullptr);
    EXPECT_EQ(rig_.prompts.pending(), 0u);
    // Runs queued events before the next case opens the windows again.
    testkit::processPendingEvents();
  }
}

TEST_F(ImportWindowTest, FromTheOptionsDialogItHoldsTheDialogsInput) {
  QWidget* options = openFrom(1);
  ImportWindow* w = import();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowModality(), Qt::WindowModal);
  EXPECT_EQ(w->parentWidget(), options);
  // The import is the application's modal window.
  EXPECT_EQ(QGuiApplication::modalWindow(), w->windowHandle());
  // A click on the dialog's OK, as the window system delivers it, does not
  // reach it.
  QPushButton* ok = in<QPushButton>(options, "btnAll_0");
  // The click is sent to the dialog's window handle, so it goes through Qt's modal blocking.
  QTest::mouseClick(options->windowHandle(), Qt::LeftButton, {},
                    ok->mapTo(options, ok->rect().center()));
  EXPECT_EQ(receiver(1), options);
  w->clickButton(ImportWindow::Close);
  // Closing ends the modal hold.
  EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
}

TEST_F(ImportWindowTest, ClosingReCentresTheOptionsDialogOrTheSectionEditor) {
  for (int form : {1, 2}) {
    SCOPED_TRACE(form);
    QWidget* r = openFrom(form);
    ASSERT_NE(r, nullptr);
    // Moved to the origin so that the re-centring on close shows as a move.
    r->move(0, 0);
    import()->clickButton(ImportWindow::Close);
    const QPoint centred = r->pos();
    r->move(0, 0);
    // Centring again by hand from the same place must give the position the close gave.
    centerForm(r, 2);
    EXPECT_EQ(centred, r->pos());
    EXPECT_NE(centred, QPoint(0, 0));
    dynamic_cast<RegisteredWindow*>(r)->requestClose(false);
    testkit::processPendingEvents();
  }
}

TEST_F(ImportWindowTest, BothSetsTheButtonsIconAndProgram) {
  QWidget* r = openFrom(0);
  auto* setup = dynamic_cast<ButtonSetupWindow*>(r);
  ASSERT_NE(setup, nullptr);
  import()->clickButton(ImportWindow::Both);
  const BarButton& b = setup->model().working()[1];
  EXPECT_EQ(b.icon.file, "accessories-calculator");
  EXPECT_EQ(b.icon.index, 0);
  // The setup window made a picture for the taken icon.
  EXPECT_FALSE(b.picture.isNull());
  EXPECT_EQ(b.entry(0, 1).command, "calc --mode 1");
  EXPECT_EQ(b.entry(0, 1).startDir, "/srv/calc");

  // Another group's item, by the user's choice of group.
  auto* groups = in<QComboBox>(import(), "cboDDE_1");
  groups->setCurrentIndex(1);
  // setCurrentIndex alone does not emit activated, so the signal is emitted as the user's choice
  // would emit it.
  emit groups->activated(1);
  EXPECT_EQ(in<QComboBox>(import(), "cboDDE_0")->currentText(), "Chess");
  // Red, because Chess has an absolute icon file.
  EXPECT_EQ(import()->shownIcon().pixelColor(0, 0), QColor(Qt::red));
  import()->clickButton(ImportWindow::Icon);
  EXPECT_EQ(setup->model().working()[1].icon.file, "/usr/share/pixmaps/chess.png");
  // Icon alone leaves the program taken before.
  EXPECT_EQ(setup->model().working()[1].entry(0, 1).command, "calc --mode 1");
}

TEST_F(ImportWindowTest, ACommaIsRefusedAndFillsNothing) {
  for (int form : {0, 1, 2}) {
    SCOPED_TRACE(form);
    openFrom(form);
    const QStringList before = shown(form);
    auto* items = in<QComboBox>(import(), "cboDDE_0");
    // Item 1 of Accessories is the one with a comma in its command.
    items->setCurrentIndex(1);
    emit items->activated(1);
    // The comma warning, with its own help id.
    rig_.prompts.expectMessage("Cannot store a comma in this field:\n\ntool a,b", Answer::Ok,
                               31990);
    import()->clickButton(ImportWindow::Program);
    // Nothing reached the receiver, whichever form opened the import.
    EXPECT_EQ(shown(form), before);
    ASSERT_NE(import(), nullptr) << "the window stays";
    import()->clickButton(ImportWindow::Close);
    dynamic_cast<RegisteredWindow*>(receiver(form))->requestClose(false);
    testkit::processPendingEvents();
  }
}

TEST_F(ImportWindowTest, AnEmptyMenuSaysSo) {
  menu_.menu.clear();
  // The warning is expected before the import opens, since show reads the groups.
  rig_.prompts.expectMessage("Error in importing groups from the application menu.", Answer::Ok,
                             31973);
  openFrom(2);
  ASSERT_NE(import(), nullptr);
  EXPECT_EQ(in<QComboBox>(import(), "cboDDE_1")->count(), 0);
  import()->clickButton(ImportWindow::Program);  // nothing to take
  // The section editor still shows its Tools line from kBar.
  EXPECT_EQ(shown(2), (QStringList{"Edit", "gedit", ""}));
}

}  // namespace
}  // namespace pegrl32
