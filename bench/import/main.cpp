// bench_import: a browser's bookmark export imported into a fresh database
// through ImportFile ("HTML Document", "Make Best Guess") on the headless
// backend and the system clock, so that every timer event waits its real
// hundredth, against buku 4.7 importing the same file two ways: answering
// "n" to its questions (no folder tags), and with --tacit (folder names as
// tags, the same work as Make Best Guess). Each side runs in a child
// process of its own: wall time, and peak memory from wait4's ru_maxrss.
// Prints the sides, the ratios, the flushes our side made through its file
// layer (in all, per 1,000 locations and per slice) and the longest slice.
//
//   bench_import                  40,000 generated items (layouts 1 and 2)
//   bench_import --quick          2,000 items; checks that every item is
//                                 stored; the times mean nothing
//   bench_import --file F --keep D
//                                 a bookmark file of your own; the
//                                 database files stay in D
//
// Exits non-zero when a side fails or not every generated item was stored.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/import/bookmark_fixture_for_test.h"
#include "app/import/import_file.h"
#include "app/standard/file_open_check.h"
#include "app/standard/procedure.h"
#include "bench/common/child_process.h"
#include "bench/common/fresh_folder.h"
#include "drivers/driver_interface/error_state.h"
#include "os/chartable.h"
#include "os/failing_file_layer.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/headless/headless_backend.h"
#include "platform/windows/window_system.h"

namespace {

struct Options {
  bool quick = false;
  int items = 40000;
  std::string file;  // a user's own file instead of the generated ones
  std::string keep;  // the database folder to keep
  // Child mode.
  std::string side;
  std::string dir;
  std::vector<std::string> inputs;
};

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (a == "--quick") {
      o->quick = true;
      o->items = 2000;
    } else if (a == "--items") {
      std::string n;
      if (!value(&n)) return false;
      o->items = std::atoi(n.c_str());
    } else if (a == "--file") {
      if (!value(&o->file)) return false;
    } else if (a == "--keep") {
      if (!value(&o->keep)) return false;
    } else if (a == "--side") {
      if (!value(&o->side)) return false;
    } else if (a == "--dir") {
      if (!value(&o->dir)) return false;
    } else if (a == "--input") {
      std::string f;
      if (!value(&f)) return false;
      o->inputs.push_back(f);
    } else {
      return false;
    }
  }
  return true;
}

// --- The Siteloft side, in its own process.

int SiteloftSide(const Options& o) {
  std::error_code err;
  std::filesystem::create_directories(o.dir, err);
  if (::chdir(o.dir.c_str()) != 0) return 2;
  ::setenv("SITLOG_INI_DIR", o.dir.c_str(), 1);
  windows::headless::HeadlessBackend backend;
  // The generated files hold a location too long to store, which the end
  // of each run tells.
  for (std::size_t i = 0; i < o.inputs.size(); ++i) {
    backend.ScriptMessage("passed over", windows::button::Ok);
  }
  // Counts the flushes; fails nothing.
  os::FailingFileLayer counting(os::CurrentFileLayer());
  os::SetCurrentFileLayer(&counting);
  sitlog::ImportRunFigures figures;
  std::int64_t stored = -1;
  int responses_ok = 0;
  {
    runtime::Runtime rt;  // the system clock
    windows::InstallBackend(&backend);
    rt.StartMain("Main", [&] {
      for (const std::string& input : o.inputs) {
        sitlog::SharedGlobals& g = sitlog::Globals();
        g.ImportName = input;
        g.ImportType = "HTML Document";
        g.ImportCategories = "Make Best Guess";
        const std::int32_t r = sitlog::CallProcedure(
            0, [&] { sitlog::ImportFileWithBudget(sitlog::kImportWholeSlice, &figures); });
        responses_ok += r == 1 ? 1 : 0;
      }
      sitlog::CheckFileOpen(sitlog::SITLOG());
      stored = static_cast<std::int64_t>(records::FileCountRecords(sitlog::SITLOG()));
      records::FileClose(sitlog::SITLOG());
    });
    rt.WaitUntilAllEnded();
    windows::InstallBackend(nullptr);
  }
  std::printf("stored %lld events %d longest_ns %lld flushes %ld ok %d\n",
              static_cast<long long>(stored), figures.timer_events,
              static_cast<long long>(figures.longest_event_ns),
              counting.CallCount(os::FailingFileLayer::Call::kFlush), responses_ok);
  return responses_ok == static_cast<int>(o.inputs.size()) ? 0 : 1;
}

// --- The parent.

using bench::Measured;

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, &o)) {
    std::fprintf(stderr, "usage: bench_import [--quick] [--items N] [--file PATH [--keep DIR]]\n");
    return 2;
  }
  if (o.side == "siteloft") return SiteloftSide(o);

  std::string parent = BENCH_DEFAULT_PARENT;
  if (const char* tmp = std::getenv("BENCH_IMPORT_PARENT")) parent = tmp;
  const std::string work = bench::FreshFolder(parent, "bench_import");
  if (work.empty()) {
    std::fprintf(stderr, "bench_import: no work folder under %s\n", parent.c_str());
    return 2;
  }

  // The input: the user's file, or layouts 1 and 2 of the generator, half
  // the items each.
  std::vector<std::string> inputs;
  std::size_t expected = 0;
  std::uint64_t input_bytes = 0;
  if (!o.file.empty()) {
    inputs.push_back(std::filesystem::absolute(o.file).string());
  } else {
    std::set<std::string> unique;
    for (int layout : {1, 2}) {
      const sitlog::testing::BookmarkFile f =
          sitlog::testing::MakeBookmarkFile(layout, 2026, o.items / 2);
      for (const auto& item : f.stored) unique.insert(os::Upper(item.location));
      const std::string path = work + "/bookmarks" + std::to_string(layout) + ".html";
      std::ofstream(path, std::ios::binary) << f.text;
      inputs.push_back(path);
    }
    expected = unique.size();
  }
  for (const std::string& in : inputs) {
    std::error_code err;
    input_bytes += std::filesystem::file_size(in, err);
  }

  const std::string db = o.keep.empty() ? work + "/siteloft" : o.keep;
  std::vector<std::string> args = {"/proc/self/exe", "--side", "siteloft", "--dir", db};
  for (const std::string& in : inputs) {
    args.push_back("--input");
    args.push_back(in);
  }
  const Measured ours = bench::RunProgram(args, {}, "");
  long long stored = -1, events = 0, longest_ns = 0, flushes = 0;
  std::sscanf(ours.out.c_str(), "stored %lld events %lld longest_ns %lld flushes %lld", &stored,
              &events, &longest_ns, &flushes);

  // buku one way, into a database of its own.
  auto run_buku = [&](const std::string& name, bool tacit) {
    Measured m;
    const std::string answers = work + "/answers.txt";
    {
      std::ofstream a(answers);
      for (int i = 0; i < 1000; ++i) a << "n\n";
    }
    const std::string data_home = "XDG_DATA_HOME=" + work + "/" + name;
    m.ran = true;
    m.ok = true;
    for (const std::string& in : inputs) {
      std::vector<std::string> buku_args = {"buku", "--nostdin", "--nc"};
      if (tacit) buku_args.push_back("--tacit");
      buku_args.push_back("-i");
      buku_args.push_back(in);
      const Measured one = bench::RunProgram(buku_args, {data_home}, answers, true);
      m.ok = m.ok && one.ran && one.ok;
      m.seconds += one.seconds;
      m.peak_kb = std::max(m.peak_kb, one.peak_kb);
    }
    return m;
  };
  Measured buku, buku_tacit;
  if (bench::OnPath("buku")) {
    buku = run_buku("buku_n", false);
    buku_tacit = run_buku("buku_tacit", true);
  }

  std::printf("Import of a bookmark export: %zu file%s, %.1f MB%s\n", inputs.size(),
              inputs.size() == 1 ? "" : "s", static_cast<double>(input_bytes) / 1e6,
              o.quick ? "; quick run: the times mean nothing" : "");
  if (!o.file.empty()) {
    std::printf("input: %s\n", o.file.c_str());
  } else {
    std::printf("input: generated, %d items (layouts 1 and 2), %zu distinct locations\n", o.items,
                expected);
  }
  std::printf("work folder: %s\n", work.c_str());
  std::printf("%-12s %10s %12s  %s\n", "side", "wall s", "peak MB", "notes");
  std::printf("%-12s %10.2f %12.1f  %lld stored in %lld slices, longest slice %.1f ms\n",
              "Siteloft", ours.seconds, static_cast<double>(ours.peak_kb) / 1024.0, stored, events,
              static_cast<double>(longest_ns) / 1e6);
  if (stored > 0 && events > 0) {
    std::printf(
        "flushes: %lld in all, %.1f per 1,000 locations, %.1f per slice (goal at most 4); "
        "longest slice %.1f ms (goal at most 200)\n",
        flushes, static_cast<double>(flushes) * 1000.0 / static_cast<double>(stored),
        static_cast<double>(flushes) / static_cast<double>(events),
        static_cast<double>(longest_ns) / 1e6);
  }
  auto show_buku = [&](const char* name, const Measured& m, double time_goal) {
    std::printf("%-12s %10.2f %12.1f  %s\n", name, m.seconds,
                static_cast<double>(m.peak_kb) / 1024.0, m.ok ? "" : "FAILED");
    if (m.seconds > 0 && m.peak_kb > 0) {
      std::printf(
          "ratios against %s: time %.3fx (goal at most %.2fx), peak memory %.3fx (goal at most "
          "0.1x)\n",
          name, ours.seconds / m.seconds, time_goal,
          static_cast<double>(ours.peak_kb) / static_cast<double>(m.peak_kb));
    }
  };
  if (buku.ran) {
    show_buku("buku \"n\"", buku, 0.2);
    show_buku("buku --tacit", buku_tacit, 0.05);
  } else {
    std::printf("buku: not installed (make bench installs it); no ratios\n");
  }
  if (!o.keep.empty()) std::printf("database files kept in %s\n", o.keep.c_str());

  bool good = ours.ok;
  if (!ours.ok)
    std::fprintf(stderr, "bench_import: the Siteloft side failed: %s\n", ours.out.c_str());
  if (o.file.empty() && stored != static_cast<long long>(expected)) {
    std::fprintf(stderr, "bench_import: %lld stored, %zu expected\n", stored, expected);
    good = false;
  }
  std::error_code err;
  if (o.keep.empty()) std::filesystem::remove_all(work, err);
  return good ? 0 : 1;
}
