#pragma once
// For the frame's tests: stub procedures that log where and how they ran,
// stub windows run by the procedure skeleton, and the old files of the
// earlier version made on disk.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/standard/procedure.h"
#include "app/standard/procedure_table.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/window_model.h"

namespace sitlog::testing {

struct StubRun {
  std::string name;
  int thread = 0;
  std::int64_t stack = 0;  // the thread's recorded stack
};

// What the stubs did, in order. Safe from any thread.
class RunLog {
 public:
  void Add(StubRun run) {
    std::lock_guard lock(mu_);
    runs_.push_back(std::move(run));
  }
  std::vector<StubRun> runs() const {
    std::lock_guard lock(mu_);
    return runs_;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const StubRun& r : runs()) out.push_back(r.name);
    return out;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const StubRun& r : runs()) n += r.name == name;
    return n;
  }

 private:
  mutable std::mutex mu_;
  std::vector<StubRun> runs_;
};

inline StubRun ThisRun(std::string name) {
  const runtime::ThreadContext* ctx = runtime::CurrentThread();
  return StubRun{std::move(name), ctx ? ctx->number() : 0, ctx ? ctx->recorded_stack() : 0};
}

// A procedure that logs its run and returns.
inline ProcedureEntry Recorder(RunLog& log, std::string name) {
  return [&log, name] { log.Add(ThisRun(name)); };
}

// A procedure with a window captioned `name` under the skeleton: it logs
// its run, then "closed <name>" once its closing routine has run. Clicking
// its button 1 closes it.
inline ProcedureEntry WindowStub(RunLog& log, std::string name,
                                 windows::WindowKind kind = windows::WindowKind::kMdiChild,
                                 std::function<void()> opened = {}) {
  return [&log, name, kind, opened] {
    log.Add(ThisRun(name));
    {
      Procedure p(name, {});
      windows::WindowModel& w = p.DeclareWindow({
          .label = name + "$WINDOW",
          .caption = name,
          .rect = {{}, {}, 120, 50},
          .kind = kind,
          .controls = {{.field = 1,
                        .kind = windows::ControlKind::kButton,
                        .text = "Close",
                        .rect = {4, 4, 40, 14}}},
      });
      p.OpenWindow();
      if (opened) opened();
      while (int e = w.Accept()) {
        p.TakeStandardEvent();
        if (e == windows::event::Accepted && w.Field() == 1) {
          runtime::Post(windows::event::CloseWindow, 0, 0);
        }
      }
    }
    log.Add(ThisRun("closed " + name));
  };
}

// Makes the earlier version's `file` on disk, empty. REQUIRES: on a
// procedure thread holding the baton.
inline void MakeOldFile(const GlobalFile& file) {
  records::FileCreate(file);
  EXPECT_EQ(di::ErrorCode(), 0) << file.label() << ": " << di::ErrorMessage();
  // Opened once, as the earlier version left it: the first writer's open
  // tidies a new file's tail.
  records::FileOpen(file, 0x22);
  EXPECT_EQ(di::ErrorCode(), 0) << file.label() << ": " << di::ErrorMessage();
  records::FileClose(file);
}

// The earlier version's records, as a test writes them (texts may hold
// any bytes, the Windows-1252 of that version among them).
struct OldLocationRow {
  std::string location;
  std::string description;
  std::string category;
  int rating = 0;
  std::string keyword;
  std::string site_info;
};
struct OldCatHtmlRow {
  std::string category;
  std::string type_of_html;
  std::string html;
};

// Makes the old `file` and ADDs a row per `fill` call. REQUIRES: as for
// MakeOldFile.
template <class Row, class Fill>
void MakeOldFileWith(const GlobalFile& file, const std::vector<Row>& rows, Fill fill) {
  MakeOldFile(file);
  records::FileOpen(file, 0x22);
  for (const Row& row : rows) {
    records::ClearRecord(file);
    if (!file.memo_name().empty()) records::BlankMemo(file, 0);
    fill(row);
    records::FileAdd(file);
    EXPECT_EQ(di::ErrorCode(), 0) << file.label() << ": " << di::ErrorMessage();
  }
  records::FileClose(file);
}

inline void MakeOldLocations(const std::vector<OldLocationRow>& rows) {
  MakeOldFileWith(OldSITLOG(), rows, [](const OldLocationRow& r) {
    OL().Location = r.location;
    OL().Description = r.description;
    OL().Category = r.category;
    OL().Rating.set(r.rating);
    OL().Keyword = r.keyword;
    SetMemoText(OldSITLOG(), r.site_info);
  });
}

inline void MakeOldCategories(const std::vector<std::string>& rows) {
  MakeOldFileWith(OldCategories(), rows, [](const std::string& r) { OC().Category = r; });
}

inline void MakeOldCatHtml(const std::vector<OldCatHtmlRow>& rows) {
  MakeOldFileWith(OldCatHTML(), rows, [](const OldCatHtmlRow& r) {
    OH().Category = r.category;
    OH().TypeOfHTML = r.type_of_html;
    SetMemoText(OldCatHTML(), r.html);
  });
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names in `folder`, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace sitlog::testing
