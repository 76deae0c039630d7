#pragma once
// A second station for the multi-process tests: a station program started as
// a child process and driven line by line, commands to its stdin and answers
// from its stdout. Test code only; not thread-safe.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace os {

class StationProcess {
 public:
  // What Read() and Ask() return when the station has closed its stdout.
  static constexpr const char* kNoAnswer = "<no answer>";

  // Starts `program` (a path) with `arguments`. SIGPIPE is ignored from then
  // on in this process, so that writing to a station that has died fails
  // instead of ending the test. running() tells whether the start worked.
  // On destruction the station is sent `quit_line` (nothing when empty), both
  // pipes are closed, and the process is waited for.
  explicit StationProcess(const std::string& program,
                          const std::vector<std::string>& arguments = {},
                          std::string quit_line = "quit")
      : quit_line_(std::move(quit_line)) {
    ::signal(SIGPIPE, SIG_IGN);
    int to_child[2], from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0) return;
    if (::pipe2(from_child, O_CLOEXEC) != 0) {
      ::close(to_child[0]);
      ::close(to_child[1]);
      return;
    }
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = ::fdopen(to_child[1], "w");
    out_ = ::fdopen(from_child[0], "r");
  }

  ~StationProcess() {
    if (in_ != nullptr) {
      if (!quit_line_.empty()) std::fputs((quit_line_ + "\n").c_str(), in_);
      std::fclose(in_);
    }
    if (out_ != nullptr) std::fclose(out_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  StationProcess(const StationProcess&) = delete;
  StationProcess& operator=(const StationProcess&) = delete;

  bool running() const { return pid_ > 0 && in_ != nullptr && out_ != nullptr; }
  // The child's process id; -1 when it did not start or has been waited for.
  pid_t pid() const { return pid_; }

  // Sends one command line without waiting for an answer.
  void Send(const std::string& command) {
    if (in_ == nullptr) return;
    std::fputs((command + "\n").c_str(), in_);
    std::fflush(in_);
  }

  // The station's next answer line without its newline; kNoAnswer when its
  // stdout is closed before a line begins.
  std::string Read() {
    if (out_ == nullptr) return kNoAnswer;
    std::string answer;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, out_) != nullptr) {
      answer += chunk;
      if (answer.back() == '\n') {
        answer.pop_back();
        return answer;
      }
    }
    return answer.empty() ? kNoAnswer : answer;
  }

  // Sends one command and returns the station's one-line answer.
  std::string Ask(const std::string& command) {
    Send(command);
    return Read();
  }

  void Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }

  // Waits for the process to end; its wait status, or -1 when there is no
  // process to wait for.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  std::string quit_line_;
  pid_t pid_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
};

}  // namespace os
