#pragma once
// Recording fakes of the bar's replaceable parts (pictures, menus, tips),
// of button setup's hooks, and a registry window that answers close
// requests from a script. Test code only.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "launcher/bar/bar_menus.h"
#include "launcher/bar/button_pictures.h"
#include "launcher/bar/button_setup_hooks.h"
#include "launcher/bar/window_registry.h"

namespace pegrl32::testkit {

// Gives every button with an Icon file a plain picture in its own colour;
// the files listed in failing fail. redrawLive redraws the buttons whose
// file is in live.
class FakeButtonPictures : public ButtonPictures {
 public:
  QStringList failing;
  QStringList live;
  // Files of several icons: an index past the last one fails.
  std::map<QString, int> iconCounts;
  // The files whose single picture failed and was reported.
  QStringList reported;
  int loads = 0;
  std::vector<int> lastRedrawn;
  std::function<void()> whileLoading;  // called at each loadAll, as start-up loads

  std::vector<int> loadAll(ButtonTable& buttons, const PictureStyle& style) override {
    ++loads;
    if (whileLoading) whileLoading();
    std::vector<int> failed;
    for (std::size_t i = 1; i < buttons.size(); ++i) {
      BarButton& b = buttons[i];
      b.picture = QImage();
      if (b.icon.file.isEmpty()) continue;
      b.picture = picture(b.icon.file, static_cast<int>(i), style);
      if (b.picture.isNull()) failed.push_back(static_cast<int>(i));
    }
    return failed;
  }
  QImage loadButtonPicture(const QString& file, int index, const PictureStyle& style,
                           bool warn) override {
    const auto counted = iconCounts.find(file);
    QImage image = counted != iconCounts.end() && (index < 0 || index >= counted->second)
                       ? QImage()
                       : picture(file, 1, style);
    if (image.isNull() && warn) reported << file;
    return image;
  }
  // A square of the hue of n, or null for a failing file.
  QImage picture(const QString& file, int n, const PictureStyle& style) const {
    if (failing.contains(file)) return {};
    QImage image(style.size, style.size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n * 40 % 360, 200, 200));
    return image;
  }
  std::vector<int> redrawLive(ButtonTable& buttons, const PictureStyle&) override {
    lastRedrawn.clear();
    for (std::size_t i = 1; i < buttons.size(); ++i) {
      if (live.contains(buttons[i].icon.file)) lastRedrawn.push_back(static_cast<int>(i));
    }
    return lastRedrawn;
  }
};

class FakePopupMenus : public PopupMenus {
 public:
  struct Call {
    MenuKind kind;
    int button;
    std::optional<QRect> at;
  };
  std::vector<Call> calls;
  std::deque<std::optional<QString>> sectionChoices;
  // Called inside popup, as the open menu would be.
  std::function<void()> whileOpen;

  void popup(MenuKind kind, int button, std::optional<QRect> at) override {
    calls.push_back({kind, button, at});
    if (whileOpen) whileOpen();
  }
  std::optional<QString> chooseSection() override {
    if (sectionChoices.empty()) return std::nullopt;
    std::optional<QString> c = sectionChoices.front();
    sectionChoices.pop_front();
    return c;
  }
};

class FakeTipWindow : public TipWindow {
 public:
  QStringList calls;  // "tip <index> <text>", "hide", "close", "splash", "close splash"
  bool splashShown = false;

  void showTip(const TipSubject& subject, QRect, int, QScreen*) override {
    calls << QStringLiteral("tip %1 %2").arg(subject.index).arg(subject.toolTip);
  }
  void hideTip() override { calls << QStringLiteral("hide"); }
  void closeTip() override { calls << QStringLiteral("close"); }
  void showSplash(QScreen*) override {
    splashShown = true;
    calls << QStringLiteral("splash");
  }
  void closeSplash() override {
    splashShown = false;
    calls << QStringLiteral("close splash");
  }
};

class FakeButtonSetupHooks : public ButtonSetupHooks {
 public:
  QStringList calls;
  int selectedButton = 1;
  ButtonTable table = ButtonTable(2);

  int selected() override { return selectedButton; }
  void select(int button) override {
    selectedButton = button;
    calls << QStringLiteral("select %1").arg(button);
  }
  void move(int from, int to) override { calls << QStringLiteral("move %1 %2").arg(from).arg(to); }
  void swap(int a, int b) override { calls << QStringLiteral("swap %1 %2").arg(a).arg(b); }
  void command(SetupCommand c) override {
    calls << QStringLiteral("command %1").arg(static_cast<int>(c));
  }
  void showButtonMenu(QPoint) override { calls << QStringLiteral("menu"); }
  void fileDropped(const QString& file) override { calls << QStringLiteral("drop ") + file; }
  void focusSetupWindow() override { calls << QStringLiteral("focus"); }
  void cancel() override { calls << QStringLiteral("cancel"); }
  const ButtonTable& workingButtons() override { return table; }
};

// A window of any registry role. It answers close requests from its script
// (Closed when the script is empty) and logs them into a shared log as
// "<name> close user|program".
class FakeRegisteredWindow : public RegisteredWindow {
 public:
  FakeRegisteredWindow(QString name, QStringList* log, WindowRegistry::ClosedFn closed)
      : name_(std::move(name)), log_(log), closed_(std::move(closed)) {}

  std::deque<CloseResult> answers;
  FakeButtonSetupHooks* hooks = nullptr;
  OpenRequest lastRequest;

  void show(const OpenRequest& r) override {
    lastRequest = r;
    log(QStringLiteral("show"));
  }
  void raise(const OpenRequest& r) override {
    lastRequest = r;
    log(QStringLiteral("raise"));
  }
  CloseResult requestClose(bool fromUser) override {
    log(fromUser ? QStringLiteral("close user") : QStringLiteral("close program"));
    CloseResult r = CloseResult::Closed;
    if (!answers.empty()) {
      r = answers.front();
      answers.pop_front();
    }
    if (r == CloseResult::Closed) closed_();
    return r;
  }
  ButtonSetupHooks* buttonSetupHooks() override { return hooks; }

  // The user closes the window with nothing to ask.
  void closeByUser() { closed_(); }

 private:
  void log(const QString& what) {
    if (log_ != nullptr) log_->append(name_ + QLatin1Char(' ') + what);
  }
  QString name_;
  QStringList* log_;
  WindowRegistry::ClosedFn closed_;
};

// Registers a FakeRegisteredWindow factory for role; *out points at the
// window while it is open (the registry owns it).
inline void registerFakeWindow(WindowRegistry& registry, WindowRole role, const QString& name,
                               QStringList* log, FakeRegisteredWindow** out,
                               std::function<void(FakeRegisteredWindow&)> setUp = {}) {
  registry.registerFactory(role, [=](WindowRegistry::ClosedFn closed) {
    auto w = std::make_unique<FakeRegisteredWindow>(name, log, [closed, out] {
      if (out != nullptr) *out = nullptr;
      closed();
    });
    if (setUp) setUp(*w);
    if (out != nullptr) *out = w.get();
    return w;
  });
}

}  // namespace pegrl32::testkit
