// The application menu's pure parts (grouping, Exec to a command) and its
// listing over a fixture XDG tree in a temporary folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "launcher/import/app_menu_grouping.h"
#include "launcher/import/desktop_application_menu.h"
#include "launcher/import/exec_command.h"
#include "launcher/platform/command_tokenizer.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

// Each case is a Categories value as a desktop file writes it, split on ";" without empty parts;
// "Viewer;Office;Graphics;" shows that non-main categories are skipped until a main one appears.
TEST(AppMenuGrouping, FirstMainCategoryNamesTheGroup) {
  struct Case {
    const char* categories;
    const char* group;
  } cases[] = {
      {"Utility;TextEditor;", "Accessories"},
      {"AudioVideo;Player;", "Sound & Video"},
      {"Audio;", "Sound & Video"},
      {"Video;", "Sound & Video"},
      {"Development;IDE;", "Programming"},
      {"Game;ArcadeGame;", "Games"},
      {"Network;WebBrowser;", "Internet"},
      {"Education;", "Education"},
      {"Graphics;", "Graphics"},
      {"Office;", "Office"},
      {"Science;", "Science"},
      {"Settings;", "Settings"},
      {"System;", "System"},
      {"TextEditor;", "Other"},  // no main category
      {"", "Other"},
      {"Graphics;Office;", "Graphics"},  // the first listed wins
      {"Viewer;Office;Graphics;", "Office"},
      {"utility;", "Other"},  // categories are case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.categories);
    EXPECT_EQ(menuGroupOf(QString::fromLatin1(c.categories).split(u';', Qt::SkipEmptyParts)),
              QString::fromUtf8(c.group));
  }
}

// Each Exec line must become a command that both tokenizers split back into the same arguments.
// Field codes vanish without leaving an empty argument, "%%" becomes "%", and Terminal=true puts
// "x-terminal-emulator -e" in front.
TEST(ExecToCommand, FieldCodesAndQuotingGiveBackTheArguments) {
  struct Case {
    const char* exec;
    bool terminal;
    QStringList arguments;
  } cases[] = {
      {R"(foo %U --x "a b")", false, {"foo", "--x", "a b"}},
      {"app --zoom=100%% %f", false, {"app", "--zoom=100%"}},
      {"app %c %k %i %F", false, {"app"}},  // no empty argument is left
      {"app --name=%c --icon%i", false, {"app", "--name=", "--icon"}},
      {R"("/opt/my app/run" --title "it's \"x\"")",
       false,
       {"/opt/my app/run", "--title", R"(it's "x")"}},
      {"vim %F", true, {"x-terminal-emulator", "-e", "vim"}},
      {"htop", true, {"x-terminal-emulator", "-e", "htop"}},
  };
  // The predicate passed to splitProgramText; it answers false for every text.
  const auto noFile = [](const QString&) { return false; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    const std::optional<QString> command = commandFromExec(QString::fromUtf8(c.exec), c.terminal);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(splitCommandText(*command), c.arguments);
    EXPECT_EQ(splitProgramText(*command, noFile), c.arguments);
  }
  // An unclosed quote, a blank line, or an Exec made only of field codes gives no command.
  for (const char* bad : {"app \"open", "   ", "%f %U"}) {
    EXPECT_FALSE(commandFromExec(QString::fromUtf8(bad), false).has_value()) << bad;
  }
}

// A fixture that builds XDG data folders inside a temporary folder; programs_ decides which
// program names the lookup finds.
class AppMenuSource : public ::testing::Test {
 protected:
  AppMenuSource() {
    // One home data folder and two system data folders, local listed before usr, with XFCE as the
    // current desktop and a German locale.
    places_.dirs.dataHome = dir_.filePath(QStringLiteral("home"));
    places_.dirs.dataDirs = {dir_.filePath(QStringLiteral("local")),
                             dir_.filePath(QStringLiteral("usr"))};
    places_.currentDesktops = {QStringLiteral("XFCE")};
    places_.localeNames = {QStringLiteral("de_DE.UTF-8")};
    // Resolves a name to "/usr/bin/<name>" when it is in programs_ and to an empty string
    // otherwise; the set is read at call time, so later edits to programs_ take effect.
    places_.lookup = [this](const QString& program) {
      return programs_.contains(program) ? QStringLiteral("/usr/bin/") + program : QString();
    };
  }

  void write(const QString& base, const QString& file, const QByteArray& text) {
    // Files land under <base>/applications/, and mkpath creates any subfolder named in the file,
    // such as "kde/".
    const QString path = dir_.filePath(base + QStringLiteral("/applications/") + file);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  static QByteArray entry(const QByteArray& name, const QByteArray& exec,
                          const QByteArray& more = {}) {
    // A minimal application entry; more holds any further key lines, each ending in "\n".
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + more;
  }
  std::map<QString, ListedApplication> listed() const {
    // Keyed by id, so the map iterates in id order and a repeated id keeps the last listed entry.
    std::map<QString, ListedApplication> byId;
    for (const ListedApplication& a : listApplications(places_)) byId[a.id] = a;
    return byId;
  }

  QTemporaryDir dir_;
  ApplicationMenuPlaces places_;
  QSet<QString> programs_ = {"gedit", "calc", "term", "x-terminal-emulator", "htop"};
};

TEST_F(AppMenuSource, ListingRules) {
  write("home", "editor.desktop", entry("My Editor", "gedit --new %U", "Categories=Utility;\n"));
  write("usr", "editor.desktop", entry("Editor", "gedit", "Categories=Utility;\n"));
  // A Hidden entry in home hides the system file with the same id, so "gone.desktop" is absent
  // from the expected ids.
  write("home", "gone.desktop", entry("Gone", "calc", "Hidden=true\n"));
  write("usr", "gone.desktop", entry("System Gone", "calc"));
  write("usr", "nodisplay.desktop", entry("No Display", "calc", "NoDisplay=true\n"));
  // Only XFCE is current, so the KDE-only and NotShowIn=XFCE entries are expected to be dropped,
  // and the KDE;XFCE entry is expected to be kept.
  write("usr", "kde-only.desktop", entry("KDE Only", "calc", "OnlyShowIn=KDE;\n"));
  write("usr", "xfce-only.desktop", entry("XFCE Only", "calc", "OnlyShowIn=KDE;XFCE;\n"));
  write("usr", "not-xfce.desktop", entry("Not XFCE", "calc", "NotShowIn=XFCE;\n"));
  write("usr", "tryexec-missing.desktop", entry("Try", "calc", "TryExec=missing-prog\n"));
  write("usr", "tryexec-there.desktop", entry("Try There", "calc", "TryExec=term\n"));
  // "missing-prog" is not in programs_, so this entry and the TryExec entry that names it are
  // expected to be left out.
  write("usr", "no-program.desktop", entry("Missing", "missing-prog --x"));
  // Neither the broken key file, the unterminated quote in Exec nor the Type=Link entry appears
  // among the expected ids.
  write("usr", "broken.desktop", "\x01\x02 not a key file at all\n");
  write("usr", "unterminated.desktop", entry("Quote", "calc \"open"));
  write("usr", "link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://e.org\n");
  write("usr", "htop.desktop", entry("Htop", "htop", "Terminal=true\nCategories=System;\n"));
  write("local", "calc.desktop",
        entry("Calculator", "calc",
              "Name[de]=Rechner\nName[fr]=Calculatrice\nPath=/srv/work\n"
              "Icon=accessories-calculator\nCategories=Utility;Office;\n"));
  // The file in a subfolder is expected under the id "kde-viewer.desktop".
  write("local", "kde/viewer.desktop",
        entry("Viewer", "term", "Icon=/usr/share/pixmaps/viewer.png\nCategories=Graphics;\n"));

  const std::map<QString, ListedApplication> apps = listed();
  QStringList ids;
  for (const auto& [id, a] : apps) ids.append(id);
  EXPECT_EQ(ids, (QStringList{"calc.desktop", "editor.desktop", "htop.desktop",
                              "kde-viewer.desktop", "tryexec-there.desktop", "xfce-only.desktop"}));

  // editor.desktop exists in both home and usr; the home version is kept, and its %U is dropped
  // from the command.
  const AppMenuItem& editor = apps.at("editor.desktop").item;
  EXPECT_EQ(editor.name, "My Editor") << "the user's entry overrides the system's";
  EXPECT_EQ(editor.command, "gedit --new");
  EXPECT_EQ(apps.at("editor.desktop").group, "Accessories");

  const AppMenuItem& calc = apps.at("calc.desktop").item;
  // Name[de] is expected to win over Name for the de_DE.UTF-8 locale.
  EXPECT_EQ(calc.name, "Rechner");
  EXPECT_EQ(calc.startDir, "/srv/work");
  EXPECT_EQ(calc.iconFile, "accessories-calculator");
  EXPECT_EQ(calc.iconIndex, 0);
  EXPECT_EQ(calc.size, 1);
  EXPECT_EQ(apps.at("kde-viewer.desktop").item.iconFile, "/usr/share/pixmaps/viewer.png");
  EXPECT_EQ(apps.at("kde-viewer.desktop").group, "Graphics");
  // Terminal=true turns "htop" into a command run through x-terminal-emulator.
  EXPECT_EQ(apps.at("htop.desktop").item.command, "x-terminal-emulator -e htop");
  // An entry without Categories falls into "Other".
  EXPECT_EQ(apps.at("tryexec-there.desktop").group, "Other");

  // Without the terminal, the terminal entry goes too.
  programs_.remove("x-terminal-emulator");
  // Once the lookup no longer finds x-terminal-emulator, the terminal entry is expected to
  // disappear.
  EXPECT_EQ(listed().count("htop.desktop"), 0u);
}

TEST_F(AppMenuSource, GroupsAndItemsAreSortedAsRecords) {
  write("usr", "b.desktop", entry("beta", "calc", "Categories=Utility;\n"));
  write("usr", "a.desktop", entry("Alpha", "gedit", "Categories=Utility;\n"));
  write("usr", "c.desktop", entry("Chess", "term", "Categories=Game;\n"));
  write("usr", "d.desktop", entry("Draw", "term", "Categories=Graphics;\n"));
  // The menu is built over the same places; groups come back sorted, and a group that has no
  // entries, such as Office, is not listed.
  DesktopApplicationMenu menu(places_);
  EXPECT_EQ(menu.groups(), (QStringList{"Accessories", "Games", "Graphics"}));
  const std::vector<AppMenuItem> items = menu.items(QStringLiteral("Accessories"));
  ASSERT_EQ(items.size(), 2u);
  // The files are written b before a, yet "Alpha" is expected first and "beta" second.
  EXPECT_EQ(items[0].name, "Alpha");
  EXPECT_EQ(items[0].command, "gedit");
  EXPECT_EQ(items[1].name, "beta");
  // A group without entries gives an empty item list.
  EXPECT_TRUE(menu.items(QStringLiteral("Office")).empty());
}

TEST_F(AppMenuSource, AnEmptyTreeGivesNoGroups) {
  DesktopApplicationMenu menu(places_);
  // When no applications folder has been written at all, the menu has no groups.
  EXPECT_TRUE(menu.groups().isEmpty());
}

}  // namespace
}  // namespace pegrl32
