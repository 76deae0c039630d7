/*
 * Runs a program in a forked child with extra environment variables, redirected standard streams
 * and a pipe for its output, then drains that output, reaps the child with its resource usage and
 * fills a Measured; FindOnPath and OnPath search PATH for an executable.
 */
#include "bench/common/child_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

Measured RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& stdin_path, bool quiet) {
  Measured m;
  int out_pipe[2];
  if (::pipe(out_pipe) != 0) return m;
  // The clock starts before fork, so the measured time includes starting the child.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    ::dup2(out_pipe[1], 1);
    if (quiet) {
      if (std::FILE* null = std::fopen("/dev/null", "w")) ::dup2(fileno(null), 2);
    }
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    if (!stdin_path.empty()) {
      if (std::FILE* in = std::fopen(stdin_path.c_str(), "r")) ::dup2(fileno(in), 0);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    // Reached only when execvp fails; ran treats exit status 127 as "did not start".
    std::_Exit(127);
  }
  ::close(out_pipe[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(out_pipe[0], buffer, sizeof buffer);
    if (n <= 0) break;
    m.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out_pipe[0]);
  int status = 0;
  struct rusage usage {};
  // When fork failed, wait4 is skipped and m keeps its defaults.
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.ran = WIFEXITED(status) && WEXITSTATUS(status) != 127;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  m.peak_kb = usage.ru_maxrss;
  return m;
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string p = path ? path : "";
  std::size_t at = 0;
  // The <= lets the piece after the last colon be tried too; an empty piece gives "/" + name.
  while (at <= p.size()) {
    const std::size_t end = std::min(p.find(':', at), p.size());
    const std::string candidate = p.substr(at, end - at) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

bool OnPath(const std::string& name) { return !FindOnPath(name).empty(); }

}  // namespace bench
