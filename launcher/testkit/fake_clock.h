#pragma once
// A clock for tests: time moves only when the test advances it, and the
// deferred calls that fall due run then, in order of their time. The wall
// clock is set by the test and moves along with advance.

#include <map>
#include <utility>

#include "launcher/platform/clock.h"

namespace pegrl32::testkit {

class FakeClock : public Clock {
 public:
  std::int64_t nowMs() override { return now_; }
  QDateTime localNow() override { return local_.addMSecs(now_ - localSetAt_); }
  void setLocalNow(const QDateTime& local) {
    local_ = local;
    localSetAt_ = now_;
  }
  TimerId callAfter(int ms, std::function<void()> fn) override {
    const TimerId id = next_++;
    timers_.emplace(std::make_pair(now_ + ms, id), std::move(fn));
    return id;
  }
  void cancel(TimerId id) override {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->first.second == id) {
        timers_.erase(it);
        return;
      }
    }
  }

  // Moves time forward by ms, running every call that falls due on the way
  // (also those scheduled by the calls themselves).
  void advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    while (!timers_.empty() && timers_.begin()->first.first <= end) {
      auto it = timers_.begin();
      now_ = std::max(now_, it->first.first);
      std::function<void()> fn = std::move(it->second);
      timers_.erase(it);
      fn();
    }
    now_ = end;
  }
  std::size_t pending() const { return timers_.size(); }

 private:
  std::int64_t now_ = 1000;
  QDateTime local_{QDate(1997, 3, 5), QTime(21, 5, 9)};
  std::int64_t localSetAt_ = 1000;
  TimerId next_ = 1;
  std::map<std::pair<std::int64_t, TimerId>, std::function<void()>> timers_;
};

}  // namespace pegrl32::testkit
