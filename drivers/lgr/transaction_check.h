#pragma once
// The engine's answer to the question a recovery asks of a journal that
// carries a transaction mark: is the mark's transaction id still listed in
// the control file the mark names? The path comes from the data, so the
// control file is opened with care: read-only and sharing with everyone,
// an existing regular file only (never created; the file layer never
// blocks on a FIFO or touches a device), and the access changes nothing.
// - A missing file (or folder) lists nothing: "not listed", and the
//   journal is replayed.
// - A file that another station's commit holds is busy: the check waits
//   and asks again, so an unfinished transaction is never replayed.
// - The control file of the engine's own commit in progress is looked up
//   in place.
// - Any other failure is answered with its mapped number; the recovery
//   then fails the access and changes nothing.
// REQUIRES: one thread at a time (the run baton), as the engine.

#include <cstdint>
#include <functional>
#include <string>

#include "drivers/lgr/access_state.h"
#include "drivers/lgr/lgr_engine.h"

namespace lgr {

class LgrControlFileCheck : public LgrTransactionCheck {
 public:
  // `engine` (not owned) must outlive the check.
  explicit LgrControlFileCheck(LgrEngine& engine) : engine_(engine) {}
  LgrControlFileCheck(const LgrControlFileCheck&) = delete;
  LgrControlFileCheck& operator=(const LgrControlFileCheck&) = delete;

  // Returns 0 with *listed, or an error number.
  int IsListed(std::uint32_t id, const std::string& control_path, bool* listed) override;

  // Called between two attempts while the control file is busy. The
  // default sleeps a little and keeps the run baton: the recovery holds the
  // file it is recovering half read, and the wait is for another station.
  void set_busy_wait(std::function<void()> wait) { busy_wait_ = std::move(wait); }

 private:
  bool IsOwnControlFile(const std::string& path);

  LgrEngine& engine_;
  std::function<void()> busy_wait_;
};

}  // namespace lgr
