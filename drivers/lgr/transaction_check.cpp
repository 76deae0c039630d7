/*
 * Answers whether a transaction id is still listed in the control file at a given path. The
 * engine's own open control file is searched in place. Any other control file is opened read-only
 * and shared with everyone. A sharing violation makes IsListed wait, through the busy hook or a
 * short sleep, and then try again.
 */
#include "drivers/lgr/transaction_check.h"

#include <chrono>
#include <memory>
#include <thread>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/control_file.h"
#include "drivers/lgr/refresh.h"
#include "os/error_numbers.h"

namespace lgr {

// Matches by path first and then by file identity, so another spelling of the same path still
// finds the engine's own open control file.
bool LgrControlFileCheck::IsOwnControlFile(const std::string& path) {
  const LgrTransactionSet& set = engine_.transactions();
  if (set.open_control == nullptr) return false;
  if (path == set.open_control_path) return true;
  os::FileId id;
  const os::File* open = set.open_control->physical.file();
  return open != nullptr && engine_.layer().Identify(path, &id) == 0 && id == open->Id();
}

int LgrControlFileCheck::IsListed(std::uint32_t id, const std::string& path, bool* listed) {
  *listed = false;
  for (;;) {
    if (IsOwnControlFile(path)) {
      return LgrFindTransaction(*engine_.transactions().open_control, id, listed);
    }
    std::unique_ptr<os::File> os_file;
    const int err = engine_.layer().Open(path, os::Access::kRead, os::Share::kDenyNone, &os_file);
    if (err == os::kErrFileNotFound || err == os::kErrPathNotFound) return 0;
    if (err == os::kErrSharingViolation) {
      if (busy_wait_) {
        busy_wait_();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      continue;
    }
    if (err != 0) return err;
    LgrBTreeFile control(std::move(os_file), true);
    LgrUseRefreshRule(control, LgrShareMode::kShared);
    control.access.transaction_check = nullptr;  // a control file has no mark of its own
    const int found = LgrFindTransaction(control, id, listed);
    LgrEndAccess(control);
    // A failed lookup forces *listed back to false, so the caller never acts on a partial answer.
    if (found != 0) *listed = false;
    return found;
  }
}

}  // namespace lgr
