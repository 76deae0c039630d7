// Reading the nine launch entries of every button of a 1000-button
// configuration file through ConfigFile, against one plain parse of the same
// file (read it whole and split it into sections and keys).

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "launcher/commands/launch_entry.h"
#include "launcher/config/config_file.h"

namespace {

constexpr int kButtons = 1000;

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

QByteArray bigConfig() {
  // An Options section comes first, then one section per button with an Icon key and nine mouse
  // keys.
  QByteArray text = "[Options]\nNum_Buttons=1000\nVerbose=3\n\n";
  for (int b = 1; b <= kButtons; ++b) {
    text += "[" + pegrl32::buttonSectionName(b).toUtf8() + "]\n";
    text +=
        "Icon=icons.dll," + QByteArray::number(b % 40) + ",Button " + QByteArray::number(b) + "\n";
    for (int shift = 0; shift <= 2; ++shift) {
      for (int mouse = 1; mouse <= 3; ++mouse) {
        // shift 0 to 2 and mouse 1 to 3 give nine keys, and the flag value shift * 3 + mouse runs
        // from 1 to 9.
        text += pegrl32::mouseKeyName(shift, mouse).toUtf8() + "=Tool " + QByteArray::number(b) +
                ",/usr/bin/tool" + QByteArray::number(b) +
                ",/home/user,NORMAL,0,0,0,0,NONE,,--flag " + QByteArray::number(shift * 3 + mouse) +
                "\n";
      }
    }
    text += "\n";
  }
  return text;
}

// The peer: one straightforward parse of the whole file into a map.
std::size_t plainParse(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray bytes = file.readAll();
  std::map<std::string, std::map<std::string, std::string>> sections;
  std::map<std::string, std::string>* current = nullptr;
  // The whole file is read once and split on newlines; each line is trimmed before it is checked.
  for (const QByteArray& raw : bytes.split('\n')) {
    const QByteArray line = raw.trimmed();
    // Blank lines and lines starting with ';' are skipped.
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[')) {
      // The name between the brackets is upper-cased, so sections whose names differ only in case
      // share one map.
      current = &sections[line.mid(1, line.indexOf(']') - 1).toUpper().toStdString()];
    } else if (current != nullptr) {
      const qsizetype eq = line.indexOf('=');
      // A line with no '=' or with an empty key is dropped; keys are upper-cased and values
      // trimmed.
      if (eq > 0)
        (*current)[line.left(eq).trimmed().toUpper().toStdString()] =
            line.mid(eq + 1).trimmed().toStdString();
    }
  }
  // Returns the number of distinct sections, which is 1001 for this file.
  return sections.size();
}

}  // namespace

int main() {
  QTemporaryDir dir;
  pegrl32::Settings settings;
  settings.configFile = dir.filePath("PEGRL32.ini");
  {
    QFile file(settings.configFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bigConfig()) < 0) {
      std::fprintf(stderr, "cannot write the configuration file\n");
      return 1;
    }
  }
  pegrl32::ConfigFile config(settings);

  const auto t0 = std::chrono::steady_clock::now();
  std::size_t sections = 0;
  for (int round = 0; round < 5; ++round) sections += plainParse(settings.configFile);
  // The plain side is the average of five parses, and the total section count is kept for the
  // check below.
  const double plain = seconds(std::chrono::steady_clock::now() - t0) / 5;

  const auto t1 = std::chrono::steady_clock::now();
  std::size_t parameters = 0;
  // The ConfigFile side is a single pass that makes one `readIniString` call per key, 9000 calls
  // in all.
  for (int b = 1; b <= kButtons; ++b) {
    const QString section = pegrl32::buttonSectionName(b);
    for (int shift = 0; shift <= 2; ++shift) {
      for (int mouse = 1; mouse <= 3; ++mouse) {
        const pegrl32::LaunchEntry e = pegrl32::parseLaunchEntry(
            config.readIniString(section, pegrl32::mouseKeyName(shift, mouse)));
        parameters += static_cast<std::size_t>(e.parameters.size());
      }
    }
  }
  const double entries = seconds(std::chrono::steady_clock::now() - t1);

  // Expects 5 × 1001 = 5005 sections, and 72000 parameters, which is eight per entry across the
  // 9000 entries.
  if (sections != 5 * (kButtons + 1) || parameters != 9u * kButtons * 8u) {
    std::fprintf(stderr, "the file did not read back as written\n");
    return 1;
  }
  // A ratio above 1 means reading through ConfigFile took longer than one plain parse.
  std::printf(
      "pegrl32_config: %d buttons x 9 entries through ConfigFile %.4f s, "
      "one plain parse %.4f s, ratio %.1f\n",
      kButtons, entries, plain, entries / plain);
  return 0;
}
