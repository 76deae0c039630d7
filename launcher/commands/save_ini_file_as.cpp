/*
 * Shows a save dialog, copies the current configuration file to the chosen path and, only after a
 * successful copy, points Settings.configFile at the copy. copyConfigFile first rules out the same
 * file by device and inode, then reads the whole source and writes it through QSaveFile, so the
 * target changes only on commit. Any warning goes through warnUser, whose true becomes the
 * command's result.
 */
#include "launcher/commands/save_ini_file_as.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "launcher/commands/warn_user.h"
#include "launcher/platform/file_dialog.h"

namespace pegrl32 {
namespace {

// If either stat fails, for example because the target does not exist yet, the two count as
// different files.
bool sameFile(const QString& a, const QString& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
  if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

CopyOutcome copyConfigFile(const QString& source, const QString& target) {
  if (sameFile(source, target)) return CopyOutcome::SameFile;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return CopyOutcome::Failed;
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) return CopyOutcome::Failed;
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return CopyOutcome::Failed;
  if (out.write(bytes) != bytes.size()) {
    // Drops the temporary file, so an existing target keeps its old contents.
    out.cancelWriting();
    return CopyOutcome::Failed;
  }
  return out.commit() ? CopyOutcome::Copied : CopyOutcome::Failed;
}

bool saveIniFileAs(CommandContext& ctx) {
  FileDialogOptions dialog;
  dialog.filter = QStringLiteral("Configuration Files|*.ini");
  dialog.filterIndex = 2;
  dialog.defaultExt = QStringLiteral("ini");
  dialog.save = true;
  dialog.helpContext = 31999;
  const QString target = showFileDialog(ctx.prompts, dialog);
  if (target.isEmpty()) return false;
  Settings& settings = ctx.state.settings;
  switch (copyConfigFile(settings.configFile, target)) {
    case CopyOutcome::SameFile:
      return warnUser(ctx, QStringLiteral("Source and destination files are identical."), 31981);
    case CopyOutcome::Failed:
      return warnUser(ctx, QStringLiteral("You must specify a complete destination file name."),
                      31979);
    case CopyOutcome::Copied:
      break;
  }
  // Reached only on Copied; the path is stored absolute, as QFileInfo resolves it.
  settings.configFile = QFileInfo(target).absoluteFilePath();
  // false: no warning was reported.
  return false;
}

}  // namespace pegrl32
