// bench_export: 40,000 generated locations exported as "HTML - Table"
// through ExportFile on the headless backend and the system clock, so that
// every timer event waits its real hundredth as on screen, against buku
// 4.7 exporting the same bookmarks with `buku -e`. buku's database is
// filled beforehand (untimed) by importing a bookmark file of the same
// records, in a HOME and XDG_DATA_HOME of the run's own, so the user's
// database is never touched. Prints both times, the ratio and the longest
// timer event.
//
//   bench_export                 40,000 locations
//   bench_export --quick         1,000; checks that every location is
//                                exported on each side; the times mean
//                                nothing
//   bench_export --budget N      N bytes a timer event instead of the
//                                export's own budget (1000: the old one)
//   bench_export --items N       N locations
//
// Exits non-zero when a side fails or a location is missing.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/export/export_file.h"
#include "bench/common/child_process.h"
#include "bench/common/fresh_folder.h"
#include "bench/export/sitlog_locations.h"
#include "bench/lgr_sqlite/location_records.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/headless_backend.h"
#include "platform/windows/window_system.h"

namespace {

struct SiteloftFigures {
  std::int64_t stored = 0;
  std::int64_t exported = 0;
  bench::ExportFigures run;
};

SiteloftFigures SiteloftSide(const std::string& folder,
                             const std::vector<bench::LocationRecord>& rows, std::int64_t budget) {
  SiteloftFigures f;
  std::error_code err;
  std::filesystem::create_directories(folder, err);
  if (::chdir(folder.c_str()) != 0) return f;
  ::setenv("SITLOG_INI_DIR", folder.c_str(), 1);
  windows::headless::HeadlessBackend backend;
  runtime::Runtime rt;  // the system clock
  windows::InstallBackend(&backend);
  rt.StartMain("Main", [&] {
    f.stored = bench::StoreLocations(rows);
    if (f.stored > 0) f.run = bench::ExportTable(folder + "/SITLEXP.HTM", budget);
  });
  rt.WaitUntilAllEnded();
  windows::InstallBackend(nullptr);
  f.exported = bench::CountTableRows(folder + "/SITLEXP.HTM");
  return f;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The records as a browser's bookmark export: the location, its
// description as the title, its category as the tag and its site
// information as the note.
void WriteBookmarkFile(const std::string& path, const std::vector<bench::LocationRecord>& rows) {
  std::ofstream out(path, std::ios::binary);
  out << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
         "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
  for (const bench::LocationRecord& r : rows) {
    out << "<DT><A HREF=\"" << Escaped(bench::Trimmed(r.location)) << "\" TAGS=\""
        << Escaped(bench::Trimmed(r.category)) << "\">" << Escaped(bench::Trimmed(r.description))
        << "</A>\n";
    if (!r.site_info.empty()) out << "<DD>" << Escaped(r.site_info) << "\n";
  }
  out << "</DL><p>\n";
}

std::int64_t CountBukuBookmarks(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::int64_t n = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("<DT><A HREF=") != std::string::npos) ++n;
  }
  return n;
}

struct BukuFigures {
  bool ran = false;
  bool ok = false;
  double seconds = 0;
  std::int64_t exported = 0;
};

BukuFigures BukuSide(const std::string& folder, const std::vector<bench::LocationRecord>& rows) {
  BukuFigures b;
  std::error_code err;
  std::filesystem::create_directories(folder + "/home", err);
  const std::string bookmarks = folder + "/bookmarks.html";
  WriteBookmarkFile(bookmarks, rows);
  const std::string answers = folder + "/answers.txt";
  {
    std::ofstream a(answers);
    for (int i = 0; i < 1000; ++i) a << "n\n";
  }
  const std::vector<std::string> env = {"HOME=" + folder + "/home",
                                        "XDG_DATA_HOME=" + folder + "/home/.local/share"};
  const bench::Measured fill =
      bench::RunProgram({"buku", "--nostdin", "--nc", "-i", bookmarks}, env, answers, true);
  if (!fill.ran) return b;
  b.ran = true;
  const std::string exported = folder + "/export.html";
  const bench::Measured run =
      bench::RunProgram({"buku", "--nostdin", "--nc", "-e", exported}, env, answers, true);
  b.ok = fill.ok && run.ok;
  b.seconds = run.seconds;
  b.exported = CountBukuBookmarks(exported);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::size_t n = 40000;
  std::int64_t budget = sitlog::kExportBytesPerCycle;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--quick") {
      quick = true;
      n = 1000;
    } else if (a == "--items" && i + 1 < argc) {
      n = static_cast<std::size_t>(std::atoll(argv[++i]));
    } else if (a == "--budget" && i + 1 < argc) {
      budget = std::atoll(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_export [--quick] [--items N] [--budget BYTES]\n");
      return 2;
    }
  }
  if (budget <= 0) budget = sitlog::kExportBytesPerCycle;
  std::string parent = BENCH_DEFAULT_PARENT;
  if (const char* p = std::getenv("BENCH_EXPORT_PARENT")) parent = p;
  const std::string work = bench::FreshFolder(parent, "bench_export");
  if (work.empty()) {
    std::fprintf(stderr, "bench_export: no work folder under %s\n", parent.c_str());
    return 2;
  }
  const std::vector<bench::LocationRecord> rows = bench::MakeLocationRecords(n, 2026);

  // buku first: its children are forked before any thread of ours runs.
  BukuFigures buku;
  if (bench::OnPath("buku")) buku = BukuSide(work + "/buku", rows);
  const SiteloftFigures s = SiteloftSide(work + "/siteloft", rows, budget);

  std::printf("bench_export: %zu locations as \"HTML - Table\"%s\n", n,
              quick ? " (quick: times mean nothing)" : "");
  std::printf(
      "  Siteloft export  %8.3f s  %lld of %lld exported, %d timer events of %lld KiB, "
      "longest %.1f ms\n",
      s.run.seconds, static_cast<long long>(s.exported), static_cast<long long>(s.stored),
      s.run.events.timer_events, static_cast<long long>(budget / 1024),
      static_cast<double>(s.run.events.longest_event_ns) / 1e6);
  if (buku.ran) {
    std::printf("  buku -e          %8.3f s  %lld exported%s\n", buku.seconds,
                static_cast<long long>(buku.exported), buku.ok ? "" : " (FAILED)");
    if (buku.seconds > 0) {
      std::printf("  ratio            %8.2fx buku (goal: at most 1.0x)\n",
                  s.run.seconds / buku.seconds);
    }
  } else {
    std::printf("  buku: not installed (make bench installs it); no ratio\n");
  }
  std::error_code err;
  std::filesystem::remove_all(work, err);
  bool ok = s.run.completed && s.stored == static_cast<std::int64_t>(n) && s.exported == s.stored;
  if (buku.ran) ok = ok && buku.ok && buku.exported == static_cast<std::int64_t>(n);
  if (!ok) std::fprintf(stderr, "bench_export: a side failed or a location is missing\n");
  return ok ? 0 : 1;
}
