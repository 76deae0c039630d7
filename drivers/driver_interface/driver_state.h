#pragma once
// The head that every driver's per-file state begins with, which the rules,
// the transaction frame and the view engine read; the head of a key
// descriptor; and the OPEN/SHARE and CREATE handling common to both drivers.

#include <cstdint>
#include <functional>
#include <string>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/operation_rules.h"
#include "drivers/driver_interface/text_ref.h"

namespace di {

// KeyDescriptorHead.flags: a KeyIndex key declared without components.
inline constexpr std::uint8_t KeyDescDynamicIndex = 0x40;

// The two items of a key descriptor the rules read. A driver's key
// descriptor derives from it; KeyBlock.Handle points at it.
struct KeyDescriptorHead {
  std::uint8_t flags = 0;
  std::uint32_t index_status = 0;  // holds StIndexBuilt for a dynamic index
};

// DriverFileState.attribute_bits, from FileBlock.Attributes.
inline constexpr std::uint8_t StateAttr02 = 0x01;      // attribute 0x02
inline constexpr std::uint8_t StateAttrCreate = 0x02;  // AttrCreate
inline constexpr std::uint8_t StateAttr08 = 0x04;      // attribute 0x08
inline constexpr std::uint8_t StateAttrOem = 0x10;     // AttrOem

// The per-file state a driver hangs at FileBlock.State. A driver derives its
// own state from it; freeing goes through the virtual destructor, which
// must release everything the driver owns.
struct DriverFileState {
  DriverFileState() = default;
  DriverFileState(const DriverFileState&) = delete;
  DriverFileState& operator=(const DriverFileState&) = delete;
  virtual ~DriverFileState() = default;

  // Owned copy of FileBlock.Name (trailing blanks dropped); OPEN replaces
  // it by the full name the driver opened.
  CString name;
  CString owner;    // or null
  CString options;  // or null
  std::uint8_t attribute_bits = 0;
  char* record = nullptr;
  std::uint32_t record_size = 0;
  // The driver's descriptor tables, for readers outside the driver.
  void* memo_descriptors = nullptr;
  std::int32_t memo_count = 0;
  void* key_descriptors = nullptr;
  std::int32_t key_count = 0;
  void* field_descriptors = nullptr;
  std::int32_t field_count = 0;
  std::intptr_t open_mode = 0;  // access mode of the last OPEN or SHARE
  std::int32_t last_sequential_code = 0;
  StatusBits status_bits = 0;
  PostFlags post_flags = 0;
  std::int32_t last_error = 0;  // 0 when the last operation succeeded or was skipped
  FileBlock* file = nullptr;
  KeyDescriptorHead* sequence_key = nullptr;  // null for record order
  // A reader that keeps the position of every record it reads (the view
  // engine) may have it written with the read instead of asking POSITION
  // after it: while `read_position` is set, a NEXT or PREVIOUS that reads a
  // record also writes there what POSITION on `read_position_key` (POSITION
  // on the file when that is null) would answer right after the read. A
  // driver that cannot leaves the text as it was; the reader then asks.
  std::string* read_position = nullptr;
  KeyDescriptorHead* read_position_key = nullptr;
};

// The state's attribute bits for FileBlock.Attributes.
std::uint8_t StateAttributeBits(std::uint8_t file_attributes);

// Fills the head from the declaration: name, owner and options as owned
// copies, attribute bits, record and record size, the file block.
void InitStateHead(DriverFileState& state, FileBlock& block);

// Transaction frame steps a file takes part in (AddTransactionFile).
inline constexpr std::uint32_t StepLock = 1u << 0;      // OpLockTimed
inline constexpr std::uint32_t StepLogout = 1u << 1;    // OpLogout
inline constexpr std::uint32_t StepCommit = 1u << 2;    // OpCommit
inline constexpr std::uint32_t StepRollback = 1u << 3;  // OpRollback
inline constexpr std::uint32_t StepUnlock = 1u << 4;    // OpUnlock

// OPEN and SHARE around the driver's own open: a state whose name is empty
// gives `ErrInvalidFilename` (45); `open_file` does the driver's part and
// returns 0 or an error code. After success the open mode is stored,
// StExclusive follows the mode's 0x10/0x20 bits, StWrite its access, and the
// file is enlisted with `transaction_steps`. Any failure sets PostFreeState.
// Returns the outcome.
std::int32_t OpenCommon(DriverFileState& state, std::intptr_t mode, std::uint32_t transaction_steps,
                        const std::function<std::int32_t()>& open_file);

// CREATE: `ErrNoCreateAttribute` (54) when the file may not be created, else 0.
std::int32_t CreateCommon(const DriverFileState& state);

}  // namespace di
