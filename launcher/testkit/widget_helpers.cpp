/*
 * Implements the widget-test helpers with QTest and synthetic Qt events. Lookups go through
 * findWidget and findAction. When nothing matches, they report a non-fatal failure and return
 * null, and the click, type and trigger helpers then do nothing. dropFiles replays the enter, move
 * and drop events that a desktop drag sends. processPendingEvents drains posted events, deferred
 * deletes included.
 */
#include "launcher/testkit/widget_helpers.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace pegrl32::testkit {

QWidget* findWidget(QWidget* root, const QString& objectName) {
  if (root == nullptr) {
    ADD_FAILURE() << "no window to look for \"" << objectName.toStdString() << "\" in";
    return nullptr;
  }
  // findChild searches only descendants, so root itself is checked first.
  if (root->objectName() == objectName) return root;
  QWidget* found = root->findChild<QWidget*>(objectName);
  if (found == nullptr) ADD_FAILURE() << "no widget named \"" << objectName.toStdString() << "\"";
  return found;
}

QAction* findAction(QWidget* root, const QString& objectName) {
  QAction* found = root == nullptr ? nullptr : root->findChild<QAction*>(objectName);
  if (found == nullptr) ADD_FAILURE() << "no action named \"" << objectName.toStdString() << "\"";
  return found;
}

void clickWidget(QWidget* root, const QString& objectName) {
  if (QWidget* w = findWidget(root, objectName)) QTest::mouseClick(w, Qt::LeftButton);
}

void typeInto(QWidget* root, const QString& objectName, const QString& text) {
  QWidget* w = findWidget(root, objectName);
  if (w == nullptr) return;
  w->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(w, text);
}

void sendKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(widget, key, modifiers);
}

bool dropFiles(QWidget* widget, const QStringList& paths) {
  // The centre is taken in floating point: for a 40 × 40 widget QRectF gives (20, 20), where
  // QRect::center would give (19, 19).
  return dropFiles(widget, paths, QRectF(widget->rect()).center().toPoint());
}

bool dropFiles(QWidget* widget, const QStringList& paths, QPoint at,
               Qt::KeyboardModifiers modifiers) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data.setUrls(urls);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(widget, &enter);
  // A widget that ignores the enter gets no further events from a real drag, so the move and drop
  // are not sent.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(widget, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}

void triggerAction(QWidget* root, const QString& objectName) {
  if (QAction* a = findAction(root, objectName)) a->trigger();
}

void processPendingEvents() {
  // At most 100 rounds, so work that keeps reposting itself cannot hang the test.
  for (int round = 0; round < 100; ++round) {
    // Deferred deletes are sent explicitly around processEvents, which can leave them queued when
    // called outside an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stops once a pass of the dispatcher has processed nothing.
    if (!QCoreApplication::instance()->eventDispatcher()->processEvents(QEventLoop::AllEvents)) {
      return;
    }
  }
}

WindowFacts readWindow(const QWidget* widget) {
  return {widget->geometry(), widget->isVisible(), widget->windowTitle(), widget->windowFlags()};
}

EventCounter::EventCounter(QObject* watched, QEvent::Type type) : type_(type) {
  watched->installEventFilter(this);
}

bool EventCounter::eventFilter(QObject*, QEvent* event) {
  if (event->type() == type_) ++count_;
  // Returns false so the event still reaches the watched object.
  return false;
}

}  // namespace pegrl32::testkit
