/*
 * Builds the desktop's application menu from XDG desktop entries. desktopFiles maps each
 * desktop-file id to its first file across the data folders. listApplications passes each file
 * through listed, which parses it, applies the visibility and program checks and makes a
 * ListedApplication. DesktopApplicationMenu::groups buckets those items by group into groups_, and
 * items answers from that cache until the next groups() call.
 */
#include "launcher/import/desktop_application_menu.h"

#include <QDir>
#include <QDirIterator>
#include <algorithm>

#include "launcher/import/app_menu_grouping.h"
#include "launcher/import/exec_command.h"
#include "launcher/platform/desktop_entry.h"
#include "launcher/platform/linux_process_starter.h"

namespace pegrl32 {
namespace {

// The first file of each desktop-file id, data home first.
std::map<QString, QString> desktopFiles(const XdgDirs& dirs) {
  std::map<QString, QString> files;
  for (const QString& base : dirs.allDataDirs()) {
    const QString root = QDir(base).filePath(QStringLiteral("applications"));
    const QDir rootDir(root);
    std::map<QString, QString> here;
    QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
      const QString path = it.next();
      // A file at applications/kde/org.example.App.desktop gets the id
      // kde-org.example.App.desktop.
      QString id = rootDir.relativeFilePath(path);
      id.replace(u'/', u'-');
      here.emplace(std::move(id), path);
    }
    // Ids of earlier folders win, also over a file of theirs that is broken.
    files.merge(here);
  }
  return files;
}

// Whether an entry shows in the current desktops.
bool shownIn(const DesktopEntry& e, const QStringList& desktops) {
  // The desktops are tried in order and the first one named in either list decides. With desktops
  // GNOME:Unity and NotShowIn=Unity the entry is hidden; when none is named, it shows only if it
  // has no OnlyShowIn.
  for (const QString& d : desktops) {
    if (e.onlyShowIn && e.onlyShowIn->contains(d)) return true;
    if (e.notShowIn.contains(d)) return false;
  }
  return !e.onlyShowIn.has_value();
}

std::optional<ListedApplication> listed(const QString& id, const QString& path,
                                        const ApplicationMenuPlaces& places) {
  const std::optional<DesktopEntry> e = readDesktopEntry(path, places.localeNames);
  if (!e || e->hidden || e->noDisplay || !shownIn(*e, places.currentDesktops)) return std::nullopt;
  if (!e->tryExec.isEmpty() && places.lookup(e->tryExec).isEmpty()) return std::nullopt;
  // The program itself must be there, and the terminal for an entry that
  // runs in one.
  const std::optional<QStringList> program = argumentsFromExec(e->exec, false);
  // The check uses the arguments without the terminal prefix, so front() is the entry's own
  // program; the list is never empty here, since argumentsFromExec gives nullopt for an empty one.
  if (!program || places.lookup(program->front()).isEmpty()) return std::nullopt;
  if (e->terminal && places.lookup(QString::fromUtf16(kTerminalProgram)).isEmpty()) {
    return std::nullopt;
  }
  ListedApplication a;
  a.id = id;
  a.group = menuGroupOf(e->categories);
  a.item.name = e->name;
  // Cannot be nullopt here: with terminal set, argumentsFromExec only prepends to the list that
  // just split. size and iconIndex keep their defaults 1 and 0.
  a.item.command = *commandFromExec(e->exec, e->terminal);
  a.item.startDir = e->path;
  a.item.iconFile = e->icon;
  return a;
}

bool byName(const AppMenuItem& a, const AppMenuItem& b) {
  // Case-folded order comes first, then the exact name, then the command, so "calc" and "Calc"
  // fold equal and "Calc" sorts first.
  const int folded = QString::compare(a.name, b.name, Qt::CaseInsensitive);
  if (folded != 0) return folded < 0;
  if (a.name != b.name) return a.name < b.name;
  return a.command < b.command;
}

}  // namespace

ProgramLookup defaultProgramLookup() {
  return [](const QString& program) { return resolveProgram(program, QDir::currentPath()); };
}

ApplicationMenuPlaces ApplicationMenuPlaces::fromEnvironment() {
  ApplicationMenuPlaces p;
  p.dirs = XdgDirs::fromEnvironment();
  // SkipEmptyParts makes an unset variable an empty list, so then only entries without OnlyShowIn
  // show.
  p.currentDesktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
  p.localeNames = localeNamesFromEnvironment();
  return p;
}

std::vector<ListedApplication> listApplications(const ApplicationMenuPlaces& places) {
  std::vector<ListedApplication> out;
  for (const auto& [id, path] : desktopFiles(places.dirs)) {
    if (std::optional<ListedApplication> a = listed(id, path, places)) out.push_back(std::move(*a));
  }
  return out;
}

QStringList DesktopApplicationMenu::groups() {
  // Each call re-reads the whole menu and drops the previous groups, so items() answers for the
  // latest read and finds nothing before the first groups().
  groups_.clear();
  for (ListedApplication& a : listApplications(places_)) {
    groups_[a.group].push_back(std::move(a.item));
  }
  QStringList names;
  for (auto& [name, items] : groups_) {
    std::sort(items.begin(), items.end(), byName);
    names.append(name);
  }
  // groups_ orders case-sensitively, putting "Office" before "games"; this re-sort folds case
  // first and gives "games", "Office".
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
  });
  return names;
}

std::vector<AppMenuItem> DesktopApplicationMenu::items(const QString& group) {
  auto it = groups_.find(group);
  return it == groups_.end() ? std::vector<AppMenuItem>{} : it->second;
}

}  // namespace pegrl32
