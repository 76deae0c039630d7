#pragma once
// For tests: what this process holds open of a file, read from /proc, and
// a program run as a user would run it. Test code only.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace os {

// The access flags (O_RDONLY, O_WRONLY, O_RDWR) of every descriptor of
// this process open on `path`, read from /proc/self/fdinfo.
inline std::vector<int> AccessOfDescriptorsOn(const std::string& path) {
  const std::string real = std::filesystem::canonical(path).string();
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(entry.path().c_str(), target, sizeof target - 1);
    if (n <= 0 || std::string(target, static_cast<std::size_t>(n)) != real) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key, value;
    while (info >> key >> value) {
      if (key == "flags:") found.push_back(static_cast<int>(std::stol(value, nullptr, 8)));
    }
  }
  for (int& flags : found) flags &= O_ACCMODE;
  return found;
}

// Runs the program `path` with no arguments; its exit status, or -1 when
// it could not start (a file held open for writing cannot: "Text file busy").
inline int RunProgram(const std::string& path) {
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A copy of a small program of the system (/bin/true), made runnable, at
// `path`. False when it could not be made.
inline bool CopyAProgram(const std::string& path) {
  std::error_code error;
  std::filesystem::copy_file("/bin/true", path, error);
  return !error && ::chmod(path.c_str(), 0755) == 0;
}

}  // namespace os
