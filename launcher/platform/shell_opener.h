#pragma once
// The shell-open port: opens a document or URL with the desktop's default
// application. The Linux implementation is FreedesktopOpener; tests use the
// testkit's FakeShellOpener.

#include <sys/types.h>

#include <QString>
#include <QStringList>

namespace pegrl32 {

struct OpenResult {
  enum Status { Opened, NoAssociation, NotFound, AccessDenied, Failed };
  Status status = Failed;
  pid_t pid = 0;   // Opened: the application's pid, 0 when not known
  QString reason;  // Failed: the system's words
  bool opened() const { return status == Opened; }
};

class ShellOpener {
 public:
  ShellOpener() = default;
  ShellOpener(const ShellOpener&) = delete;
  ShellOpener& operator=(const ShellOpener&) = delete;
  virtual ~ShellOpener() = default;

  // Opens name (a file, relative to folder when not absolute, or a URL)
  // with its default application; arguments follow the application's own
  // command line, each one argument. folder ("" = current) is the
  // application's working folder.
  virtual OpenResult open(const QString& name, const QStringList& arguments,
                          const QString& folder) = 0;
};

}  // namespace pegrl32
