// bench_export: 40,000 generated locations exported as "HTML - Table"
// through ExportFile on the headless backend and the system clock, so that
// every timer event waits its real hundredth as on screen, against buku
// 4.7 exporting the same bookmarks (its exportdb, in a warm Python process
// of buku_peer.py). Both sides are timed the same way: in their warm
// process, from opening the data to the file written, median of three.
// buku's database is filled once (untimed) with the same records and kept
// in the build folder, in a HOME and XDG_DATA_HOME of the run's own, so the
// user's database is never touched. Prints both times, the ratio and the
// longest timer event.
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/export/export_file.h"
#include "bench/common/child_process.h"
#include "bench/common/fresh_folder.h"
#include "bench/common/kept_input.h"
#include "bench/export/sitlog_locations.h"
#include "bench/lgr_sqlite/location_records.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/headless_backend.h"
#include "platform/windows/window_system.h"

namespace {

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct SiteloftFigures {
  std::int64_t stored = 0;
  std::int64_t exported = 0;
  bench::ExportFigures run;
};

// The locations stored once, then exported `repetitions` times in the warm
// process (the file removed before each); the median's time, the last
// run's events.
SiteloftFigures SiteloftSide(const std::string& folder,
                             const std::vector<bench::LocationRecord>& rows, std::int64_t budget,
                             int repetitions) {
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
    std::vector<double> times;
    for (int rep = 0; f.stored > 0 && rep < repetitions; ++rep) {
      std::error_code ignored;
      std::filesystem::remove(folder + "/SITLEXP.HTM", ignored);
      f.run = bench::ExportTable(folder + "/SITLEXP.HTM", budget);
      if (!f.run.completed) break;
      times.push_back(f.run.seconds);
    }
    f.run.seconds = Median(times);
  });
  rt.WaitUntilAllEnded();
  windows::InstallBackend(nullptr);
  f.exported = bench::CountTableRows(folder + "/SITLEXP.HTM");
  return f;
}

// A field for buku_peer.py's record file: tabs, newlines and backslashes
// escaped.
std::string Field(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// The records as buku keeps a bookmark: the location, its description as
// the title, its category as the tag and its site information as the note.
bool WriteRecordFile(const std::string& path, const std::vector<bench::LocationRecord>& rows) {
  std::ofstream out(path, std::ios::binary);
  for (const bench::LocationRecord& r : rows) {
    out << Field(bench::Trimmed(r.location)) << '\t' << Field(bench::Trimmed(r.description)) << '\t'
        << Field(bench::Trimmed(r.category)) << '\t' << Field(r.site_info) << '\n';
  }
  return static_cast<bool>(out.flush());
}

std::int64_t CountBukuBookmarks(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::int64_t n = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("<DT><A HREF=") != std::string::npos) ++n;
  }
  return n;
}

// The interpreter buku's program file names on its first line.
std::string Interpreter(const std::string& program) {
  std::ifstream in(program);
  std::string line;
  std::getline(in, line);
  if (line.rfind("#!", 0) != 0) return {};
  line = line.substr(2);
  const std::size_t from = line.find_first_not_of(' ');
  const std::size_t to = line.find(' ', from);
  return from == std::string::npos ? std::string() : line.substr(from, to - from);
}

struct BukuFigures {
  bool ran = false;
  bool ok = false;
  bool filled_now = false;  // the database was made in this run
  double seconds = 0;       // median of the repetitions
  std::int64_t exported = 0;
};

// buku's database of `rows` is filled once (untimed) and kept under
// `parent`; each repetition then opens it and exports it in one warm
// Python process, timed inside it.
BukuFigures BukuSide(const std::string& parent, const std::string& folder,
                     const std::vector<bench::LocationRecord>& rows, int repetitions) {
  BukuFigures b;
  const std::string buku = bench::FindOnPath("buku");
  const std::string python = Interpreter(buku);
  if (buku.empty() || python.empty()) return b;
  std::error_code err;
  std::filesystem::create_directories(folder + "/home/.local/share", err);
  // buku never sees the user's own database or settings.
  const std::vector<std::string> env = {"HOME=" + folder + "/home",
                                        "XDG_DATA_HOME=" + folder + "/home/.local/share"};
  const auto fill = [&](const std::string& kept) {
    const std::string records = kept + "/records.tsv";
    if (!WriteRecordFile(records, rows)) return false;
    const bench::Measured filled = bench::RunProgram(
        {python, BUKU_PEER_SCRIPT, buku, "fill", kept + "/bookmarks.db", records}, env, "", true);
    std::filesystem::remove(records, err);
    return filled.ok;
  };
  const std::string kept = bench::KeptInput(parent, "buku_" + std::to_string(rows.size()),
                                            bench::Fingerprint(rows), fill, &b.filled_now);
  if (kept.empty()) return b;
  b.ran = true;
  const std::string exported = folder + "/export.html";
  const bench::Measured run =
      bench::RunProgram({python, BUKU_PEER_SCRIPT, buku, "export", kept + "/bookmarks.db", exported,
                         std::to_string(repetitions)},
                        env, "", true);
  std::vector<double> times;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("seconds ", 0) == 0) times.push_back(std::strtod(line.c_str() + 8, nullptr));
  }
  b.ok = run.ok && static_cast<int>(times.size()) == repetitions;
  b.seconds = Median(times);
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

  const int repetitions = quick ? 1 : 3;
  // buku first: its children are forked before any thread of ours runs.
  BukuFigures buku;
  if (bench::OnPath("buku")) buku = BukuSide(parent, work + "/buku", rows, repetitions);
  const SiteloftFigures s = SiteloftSide(work + "/siteloft", rows, budget, repetitions);

  std::printf(
      "bench_export: %zu locations as \"HTML - Table\"%s; each side warm in its process, "
      "timed from opening the data to the file written, median of %d\n",
      n, quick ? " (quick: times mean nothing)" : "", repetitions);
  std::printf(
      "  Siteloft export  %8.3f s  %lld of %lld exported, %d timer events of %lld KiB, "
      "longest %.1f ms\n",
      s.run.seconds, static_cast<long long>(s.exported), static_cast<long long>(s.stored),
      s.run.events.timer_events, static_cast<long long>(budget / 1024),
      static_cast<double>(s.run.events.longest_event_ns) / 1e6);
  if (buku.ran) {
    std::printf("  buku exportdb    %8.3f s  %lld exported%s; its database %s\n", buku.seconds,
                static_cast<long long>(buku.exported), buku.ok ? "" : " (FAILED)",
                buku.filled_now ? "filled in this run and kept" : "kept from an earlier run");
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
