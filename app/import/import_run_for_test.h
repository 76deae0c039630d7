#pragma once
// For the import's tests: ImportFile run from Main on the headless driver
// over real LGR files, and the stored records read back.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/test_environment_for_test.h"
#include "app/import/bookmark_fixture_for_test.h"
#include "app/import/import_file.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "os/file_layer.h"
#include "platform/records/statements.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog::testing {

// Makes `layer` the current file layer for a scope.
class LayerSwap {
 public:
  explicit LayerSwap(os::FileLayer* layer) : previous_(os::SetCurrentFileLayer(layer)) {}
  ~LayerSwap() { os::SetCurrentFileLayer(previous_); }
  LayerSwap(const LayerSwap&) = delete;
  LayerSwap& operator=(const LayerSwap&) = delete;

 private:
  os::FileLayer* previous_;
};

inline void WriteInput(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Every location in record order, as the fixture lists them; nothing when
// the file is missing.
inline std::vector<BookmarkItem> StoredLocations() {
  std::vector<BookmarkItem> out;
  records::FileOpen(SITLOG(), 0x40);
  if (di::ErrorCode() != 0) return out;
  records::FileSet(SITLOG());
  for (;;) {
    records::FileNext(SITLOG());
    if (di::ErrorCode() != 0) break;
    out.push_back({URL().Location.str(), URL().Description.str(), URL().Category.str(),
                   URL().Keyword.str(), MemoText(SITLOG())});
  }
  records::FileClose(SITLOG());
  return out;
}

inline std::vector<std::string> StoredCategories() {
  std::vector<std::string> out;
  records::FileOpen(Categories(), 0x40);
  if (di::ErrorCode() != 0) return out;
  records::FileSet(Categories());
  for (;;) {
    records::FileNext(Categories());
    if (di::ErrorCode() != 0) break;
    out.push_back(CAT().Category.str());
  }
  records::FileClose(Categories());
  return out;
}

inline std::string Row(const BookmarkItem& i) {
  return i.location + " | " + i.description + " | " + i.category + " | " + i.keyword + " | " +
         i.site_info;
}
inline std::vector<std::string> Rows(const std::vector<BookmarkItem>& items) {
  std::vector<std::string> out;
  for (const BookmarkItem& i : items) out.push_back(Row(i));
  return out;
}

// Runs ImportFile from Main with the given settings.
class ImportRun {
 public:
  void Start(const std::string& name, const std::string& type = "HTML Document",
             const std::string& method = "Make Best Guess", const std::string& category = "",
             std::int64_t budget = kImportWholeSlice, std::function<void()> before = {}) {
    StartMain([=, this] {
      SharedGlobals& g = Globals();
      g.ImportName = name;
      g.ImportType = type;
      g.ImportCategories = method;
      CAT().Category = category;
      if (before) before();
      // A test that gives a byte budget counts on it alone ending slices.
      const std::chrono::milliseconds time =
          budget == kImportWholeSlice ? kImportSliceTime : std::chrono::hours(1);
      response = CallProcedure(0, [budget, time] { ImportFileWithBudget(budget, nullptr, time); });
    });
  }
  // Starts `main` as Main; a driver runs Main once, so a second start
  // gets a fresh driver. Answers scripted before the first start hold.
  void StartMain(std::function<void()> main) {
    response = -1;
    if (started_) driver_.reset();
    started_ = true;
    for (const auto& [pattern, button] : every_run_answers_) d().AnswerMessage(pattern, button);
    d().StartMain("Main", std::move(main));
  }
  // Answers a message box matching `pattern` in this and every later run.
  void AnswerEveryRun(const std::string& pattern, int button) {
    every_run_answers_.emplace_back(pattern, button);
    d().AnswerMessage(pattern, button);
  }
  windows::headless::HeadlessDriver& d() {
    if (!driver_) driver_.emplace();
    return *driver_;
  }

  // Lets the timer run until the progress window has closed.
  void RunToEnd() {
    ASSERT_EQ(d().Settle(), "");
    for (int i = 0; i < 10000 && d().Window("ProgressWindow").exists(); ++i) {
      ASSERT_EQ(d().Advance(1), "");
    }
    ASSERT_EQ(d().Settle(), "");
  }
  // The stored records, read under the run baton.
  std::vector<BookmarkItem> Stored() {
    std::vector<BookmarkItem> out;
    d().WithBaton([&] { out = StoredLocations(); });
    return out;
  }
  std::vector<std::string> Categories() {
    std::vector<std::string> out;
    d().WithBaton([&] { out = StoredCategories(); });
    return out;
  }
  std::vector<std::string> MessageTexts() {
    std::vector<std::string> out;
    for (const auto& e : d().Log()) out.push_back(e.request.text);
    return out;
  }

  TestEnvironment env;
  std::atomic<std::int32_t> response{-1};

 private:
  std::optional<windows::headless::HeadlessDriver> driver_;
  bool started_ = false;
  std::vector<std::pair<std::string, int>> every_run_answers_;
};

}  // namespace sitlog::testing
