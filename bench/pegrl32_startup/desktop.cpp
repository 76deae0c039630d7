/*
 * Starts and stops the benchmark's helper processes and probes an X display for their windows.
 * Child::spawn forks a program with an exact environment and hands it a pipe as fd 3. readLine
 * then reads from that pipe to learn Xvfb's display number or the session bus address. stop runs
 * from the destructor and from move-assignment, so a Child ends its process when it goes or is
 * replaced. Desktop starts Xvfb, then openbox, then polls the root window until openbox has
 * announced itself. waitForOwnWindow polls the window tree for windows carrying the child's pid,
 * and memoryOf reads two figures from /proc.
 */
#include "bench/pegrl32_startup/desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Frees an xcb reply when it goes.
struct FreeDeleter {
  // xcb allocates replies with malloc, so they are released with free rather than delete.
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

}  // namespace

Child Child::spawn(const std::vector<std::string>& argv, const Environment& env) {
  Child child;
  int fds[2] = {-1, -1};
  // O_CLOEXEC keeps both pipe ends out of the executed program, except the fd 3 copy made in the
  // child. On failure the returned Child has pid 0 and no pipe.
  if (::pipe2(fds, O_CLOEXEC) != 0) return child;
  std::vector<std::string> envText;
  // Each entry becomes "KEY=value"; the std::map yields them sorted by key.
  for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
  std::vector<char*> args;
  // execvpe takes non-const char pointers; the strings stay alive until exec because argv outlives
  // the call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The parent resolves PATH now, so the child does no map lookups after fork.
  const std::string path = env.count("PATH") != 0 ? env.at("PATH") : "/usr/bin:/bin";

  // Taken just before fork, so measured start-up includes the fork itself.
  child.forked_ = Clock::now();
  const pid_t pid = ::fork();
  // In the child, the pipe's write end becomes fd 3, output is silenced, and the child leads its
  // own process group. Exit status 127 means exec failed.
  if (pid == 0) {
    ::dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setpgid(0, 0);
    // execvpe searches the PATH of the new environment.
    ::setenv("PATH", path.c_str(), 1);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  // A failed fork leaves pid 0 and pipe -1, so running() is false and readLine returns "" at once.
  if (pid < 0) {
    ::close(fds[0]);
    return child;
  }
  child.pid_ = pid;
  child.pipe_ = fds[0];
  return child;
}

// Members start at pid 0 and pipe -1, so the stop() inside the assignment does nothing here.
Child::Child(Child&& other) noexcept { *this = std::move(other); }

// The target's own process is stopped before it adopts the other's. The source is then emptied, so
// its destructor kills nothing.
Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    stop();
    pid_ = other.pid_;
    pipe_ = other.pipe_;
    forked_ = other.forked_;
    other.pid_ = 0;
    other.pipe_ = -1;
  }
  return *this;
}

Child::~Child() { stop(); }

// Reads one byte at a time so nothing past the newline is consumed. Each poll gets only the time
// left: with ms 20000 and 15000 already spent, poll waits at most 5000. End of file, an error or a
// timeout discards any partial line.
std::string Child::readLine(int ms) {
  std::string line;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  while (pipe_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return "";
    pollfd p{pipe_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
    char c;
    if (::read(pipe_, &c, 1) != 1) return "";
    if (c == '\n') return line;
    line += c;
  }
  return "";
}

bool Child::running() {
  if (pid_ == 0) return false;
  int status = 0;
  // Once the child is reaped, pid_ is cleared so later calls never wait on a reused pid. A waitpid
  // error still reports running.
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = 0;
    return false;
  }
  return true;
}

// The pipe is closed first. After SIGTERM the child is checked every 10 ms; past 5 s it gets
// SIGKILL and a blocking wait.
void Child::stop() {
  if (pipe_ >= 0) {
    ::close(pipe_);
    pipe_ = -1;
  }
  if (pid_ == 0) return;
  ::kill(pid_, SIGTERM);
  const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > end) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = 0;
}

Desktop::Desktop() {
  Environment env{{"PATH", std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin"}};
  // -displayfd 3 makes Xvfb write its chosen display number to the pipe, so no fixed display is
  // assumed.
  xvfb_ = Child::spawn(
      {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, env);
  const std::string number = xvfb_.readLine(20000);
  if (number.empty()) {
    error_ = "Xvfb did not start";
    return;
  }
  display_ = ":" + number;
  // Openbox gets the same PATH plus the new DISPLAY and a HOME.
  env["DISPLAY"] = display_;
  env["HOME"] = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/tmp";
  openbox_ = Child::spawn({"openbox", "--sm-disable"}, env);
  // Openbox is there once it has named itself on the root window.
  xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    error_ = "cannot connect to " + display_;
    return;
  }
  // The first screen's root window.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const char name[] = "_NET_SUPPORTING_WM_CHECK";
  Reply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr));
  const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
  // Polls every 20 ms for up to 20 s. The property counts only when it holds exactly one 32-bit
  // window id, that is, 4 bytes.
  while (!ok_ && Clock::now() < end) {
    Reply<xcb_get_property_reply_t> check(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom ? atom->atom : 0, XCB_ATOM_WINDOW, 0, 1), nullptr));
    ok_ = check && xcb_get_property_value_length(check.get()) == 4;
    if (!ok_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  xcb_disconnect(c);
  if (!ok_) error_ = "openbox did not start";
}

SessionBus::SessionBus(const Environment& env) {
  // --print-address=3 sends the address to the pipe. address_ stays "" if nothing arrives within
  // 10 s.
  daemon_ = Child::spawn({"dbus-daemon", "--session", "--nofork", "--print-address=3"}, env);
  address_ = daemon_.readLine(10000);
}

ShownWindows waitForOwnWindow(const std::string& display, Child& child, int timeoutMs) {
  ShownWindows shown;
  // When spawn failed, pid is 0 and running() is false, so the loop below never runs.
  const pid_t pid = child.pid();
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return shown;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // Yields atom 0 when the server gives no reply.
  const auto intern = [c](const char* name) -> xcb_atom_t {
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return atom ? atom->atom : 0;
  };
  const xcb_atom_t pidAtom = intern("_NET_WM_PID");
  const xcb_atom_t typeAtom = intern("_NET_WM_WINDOW_TYPE");
  // Windows that stand in front of a program's own while it starts.
  const std::vector<xcb_atom_t> passing = {intern("_NET_WM_WINDOW_TYPE_SPLASH"),
                                           intern("_NET_WM_WINDOW_TYPE_TOOLTIP"),
                                           intern("_NET_WM_WINDOW_TYPE_NOTIFICATION")};

  // Looks at windows for the child's viewable ones: any (a splash too) and
  // its own; every request is sent before the first answer is read.
  auto look = [&](const std::vector<xcb_window_t>& windows, bool* any, bool* own) {
    std::vector<xcb_get_property_cookie_t> pids, types;
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    for (xcb_window_t w : windows) {
      pids.push_back(xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1));
      types.push_back(xcb_get_property(c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 8));
      attributes.push_back(xcb_get_window_attributes(c, w));
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
      Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(c, pids[i], nullptr));
      Reply<xcb_get_property_reply_t> t(xcb_get_property_reply(c, types[i], nullptr));
      Reply<xcb_get_window_attributes_reply_t> a(
          xcb_get_window_attributes_reply(c, attributes[i], nullptr));
      // A window counts only if its _NET_WM_PID is a single value equal to the child's pid and it
      // is viewable. A missing type reply leaves passes false, so the window counts as the child's
      // own.
      if (!p || !a || xcb_get_property_value_length(p.get()) != 4 ||
          *static_cast<const std::uint32_t*>(xcb_get_property_value(p.get())) !=
              static_cast<std::uint32_t>(pid) ||
          a->map_state != XCB_MAP_STATE_VIEWABLE) {
        continue;
      }
      *any = true;
      bool passes = false;
      if (t) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(t.get()));
        // The type list was requested up to 8 longs, so count is at most 8 atoms.
        const int count = xcb_get_property_value_length(t.get()) / 4;
        for (int k = 0; k < count; ++k) {
          passes = passes || std::find(passing.begin(), passing.end(), atoms[k]) != passing.end();
        }
      }
      if (!passes) *own = true;
    }
  };
  // Sends all tree queries before reading any reply, as look does.
  auto children = [&](const std::vector<xcb_window_t>& parents) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    for (xcb_window_t w : parents) cookies.push_back(xcb_query_tree(c, w));
    std::vector<xcb_window_t> out;
    for (xcb_query_tree_cookie_t cookie : cookies) {
      Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookie, nullptr));
      if (!tree) continue;
      const xcb_window_t* kids = xcb_query_tree_children(tree.get());
      out.insert(out.end(), kids, kids + xcb_query_tree_children_length(tree.get()));
    }
    return out;
  };

  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Stops at the first own window, at the deadline, or once the child has exited.
  while (!shown.own && Clock::now() < end && child.running()) {
    const std::vector<xcb_window_t> top = children({root});
    bool any = false;
    bool own = false;
    look(top, &any, &own);
    // The second level reaches client windows that openbox has reparented into frames.
    look(children(top), &any, &own);
    const Clock::time_point now = Clock::now();
    // first is set only once. Seeing an own window also sets any, so first is never later than
    // own.
    if (any && !shown.first) shown.first = now;
    if (own) {
      shown.own = now;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  xcb_disconnect(c);
  return shown;
}

Memory memoryOf(pid_t pid) {
  Memory m;
  // Returns the number after the key. For "VmHWM:   12345 kB", strtol skips the spaces and stops
  // at " kB", giving 12345. A missing file or key gives -1.
  auto field = [](const std::string& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    return -1L;
  };
  const std::string proc = "/proc/" + std::to_string(pid);
  m.privateDirtyKb = field(proc + "/smaps_rollup", "Private_Dirty:");
  m.peakResidentKb = field(proc + "/status", "VmHWM:");
  return m;
}

}  // namespace bench
