#include "setup_scenes.h"

#include <QAbstractButton>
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

// "Edit Section:Tools" on a section of four lines, stepped to the second,
// which has a custom size.
SetupScene sectionEditor() {
  const QByteArray tools =
      "[Tools]\n00=&Editor,gedit,,NORMAL,0,0,0,0,NONE,,--new-window\n"
      "01=&Calculator,gnome-calculator,/usr/bin,CUSTOM,40,60,320,400,ON TOP,,\n"
      "02=&Terminal,xterm,,MAXIMIZED,0,0,0,0,NONE,,\n"
      "03=&Files,nautilus,,NORMAL,0,0,0,0,NONE,,\n"
      "[Games]\n00=Chess,gnome-chess\n";
  return {topBar() + tools, [](testkit::BarRig& rig) {
            rig.bar.openSectionEditor(QStringLiteral("Tools"));
            RegisteredWindow* w = rig.bar.registry().window(WindowRole::SectionEditor);
            if (w == nullptr || w->widget() == nullptr) return;
            if (auto* spin = w->widget()->findChild<QWidget*>(QStringLiteral("spnLineNo"))) {
              if (auto* up = spin->findChildren<QAbstractButton*>().value(0)) up->click();
            }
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
      {"section-editor", [] { return sectionEditor(); }},
  };
  auto it = scenes.find(name);
  if (it == scenes.end()) return std::nullopt;
  return it->second();
}

}  // namespace pegrl32
