#include "setup_scenes.h"

#include <QTabWidget>
#include <map>

namespace pegrl32 {
namespace {

QByteArray topBar() {
  QByteArray text =
      "[Options]\nNum_Buttons=8\nNumberOfButtonsDisplayed=8\nLocation=1\n"
      "Viewer=,/usr/bin/less,,NORMAL,0,0,0,0,NONE,,-R\nStartupGroup=Yes\n";
  for (int i = 1; i <= 8; ++i) {
    text += QStringLiteral("[Button_%1]\nIcon=icon%2.png,0,Program %2\nLeft=P%2,program%2\n")
                .arg(i, 2, 10, QLatin1Char('0'))
                .arg(i)
                .toUtf8();
  }
  return text;
}

// Opens the options dialog on one of its pages.
SetupScene optionsPage(int page) {
  return {topBar(), [page](testkit::BarRig& rig) {
            rig.bar.openOptions();
            RegisteredWindow* w = rig.bar.registry().window(WindowRole::Options);
            if (w == nullptr || w->widget() == nullptr) return;
            if (auto* tabs = w->widget()->findChild<QTabWidget*>(QStringLiteral("SSTab1"))) {
              tabs->setCurrentIndex(page);
            }
          }};
}

// Button setup on button 3, the bar at the left edge as its chooser.
SetupScene buttonSetup() {
  QByteArray text = topBar();
  text.replace("Location=1\n", "Location=4\n");
  return {text, [](testkit::BarRig& rig) {
            rig.bar.openButtonSetup(3);
            RegisteredWindow* w = rig.bar.registry().window(WindowRole::ButtonSetup);
            if (w == nullptr || w->widget() == nullptr) return;
            w->widget()->move(80, 40);
          }};
}

}  // namespace

std::optional<SetupScene> findSetupScene(const QString& name) {
  const std::map<QString, std::function<SetupScene()>> scenes = {
      {"options-general", [] { return optionsPage(0); }},
      {"options-viewer", [] { return optionsPage(1); }},
      {"options-startup", [] { return optionsPage(2); }},
      {"options-appearance", [] { return optionsPage(3); }},
      {"options-confirmation", [] { return optionsPage(4); }},
      {"options-colours", [] { return optionsPage(5); }},
      {"button-setup", [] { return buttonSetup(); }},
  };
  auto it = scenes.find(name);
  if (it == scenes.end()) return std::nullopt;
  return it->second();
}

}  // namespace pegrl32
