#include "os/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace os {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string CurrentFolder() {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) {
      buf.resize(std::char_traits<char>::length(buf.c_str()));
      return buf;
    }
    if (errno != ERANGE) return {};  // the current folder was removed
    buf.resize(buf.size() * 2);
  }
}

// Creates `dir` and its missing parents. Failures are left for the first
// file operation in it to report.
void MakeFolders(const std::string& dir) {
  for (std::size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') {
      const std::string part = dir.substr(0, i);
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return;
    }
  }
}

}  // namespace

std::string FullPath(std::string_view name, std::string_view default_ext) {
  // Names come from blank-padded fields: trailing blanks are not part of
  // them (as the Windows file functions also drop them).
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty() || name.find('\0') != std::string_view::npos) return {};

  std::string joined;
  if (!IsSeparator(name.front())) {
    joined = CurrentFolder();
    if (joined.empty()) return {};
    joined += '/';
  }
  joined += name;

  // Most names are plain already: every part named, none of them "." or
  // "..", a single "/" before each. Such a name is its own full path.
  bool plain = joined.size() > 1 && joined.front() == '/';
  bool last_has_dot = false;
  for (std::size_t at = 1; plain && at <= joined.size();) {
    std::size_t end = at;
    while (end < joined.size() && !IsSeparator(joined[end])) ++end;
    const std::string_view part(joined.data() + at, end - at);
    plain = !part.empty() && part != "." && part != ".." && part.size() <= NAME_MAX &&
            (end == joined.size() || joined[end] == '/');
    last_has_dot = part.find('.') != std::string_view::npos;
    at = end + 1;
  }

  std::string full;
  if (plain) {
    full = std::move(joined);
  } else {
    std::vector<std::string_view> parts;
    std::string_view rest = joined;
    while (!rest.empty()) {
      std::size_t end = 0;
      while (end < rest.size() && !IsSeparator(rest[end])) ++end;
      const std::string_view part = rest.substr(0, end);
      rest.remove_prefix(end < rest.size() ? end + 1 : end);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();  // ".." of the root is the root
        continue;
      }
      if (part.size() > NAME_MAX) return {};
      parts.push_back(part);
    }
    for (std::string_view part : parts) {
      full += '/';
      full += part;
    }
    if (full.empty()) return "/";
    last_has_dot = parts.back().find('.') != std::string_view::npos;
  }

  // The default extension goes on a file name only: a name that ends in a
  // separator (or in "." or "..") names a folder.
  const bool names_file =
      !IsSeparator(name.back()) && BaseNameOf(name) != "." && BaseNameOf(name) != "..";
  if (names_file && default_ext != "." && !default_ext.empty() && !last_has_dot) {
    full += default_ext;
  }
  if (full.size() >= PATH_MAX) return {};
  return full;
}

std::string WindowsDirectoryName() {
  // Every settings read asks for this folder, so the path worked out from
  // the environment is kept until the variables (or, for a relative one,
  // the current folder) change.
  struct Inputs {
    std::string ini_dir, xdg, home, cwd;
    bool operator==(const Inputs&) const = default;
  };
  static std::mutex mutex;
  static Inputs* last_inputs = new Inputs;  // never destroyed: reads may run at exit
  static std::string* last_full = new std::string;
  const auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string_view(v) : std::string_view();
  };
  const std::string_view ini_dir = env("SITLOG_INI_DIR");
  const std::string_view xdg = env("XDG_CONFIG_HOME");
  const std::string_view home_var = env("HOME");
  {
    // The variables as they were last time, and a folder they name without
    // the current folder: the path kept, compared without copies.
    std::lock_guard<std::mutex> lock(mutex);
    if (!last_full->empty() && last_inputs->cwd.empty() && last_inputs->ini_dir == ini_dir &&
        last_inputs->xdg == xdg && last_inputs->home == home_var) {
      return *last_full;
    }
  }
  Inputs in{std::string(ini_dir), std::string(xdg), std::string(home_var), {}};
  std::string dir = in.ini_dir;
  if (dir.empty()) {
    dir = in.xdg;
    // The XDG rules say a relative value is to be ignored.
    if (!dir.empty() && dir.front() != '/') dir.clear();
  }
  if (dir.empty()) {
    std::string home = in.home;
    if (home.empty()) {
      if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
      }
    }
    if (home.empty()) home = "/";
    dir = home + "/.config";
  }
  if (dir.front() != '/') in.cwd = CurrentFolder();

  std::string full;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!last_full->empty() && *last_inputs == in) full = *last_full;
  }
  if (full.empty()) {
    full = FullPath(dir, ".");
    if (full.empty()) full = CurrentFolder();
    std::lock_guard<std::mutex> lock(mutex);
    *last_inputs = in;
    *last_full = full;
  }
  return full;
}

std::string WindowsDirectory() {
  // The folder is made whenever it is missing, at the cost of one stat when
  // it is there.
  std::string full = WindowsDirectoryName();
  struct stat st {};
  if (::stat(full.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) MakeFolders(full);
  return full;
}

std::string DirectoryOf(std::string_view path) {
  std::size_t i = path.size();
  while (i > 0 && !IsSeparator(path[i - 1])) --i;
  if (i == 0) return {};
  // Drop the separator(s) before the last component, but keep a root.
  std::size_t end = i - 1;
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  if (end == 0) return std::string(1, '/');
  return std::string(path.substr(0, end));
}

std::string BaseNameOf(std::string_view path) {
  std::size_t i = path.size();
  while (i > 0 && !IsSeparator(path[i - 1])) --i;
  return std::string(path.substr(i));
}

std::string ExecutableDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return DirectoryOf(exe.string());
}

}  // namespace os
