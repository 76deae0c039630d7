#pragma once
// The process-start port: starts a program from an argument list, never
// through a shell. The Linux implementation is LinuxProcessStarter; tests
// use the testkit's FakeProcessStarter.

#include <sys/types.h>

#include <QString>
#include <QStringList>

namespace pegrl32 {

struct StartResult {
  enum Status { Started, NotFound, NotExecutable, AccessDenied, Other };
  Status status = Other;
  pid_t pid = 0;   // Started only
  QString reason;  // the system's words for a failure
  bool started() const { return status == Started; }
};

class ProcessStarter {
 public:
  ProcessStarter() = default;
  ProcessStarter(const ProcessStarter&) = delete;
  ProcessStarter& operator=(const ProcessStarter&) = delete;
  virtual ~ProcessStarter() = default;

  // Starts arguments[0] with the rest as its arguments in folder ("" keeps
  // the current folder). A program without a separator is looked up in
  // PATH. The program runs detached: it leaves no zombie and outlives the
  // caller. An empty list gives NotFound.
  virtual StartResult start(const QStringList& arguments, const QString& folder) = 0;
};

}  // namespace pegrl32
