// bench_pegrl32_startup: the bar's start-up and its memory against the dock
// Plank, both showing the same 12 launchers with the same PNG icons, on a
// display of the benchmark's own (Xvfb with openbox) and a private session
// bus. Each side runs once uncounted, then 7 times, the sides alternating,
// each run from fresh HOME and XDG folders. Measured: the time from the fork
// to the program's own first viewable window carrying the child's
// _NET_WM_PID (on the root or one level down, inside openbox's frame; a
// splash, tooltip or notification window does not count, and the time to
// the first window of any kind is reported apart), and the child's
// Private_Dirty 2 s after its own window was seen, with its peak resident
// size (VmHWM) beside it. Prints each run, the medians and the ratios
// pegrl32/Plank.
//
// Goals (reported, never asserted): start-up to the own window at most 0.5
// x Plank's, private dirty memory at most 0.4 x. Exits non-zero only when a side shows no window
// within 30 s (or the display cannot be started).

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/pegrl32_startup/desktop.h"

namespace {

namespace fs = std::filesystem;
using bench::Child;
using bench::Environment;

constexpr int kLaunchers = 12;
constexpr int kRuns = 7;
constexpr int kWindowTimeoutMs = 30000;

struct Sample {
  double startMs = 0;  // to the program's own window
  double firstMs = 0;  // to its first window of any kind (a splash)
  long privateDirtyKb = 0;
  long peakResidentKb = 0;
};

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string iconPath(const fs::path& icons, int i) {
  return (icons / ("tool" + std::to_string(i) + ".png")).string();
}

// Twelve 48 x 48 PNG icons, each a coloured disc on a clear ground.
void writeIcons(const fs::path& icons) {
  fs::create_directories(icons);
  for (int i = 1; i <= kLaunchers; ++i) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv(i * 30 % 360, 200, 220));
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(4, 4, 40, 40);
    p.end();
    image.save(QString::fromStdString(iconPath(icons, i)), "PNG");
  }
}

// A run's own HOME and XDG folders, and the environment naming them.
Environment freshEnvironment(const fs::path& root, const std::string& display) {
  const fs::path home = root / "home";
  const fs::path runtime = root / "runtime";
  for (const fs::path& dir : {home / ".config", home / ".local/share", home / ".cache", runtime}) {
    fs::create_directories(dir);
  }
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  Environment env;
  env["PATH"] = getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin";
  env["LANG"] = "C.UTF-8";
  env["DISPLAY"] = display;
  env["HOME"] = home.string();
  env["XDG_CONFIG_HOME"] = (home / ".config").string();
  env["XDG_DATA_HOME"] = (home / ".local/share").string();
  env["XDG_CACHE_HOME"] = (home / ".cache").string();
  env["XDG_RUNTIME_DIR"] = runtime.string();
  return env;
}

// The bar's file: twelve buttons, all displayed, each starting true.
std::vector<std::string> pegrl32Side(const fs::path& root, const fs::path& icons) {
  std::string text =
      "[Options]\nNum_Buttons=12\nNumberOfButtonsDisplayed=12\nRunTutorial=No\n"
      "StartupGroup=No\nConfirm_Bar_Exit=No\n";
  for (int i = 1; i <= kLaunchers; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "[Button_%02d]\n", i);
    text += section;
    text += "Icon=" + iconPath(icons, i) + ",0,Tool " + std::to_string(i) + "\n";
    text += "Left=Tool " + std::to_string(i) + ",/bin/true\n";
  }
  const fs::path ini = root / "pegrl32.ini";
  writeFile(ini, text);
  return {PEGRL32_PROGRAM, "/I", ini.string()};
}

// Plank's dock: a desktop file per launcher and a dock item naming it.
std::vector<std::string> plankSide(const Environment& env, const fs::path& icons) {
  const fs::path apps = fs::path(env.at("XDG_DATA_HOME")) / "applications";
  const fs::path items = fs::path(env.at("XDG_CONFIG_HOME")) / "plank/dock1/launchers";
  for (int i = 1; i <= kLaunchers; ++i) {
    const std::string name = "bench-tool" + std::to_string(i);
    const fs::path desktop = apps / (name + ".desktop");
    writeFile(desktop, "[Desktop Entry]\nType=Application\nName=Tool " + std::to_string(i) +
                           "\nExec=/bin/true\nIcon=" + iconPath(icons, i) + "\n");
    writeFile(items / (name + ".dockitem"),
              "[PlankDockItemPreferences]\nLauncher=file://" + desktop.string() + "\n");
  }
  return {"plank"};
}

// One run of a side; false when it showed no window in time.
bool runOnce(bool pegrl32, const fs::path& work, const fs::path& icons, const std::string& display,
             Sample* out) {
  const fs::path root = work / "run";
  fs::remove_all(root);
  Environment env = freshEnvironment(root, display);
  const std::vector<std::string> argv = pegrl32 ? pegrl32Side(root, icons) : plankSide(env, icons);
  bench::SessionBus bus(env);
  if (!bus.address().empty()) env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();

  bool shown = false;
  {
    Child child = Child::spawn(argv, env);
    const bench::ShownWindows seen = bench::waitForOwnWindow(display, child, kWindowTimeoutMs);
    if (seen.own) {
      shown = true;
      out->startMs = std::chrono::duration<double, std::milli>(*seen.own - child.forked()).count();
      out->firstMs =
          std::chrono::duration<double, std::milli>(*seen.first - child.forked()).count();
      std::this_thread::sleep_for(std::chrono::seconds(2));
      const bench::Memory m = bench::memoryOf(child.pid());
      out->privateDirtyKb = m.privateDirtyKb;
      out->peakResidentKb = m.peakResidentKb;
    }
  }
  fs::remove_all(root);
  return shown;
}

// Writes a freshly built program's pages to disk: the kernel counts a page
// that is still dirty in the file cache and mapped by one process as that
// process's Private_Dirty, which would charge the build to the program.
void settleOnDisk(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

template <typename T>
double median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

const char* verdict(double ratio, double goal) { return ratio <= goal ? "met" : "missed"; }

}  // namespace

int main() {
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf(
      "bench_pegrl32_startup: pegrl32 against Plank, %d launchers each; load %.2f %.2f %.2f\n",
      kLaunchers, load[0], load[1], load[2]);
  const bool havePlank = std::system("command -v plank >/dev/null 2>&1") == 0;
  if (!havePlank) std::printf("Plank is not installed (make bench installs it): pegrl32 alone.\n");

  settleOnDisk(PEGRL32_PROGRAM);
  bench::Desktop desktop;
  if (!desktop.ok()) {
    std::printf("no display: %s\n", desktop.error().c_str());
    return 1;
  }
  char pattern[] = "/tmp/bench_pegrl32_startup.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path work = pattern;
  const fs::path icons = work / "icons";
  writeIcons(icons);

  std::vector<Sample> bar;
  std::vector<Sample> plank;
  bool ok = true;
  std::printf("%-8s %-4s %12s %12s %18s %12s\n", "side", "run", "start ms", "1st window",
              "Private_Dirty kB", "VmHWM kB");
  for (int run = 0; run <= kRuns && ok; ++run) {
    for (bool isBar : {true, false}) {
      if (!isBar && !havePlank) continue;
      const char* name = isBar ? "pegrl32" : "Plank";
      Sample s;
      if (!runOnce(isBar, work, icons, desktop.display(), &s)) {
        std::printf("%s showed no window within %d s\n", name, kWindowTimeoutMs / 1000);
        ok = false;
        break;
      }
      std::printf("%-8s %-4s %12.1f %12.1f %18ld %12ld\n", name,
                  run == 0 ? "-" : std::to_string(run).c_str(), s.startMs, s.firstMs,
                  s.privateDirtyKb, s.peakResidentKb);
      if (run > 0) (isBar ? bar : plank).push_back(s);
    }
  }
  fs::remove_all(work);
  if (!ok) return 1;

  auto start = [](const std::vector<Sample>& v) {
    std::vector<double> x;
    for (const Sample& s : v) x.push_back(s.startMs);
    return median(x);
  };
  auto first = [](const std::vector<Sample>& v) {
    std::vector<double> x;
    for (const Sample& s : v) x.push_back(s.firstMs);
    return median(x);
  };
  auto dirty = [](const std::vector<Sample>& v) {
    std::vector<long> x;
    for (const Sample& s : v) x.push_back(s.privateDirtyKb);
    return median(x);
  };
  auto peak = [](const std::vector<Sample>& v) {
    std::vector<long> x;
    for (const Sample& s : v) x.push_back(s.peakResidentKb);
    return median(x);
  };
  std::printf(
      "median   pegrl32 %10.1f ms (first window, its splash, %.1f ms) %12.0f kB %12.0f kB\n",
      start(bar), first(bar), dirty(bar), peak(bar));
  if (plank.empty()) return 0;
  std::printf("median   Plank   %10.1f ms (first window %.1f ms) %12.0f kB %12.0f kB\n",
              start(plank), first(plank), dirty(plank), peak(plank));
  const double startRatio = start(bar) / start(plank);
  const double dirtyRatio = dirty(bar) / dirty(plank);
  std::printf(
      "ratio pegrl32/Plank: start-up to the own window %.2f (goal <= 0.5: %s), to the first "
      "window %.2f; private dirty %.2f (goal <= 0.4: %s), VmHWM %.2f\n",
      startRatio, verdict(startRatio, 0.5), first(bar) / first(plank), dirtyRatio,
      verdict(dirtyRatio, 0.4), peak(bar) / peak(plank));
  return 0;
}
