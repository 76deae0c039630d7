#pragma once
// QTest helpers for the launcher's widget tests on the offscreen platform.
// Finders fail the running test (and return null) when nothing matches.

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;

namespace pegrl32::testkit {

// The descendant of root (or root itself) with this object name.
QWidget* findWidget(QWidget* root, const QString& objectName);
template <typename T>
T* findWidgetAs(QWidget* root, const QString& objectName) {
  return qobject_cast<T*>(findWidget(root, objectName));
}
QAction* findAction(QWidget* root, const QString& objectName);

// A left click in the middle of the widget named objectName.
void clickWidget(QWidget* root, const QString& objectName);
// Types text into the widget named objectName (it gets the focus first).
void typeInto(QWidget* root, const QString& objectName, const QString& text);
// One key with its modifiers to the widget.
void sendKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Drops local files on the widget as the desktop would (enter, move, drop).
// Returns whether the widget accepted the drop.
bool dropFiles(QWidget* widget, const QStringList& paths);
// The same at a point of the widget, with modifiers held.
bool dropFiles(QWidget* widget, const QStringList& paths, QPoint at,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Triggers the action named objectName.
void triggerAction(QWidget* root, const QString& objectName);
// Processes events until nothing is pending (deferred deletes included).
void processPendingEvents();

// Counts the events of one type that reach an object, for as long as the
// counter lives (it must not outlive the watched object).
class EventCounter : public QObject {
 public:
  EventCounter(QObject* watched, QEvent::Type type);
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QEvent::Type type_;
  int count_ = 0;
};

struct WindowFacts {
  QRect geometry;
  bool visible = false;
  QString title;
  Qt::WindowFlags flags;
};
WindowFacts readWindow(const QWidget* widget);

}  // namespace pegrl32::testkit
