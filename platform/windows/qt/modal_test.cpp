// Message boxes, popups and file dialogs are shown without modality: the
// asking thread waits for its answer while another thread's window goes
// on taking input.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "platform/windows/modal.h"
#include "platform/windows/qt/assets.h"
#include "platform/windows/qt/file_filter.h"
#include "platform/windows/qt/qt_test_fixture.h"

namespace windows::qt {
namespace {

using testing::EventLog;
using testing::LoggingProcedure;
using testing::QtWindowsTest;

// Two such windows side by side at x 10 and 200; each button asks for one kind of request.
WindowDecl ButtonsDecl(std::string label, int x) {
  return WindowDecl{
      .label = label,
      .caption = label,
      .rect = {x, 10, 120, 60},
      .kind = WindowKind::kTopLevel,
      .controls =
          {
              {.field = 1, .kind = ControlKind::kButton, .text = "Message", .rect = {4, 4, 50, 14}},
              {.field = 2, .kind = ControlKind::kButton, .text = "Popup", .rect = {60, 4, 50, 14}},
              {.field = 3, .kind = ControlKind::kButton, .text = "File", .rect = {4, 24, 50, 14}},
              {.field = 4, .kind = ControlKind::kButton, .text = "Clip", .rect = {60, 24, 50, 14}},
          },
  };
}

class ModalTest : public QtWindowsTest {
 protected:
  void SetUp() override {
    QtWindowsTest::SetUp();
    asker_ = ButtonsDecl("ASKER", 10);
    other_ = ButtonsDecl("OTHER", 200);
    StartMain([this] {
      // A second thread runs OTHER, so its window can take input while ASKER's thread waits on a
      // request.
      runtime::Start(
          "Other", [this] { LoggingProcedure(other_, &other_log_, nullptr); }, 25000);
      // Only Accepted events ask; the answer and path are written on the asker's thread and read
      // by the test thread after pumping.
      LoggingProcedure(asker_, &log_, nullptr, {}, [this](WindowModel& w, int e) {
        if (e != event::Accepted) return;
        switch (w.Field()) {
          case 1:
            // The default is No, checked below as the box's default button.
            answer_ = Message("Go on?", "Question", Icon::kQuestion, button::Yes | button::No,
                              button::No);
            break;
          case 2:
            // The test below expects four actions: a separator second, a checked item third and a
            // disabled item fourth. Triggering "Two" answers 2, and dismissing answers 0.
            answer_ = Popup("&One|-|+&Two|~Three");
            break;
          case 3: {
            std::optional<std::string> path = FileDialog(
                "Choose a File", start_name_, "All Files|*.*|HTML files|*.htm|ASCII files|*.txt");
            path_ = path.value_or("(none)");
            // 1 for a chosen file, 0 for a cancel, with "(none)" as the path.
            answer_ = path ? 1 : 0;
            break;
          }
          case 4:
            SetClipboard("copied text");
            // Reading the clipboard back through the same calls shows the read is answered to this
            // thread.
            path_ = GetClipboard();
            answer_ = 1;
            break;
        }
      });
    });
    ASSERT_TRUE(Settle());
    ASSERT_NE(Gui("ASKER"), nullptr);
    ASSERT_NE(Gui("OTHER"), nullptr);
  }

  // Clicks button `field` of ASKER and returns the widget shown for the
  // request it makes.
  QWidget* Ask(int field) {
    // The -1 marks "not answered yet". A null return means no request opened while pumping, and
    // every caller asserts against it.
    answer_ = -1;
    QTest::mouseClick(qobject_cast<QPushButton*>(Gui("ASKER")->widget(field)), Qt::LeftButton);
    if (!PumpUntil([&] { return !backend_->OpenRequests().empty(); })) return nullptr;
    return backend_->RequestWidget(backend_->OpenRequests().front());
  }

  WindowDecl asker_;
  WindowDecl other_;
  EventLog log_;
  EventLog other_log_;
  // Atomic because the asker's thread writes it while the test thread polls it.
  std::atomic<int> answer_{-1};
  std::string path_;
  std::string start_name_;
};

TEST_F(ModalTest, MessageIsAnsweredWhileAnotherThreadGoesOn) {
  auto* box = qobject_cast<QMessageBox*>(Ask(1));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowModality(), Qt::NonModal);
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Question"));
  EXPECT_EQ(box->text(), QStringLiteral("Go on?"));
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
  ASSERT_TRUE(Settle());
  // The asking thread's window is inert; the other thread's takes input.
  EXPECT_FALSE(Gui("ASKER")->surface()->isEnabled());
  QTest::mouseClick(qobject_cast<QPushButton*>(Gui("OTHER")->widget(2)), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return other_log_.Has(event::Accepted, 2); }));
  // OTHER's click was handled while the box is still open and ASKER is still waiting.
  EXPECT_EQ(answer_, -1);
  box->button(QMessageBox::Yes)->click();
  ASSERT_TRUE(PumpUntil([&] { return answer_ == button::Yes; }));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Gui("ASKER")->surface()->isEnabled());
}

// Windows that name no icon and the boxes show the program's icon, not
// the toolkit's; and with every window of the program closed for a moment
// (between the upgrades' progress windows and the frame) the loop goes on.
TEST_F(ModalTest, WindowsAndBoxesWithoutAnIconShowTheProgramsIcon) {
  const QImage program = IconFor(kProgramIcon).pixmap(32).toImage();
  ASSERT_FALSE(program.isNull());
  ASSERT_TRUE(asker_.icon.empty());
  // ASKER names no icon (asserted just above), so its host must carry the program's icon.
  EXPECT_EQ(Gui("ASKER")->host()->windowIcon().pixmap(32).toImage(), program);
  QWidget* box = Ask(1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowIcon().pixmap(32).toImage(), program);
  qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
  ASSERT_TRUE(PumpUntil([&] { return answer_ == button::No; }));
  // Checked after the box closes; with this flag off, the loop keeps going while no window is
  // open.
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST_F(ModalTest, PopupAnswersTheItemOrZero) {
  auto* menu = qobject_cast<QMenu*>(Ask(2));
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_TRUE(actions[1]->isSeparator());
  // The "+" item is the checked one, and the "~" item the disabled one.
  EXPECT_TRUE(actions[2]->isChecked());
  EXPECT_FALSE(actions[3]->isEnabled());
  actions[2]->trigger();
  // Hiding the menu after the trigger closes the request with the triggered item's answer.
  menu->hide();
  ASSERT_TRUE(PumpUntil([&] { return answer_ == 2; }));
  ASSERT_TRUE(Settle());

  menu = qobject_cast<QMenu*>(Ask(2));
  ASSERT_NE(menu, nullptr);
  // Hiding it with nothing triggered answers 0.
  menu->hide();  // dismissed
  ASSERT_TRUE(PumpUntil([&] { return answer_ == 0; }));
}

TEST_F(ModalTest, FileDialogAnswersTheWholePathAndKeepsTheCurrentDirectory) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder whose path passes 79 characters.
  const QString deep =
      dir.path() + QStringLiteral("/a-folder-with-a-rather-long-name/and-another-folder-below-it");
  ASSERT_TRUE(QDir().mkpath(deep));
  QFile file(deep + QStringLiteral("/BOOKMARK.HTM"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QFile other(deep + QStringLiteral("/other.txt"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  const QString cwd = QDir::currentPath();

  auto* dialog = qobject_cast<QFileDialog*>(Ask(3));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
  // A Qt-drawn dialog, so its QFileSystemModel and its fileNameEdit line edit can be found as
  // children.
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  // Name filters must not be case-sensitive, or "*.htm" would miss BOOKMARK.HTM.
  EXPECT_FALSE(dialog->filter() & QDir::CaseSensitive);
  EXPECT_EQ(dialog->nameFilters(),
            (QStringList{"All Files (*)", "HTML files (*.htm)", "ASCII files (*.txt)"}));
  dialog->setDirectory(deep);
  dialog->selectNameFilter(QStringLiteral("HTML files (*.htm)"));
  // "*.htm" lists BOOKMARK.HTM, and only it.
  auto* files = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(files, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    const QModelIndex folder = files->index(deep);
    return files->rowCount(folder) >= 1 && files->index(deep + "/BOOKMARK.HTM").isValid();
  }));
  // A short extra pump lets the model finish filtering the folder's entries.
  Pump(50);
  QStringList listed;
  const QModelIndex folder = files->index(deep);
  for (int i = 0; i < files->rowCount(folder); ++i) {
    const QModelIndex f = files->index(i, 0, folder);
    // A file that the filter rejects may still be listed but disabled, so only enabled rows count.
    if (files->flags(f) & Qt::ItemIsEnabled) listed << files->fileName(f);
  }
  EXPECT_EQ(listed, QStringList{"BOOKMARK.HTM"});
  // The user types the name and presses Open.
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QStringLiteral("BOOKMARK.HTM"));
  ASSERT_EQ(dialog->selectedFiles(), QStringList{deep + QStringLiteral("/BOOKMARK.HTM")});
  // Called through QDialog to accept the dialog as it stands, with the name already typed.
  static_cast<QDialog*>(dialog)->accept();
  ASSERT_TRUE(PumpUntil([&] { return answer_ == 1; }));
  const std::string expected = (deep + QStringLiteral("/BOOKMARK.HTM")).toStdString();
  // With the path longer than 79 characters, the equality shows the whole path is answered.
  ASSERT_GT(expected.size(), 79u);
  EXPECT_EQ(path_, expected);
  // Browsing into another folder must leave the process's current directory as it was.
  EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(ModalTest, ClipboardReadIsAnsweredToTheAskingThread) {
  answer_ = -1;
  QTest::mouseClick(qobject_cast<QPushButton*>(Gui("ASKER")->widget(4)), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return answer_ == 1; }));
  EXPECT_EQ(path_, "copied text");
}

TEST(FileFilter, PatternsMatchWithoutRegardToCase) {
  // A spec without wildcards stays as one exact-name pattern.
  EXPECT_EQ(QtNameFilters("Siteloft Database|URL_L.LGR"),
            QStringList{"Siteloft Database (URL_L.LGR)"});
  // Patterns separated by ';' become one entry with the patterns separated by spaces.
  EXPECT_EQ(QtNameFilters("Text|*.txt;*.csv"), QStringList{"Text (*.txt *.csv)"});
  // An empty spec still offers "All Files (*)".
  EXPECT_EQ(QtNameFilters(""), QStringList{"All Files (*)"});
  struct Case {
    const char* entry;
    const char* name;
    bool match;
  } const cases[] = {
      {"HTML files (*.htm)", "BOOKMARK.HTM", true},
      {"HTML files (*.htm)", "bookmark.html", false},
      {"Siteloft Database (URL_L.LGR)", "url_l.lgr", true},
      {"Siteloft Database (URL_L.LGR)", "url_c.lgr", false},
      {"All Files (*)", "README", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesNameFilter(QString::fromUtf8(c.entry), QString::fromUtf8(c.name)), c.match)
        << c.entry << " / " << c.name;
  }
}

// A halt tells the user why in a box captioned "Halt", shown without a
// nested loop; the program's end waits until the box is closed.
TEST(HaltBoxTest, HaltShowsItsTextInABoxCaptionedHalt) {
  QtBackend backend;
  backend.Halting("Unable to open SITLOG: Access Denied");
  // Halting does not show the box at once, so events are processed up to 20 times until it
  // appears.
  for (int i = 0; i < 20 && backend.halt_box() == nullptr; ++i) {
    QCoreApplication::processEvents();
  }
  auto* box = qobject_cast<QMessageBox*>(backend.halt_box());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "Halt");
  EXPECT_EQ(box->text(), "Unable to open SITLOG: Access Denied");
  EXPECT_TRUE(box->isVisible());
  box->close();
  for (int i = 0; i < 20 && backend.halt_box() != nullptr; ++i) {
    // Closing the box leaves it for deferred deletion, and halt_box goes back to null only once
    // those posted deletions run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(backend.halt_box(), nullptr);
}

TEST(HaltBoxTest, HaltWithoutTextShowsNoBox) {
  QtBackend backend;
  // Empty text gives no box at all, even after events are processed.
  backend.Halting("");
  QCoreApplication::processEvents();
  EXPECT_EQ(backend.halt_box(), nullptr);
}

}  // namespace
}  // namespace windows::qt
