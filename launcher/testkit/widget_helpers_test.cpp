/*
 * Exercises the widget helpers on real Qt widgets: finding, clicking, typing and triggering by
 * object name, reading window facts, dropping files, sending keys with modifiers and draining
 * queued work. DropTarget stands in for a widget that accepts local-file drops and records key
 * presses.
 */
#include "launcher/testkit/widget_helpers.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "launcher/testkit/printers.h"

namespace pegrl32::testkit {
namespace {

// A target that takes dropped files and remembers keys, as the bar will.
class DropTarget : public QWidget {
 public:
  QStringList dropped;
  std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;

  DropTarget() { setAcceptDrops(true); }

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    // Only drags carrying URLs are accepted, so a drop succeeds only for file lists.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    for (const QUrl& url : e->mimeData()->urls()) dropped.append(url.toLocalFile());
    e->acceptProposedAction();
  }
  void keyPressEvent(QKeyEvent* e) override { keys.emplace_back(e->key(), e->modifiers()); }
};

TEST(WidgetHelpers, FindClickTypeAndTrigger) {
  QWidget form;
  form.setWindowTitle("Rookstep");
  auto* layout = new QVBoxLayout(&form);
  auto* edit = new QLineEdit(&form);
  edit->setObjectName("txtCommand");
  auto* ok = new QPushButton("OK", &form);
  ok->setObjectName("btnOK");
  layout->addWidget(edit);
  layout->addWidget(ok);
  auto* action = new QAction("Exit", &form);
  action->setObjectName("mnuExit");
  form.addAction(action);
  int clicks = 0, triggers = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
  QObject::connect(action, &QAction::triggered, [&] { ++triggers; });
  // Shown so that typed keys and mouse clicks are delivered to the children.
  form.show();

  EXPECT_EQ(findWidgetAs<QLineEdit>(&form, "txtCommand"), edit);
  typeInto(&form, "txtCommand", "notepad.exe");
  EXPECT_EQ(edit->text(), "notepad.exe");
  clickWidget(&form, "btnOK");
  EXPECT_EQ(clicks, 1);
  triggerAction(&form, "mnuExit");
  EXPECT_EQ(triggers, 1);
  // No widget has this name, so findWidget reports a failure naming it.
  EXPECT_NONFATAL_FAILURE(findWidget(&form, "nothing"), "nothing");

  const WindowFacts facts = readWindow(&form);
  EXPECT_TRUE(facts.visible);
  EXPECT_EQ(facts.title, "Rookstep");
  EXPECT_EQ(facts.geometry, form.geometry());
}

TEST(WidgetHelpers, DropFilesAndKeysWithModifiers) {
  DropTarget target;
  // Given a size so that the drop point at its centre lies inside it.
  target.resize(40, 40);
  target.show();
  EXPECT_TRUE(dropFiles(&target, {"/tmp/a.txt", "/tmp/b c.txt"}));
  EXPECT_EQ(target.dropped, QStringList({"/tmp/a.txt", "/tmp/b c.txt"}));
  sendKey(&target, Qt::Key_ScrollLock, Qt::ShiftModifier);
  ASSERT_FALSE(target.keys.empty());  // the Shift key itself may come first
  EXPECT_EQ(target.keys.back().first, Qt::Key_ScrollLock);
  EXPECT_EQ(target.keys.back().second, Qt::ShiftModifier);

  QWidget refuses;
  // A plain widget leaves the drag enter ignored, so dropFiles stops and returns false.
  EXPECT_FALSE(dropFiles(&refuses, {"/tmp/a.txt"}));
}

TEST(WidgetHelpers, ProcessPendingEventsRunsQueuedWork) {
  int ran = 0;
  QTimer::singleShot(0, [&] {
    ++ran;
    // Posted from inside the first callback, so one pass is not enough and processPendingEvents
    // must loop.
    QTimer::singleShot(0, [&] { ++ran; });
  });
  auto* doomed = new QObject;
  bool destroyed = false;
  QObject::connect(doomed, &QObject::destroyed, [&] { destroyed = true; });
  doomed->deleteLater();
  processPendingEvents();
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace pegrl32::testkit
