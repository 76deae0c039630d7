/*
 * Starts a helper program through LinuxProcessStarter in temporary folders and checks three
 * things. A started program reports the same pid the starter returned, and it is not this
 * process's child. A relative program runs in the given folder. Each kind of failure maps to its
 * status, including the race between the two children's reports.
 */
#include "launcher/platform/linux_process_starter.h"

#include <errno.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace pegrl32 {
namespace {

// The program runs detached and start returns before it writes, so the file is polled every 10 ms
// for up to ten seconds.
QByteArray waitForFile(const QString& path) {
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) return f.readAll();
    QThread::msleep(10);
  }
  return QByteArray();
}

TEST(LinuxProcessStarter, StartsDetachedWithItsPid) {
  QTemporaryDir dir;
  // The blank checks that the path reaches the program as one argument, with no shell to split it.
  const QString pidFile = dir.filePath(QStringLiteral("pid with blank"));
  LinuxProcessStarter starter;
  const StartResult r = starter.start(
      {QStringLiteral(PEGRL32_TEST_HELPER), QStringLiteral("pid"), pidFile}, dir.path());
  ASSERT_EQ(r.status, StartResult::Started) << r.reason.toStdString();
  EXPECT_EQ(waitForFile(pidFile).trimmed().toInt(), r.pid);
  // Not our child: it can leave no zombie here.
  errno = 0;
  // ECHILD means the pid belongs to no child of this process: the program's parent was the
  // intermediate child, which has already been reaped.
  EXPECT_EQ(::waitpid(r.pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(LinuxProcessStarter, RelativeProgramAndFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::copy(QStringLiteral(PEGRL32_TEST_HELPER), dir.filePath(QStringLiteral("h"))));
  // Only the owner execute bit is set; "./h" then resolves against the folder, and the relative
  // pid file lands there because the program starts in that folder.
  QFile(dir.filePath(QStringLiteral("h")))
      .setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  LinuxProcessStarter starter;
  const StartResult r = starter.start(
      {QStringLiteral("./h"), QStringLiteral("pid"), QStringLiteral("relative")}, dir.path());
  ASSERT_EQ(r.status, StartResult::Started) << r.reason.toStdString();
  EXPECT_EQ(waitForFile(dir.filePath(QStringLiteral("relative"))).trimmed().toInt(), r.pid);
}

TEST(LinuxProcessStarter, FailuresAreNamed) {
  QTemporaryDir dir;
  // A text file with the executable bit and no "#!" is not a program; a
  // shell would have run it.
  const QString script = dir.filePath(QStringLiteral("script"));
  const QString marker = dir.filePath(QStringLiteral("marker"));
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text would create the marker if a shell ran the file.
    f.write(("touch '" + marker + "'\n").toUtf8());
  }
  QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner);
  LinuxProcessStarter starter;
  // A folder passes resolution but fails the regular-file check (EISDIR); an empty argument list
  // stops before resolution with "no program".
  struct Case {
    const char* name;
    QStringList arguments;
    StartResult::Status status;
  } cases[] = {
      {"no #!", {script}, StartResult::NotExecutable},
      {"missing", {dir.filePath(QStringLiteral("missing"))}, StartResult::NotFound},
      {"not in PATH", {QStringLiteral("pegrl32-no-such-program")}, StartResult::NotFound},
      {"folder", {dir.path()}, StartResult::NotExecutable},
      {"empty", {}, StartResult::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StartResult r = starter.start(c.arguments, dir.path());
    EXPECT_EQ(r.status, c.status) << r.reason.toStdString();
  }
  // The refused program's report and its starter's can reach the caller in
  // either order; the answer must not depend on which came first.
  for (int round = 0; round < 40; ++round) {
    // The exec failure and the Started report race through the pipe; the exec error must win in
    // every round.
    const StartResult r = starter.start({script}, dir.path());
    ASSERT_EQ(r.status, StartResult::NotExecutable)
        << "round " << round << ": " << r.reason.toStdString();
  }
  // Gives a shell, had one run the script, time to create the marker before its absence is
  // checked.
  QThread::msleep(50);
  EXPECT_FALSE(QFile::exists(marker));
}

}  // namespace
}  // namespace pegrl32
