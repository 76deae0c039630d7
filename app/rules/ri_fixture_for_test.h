#pragma once
// For the tests of the referential-integrity procedures and the forms that
// call them: a small headless procedure that reads a record as a list's
// GetSelected does (WATCH, then REGET by its position) and calls one
// procedure, the answering of its boxes with a note of whether a
// transaction frame was open while each waited, and the files as another
// station sees them.
//
//   testing::TestEnvironment env;
//   HeadlessDriver d;
//   d.WithBaton([] { testing::Seed(data); });
//   int answer = -1;
//   d.StartMain("RI", [&] {
//     testing::RiProcedure([&] {
//       testing::ReadAsSelected(SITLOG(), testing::LocationIs("https://x/"));
//       answer = RIDeleteLocation();
//     });
//   });
//   const std::vector<testing::Box> boxes = testing::AnswerBoxes(d);

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/data/sample_data_for_test.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/lgr/lgr_engine.h"
#include "platform/records/statements.h"
#include "platform/records/transaction_frame.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog::testing {

// Reads the first record of `file` in record order for which `pick`
// answers true, as a list's GetSelected reads its selected row: WATCH,
// then REGET by its position. False (with a test failure) when none does.
inline bool ReadAsSelected(const GlobalFile& file, const std::function<bool()>& pick) {
  records::FileSet(file);
  for (;;) {
    records::FileNext(file);
    if (di::ErrorCode() != 0) {
      ADD_FAILURE() << "no record to pick in " << file.label() << ": " << di::ErrorMessage();
      return false;
    }
    if (pick()) break;
  }
  const records::Position position = records::FileGetPosition(file);
  records::FileWatch(file);
  records::FileReget(file, position);
  EXPECT_EQ(di::ErrorCode(), 0) << di::ErrorMessage();
  return di::ErrorCode() == 0;
}

inline std::function<bool()> LocationIs(std::string location) {
  return [location] { return URL().Location.str() == location; };
}
inline std::function<bool()> SnippetIs(std::string category, std::string type) {
  return [category, type] {
    return HTM().Category.str() == category && HTM().TypeOfHTML.str() == type;
  };
}
inline std::function<bool()> CategoryIs(std::string category) {
  return [category] { return CAT().Category.str() == category; };
}

// A procedure without a window over the three related files, opened
// use-counted as a form over them has them; runs `body` in between.
inline void RiProcedure(const std::function<void()>& body) {
  Procedure p("RiTest", {&Categories(), &CatHTML(), &SITLOG()});
  p.OpenFiles();
  body();
}

// Waits between two attempts of a lock as the program does, giving the
// run baton up, so that a thread waiting for another thread's transaction
// lets that thread go on.
class BatonYieldingHook : public di::WaitHook {
 public:
  void WaitBetweenAttempts() override {
    ++waits_;
    runtime::BatonYieldingWait();
  }
  // The waits between attempts begun so far: a lock that holds another
  // thread back shows as a count that grows. REQUIRES: thread-safe.
  int waits() const { return waits_.load(); }

 private:
  std::atomic<int> waits_{0};
};

// A box as the user saw it, and whether a transaction frame was open
// anywhere in the process while it waited.
struct Box {
  std::string caption;
  std::string text;
  bool frame_active = false;
};

// Settles; answers every box that waits with the next of `buttons` (OK
// once they run out) and settles again, until no box waits.
inline std::vector<Box> AnswerBoxes(windows::headless::HeadlessDriver& d,
                                    std::vector<int> buttons = {}) {
  std::vector<Box> boxes;
  std::size_t next = 0;
  for (;;) {
    const std::string why = d.Settle();
    const std::vector<windows::headless::ModalLogEntry> pending = d.backend().Pending();
    if (pending.empty()) {
      EXPECT_EQ(why, "");
      return boxes;
    }
    for (const windows::headless::ModalLogEntry& e : pending) {
      boxes.push_back({e.request.caption, e.request.text, records::TransactionFrameActive()});
      const int button = next < buttons.size() ? buttons[next++] : windows::button::Ok;
      d.backend().Answer(e.id, windows::ModalAnswer{button, std::nullopt});
    }
  }
}

// Every record of `file` (DumpFile's form) as another station reads it:
// through a second LGR engine with descriptors of its own.
// REQUIRES: as for DumpFile.
inline std::string StationDump(const GlobalFile& file) {
  lgr::LgrEngine station;
  lgr::LgrScopedEngine on_station(station);
  std::unique_ptr<records::FileInstance> other = file.NewInstance();
  return DumpFile(file, other.get());
}

}  // namespace sitlog::testing
