/*
 * Drives QtPrompts' modal dialogs and popup menu from inside their own event loops. Each test
 * queues a zero-delay timer before the blocking call, and the timer's step inspects and ends the
 * dialog once exec is running. RecordingHelp keeps every help call so it can be compared after the
 * prompt returns.
 */
#include "launcher/platform/qt_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <vector>

#include "launcher/testkit/printers.h"
#include "launcher/testkit/recording_help.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::RecordingHelp;

// Runs `step` on the modal dialog once it is shown. A step must end the
// dialog; should it not (a failed check), the dialog is closed so that the
// test fails instead of waiting.
template <typename Step>
void onModal(Step step) {
  // A zero-delay timer fires only after the blocking call has entered its event loop, when the
  // dialog is the active modal widget.
  QTimer::singleShot(0, [step] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    step(modal);
    // Closing the dialog ends exec, so a failed step shows as a failure rather than a hang.
    if (modal->isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      modal->close();
    }
  });
}

QAbstractButton* buttonOf(QWidget* dialog, QDialogButtonBox::StandardButton which) {
  return dialog->findChild<QDialogButtonBox*>()->button(which);
}

TEST(QtPrompts, HelpAndF1OpenTheContextWithoutEndingTheBox) {
  RecordingHelp help;
  QtPrompts prompts(nullptr, &help);
  onModal([&help](QWidget* box) {
    EXPECT_EQ(box->windowTitle(), "Rookstep");
    buttonOf(box, QDialogButtonBox::Help)->click();
    // F1 is a window shortcut, so the box is made active again before the key is sent.
    box->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    testkit::sendKey(box, Qt::Key_F1);
    EXPECT_TRUE(box->isVisible());
    // One call comes from the Help button and one from F1, and the box is still open after both.
    EXPECT_EQ(help.calls().size(), 2u);
    buttonOf(box, QDialogButtonBox::No)->click();
  });
  MessageRequest request{"Do you really want to Exit Pegrail?", "Rookstep", MessageIcon::Critical,
                         MessageButtons::YesNo, 31969};
  EXPECT_EQ(prompts.messageBox(request), Answer::No);
  const std::vector<RecordingHelp::Call> expected = {{RecordingHelp::Call::Context, 31969},
                                                     {RecordingHelp::Call::Context, 31969}};
  EXPECT_EQ(help.calls(), expected);
}

TEST(QtPrompts, BoxWithoutHelpContextHasNoHelpAndEscapeCancels) {
  RecordingHelp help;
  QtPrompts prompts(nullptr, &help);
  onModal([](QWidget* box) {
    EXPECT_EQ(buttonOf(box, QDialogButtonBox::Help), nullptr);
    // Escape rejects the dialog without a click, so messageBox returns the cancel answer for
    // YesNoCancel.
    testkit::sendKey(box, Qt::Key_Escape);
  });
  EXPECT_EQ(prompts.messageBox(
                {"Sure?", "Rookstep", MessageIcon::Question, MessageButtons::YesNoCancel, 0}),
            Answer::Cancel);
  EXPECT_TRUE(help.calls().empty());
}

TEST(QtPrompts, InputBoxGivesTheTextOrNothing) {
  RecordingHelp help;
  QtPrompts prompts(nullptr, &help);
  onModal([](QWidget* box) {
    auto* edit = box->findChild<QLineEdit*>("promptEdit");
    if (edit == nullptr) return;  // the box is closed by onModal
    edit->setText("Games");
    buttonOf(box, QDialogButtonBox::Ok)->click();
  });
  EXPECT_EQ(
      prompts.inputBox({"Please enter the Section Name to be created:", "Rookstep", "", 31960}),
      std::optional<QString>("Games"));
  // Cancel gives nullopt even though the box started with a default text.
  onModal([](QWidget* box) { buttonOf(box, QDialogButtonBox::Cancel)->click(); });
  EXPECT_EQ(prompts.inputBox({"Name?", "Rookstep", "x", 0}), std::nullopt);
}

TEST(QtPrompts, PopupMenuGivesTheChosenIdAndSitsAboveItsPoint) {
  RecordingHelp help;
  QtPrompts prompts(nullptr, &help);
  MenuRequest request;
  MenuItem hidden;
  hidden.id = 7;
  hidden.hidden = true;
  MenuItem first;
  first.id = 1;
  first.caption = "About Pegrail";
  MenuItem greyed;
  greyed.id = 3;
  greyed.caption = "Restore";
  greyed.disabled = true;
  MenuItem line;
  line.separator = true;
  MenuItem exit;
  exit.id = 21;
  exit.caption = "Exit Pegrail";
  exit.shortcut = "Alt+F4";
  // The hidden item sits among the others. It must be left out while the disabled one stays.
  request.items = {first, hidden, greyed, line, exit};
  request.at = QPoint(300, 500);
  request.above = true;
  QRect shownAt;
  QStringList texts;
  std::vector<bool> enabled;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    shownAt = menu->geometry();
    for (QAction* a : menu->actions()) {
      texts << (a->isSeparator() ? QString("-") : a->text());
      enabled.push_back(a->isEnabled());
    }
    // Making the last action active and pressing Return chooses it, so its id 21 comes back.
    menu->setActiveAction(menu->actions().last());
    QTest::keyClick(menu, Qt::Key_Return);
  });
  EXPECT_EQ(prompts.popupMenu(request), std::optional<int>(21));
  EXPECT_EQ(texts, QStringList({"About Pegrail", "Restore", "-", "Exit Pegrail\tAlt+F4"}));
  // A disabled item is shown greyed, not left out.
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, true}));
  // geometry's bottom() is the last pixel row, hence the +1 when checking that the bottom edge
  // meets y 500.
  EXPECT_EQ(shownAt.bottom() + 1, 500) << "its bottom edge on the point";

  // Closing the popup without a choice makes popupMenu return nullopt.
  QTimer::singleShot(0, [] {
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  });
  EXPECT_EQ(prompts.popupMenu(request), std::nullopt);
}

}  // namespace
}  // namespace pegrl32
