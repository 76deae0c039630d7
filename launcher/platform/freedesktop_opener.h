#pragma once
// Opens documents and URLs with the desktop's default application, as the
// freedesktop standards describe: the MIME type from the name and the
// content (then its parent types), or x-scheme-handler/<scheme> for a URL;
// the application from mimeapps.list in the XDG config and data folders
// (default, added and removed associations), else from the desktop entries
// that list the type. The entry's Exec line is started here, through the
// process starter, so the result carries the application's pid.
//
// xdg-open is used only when no default-application data can be read at
// all; the result then is Opened with no pid.
//
// REQUIRES: one thread at a time. The starter outlives the opener.

#include <optional>

#include "launcher/platform/desktop_entry.h"
#include "launcher/platform/process_starter.h"
#include "launcher/platform/shell_opener.h"
#include "launcher/platform/xdg_dirs.h"

namespace pegrl32 {

class FreedesktopOpener : public ShellOpener {
 public:
  // dirs: nullopt reads the environment at each open.
  explicit FreedesktopOpener(ProcessStarter& starter, std::optional<XdgDirs> dirs = {});

  OpenResult open(const QString& name, const QStringList& arguments,
                  const QString& folder) override;

  // The desktop id chosen for a MIME type, or "" (for tests and the menu).
  QString applicationFor(const QString& mimeType) const;

 private:
  struct Associations;

  XdgDirs dirs() const;
  QString findDesktopFile(const XdgDirs& dirs, const QString& id) const;
  QString chooseApplication(const XdgDirs& dirs, const QString& mimeType) const;
  bool anyData(const XdgDirs& dirs) const;

  ProcessStarter& starter_;
  std::optional<XdgDirs> dirs_;
};

}  // namespace pegrl32
