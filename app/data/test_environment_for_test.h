#pragma once
// For the application's tests: a temporary folder that is both the current
// directory (where the data files live) and SITLOG_INI_DIR (where the
// settings file lives), restored and removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "os/test_temp_folder.h"

namespace sitlog::testing {

class TestEnvironment {
 public:
  TestEnvironment() {
    EXPECT_FALSE(folder_.path().empty());
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) old_cwd_ = cwd;
    if (const char* v = std::getenv("SITLOG_INI_DIR")) old_ini_dir_ = v;
    ::setenv("SITLOG_INI_DIR", folder_.path().c_str(), 1);
    EXPECT_EQ(::chdir(folder_.path().c_str()), 0);
  }
  ~TestEnvironment() {
    if (!old_cwd_.empty()) (void)::chdir(old_cwd_.c_str());
    if (old_ini_dir_) {
      ::setenv("SITLOG_INI_DIR", old_ini_dir_->c_str(), 1);
    } else {
      ::unsetenv("SITLOG_INI_DIR");
    }
  }
  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  const std::string& path() const { return folder_.path(); }
  std::string operator/(const std::string& name) const { return folder_ / name; }

 private:
  os::TestTempFolder folder_;
  std::string old_cwd_;
  std::optional<std::string> old_ini_dir_;
};

}  // namespace sitlog::testing
