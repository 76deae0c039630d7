// Button setup's OK after deleting button 1 of a 1,000-button file, so that
// every later section changes, against one atomic replace of the same final
// bytes (temporary file, flush, rename): the floor of any atomic save.

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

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

// The file and the bar's table read from it.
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

}  // namespace

int main() {
  QTemporaryDir dir;
  pegrl32::LauncherState state;
  state.settings.configFile = dir.filePath(QStringLiteral("PEGRL32.ini"));
  state.barLayout.numButtons = kButtons;
  state.barLayout.numberOfButtonsDisplayed = 10;
  pegrl32::ButtonTable table;
  const QByteArray original = bigConfig(table);
  pegrl32::ConfigFile config(state.settings);

  constexpr int kRounds = 3;
  double save = 0;
  double saveCpu = 0;
  QByteArray final;
  for (int round = 0; round < kRounds; ++round) {
    pegrl32::ButtonTable bar = table;
    state.barLayout.numButtons = kButtons;
    if (!writeFile(state.settings.configFile, original)) return 1;
    pegrl32::ButtonTableModel model(state, bar);
    model.select(1);
    model.remove(true);
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = bench::ProcessorSeconds();
    if (!model.save(config)) {
      std::fprintf(stderr, "the save failed\n");
      return 1;
    }
    save += seconds(std::chrono::steady_clock::now() - t0);
    saveCpu += bench::ProcessorSeconds() - c0;
    QFile f(state.settings.configFile);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    final = f.readAll();
  }
  save /= kRounds;
  saveCpu /= kRounds;

  const QString peerPath = dir.filePath(QStringLiteral("peer.ini"));
  double replace = 0;
  for (int round = 0; round < kRounds; ++round) {
    if (!writeFile(peerPath, original)) return 1;
    const auto t0 = std::chrono::steady_clock::now();
    if (!atomicReplace(peerPath, final)) return 1;
    replace += seconds(std::chrono::steady_clock::now() - t0);
  }
  replace /= kRounds;

  if (config.readIniString(u"Options", u"Num_Buttons") != QStringLiteral("999") ||
      config.readIniString(u"Button_01", u"Icon") != QStringLiteral("icons.dll,2,Button 2")) {
    std::fprintf(stderr, "the file did not read back as saved\n");
    return 1;
  }
  std::printf(
      "pegrl32_button_setup: OK after deleting button 1 of %d %.4f s (processor %.4f s), one "
      "atomic replace %.4f s, ratio %.1f (goal: at most 5)\n",
      kButtons, save, saveCpu, replace, save / replace);
  return 0;
}
