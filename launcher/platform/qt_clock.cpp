/*
 * Counts milliseconds from construction and runs callbacks through single-shot QTimers kept by id
 * in timers_. A timer leaves the map when it fires or is cancelled, so cancelling a spent id does
 * nothing.
 */
#include "launcher/platform/qt_clock.h"

#include <QTimer>
#include <algorithm>

namespace pegrl32 {

QtClock::QtClock() { elapsed_.start(); }

QtClock::~QtClock() {
  // Timers still pending are deleted, so their callbacks never run.
  for (auto& [id, timer] : timers_) delete timer;
}

std::int64_t QtClock::nowMs() { return elapsed_.elapsed(); }

QDateTime QtClock::localNow() { return QDateTime::currentDateTime(); }

Clock::TimerId QtClock::callAfter(int ms, std::function<void()> fn) {
  const TimerId id = next_++;
  auto* timer = new QTimer;
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, timer, [this, id, f = std::move(fn)] {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    QTimer* t = it->second;
    // The entry is dropped before f runs, so f may start or cancel timers freely. deleteLater
    // avoids deleting the timer inside its own signal.
    timers_.erase(it);
    t->deleteLater();
    f();
  });
  timers_[id] = timer;
  timer->start(std::max(0, ms));
  return id;
}

void QtClock::cancel(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  delete it->second;
  timers_.erase(it);
}

}  // namespace pegrl32
