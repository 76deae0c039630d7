/*
 * Finds the configuration file at start-up and keeps one bar per user and display.
 * configFileArgument pulls the "/I" name from the arguments. locateConfigFile tries a fixed list
 * of candidate paths; when none exists, it asks through Prompts and the dialog that
 * askForConfigFile opens. InstanceLock holds an exclusive flock on a per-user, per-display file
 * for as long as the object lives, in the folder instanceLockFolder picks.
 */
#include "launcher/bar/config_location.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>

#include "launcher/commands/command_context.h"
#include "launcher/config/paths.h"
#include "launcher/config/text_fold.h"
#include "launcher/platform/file_dialog.h"
#include "launcher/platform/prompts.h"
#include "launcher/platform/xdg_dirs.h"

namespace pegrl32 {
namespace {

// Help contexts for the not-found question and the file dialog it leads to.
constexpr int kNotFoundHelp = 31968;
constexpr int kStartDialogHelp = 31995;

}  // namespace

std::optional<QString> configFileArgument(const QStringList& arguments) {
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (sameText(a, u"/I")) {
      // A trailing "/I" gives an empty name rather than nullopt; locateConfigFile treats both as
      // no name.
      if (i + 1 < arguments.size()) return arguments[i + 1];
      return QString();
    }
    // "/i dir with blank/a.ini" gives "dir with blank/a.ini". The size check means a bare "/I "
    // with nothing after it is not taken.
    if (a.size() > 3 && sameText(QStringView(a).left(3), u"/I ")) return a.mid(3).trimmed();
  }
  return std::nullopt;
}

QString askForConfigFile(Prompts& prompts, int helpContext) {
  FileDialogOptions options;
  options.filter = QStringLiteral("Configuration Files|*.ini");
  options.filterIndex = 2;
  options.title = QStringLiteral("Select Configuration File");
  options.defaultExt = QStringLiteral("ini");
  options.mustExist = true;
  options.helpContext = helpContext;
  return showFileDialog(prompts, options);
}

QString locateConfigFile(const std::optional<QString>& named, const ConfigSearch& where,
                         Prompts& prompts) {
  QStringList tries;
  if (named && !named->isEmpty()) {
    // The named file is tried in the program folder first, then as written, which is relative to
    // the current folder. If "work.ini" is in both, the program folder's copy wins.
    tries << appendSlash(where.programDir) + *named << *named;
  }
  tries << appendSlash(where.programDir) + QStringLiteral("pegrl32.ini");
  // An installed program's folder is read-only: the user's copy lives here.
  if (!where.configHome.isEmpty()) {
    tries << appendSlash(where.configHome) + QStringLiteral("pegrl32/pegrl32.ini");
  }
  for (const QString& t : tries) {
    // The first existing candidate wins and is returned as an absolute path.
    if (fileExists(t)) return QFileInfo(t).absoluteFilePath();
  }

  const QString title = QString::fromUtf16(kApplicationTitle);
  MessageRequest ask;
  ask.text = QStringLiteral(
      "Could not find Pegrail's configuration file. Do you want to try and find it "
      "yourself?\r\n\r\n(To avoid this message in the future, please search for '/I' in the "
      "help file)");
  ask.title = title;
  ask.icon = MessageIcon::Information;
  ask.buttons = MessageButtons::YesNo;
  ask.helpContext = kNotFoundHelp;
  if (prompts.messageBox(ask) == Answer::Yes) {
    const QString chosen = askForConfigFile(prompts, kStartDialogHelp);
    // A cancelled dialog returns "" and falls through to the end message, just like answering No.
    if (!chosen.isEmpty()) return chosen;
  }
  MessageRequest end;
  end.text = QStringLiteral(
      "Could not find Pegrail's configuration file. It should be in the same directory as the "
      "executable. The application will now end.");
  end.title = title;
  end.icon = MessageIcon::Critical;
  prompts.messageBox(end);
  // An empty result tells the caller to end.
  return QString();
}

std::unique_ptr<InstanceLock> InstanceLock::acquire(const QString& folder, const QString& display) {
  QDir().mkpath(folder);
  QString name = display;
  // A slash in the display name would make a path separator in the lock's file name.
  name.replace(u'/', u'_');
  // The uid and display are both in the name, so each user and display gets its own file, e.g.
  // "pegrl32-1000-:0.lock".
  const QString path =
      appendSlash(folder) +
      QStringLiteral("pegrl32-%1-%2.lock").arg(static_cast<qulonglong>(getuid())).arg(name);
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  // LOCK_NB makes a held lock fail at once instead of waiting; the descriptor is closed so it does
  // not stay open.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

// Closing the descriptor releases the flock; the lock file itself is left in place.
InstanceLock::~InstanceLock() { ::close(fd_); }

QString instanceLockFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // Falls back to the config folder when the variable is unset or names no folder.
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;
  return appendSlash(XdgDirs::fromEnvironment().configHome) + QStringLiteral("pegrl32");
}

}  // namespace pegrl32
