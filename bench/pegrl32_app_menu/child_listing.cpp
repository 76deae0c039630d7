/*
 * Runs a caller's listing in a forked child and brings its result back to the parent over a pipe.
 * The child turns the Listing into text, with the seconds on the first line and then one id and
 * name per line split by a tab, writes it and leaves with `_exit`. The parent reads until end of
 * file, reaps the child and parses the text back. The parent closes its write end first, or the
 * read would never see end of file.
 */
#include "child_listing.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace bench {
namespace {

// Writes all of text to fd; false on failure.
bool writeAll(int fd, const std::string& text) {
  // A short write moves `done` forward and the loop retries the rest; an error or a zero-byte
  // write ends the loop with false.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The child: lists, then writes "seconds\n" and one "id\tname\n" per app.
[[noreturn]] void childListing(int fd, const std::function<Listing()>& list) {
  const Listing listing = list();
  std::string out = std::to_string(listing.seconds) + "\n";
  for (const auto& [id, name] : listing.apps) out += id + "\t" + name + "\n";
  // `_exit` skips the atexit handlers and static destructors copied from the parent. A failed
  // write exits with 1, which the parent treats as failure.
  _exit(writeAll(fd, out) ? 0 : 1);
}

}  // namespace

std::optional<Listing> listInChild(const std::function<Listing()>& list) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    childListing(fds[1], list);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    // Zero means every write end is closed, so the child has finished writing.
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  // If the child was killed by a signal or exited nonzero, the result is nullopt even when text
  // arrived.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  Listing listing;
  std::size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line with no newline is still taken.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (first) {
      // Text that does not parse gives 0 seconds.
      listing.seconds = std::strtod(line.c_str(), nullptr);
      first = false;
      continue;
    }
    const std::size_t tab = line.find('\t');
    // A line with no tab is dropped; otherwise "a.desktop\tMy App" gives ("a.desktop", "My App").
    if (tab == std::string::npos) continue;
    listing.apps.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  return listing;
}

}  // namespace bench
