#include "gio_listing.h"

#include <gio/gio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {
namespace {

// Writes all of text to fd; false on failure.
bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The child: lists, then writes "seconds\n" and one "id\tname\n" per app.
[[noreturn]] void childListing(int fd) {
  const auto t0 = std::chrono::steady_clock::now();
  GList* all = g_app_info_get_all();
  std::string out;
  std::vector<std::pair<std::string, std::string>> shown;
  for (GList* l = all; l != nullptr; l = l->next) {
    auto* info = static_cast<GAppInfo*>(l->data);
    if (!g_app_info_should_show(info)) continue;
    const char* id = g_app_info_get_id(info);
    const char* name = g_app_info_get_name(info);
    shown.emplace_back(id != nullptr ? id : "", name != nullptr ? name : "");
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  g_list_free_full(all, g_object_unref);
  out += std::to_string(seconds) + "\n";
  for (const auto& [id, name] : shown) out += id + "\t" + name + "\n";
  _exit(writeAll(fd, out) ? 0 : 1);
}

}  // namespace

std::optional<GioListing> listWithGio(const std::string& dataHome, const std::string& dataDirs,
                                      const std::string& desktop, const std::string& language) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    setenv("XDG_DATA_DIRS", dataDirs.c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", desktop.c_str(), 1);
    setenv("LANGUAGE", language.c_str(), 1);
    // No desktop-file cache or monitor of the session's own.
    setenv("GIO_USE_VFS", "local", 1);
    childListing(fds[1]);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  GioListing listing;
  std::size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (first) {
      listing.seconds = std::strtod(line.c_str(), nullptr);
      first = false;
      continue;
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    listing.apps.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  return listing;
}

}  // namespace bench
