// The bar's PaintIcons for a generated 1,000-button file whose icons mix
// PNG and SVG pictures, ICO files, icon groups of PE files and names of an
// icon theme (each button its own icon), against QImageReader decoding each
// underlying image once, the peer's clock running over the same finding
// work as ours: the file itself; the PE file read and its group rebuilt as
// an ICO; the theme name looked up through Qt's icon theme and drawn at the
// bar's size. The floor of any picture loader. Per kind figures follow the
// whole file's.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/common/processor_time.h"
#include "launcher/bar/button_pictures.h"
#include "launcher/bar/pe_icons.h"
#include "launcher/commands/command_test_rig.h"
#include "launcher/config/icon_value.h"
#include "launcher/testkit/pe_fixture.h"

namespace {

using pegrl32::testkit::iconFixtureColour;
using pegrl32::testkit::writeFixture;

constexpr int kButtons = 1000;
constexpr int kKinds = 5;
constexpr int kGroupsPerPe = 10;
// Each side takes its best round: a shared machine's noise only ever adds.
constexpr int kRounds = 9;

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

QImage square(int size, int n) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(iconFixtureColour(n));
  return image;
}

// What the peer decodes for one button: a file, a group of a PE file, or
// a name of the icon theme.
struct Source {
  QString file;
  int peGroup = -1;
  QString themeName;
};

// Writes the icon of button b (1-based) under dir and returns its Icon
// value; the peer's source of the same image goes to sources.
QString makeIcon(const QDir& dir, int b, std::vector<Source>& sources) {
  const int n = (b - 1) / kKinds;
  switch ((b - 1) % kKinds) {
    case 0: {
      const QString file = dir.filePath(QStringLiteral("p%1.png").arg(n));
      square(48, b).save(file, "PNG");
      sources.push_back({file, -1, {}});
      return QStringLiteral("%1,0,PNG %2").arg(file).arg(b);
    }
    case 1: {
      const QString file = dir.filePath(QStringLiteral("s%1.svg").arg(n));
      writeFixture(file, QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='48' "
                                        "height='48'><rect width='48' height='48' fill='%1'/>"
                                        "<circle cx='24' cy='24' r='%2' fill='white'/></svg>")
                             .arg(iconFixtureColour(b).name())
                             .arg(4 + n % 20)
                             .toUtf8());
      sources.push_back({file, -1, {}});
      return QStringLiteral("%1,0,SVG %2").arg(file).arg(b);
    }
    case 2: {
      const QString file = dir.filePath(QStringLiteral("i%1.ico").arg(n));
      QImageWriter(file, "ico").write(square(32, b));
      sources.push_back({file, -1, {}});
      return QStringLiteral("%1,0,ICO %2").arg(file).arg(b);
    }
    case 3: {
      // Each PE file holds ten groups; the buttons take one each.
      const QString file = dir.filePath(QStringLiteral("lib%1.dll").arg(n / kGroupsPerPe));
      const int group = n % kGroupsPerPe;
      if (group == 0) {
        QList<QList<QImage>> groups;
        for (int g = 0; g < kGroupsPerPe; ++g) groups << QList<QImage>{square(32, b + g * kKinds)};
        writeFixture(file, pegrl32::testkit::peWithIconGroups(groups));
      }
      sources.push_back({file, group, {}});
      return QStringLiteral("%1,%2,PE %3").arg(file).arg(group).arg(b);
    }
    default: {
      const QString name = QStringLiteral("bench-icon-%1").arg(n);
      const QString file = dir.filePath(QStringLiteral("icons/bench/32x32/apps/%1.png").arg(name));
      square(32, b).save(file, "PNG");
      sources.push_back({{}, -1, name});
      return QStringLiteral("%1,0,Theme %2").arg(name).arg(b);
    }
  }
}

// Decodes every source once; each PE file is read (once for all its
// groups, as the bar's loader keeps it) and its group rebuilt as an ICO,
// the theme name looked up, inside the caller's clock.
int decodeOnce(const std::vector<Source>& sources, int size) {
  int decoded = 0;
  QHash<QString, QByteArray> peFiles;
  for (const Source& s : sources) {
    QImage image;
    if (!s.themeName.isEmpty()) {
      image = QIcon::fromTheme(s.themeName).pixmap(size, size).toImage();
    } else if (s.peGroup >= 0) {
      auto pe = peFiles.find(s.file);
      if (pe == peFiles.end()) {
        QFile f(s.file);
        if (!f.open(QIODevice::ReadOnly)) continue;
        pe = peFiles.insert(s.file, f.readAll());
      }
      const auto ico =
          pegrl32::peIconGroupAsIco(reinterpret_cast<const std::uint8_t*>(pe->constData()),
                                    static_cast<std::size_t>(pe->size()), s.peGroup);
      QByteArray bytes(reinterpret_cast<const char*>(ico.data()),
                       static_cast<qsizetype>(ico.size()));
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      image = QImageReader(&buffer, "ico").read();
    } else {
      image = QImageReader(s.file).read();
    }
    if (!image.isNull()) ++decoded;
  }
  return decoded;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  pegrl32::testkit::CommandRig rig;
  const QDir dir(rig.dir.path());
  dir.mkpath(QStringLiteral("icons/bench/32x32/apps"));
  writeFixture(dir.filePath(QStringLiteral("icons/bench/index.theme")),
               "[Icon Theme]\nName=Bench\nDirectories=32x32/apps\n\n"
               "[32x32/apps]\nSize=32\nType=Fixed\n");
  QIcon::setThemeSearchPaths({dir.filePath(QStringLiteral("icons"))});
  QIcon::setThemeName(QStringLiteral("bench"));

  // The generated file, read back as the bar reads its buttons' icons.
  std::vector<Source> sources;
  QByteArray text = "[Options]\nNum_Buttons=1000\n\n";
  for (int b = 1; b <= kButtons; ++b) {
    text += "[" + pegrl32::buttonSectionName(b).toUtf8() +
            "]\nIcon=" + makeIcon(dir, b, sources).toUtf8() + "\n\n";
  }
  rig.writeConfig(text);
  pegrl32::ButtonTable buttons(kButtons + 1);
  for (int b = 1; b <= kButtons; ++b) {
    buttons[static_cast<std::size_t>(b)].icon =
        pegrl32::parseIconValue(rig.config.readIniString(pegrl32::buttonSectionName(b), u"Icon"));
  }

  pegrl32::testkit::FakeSystemFigures figures;
  pegrl32::PictureLoader loader(rig.ctx, rig.clock, figures, [&] { return dir.path(); });
  const pegrl32::PictureStyle style{32, Qt::lightGray, Qt::black};

  // The whole file, then each kind alone: its buttons in their own table
  // and its images for the peer.
  struct Part {
    const char* name;
    pegrl32::ButtonTable buttons;
    std::vector<Source> sources;
  };
  std::vector<Part> parts;
  parts.push_back({"all", buttons, sources});
  static const char* const kKindNames[kKinds] = {"PNG", "SVG", "ICO", "PE", "theme"};
  for (int kind = 0; kind < kKinds; ++kind) {
    Part part{kKindNames[kind], pegrl32::ButtonTable(1), {}};
    for (int b = 1 + kind; b <= kButtons; b += kKinds) {
      part.buttons.push_back(buttons[static_cast<std::size_t>(b)]);
      part.sources.push_back(sources[static_cast<std::size_t>(b - 1)]);
    }
    parts.push_back(std::move(part));
  }

  // Each side's best round, by the clock and by the processor time it
  // used: on a shared machine the second tells its work from its waits.
  struct Best {
    double wall = 1e9;
    double processor = 1e9;
  };
  const auto timed = [](Best& best, const auto& run) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = bench::ProcessorSeconds();
    run();
    best.processor = std::min(best.processor, bench::ProcessorSeconds() - c0);
    best.wall = std::min(best.wall, seconds(std::chrono::steady_clock::now() - t0));
  };
  for (Part& part : parts) {
    Best paint;
    Best peer;
    std::size_t failed = 0;
    int decoded = 0;
    for (int round = 0; round < kRounds; ++round) {
      // Theme pictures are drawn anew by each side in each round: neither
      // finds the other's in Qt's pixmap cache.
      QPixmapCache::clear();
      timed(paint, [&] { failed = loader.loadAll(part.buttons, style).size(); });
      QPixmapCache::clear();
      timed(peer, [&] { decoded = decodeOnce(part.sources, style.size); });
    }
    const int count = static_cast<int>(part.sources.size());
    if (failed != 0 || decoded != count) {
      std::fprintf(stderr, "%s: %zu pictures failed to load, the peer decoded %d of %d\n",
                   part.name, failed, decoded, count);
      return 1;
    }
    if (part.sources.size() == static_cast<std::size_t>(kButtons)) {
      std::printf(
          "pegrl32_pictures: PaintIcons for %d buttons (PNG, SVG, ICO, PE, theme) %.4f s, "
          "QImageReader decoding each image once (PE read and rebuilt, theme looked up) "
          "%.4f s, ratio %.2f (goal: at most 1.5 for every kind); "
          "processor time %.4f s against %.4f s, ratio %.2f\n",
          kButtons, paint.wall, peer.wall, paint.wall / peer.wall, paint.processor, peer.processor,
          paint.processor / peer.processor);
    } else {
      std::printf(
          "  %-5s %4d buttons: PaintIcons %.4f s, QImageReader %.4f s, ratio %.2f; "
          "processor ratio %.2f\n",
          part.name, count, paint.wall, peer.wall, paint.wall / peer.wall,
          paint.processor / peer.processor);
    }
  }
  return 0;
}
