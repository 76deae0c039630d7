#include "launcher/platform/linux_process_starter.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <vector>

extern char** environ;

namespace pegrl32 {
namespace {

bool isExecutableFile(const QByteArray& path) {
  struct stat st {};
  return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.constData(), X_OK) == 0;
}

StartResult failure(StartResult::Status status, int err) {
  return {status, 0, QString::fromLocal8Bit(::strerror(err))};
}

StartResult fromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return failure(StartResult::NotFound, err);
    case ENOEXEC:
    case EISDIR:
    case ELIBBAD:
      return failure(StartResult::NotExecutable, err);
    case EACCES:
    case EPERM:
      return failure(StartResult::AccessDenied, err);
    default:
      return failure(StartResult::Other, err);
  }
}

// What the two children tell the caller through the pipe. Both write to it
// and either may come first, so every message says who wrote it; a message
// is smaller than PIPE_BUF, so it arrives whole.
struct Report {
  enum Kind : int { Started, ForkFailed, ExecFailed };
  Kind kind;
  int value;  // the program's pid, or the errno of the failed fork or exec
};

bool readAll(int fd, void* buffer, std::size_t size) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void writeAll(int fd, const void* buffer, std::size_t size) {
  const auto* p = static_cast<const char*>(buffer);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

QString resolveProgram(const QString& program, const QString& folder) {
  if (program.isEmpty()) return QString();
  if (program.contains(u'/')) {
    const QString path = QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(program);
    return QFileInfo::exists(path) ? path : QString();
  }
  const QByteArray pathVar = qgetenv("PATH");
  const QList<QByteArray> dirs =
      (pathVar.isEmpty() ? QByteArray("/usr/local/bin:/usr/bin:/bin") : pathVar).split(':');
  for (const QByteArray& dir : dirs) {
    const QByteArray candidate =
        (dir.isEmpty() ? QByteArray(".") : dir) + '/' + QFile::encodeName(program);
    if (isExecutableFile(candidate)) return QFile::decodeName(candidate);
  }
  return QString();
}

StartResult LinuxProcessStarter::start(const QStringList& arguments, const QString& folder) {
  if (arguments.isEmpty() || arguments.front().isEmpty()) {
    return {StartResult::NotFound, 0, QStringLiteral("no program")};
  }
  const QString program = resolveProgram(arguments.front(), folder);
  if (program.isEmpty()) return failure(StartResult::NotFound, ENOENT);
  {
    struct stat st {};
    const QByteArray p = QFile::encodeName(program);
    if (::stat(p.constData(), &st) != 0) return fromErrno(errno);
    if (!S_ISREG(st.st_mode)) return failure(StartResult::NotExecutable, EISDIR);
  }

  // Everything the children need is made before the fork.
  const QByteArray path = QFile::encodeName(program);
  std::vector<QByteArray> argBytes;
  argBytes.reserve(static_cast<std::size_t>(arguments.size()));
  for (const QString& a : arguments) argBytes.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : argBytes) argv.push_back(a.data());
  argv.push_back(nullptr);
  const QByteArray dir = QFile::encodeName(folder);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fromErrno(errno);
  const pid_t first = ::fork();
  if (first < 0) {
    const int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return fromErrno(err);
  }
  if (first == 0) {
    // First child: a new session, then the program in a second child.
    ::close(fds[0]);
    ::setsid();
    const pid_t second = ::fork();
    if (second != 0) {
      const Report r =
          second < 0 ? Report{Report::ForkFailed, errno} : Report{Report::Started, second};
      writeAll(fds[1], &r, sizeof r);
      ::_exit(0);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    if (!dir.isEmpty() && ::chdir(dir.constData()) != 0) {
      const Report r{Report::ExecFailed, errno};
      writeAll(fds[1], &r, sizeof r);
      ::_exit(127);
    }
    // A program that another process has only just written and closed may
    // still count as busy for a moment.
    for (int attempt = 0; attempt < 10; ++attempt) {
      ::execve(path.constData(), argv.data(), environ);
      if (errno != ETXTBSY) break;
      const struct timespec pause { 0, 20 * 1000 * 1000 };
      ::nanosleep(&pause, nullptr);
    }
    const Report r{Report::ExecFailed, errno};
    writeAll(fds[1], &r, sizeof r);
    ::_exit(127);
  }

  ::close(fds[1]);
  // The pipe ends when the first child has exited and the program has
  // either been started (the descriptor closes on exec) or given up.
  pid_t pid = -1;
  int forkError = 0;
  int execError = 0;
  Report report{};
  while (readAll(fds[0], &report, sizeof report)) {
    switch (report.kind) {
      case Report::Started:
        pid = report.value;
        break;
      case Report::ForkFailed:
        forkError = report.value;
        break;
      case Report::ExecFailed:
        execError = report.value;
        break;
    }
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
  }
  if (forkError != 0) return fromErrno(forkError);
  if (execError != 0) return fromErrno(execError);
  if (pid <= 0) return failure(StartResult::Other, EIO);
  return {StartResult::Started, pid, {}};
}

}  // namespace pegrl32
