// Button setup's OK after deleting button 1 of a 1,000-button file, so that
// every later section changes, against one atomic replace of the same final
// bytes (temporary file, flush, rename): the floor of any atomic save.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/common/processor_time.h"
#include "launcher/config/config_file.h"
#include "launcher/setup/button_table_model.h"

namespace {

constexpr int kButtons = 1000;

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

pegrl32::LaunchEntry entryOf(int b, int shift, int mouse) {
  return pegrl32::parseLaunchEntry(
      QStringLiteral("Tool %1,/usr/bin/tool%1,/home/user,NORMAL,0,0,0,0,NONE,,--flag %2")
          .arg(b)
          .arg(shift * 3 + mouse));
}

// The file, and the table the bar should read from it.
QByteArray bigConfig(pegrl32::ButtonTable& table) {
  table.assign(kButtons + 1, pegrl32::BarButton());
  QByteArray text = "[Options]\nNum_Buttons=1000\nVerbose=3\n\n";
  for (int b = 1; b <= kButtons; ++b) {
    text += "[" + pegrl32::buttonSectionName(b).toUtf8() + "]\n";
    table[b].icon =
        pegrl32::parseIconValue(QStringLiteral("icons.dll,%1,Button %2").arg(b % 40).arg(b));
    text += "Icon=" + pegrl32::formatIconValue(table[b].icon).toUtf8() + "\n";
    for (int shift = 0; shift <= 2; ++shift) {
      for (int mouse = 1; mouse <= 3; ++mouse) {
        table[b].entry(shift, mouse) = entryOf(b, shift, mouse);
        text += pegrl32::mouseKeyName(shift, mouse).toUtf8() + "=" +
                pegrl32::formatLaunchEntry(table[b].entry(shift, mouse)).toUtf8() + "\n";
      }
    }
    text += "\n";
  }
  return text;
}

// The page faults this process has taken so far (a fresh page of memory
// is dear on some machines).
long pageFaults() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

bool sameTable(const pegrl32::ButtonTable& a, const pegrl32::ButtonTable& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t n = 1; n < a.size(); ++n) {
    if (!(a[n].icon == b[n].icon)) return false;
    for (int shift = 0; shift <= 2; ++shift) {
      for (int mouse = 1; mouse <= 3; ++mouse) {
        if (!a[n].entry(shift, mouse).sameFields(b[n].entry(shift, mouse))) return false;
      }
    }
  }
  return true;
}

// The bar's buttons as its start-up reads them: every Icon and mouse key
// through the configuration file, which leaves the profile functions'
// copy of the file in place as it is when the user presses OK.
pegrl32::ButtonTable readTable(const pegrl32::ConfigFile& config) {
  pegrl32::ButtonTable table(kButtons + 1);
  for (int b = 1; b <= kButtons; ++b) {
    const QString section = pegrl32::buttonSectionName(b);
    table[b].icon = pegrl32::parseIconValue(config.readIniString(section, u"Icon"));
    for (int shift = 0; shift <= 2; ++shift) {
      for (int mouse = 1; mouse <= 3; ++mouse) {
        pegrl32::parseLaunchEntry(
            config.readIniString(section, pegrl32::mouseKeyName(shift, mouse)),
            table[b].entry(shift, mouse));
      }
    }
  }
  return table;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The peer: the final bytes written to a temporary file, flushed to disk
// and renamed over the file.
bool atomicReplace(const QString& path, const QByteArray& bytes) {
  const QByteArray temp = (path + QStringLiteral(".tmp")).toLocal8Bit();
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) ==
                           static_cast<ssize_t>(bytes.size()) &&
                       ::fsync(fd) == 0;
  ::close(fd);
  return written && ::rename(temp.constData(), path.toLocal8Bit().constData()) == 0;
}

// The middle of the figures, and the figures a quarter and three quarters
// of the way up.
struct Spread {
  double low;
  double median;
  double high;
};

Spread spreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
  };
  return {at(0.25), at(0.5), at(0.75)};
}

}  // namespace

// Each round writes the file, lets the bar read it as at start-up, and
// times one save and then one peer replace, so that both see the machine
// in about the same state; the figures are the rounds' medians with their
// quartiles, and the first round's on its own. The number of rounds is
// the first argument (default 21).
int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  QTemporaryDir dir;
  pegrl32::LauncherState state;
  state.settings.configFile = dir.filePath(QStringLiteral("PEGRL32.ini"));
  state.barLayout.numButtons = kButtons;
  state.barLayout.numberOfButtonsDisplayed = 10;
  pegrl32::ButtonTable table;
  const QByteArray original = bigConfig(table);
  pegrl32::ConfigFile config(state.settings);
  const QString peerPath = dir.filePath(QStringLiteral("peer.ini"));

  std::vector<double> saves;
  std::vector<double> saveCpus;
  std::vector<double> faults;
  std::vector<double> replaces;
  std::vector<double> ratios;
  QByteArray final;
  for (int round = 0; round < rounds; ++round) {
    state.barLayout.numButtons = kButtons;
    if (!writeFile(state.settings.configFile, original)) return 1;
    pegrl32::ButtonTable bar = readTable(config);
    if (round == 0 && !sameTable(bar, table)) {
      std::fprintf(stderr, "the bar did not read the file as generated\n");
      return 1;
    }
    pegrl32::ButtonTableModel model(state, bar);
    model.select(1);
    model.remove(true);
    const long f0 = pageFaults();
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = bench::ProcessorSeconds();
    if (!model.save(config)) {
      std::fprintf(stderr, "the save failed\n");
      return 1;
    }
    saves.push_back(seconds(std::chrono::steady_clock::now() - t0));
    saveCpus.push_back(bench::ProcessorSeconds() - c0);
    faults.push_back(static_cast<double>(pageFaults() - f0));
    // Every round saves the same bytes.
    QFile saved(state.settings.configFile);
    if (!saved.open(QIODevice::ReadOnly)) return 1;
    if (round == 0) final = saved.readAll();
    if (saved.seek(0) && saved.readAll() != final) {
      std::fprintf(stderr, "round %d saved other bytes\n", round + 1);
      return 1;
    }

    if (!writeFile(peerPath, original)) return 1;
    const auto t1 = std::chrono::steady_clock::now();
    if (!atomicReplace(peerPath, final)) return 1;
    replaces.push_back(seconds(std::chrono::steady_clock::now() - t1));
    ratios.push_back(saves.back() / replaces.back());
  }

  if (config.readIniString(u"Options", u"Num_Buttons") != QStringLiteral("999") ||
      config.readIniString(u"Button_01", u"Icon") != QStringLiteral("icons.dll,2,Button 2")) {
    std::fprintf(stderr, "the file did not read back as saved\n");
    return 1;
  }
  // The first round is apart: its save is the process's first, which
  // touches memory that later rounds reuse.
  std::printf(
      "pegrl32_button_setup: first round: save %.4f s (%.0f page faults), replace %.4f s, "
      "ratio %.1f\n",
      saves.front(), faults.front(), replaces.front(), ratios.front());
  const Spread save = spreadOf(saves);
  const Spread cpu = spreadOf(saveCpus);
  const Spread replace = spreadOf(replaces);
  const Spread ratio = spreadOf(ratios);
  std::printf(
      "pegrl32_button_setup: OK after deleting button 1 of %d %.4f s (quartiles %.4f-%.4f; "
      "processor %.4f s, %.0f page faults), one atomic replace %.4f s (quartiles %.4f-%.4f), "
      "medians of %d rounds; "
      "ratio %.1f (each round's ratio: median %.1f, quartiles %.1f-%.1f) (goal: at most 5)\n",
      kButtons, save.median, save.low, save.high, cpu.median, spreadOf(faults).median,
      replace.median, replace.low, replace.high, rounds, save.median / replace.median, ratio.median,
      ratio.low, ratio.high);
  return 0;
}
