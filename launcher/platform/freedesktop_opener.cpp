/*
 * Opens a file or URL with the application the freedesktop data chooses. open turns the name into
 * an absolute path or a URL scheme and falls back to xdg-open when no mimeapps.list or desktop
 * entry exists at all. Otherwise it derives candidate MIME types, asks chooseApplication for a
 * desktop id per type and starts that entry's Exec line through the process starter. The XDG
 * folders come from the constructor or, when none were given, from the environment at each call.
 */
#include "launcher/platform/freedesktop_opener.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "launcher/platform/mime_types.h"

namespace pegrl32 {
namespace {

const QString kDefault = QStringLiteral("Default Applications");
const QString kAdded = QStringLiteral("Added Associations");
const QString kRemoved = QStringLiteral("Removed Associations");

// The mimeapps.list files, most important first.
QStringList mimeappsFiles(const XdgDirs& d) {
  // Order: config home, config dirs, data home, data dirs; chooseApplication takes the first
  // usable default in this order.
  QStringList files;
  files.append(d.configHome + QStringLiteral("/mimeapps.list"));
  for (const QString& c : d.configDirs) files.append(c + QStringLiteral("/mimeapps.list"));
  files.append(d.dataHome + QStringLiteral("/applications/mimeapps.list"));
  for (const QString& s : d.dataDirs)
    files.append(s + QStringLiteral("/applications/mimeapps.list"));
  return files;
}

// The scheme of a URL; "" for a plain path (a one-letter "scheme" is a
// drive letter of a name written the old way, not a URL).
QString schemeOf(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
  const QRegularExpressionMatch m = re.match(name);
  return m.hasMatch() ? m.captured(1).toLower() : QString();
}

}  // namespace

FreedesktopOpener::FreedesktopOpener(ProcessStarter& starter, std::optional<XdgDirs> dirs)
    : starter_(starter), dirs_(std::move(dirs)) {}

XdgDirs FreedesktopOpener::dirs() const { return dirs_ ? *dirs_ : XdgDirs::fromEnvironment(); }

QString FreedesktopOpener::findDesktopFile(const XdgDirs& d, const QString& id) const {
  // An id holding ".." is refused, so it cannot reach outside the applications folders.
  if (id.isEmpty() || id.contains(QStringLiteral(".."))) return QString();
  QStringList names{id};
  // Every dash may stand for a subfolder: "kde-foo.desktop" is also tried as "kde/foo.desktop",
  // after the plain name in each data folder.
  if (id.contains(u'-')) names.append(QString(id).replace(u'-', u'/'));
  for (const QString& base : d.allDataDirs()) {
    for (const QString& n : names) {
      const QString path = base + QStringLiteral("/applications/") + n;
      if (QFileInfo(path).isFile()) return path;
    }
  }
  return QString();
}

QString FreedesktopOpener::chooseApplication(const XdgDirs& d, const QString& type) const {
  QStringList removed;
  // An id is usable when no removal gathered so far names it and its desktop file exists, parses
  // and is not hidden.
  auto usable = [&](const QString& id) {
    if (removed.contains(id)) return false;
    const QString file = findDesktopFile(d, id);
    if (file.isEmpty()) return false;
    const std::optional<DesktopEntry> e = readDesktopEntry(file);
    return e.has_value() && !e->hidden;
  };
  std::vector<KeyFile> lists;
  for (const QString& path : mimeappsFiles(d)) {
    if (std::optional<KeyFile> f = KeyFile::load(path)) lists.push_back(std::move(*f));
  }
  // Defaults, each file with the removals of itself and the files before it.
  for (const KeyFile& f : lists) {
    // Removals gather file by file, so one in a lower file cannot cancel a default named in a
    // higher one.
    removed += f.list(kRemoved, type);
    for (const QString& id : f.list(kDefault, type)) {
      if (usable(id)) return id;
    }
  }
  // Added associations start over with an empty removal list and follow the same per-file rule.
  removed.clear();
  for (const KeyFile& f : lists) {
    removed += f.list(kRemoved, type);
    for (const QString& id : f.list(kAdded, type)) {
      if (usable(id)) return id;
    }
  }
  // Every removal counts against the entries that merely list the type.
  for (const KeyFile& f : lists) removed += f.list(kRemoved, type);
  // Folders are scanned in order and files by name, so the first entry by name that lists the type
  // wins.
  for (const QString& base : d.allDataDirs()) {
    QDir apps(base + QStringLiteral("/applications"));
    const QStringList files =
        apps.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
      const std::optional<DesktopEntry> e = readDesktopEntry(apps.filePath(file));
      if (e && !e->hidden && e->mimeTypes.contains(type) && usable(file)) return file;
    }
  }
  return QString();
}

QString FreedesktopOpener::applicationFor(const QString& mimeType) const {
  return chooseApplication(dirs(), mimeType);
}

bool FreedesktopOpener::anyData(const XdgDirs& d) const {
  for (const QString& path : mimeappsFiles(d)) {
    if (QFileInfo(path).isFile()) return true;
  }
  for (const QString& base : d.allDataDirs()) {
    if (!QDir(base + QStringLiteral("/applications"))
             .entryList({QStringLiteral("*.desktop")}, QDir::Files)
             .isEmpty()) {
      return true;
    }
  }
  return false;
}

OpenResult FreedesktopOpener::open(const QString& name, const QStringList& arguments,
                                   const QString& folder) {
  const XdgDirs d = dirs();
  // An empty folder means the current directory, both for relative names and as the started
  // program's folder.
  const QString workFolder = folder.isEmpty() ? QDir::currentPath() : folder;
  const QString scheme = schemeOf(name);
  QString target = name;
  QStringList types;
  if (!scheme.isEmpty() && scheme != QStringLiteral("file")) {
    types.append(QStringLiteral("x-scheme-handler/") + scheme);
  } else {
    const QString path = scheme.isEmpty() ? name : QUrl(name).toLocalFile();
    target = QDir(workFolder).absoluteFilePath(path);
    const QFileInfo info(target);
    if (!info.exists()) return {OpenResult::NotFound, 0, {}};
    // Existence is checked before readability, so a missing file is NotFound rather than
    // AccessDenied.
    if (::access(QFile::encodeName(target).constData(), R_OK) != 0) {
      return {OpenResult::AccessDenied, 0, {}};
    }
  }

  // With no association data at all the target goes to xdg-open, and the result carries pid 0.
  if (!anyData(d)) {
    const StartResult r = starter_.start({QStringLiteral("xdg-open"), target}, workFolder);
    if (r.started()) return {OpenResult::Opened, 0, {}};
    if (r.status == StartResult::NotFound) return {OpenResult::NoAssociation, 0, {}};
    return {OpenResult::Failed, 0, r.reason};
  }

  if (types.isEmpty()) {
    const MimeTypes mime(d);
    // A URL already has its one type; a file gets its detected type and then broader ones, so in
    // the tests text/x-ini falls back to text/plain.
    types = mime.broaderTypes(mime.typeOf(target));
  }
  for (const QString& type : types) {
    const QString id = chooseApplication(d, type);
    if (id.isEmpty()) continue;
    const std::optional<DesktopEntry> entry = readDesktopEntry(findDesktopFile(d, id));
    const std::optional<QStringList> exec = entry ? splitExec(entry->exec) : std::nullopt;
    // The first type that has an application decides: an Exec line that cannot be split or a
    // failed start ends the search without trying broader types.
    if (!exec) {
      return {
          OpenResult::Failed, 0,
          QStringLiteral("The application %1 has no command line that can be started.").arg(id)};
    }
    const QString appFolder = entry->path.isEmpty() ? workFolder : entry->path;
    const StartResult r = starter_.start(expandExec(*exec, target, arguments), appFolder);
    if (r.started()) return {OpenResult::Opened, r.pid, {}};
    if (r.status == StartResult::AccessDenied) return {OpenResult::AccessDenied, 0, r.reason};
    return {OpenResult::Failed, 0,
            QStringLiteral("Cannot start %1: %2").arg(exec->front(), r.reason)};
  }
  return {OpenResult::NoAssociation, 0, {}};
}

}  // namespace pegrl32
