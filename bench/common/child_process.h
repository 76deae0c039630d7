#pragma once
// Running a peer program (or this benchmark again) as a child process for
// measurement: wall time, exit status, peak memory and standard output.

#include <string>
#include <vector>

namespace bench {

struct Measured {
  bool ran = false;  // it started (exit status other than 127)
  bool ok = false;   // it exited with 0
  double seconds = 0;
  long peak_kb = 0;  // wait4's ru_maxrss
  std::string out;   // the child's standard output
};

// Runs `argv` (looked up on PATH) with `env` ("NAME=value") added and
// standard input from `stdin_path` (or none), collecting its standard
// output; a `quiet` child's errors go nowhere.
Measured RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& stdin_path, bool quiet = false);

// The first executable `name` on PATH, or "" when there is none.
std::string FindOnPath(const std::string& name);

// True when an executable `name` is on PATH.
bool OnPath(const std::string& name);

}  // namespace bench
