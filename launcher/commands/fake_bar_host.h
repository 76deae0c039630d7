#pragma once
// A BarHost for tests: records every call as a short text, holds a table of
// stored entries that handles resolve against, and answers the sections
// menu from a queue.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "launcher/commands/bar_host.h"

namespace pegrl32::testkit {

class FakeBarHost : public BarHost {
 public:
  // Called inside every recorded call, so a test can see what else was
  // going on at that moment (for example whether a command still runs).
  std::function<void(const QString&)> onCall;

  QStringList calls;
  std::deque<std::optional<QString>> sectionChoices;

  // Stores entry under a new handle.
  EntryHandle store(const LaunchEntry& e) {
    const EntryHandle h{next_++};
    entries_[h.id] = e;
    return h;
  }
  // Forgets every stored entry, as a rebuilt button table does.
  void rebuildTable() { entries_.clear(); }

  void loadConfigFile(const QString& file, bool confirm, bool fromStartup) override {
    record(QStringLiteral("load %1 confirm=%2 startup=%3")
               .arg(file, confirm ? u"1" : u"0", fromStartup ? u"1" : u"0"));
  }
  void pageScrollTo(BuiltinCommand command, int n) override {
    record(QStringLiteral("scroll %1 %2").arg(static_cast<int>(command)).arg(n));
  }
  void placeBar(int previous) override { record(QStringLiteral("place %1").arg(previous)); }
  void minimize() override { record(QStringLiteral("minimize")); }
  void exit() override { record(QStringLiteral("exit")); }
  void openAbout() override { record(QStringLiteral("about")); }
  void openButtonSetup(int button) override {
    record(QStringLiteral("button setup %1").arg(button));
  }
  void openOptions() override { record(QStringLiteral("options")); }
  void openSectionEditor(const QString& section) override {
    record(QStringLiteral("section editor ") + section);
  }
  void openCommandLine(bool minimized) override {
    record(minimized ? QStringLiteral("command line minimized") : QStringLiteral("command line"));
  }
  std::optional<QString> chooseSection() override {
    record(QStringLiteral("sections menu"));
    if (sectionChoices.empty()) return std::nullopt;
    std::optional<QString> c = sectionChoices.front();
    sectionChoices.pop_front();
    return c;
  }
  void showMoveMenu() override { record(QStringLiteral("move menu")); }
  LaunchEntry* entry(EntryHandle h) override {
    auto it = entries_.find(h.id);
    return it == entries_.end() ? nullptr : &it->second;
  }

 private:
  void record(const QString& call) {
    calls.append(call);
    if (onCall) onCall(call);
  }

  std::map<std::uint64_t, LaunchEntry> entries_;
  std::uint64_t next_ = 1;
};

}  // namespace pegrl32::testkit
