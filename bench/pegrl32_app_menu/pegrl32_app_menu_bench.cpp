// Listing the application menu of a generated tree of 2,000 desktop entries
// (a data home and two system folders, with overrides, hidden, NoDisplay,
// OnlyShowIn, NotShowIn, TryExec, missing programs, localized names and
// broken files) through the launcher's listing, against GIO's listing of
// the same tree, each side in a fresh child process every time (GIO's type
// registration and ours alike inside the clock of the first listing the
// process makes). Every repetition checks that both keep the same
// desktop-file ids with the same names; any difference fails the run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gio_listing.h"
#include "launcher/import/desktop_application_menu.h"

namespace {

constexpr int kRepetitions = 5;
// Entry i takes program i % 4 and category i % 8. For example, i = 10 gives "true" and
// "Development;".
const char* const kPrograms[] = {"sh -c true", "ls %F", "true", "/bin/cat %f"};
const char* const kCategories[] = {"Utility;", "AudioVideo;Player;", "Development;",
                                   "Game;",    "Graphics;Viewer;",   "Network;",
                                   "Office;",  "TextEditor;"};

bool write(const QString& path, const QByteArray& text) {
  // Creates folders that do not yet exist, such as the vendor subfolder used for the first hundred
  // tools.
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// `more` goes after the Categories line, so each of its lines must end with its own newline.
QByteArray entry(const QByteArray& name, int i, const QByteArray& more = {}) {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + kPrograms[i % 4] +
         "\nCategories=" + kCategories[i % 8] + "\n" + more;
}

// The tree: 900 files in the second system folder, 700 in the first (300
// of them overriding), 400 in the data home. Returns the number written.
int makeTree(const QString& root) {
  int files = 0;
  auto put = [&](const QString& base, const QString& file, const QByteArray& text) {
    if (write(root + u'/' + base + QStringLiteral("/applications/") + file, text)) ++files;
  };
  for (int i = 0; i < 900; ++i) {
    const QByteArray n = QByteArray::number(i);
    // Entries where i % 7 == 0 get a German name, and entries where i % 50 == 0 also get a French
    // one. Only the German name matters, because the listing runs under de_DE.
    QByteArray more = i % 7 == 0 ? "Name[de]=Anwendung " + n + "\n" : QByteArray();
    if (i % 50 == 0) more += "Name[fr]=Application " + n + "\n";
    put("sys2", QStringLiteral("app%1.desktop").arg(i), entry("App " + n, i, more));
  }
  for (int i = 0; i < 300; ++i) {
    const QByteArray n = QByteArray::number(i);
    // These reuse the ids app0 to app299 of sys2. sys1 comes first in the data dirs, so both sides
    // should show "Vendor App n" for them.
    put("sys1", QStringLiteral("app%1.desktop").arg(i), entry("Vendor App " + n, i + 1));
  }
  for (int j = 0; j < 400; ++j) {
    const QByteArray n = QByteArray::number(j);
    // The first hundred tools sit in a subfolder, so both sides have to derive ids for nested
    // files.
    const QString file = j < 100 ? QStringLiteral("vendor/tool%1.desktop").arg(j)
                                 : QStringLiteral("tool%1.desktop").arg(j);
    // j = 3, 100, 197, 294 and 391 get a file that cannot be parsed. It is still written and
    // counted.
    const QByteArray text = j % 97 == 3
                                ? QByteArray("\x01 not a key file\n")
                                : entry("Tool " + n, j, j % 5 == 0 ? "NotShowIn=GNOME;\n" : "");
    put("sys1", file, text);
  }
  for (int k = 0; k < 400; ++k) {
    const QByteArray n = QByteArray::number(k);
    if (k < 150) {
      // app300 to app449 in the data home override the sys2 files that have the same ids.
      put("home", QStringLiteral("app%1.desktop").arg(300 + k), entry("User App " + n, k));
    } else if (k < 200) {
      // Hidden=true in the data home removes app450 to app499, hiding the sys2 entries with the
      // same ids as well.
      put("home", QStringLiteral("app%1.desktop").arg(300 + k),
          entry("Gone " + n, k, "Hidden=true\n"));
    } else {
      // Entries k = 200 to 399 take `extra[k % 8]`. For example, k = 204 gets a TryExec for a
      // missing program and k = 206 a de_DE name.
      const char* extra[] = {"NoDisplay=true\n",
                             "OnlyShowIn=KDE;\n",
                             "OnlyShowIn=KDE;XFCE;\n",
                             "NotShowIn=XFCE;\n",
                             "TryExec=no-such-program-pegrl32\n",
                             "TryExec=sh\n",
                             "Name[de_DE]=Werkzeug " + n + "\n",
                             ""};
      QByteArray text = entry("Mine " + n, k, extra[k % 8]);
      // For k % 25 == 7 (232, 257 and so on), the text of each "Exec=" is rewritten so that Exec
      // names a missing program and the old command moves to an X-Old-Exec key.
      if (k % 25 == 7) text.replace("Exec=", "Exec=no-such-program-pegrl32 --x\nX-Old-Exec=");
      put("home", QStringLiteral("mine%1.desktop").arg(k), text);
    }
  }
  // 900 + 300 + 400 + 400 = 2000 when every write succeeds.
  return files;
}

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // Takes the element at size / 2: the third of five values, or the only one in quick mode.
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // Only "--quick" as the first argument cuts the run to a single repetition.
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int repetitions = quick ? 1 : kRepetitions;
  QTemporaryDir dir;
  const int files = makeTree(dir.path());
  // A failed folder or file write lowers the count below 2000, and the run stops.
  if (files != 2000) {
    std::fprintf(stderr, "pegrl32_app_menu: wrote %d of 2000 files\n", files);
    return 1;
  }
  // These places match what is passed to GIO below: the same folders in the same order, XFCE and
  // de_DE.
  pegrl32::ApplicationMenuPlaces places;
  places.dirs.dataHome = dir.filePath(QStringLiteral("home"));
  places.dirs.dataDirs = {dir.filePath(QStringLiteral("sys1")),
                          dir.filePath(QStringLiteral("sys2"))};
  places.currentDesktops = {QStringLiteral("XFCE")};
  places.localeNames = {QStringLiteral("de_DE")};

  std::vector<double> ours;
  std::vector<double> theirs;
  std::size_t kept = 0;
  for (int r = 0; r < repetitions; ++r) {
    // The clock starts inside a fresh child, so the fork and process start are not timed, while
    // first-use setup inside the listing is.
    const std::optional<bench::Listing> listed = bench::listInChild([&] {
      bench::Listing listing;
      const auto t0 = std::chrono::steady_clock::now();
      const std::vector<pegrl32::ListedApplication> apps = pegrl32::listApplications(places);
      listing.seconds = seconds(std::chrono::steady_clock::now() - t0);
      for (const pegrl32::ListedApplication& a : apps) {
        // Ids and names become UTF-8 strings so they can be compared with GIO's.
        listing.apps.emplace_back(a.id.toStdString(), a.item.name.toStdString());
      }
      return listing;
    });
    if (!listed) {
      std::fprintf(stderr, "pegrl32_app_menu: our listing's child failed\n");
      return 1;
    }
    ours.push_back(listed->seconds);

    const std::optional<bench::Listing> gio =
        bench::listWithGio(places.dirs.dataHome.toStdString(),
                           places.dirs.dataDirs.join(u':').toStdString(), "XFCE", "de_DE");
    if (!gio) {
      std::fprintf(stderr, "pegrl32_app_menu: the GIO listing failed\n");
      return 1;
    }
    theirs.push_back(gio->seconds);

    // The two sides may list entries in different orders, so sorted copies are compared.
    // `set_difference` below also needs sorted input.
    std::vector<std::pair<std::string, std::string>> mine = listed->apps;
    std::vector<std::pair<std::string, std::string>> peer = gio->apps;
    std::sort(mine.begin(), mine.end());
    std::sort(peer.begin(), peer.end());
    if (mine != peer) {
      std::vector<std::pair<std::string, std::string>> onlyMine, onlyPeer;
      std::set_difference(mine.begin(), mine.end(), peer.begin(), peer.end(),
                          std::back_inserter(onlyMine));
      std::set_difference(peer.begin(), peer.end(), mine.begin(), mine.end(),
                          std::back_inserter(onlyPeer));
      std::fprintf(stderr,
                   "pegrl32_app_menu: the listings differ (%zu only ours, %zu only GIO's)\n",
                   onlyMine.size(), onlyPeer.size());
      // At most five examples are shown from each side.
      for (std::size_t i = 0; i < std::min<std::size_t>(onlyMine.size(), 5); ++i) {
        std::fprintf(stderr, "  ours: %s %s\n", onlyMine[i].first.c_str(),
                     onlyMine[i].second.c_str());
      }
      for (std::size_t i = 0; i < std::min<std::size_t>(onlyPeer.size(), 5); ++i) {
        std::fprintf(stderr, "  GIO:  %s %s\n", onlyPeer[i].first.c_str(),
                     onlyPeer[i].second.c_str());
      }
      return 1;
    }
    // Every repetition that gets this far kept the same set, so the last count holds for all of
    // them.
    kept = mine.size();
  }
  const double a = median(ours);
  const double b = median(theirs);
  // The ratio is ours over GIO's. For example, 0.0200 s against 0.0250 s prints 0.80.
  std::printf(
      "pegrl32_app_menu: %d desktop entries, %zu shown by both; "
      "ApplicationMenuSource listing %.4f s, GIO %.4f s, each in a fresh process, "
      "ratio %.2f (goal at most 1.0)\n",
      files, kept, a, b, a / b);
  return 0;
}
