#include "setup_scenes.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <map>

#include "launcher/import/import_windows.h"
#include "launcher/testkit/fake_application_menu.h"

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

// The command line over a history of three runs; the newest ran with a
// custom size on top, so the full layout shows.
SetupScene commandLine(bool full) {
  QByteArray text = topBar() +
                    "[CommandHistory]\n02=,gedit,,NORMAL,0,0,0,0,NONE,,notes.txt\n"
                    "01=,xterm,,MAX,0,0,0,0,NONE,,-e htop\n";
  text += full ? "00=,gimp,,CUSTOM,40,60,640,480,ON TOP,,photo.png\n"
               : "00=,/usr/bin/firefox,,NORMAL,0,0,0,0,NONE,,https://example.org/\n";
  return {text, [](testkit::BarRig& rig) { rig.bar.openCommandLine(false); }};
}

// The import opened by the section editor, on a small menu whose items
// carry the scene's own pictures.
SetupScene importWindow() {
  return {
      topBar() + "[Tools]\n00=&Editor,gedit,,NORMAL,0,0,0,0,NONE,,\n", [](testkit::BarRig& rig) {
        static testkit::FakeApplicationMenu menu;
        const QString icons = rig.dir.path();
        menu.menu = {
            {"Accessories",
             {testkit::menuItem("Calculator", "gnome-calculator", "", icons + "/icon3.png"),
              testkit::menuItem("Text Editor", "gedit --new-window", "", icons + "/icon5.png")}},
            {"Games", {testkit::menuItem("Chess", "gnome-chess", "", icons + "/icon7.png")}},
            {"Internet", {testkit::menuItem("Firefox", "firefox", "", icons + "/icon9.png")}},
        };
        registerImportWindow(rig.bar, menu);
        // The section editor's Import, as the user presses it: the
        // editor moves to the right edge, out of the import's way.
        rig.bar.openSectionEditor(QStringLiteral("Tools"));
        RegisteredWindow* w = rig.bar.registry().window(WindowRole::SectionEditor);
        if (w == nullptr || w->widget() == nullptr) return;
        if (auto* b = w->widget()->findChild<QAbstractButton*>(QStringLiteral("btnAll_5"))) {
          b->click();
        }
        // On the small screen of the scenes the editor would still lie
        // under the import; it waits minimized.
        w->widget()->showMinimized();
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
      {"command-line-compact", [] { return commandLine(false); }},
      {"command-line-full", [] { return commandLine(true); }},
      {"import", [] { return importWindow(); }},
  };
  auto it = scenes.find(name);
  if (it == scenes.end()) return std::nullopt;
  return it->second();
}

}  // namespace pegrl32
