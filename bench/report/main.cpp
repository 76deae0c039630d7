// bench_report: "Print by Description" over 40,000 generated locations,
// chosen from the frame's Reports menu on the headless backend and the
// system clock (every timer event waits its real hundredth, as on screen),
// timed until the preview shows its first page. The peer is the "HTML -
// Table" export of the same locations through ExportFile, measured in the
// same run. Prints both times, the ratio and the kept pages' bytes.
//
//   bench_report               40,000 locations (about 2,860 pages)
//   bench_report --quick       500; checks that every location is on a
//                              kept page; the times mean nothing
//   bench_report --items N     N locations
//   bench_report --budget N    N records a timer event (default: the
//                              reports' own)
//
// Exits non-zero when a side fails or a page is missing.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/export/export_file.h"
#include "app/frame/built_procedures.h"
#include "app/frame/main_frame.h"
#include "app/frame/splash_about.h"
#include "app/reports/print_report.h"
#include "app/standard/procedure_table.h"
#include "bench/common/fresh_folder.h"
#include "bench/export/sitlog_locations.h"
#include "bench/lgr_sqlite/location_records.h"
#include "bench/report/watching_backend.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/window_system.h"

namespace {

using Clock = std::chrono::steady_clock;

std::optional<windows::OpenWindowInfo> OpenWindow(const std::string& label) {
  for (const windows::OpenWindowInfo& w : windows::OpenWindows()) {
    if (w.label == label) return w;
  }
  return std::nullopt;
}

// Waits until `ready` holds, at most `limit`.
template <class Ready>
bool WaitUntil(Ready ready, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (!ready()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void Send(windows::WindowId window, windows::RawInput::Kind kind, int field = 0) {
  windows::RawInput in;
  in.kind = kind;
  in.field = field;
  windows::Deliver(window, in);
}

struct KeptPages {
  std::int64_t count = 0;
  std::uint64_t bytes = 0;
};

// The page files in the report's own folder.
KeptPages Measure(const std::string& first_page) {
  KeptPages k;
  std::error_code err;
  const std::filesystem::path folder = std::filesystem::path(first_page).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, err)) {
    if (!entry.is_regular_file(err)) continue;
    ++k.count;
    k.bytes += entry.file_size(err);
  }
  return k;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::size_t n = 40000;
  std::int64_t budget = sitlog::kReportRecordsPerCycle;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--quick") {
      quick = true;
      n = 500;
    } else if (a == "--items" && i + 1 < argc) {
      n = static_cast<std::size_t>(std::atoll(argv[++i]));
    } else if (a == "--budget" && i + 1 < argc) {
      budget = std::max<std::int64_t>(std::atoll(argv[++i]), 1);
    } else {
      std::fprintf(stderr, "usage: bench_report [--quick] [--items N] [--budget N]\n");
      return 2;
    }
  }
  std::string parent = BENCH_DEFAULT_PARENT;
  if (const char* p = std::getenv("BENCH_REPORT_PARENT")) parent = p;
  const std::string work = bench::FreshFolder(parent, "bench_report");
  if (work.empty() || ::chdir(work.c_str()) != 0) {
    std::fprintf(stderr, "bench_report: no work folder under %s\n", parent.c_str());
    return 2;
  }
  ::setenv("SITLOG_INI_DIR", work.c_str(), 1);
  const std::vector<bench::LocationRecord> rows = bench::MakeLocationRecords(n, 2026);

  bench::WatchingBackend backend;
  std::int64_t stored = -1;
  bench::ExportFigures peer;
  sitlog::ProgressFigures report_events;
  std::atomic<bool> frame_may_open{false};
  std::optional<bench::WatchingBackend::FirstPage> first;
  KeptPages kept;
  double report_seconds = 0;
  bool ok = true;
  {
    runtime::Runtime rt;  // the system clock
    windows::InstallBackend(&backend);
    rt.StartMain("Main", [&] {
      stored = bench::StoreLocations(rows);
      if (stored > 0)
        peer = bench::ExportTable(work + "/SITLEXP.HTM", sitlog::kExportBytesPerCycle);
      // The menu's own report, with the run's budget and its timer events
      // counted.
      sitlog::ProcedureTable procedures = sitlog::BuiltProcedures();
      procedures[sitlog::ProcedureId::kPrintByDescription] = [budget, &report_events] {
        sitlog::PrintReportWithBudget(sitlog::ProcedureId::kPrintByDescription, budget,
                                      &report_events);
      };
      sitlog::InstallProcedures(std::move(procedures));
      frame_may_open = true;
      sitlog::Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    // The frame open, its browse filled and the splash gone: everything
    // waits for the user.
    std::optional<windows::OpenWindowInfo> frame;
    ok = WaitUntil([&] { return frame_may_open && (frame = OpenWindow("MAIN$APPFRAME")); },
                   std::chrono::seconds(3600)) &&
         WaitUntil([&] { return !OpenWindow(sitlog::kSplashWindowLabel) && rt.AllThreadsIdle(); },
                   std::chrono::seconds(120));
    if (ok) {
      const auto start = Clock::now();
      Send(frame->id, windows::RawInput::Kind::kMenu, sitlog::kPrintByDescriptionItem);
      first = backend.WaitForFirstPage(std::chrono::seconds(3600));
      ok = first.has_value();
      if (ok) {
        report_seconds = std::chrono::duration<double>(first->at - start).count();
        kept = Measure(first->page_file);
        // Exit drops the kept pages; then the frame closes.
        Send(first->preview, windows::RawInput::Kind::kCloseBox);
        ok = WaitUntil([] { return !OpenWindow("Preview:Window"); }, std::chrono::seconds(120));
      }
    }
    // Main closes what is still open once its frame has closed.
    if (frame) Send(frame->id, windows::RawInput::Kind::kCloseBox);
    rt.WaitUntilAllEnded();
    windows::InstallBackend(nullptr);
  }

  const std::int64_t expected_pages = (static_cast<std::int64_t>(n) + 13) / 14;
  std::printf("bench_report: \"Print by Description\" over %zu locations%s\n", n,
              quick ? " (quick: times mean nothing)" : "");
  std::printf("  report to first page  %8.3f s  %lld pages kept (%lld expected), %.1f MB\n",
              report_seconds, static_cast<long long>(kept.count),
              static_cast<long long>(expected_pages), static_cast<double>(kept.bytes) / 1e6);
  std::printf(
      "                                  %lld records an event: %d timer events, longest %.1f ms\n",
      static_cast<long long>(budget), report_events.timer_events,
      static_cast<double>(report_events.longest_event_ns) / 1e6);
  std::printf("  \"HTML - Table\" export %8.3f s  %d timer events, longest %.1f ms\n", peer.seconds,
              peer.events.timer_events, static_cast<double>(peer.events.longest_event_ns) / 1e6);
  if (peer.seconds > 0 && report_seconds > 0) {
    std::printf("  ratio                 %8.2fx the export (goal: at most 2x)\n",
                report_seconds / peer.seconds);
  }
  std::error_code err;
  std::filesystem::remove_all(work, err);
  ok = ok && stored == static_cast<std::int64_t>(n) && peer.completed &&
       kept.count == expected_pages;
  if (!ok) std::fprintf(stderr, "bench_report: a side failed or a page is missing\n");
  return ok ? 0 : 1;
}
