#pragma once
// The bookkeeping both drivers run around every operation: per operation
// code, the state bits it needs and forbids, the bits it sets and clears,
// and its post flags; PreCheckOperation before the operation and
// PostOperation after it.

#include <array>
#include <cstdint>
#include <string_view>

#include "drivers/driver_interface/op_codes.h"

namespace di {

struct DriverFileState;
struct KeyDescriptorHead;

using StatusBits = std::uint32_t;
inline constexpr StatusBits StOpen = 0x001;       // OPEN or SHARE succeeded
inline constexpr StatusBits StRecord = 0x002;     // there is a current record
inline constexpr StatusBits StLogout = 0x004;     // part of a LOGOUT transaction
inline constexpr StatusBits StStream = 0x008;     // STREAM mode
inline constexpr StatusBits StLocked = 0x010;     // locked by LOCK
inline constexpr StatusBits StSequence = 0x020;   // SET or RESET gave a sequence
inline constexpr StatusBits StWrite = 0x040;      // opened with write access
inline constexpr StatusBits StExclusive = 0x080;  // deny-all, deny-write, or locked
// Never kept in the state's bits: held in a dynamic index's status word.
inline constexpr StatusBits StIndexBuilt = 0x100;
// Set with StSequence by every SET and RESET; the view engine clears it.
inline constexpr StatusBits StFreshSet = 0x200;

using PostFlags = std::uint32_t;
inline constexpr PostFlags PostClearError = 1;    // ClearError after the operation
inline constexpr PostFlags PostFreeState = 2;     // free the state after it
inline constexpr PostFlags PostRememberCode = 4;  // last sequential code := code

struct OperationRule {
  PostFlags post_flags;
  StatusBits required;
  StatusBits forbidden;
  StatusBits set_on_success;
  StatusBits cleared_on_success;
  StatusBits cleared_on_failure;
};

namespace rules_detail {
inline constexpr PostFlags CE = PostClearError;
inline constexpr PostFlags FS = PostFreeState;
inline constexpr PostFlags RC = PostRememberCode;
inline constexpr StatusBits SEQ = StSequence | StFreshSet;
inline constexpr StatusBits VOID_SEQ = StRecord | StSequence | StFreshSet;
}  // namespace rules_detail

// One row per code 1 to 81; row 0 stands for no code and is all zero.
// Columns: post flags, required, forbidden, set on success, cleared on
// success, cleared on failure.
inline constexpr std::array<OperationRule, kLastOpCode + 1> OperationRules = [] {
  using namespace rules_detail;
  std::array<OperationRule, kLastOpCode + 1> t{};
  t[1] = {CE, StOpen | StWrite, 0, StRecord, 0, 0};                  // OpAdd
  t[2] = {0, StOpen | StSequence, 0, 0, 0, 0};                       // OpBof
  t[3] = {CE, StWrite | StExclusive, StLogout, 0, 0, VOID_SEQ};      // OpBuild
  t[4] = {CE, StOpen | StWrite, 0, 0, 0, 0};                         // OpAppend
  t[5] = {CE, StOpen, StLogout, StIndexBuilt, 0, 0};                 // OpBuildIndex
  t[6] = {CE, StWrite | StExclusive, StLogout, 0, 0, 0};             // OpBuildKey
  t[7] = {CE | FS, StOpen, StLogout, 0, StOpen | StIndexBuilt, 0};   // OpClose
  t[8] = {CE, StOpen | StLogout, 0, 0, StLogout, 0};                 // OpCommit
  t[9] = {CE | FS, 0, StOpen, 0, 0, 0};                              // OpCopy
  t[10] = {CE | FS, 0, StOpen, 0, 0, 0};                             // OpCreate
  t[11] = {CE, StOpen | StRecord | StWrite, 0, 0, StRecord, 0};      // OpDelete
  t[12] = {CE, StOpen | StWrite, 0, 0, 0, 0};                        // OpDuplicateAny
  t[13] = {CE, StOpen | StWrite | StExclusive, StLogout, 0, 0, 0};   // OpEmpty
  t[14] = {0, StOpen | StSequence, 0, 0, 0, 0};                      // OpEof
  t[15] = {CE, StOpen | StIndexBuilt, 0, StRecord, 0, StRecord};     // OpGetByKey
  t[16] = {CE, StOpen, 0, StRecord, 0, StRecord};                    // OpGet
  t[17] = {CE, StOpen | StIndexBuilt, 0, StRecord, 0, StRecord};     // OpGetKeyPointer
  t[18] = {CE, StOpen, 0, 0, 0, 0};                                  // OpHold
  t[19] = {CE, StOpen, 0, 0, 0, 0};                                  // OpHoldTimed
  t[20] = {CE, StOpen, StLocked, StLocked | StExclusive, 0, 0};      // OpLock
  t[21] = {CE, StOpen, StLocked, StLocked | StExclusive, 0, 0};      // OpLockTimed
  t[22] = {CE, StOpen, StLogout, StLogout, 0, 0};                    // OpLogout
  t[23] = {0, 0, 0, 0, 0, 0};                                        // OpName
  t[24] = {CE | RC, StOpen | StSequence, 0, StRecord, 0, VOID_SEQ};  // OpNext
  t[25] = {CE, 0, StOpen, StOpen, 0, 0};                             // OpOpen
  t[26] = {CE, StWrite | StExclusive, StLogout, 0, StRecord | StSequence, VOID_SEQ};  // OpPack
  t[27] = {0, StOpen | StRecord, 0, 0, 0, 0};                                         // OpPointer
  t[28] = {0, StOpen | StRecord | StIndexBuilt, 0, 0, 0, 0};         // OpPointerKey
  t[29] = {CE, StOpen | StStream, 0, 0, StStream, 0};                // OpFlush
  t[30] = {CE, StOpen | StRecord | StWrite, 0, 0, 0, 0};             // OpPut
  t[31] = {CE | RC, StOpen | StSequence, 0, StRecord, 0, VOID_SEQ};  // OpPrevious
  t[32] = {0, StOpen, 0, 0, 0, 0};                                   // OpRecords
  t[33] = {0, StOpen | StIndexBuilt, 0, 0, 0, 0};                    // OpRecordsKey
  t[34] = {CE, StOpen, StLogout, StIndexBuilt, 0, 0};                // OpBuildIndexFilter
  t[35] = {0, 0, 0, 0, 0, 0};                                        // unassigned
  t[36] = {CE, StOpen, 0, 0, 0, 0};                                  // OpRelease
  t[37] = {CE | FS, 0, StOpen, 0, 0, 0};                             // OpRemove
  t[38] = {CE | FS, 0, StOpen, 0, 0, 0};                             // OpRename
  t[39] = {0, 0, 0, 0, 0, 0};                                        // unassigned
  t[40] = {CE, StOpen | StLogout, 0, 0, StLogout, 0};                // OpRollback
  t[41] = {CE | RC, StOpen, 0, SEQ, 0, SEQ};                         // OpSet
  t[42] = {CE | RC, StOpen | StIndexBuilt, 0, SEQ, 0, SEQ};          // OpSetFileKey
  t[43] = {CE | RC, StOpen, 0, SEQ, 0, SEQ};                         // OpSetPointer
  t[44] = {CE | RC, StOpen | StIndexBuilt, 0, SEQ, 0, SEQ};          // OpSetKey
  t[45] = {CE | RC, StOpen | StIndexBuilt, 0, SEQ, 0, SEQ};          // OpSetKeyValue
  t[46] = {CE | RC, StOpen | StIndexBuilt, 0, SEQ, 0, SEQ};          // OpSetKeyPointer
  t[47] = {CE | RC, StOpen | StIndexBuilt, 0, SEQ, 0, SEQ};          // OpSetKeyValuePointer
  t[48] = {CE, 0, StOpen, StOpen, 0, 0};                             // OpShare
  t[49] = {CE | RC, StOpen | StSequence, 0, 0, StRecord, VOID_SEQ};  // OpSkip
  t[50] = {CE, StOpen | StLocked, StLogout, 0, StLocked, 0};         // OpUnlock
  t[51] = {CE, StOpen, 0, 0, 0, 0};                                  // OpAddLength
  t[52] = {CE, StOpen, 0, 0, 0, 0};                                  // OpBytes
  t[53] = {CE, StOpen, 0, StRecord, 0, StRecord};                    // OpGetPointerLength
  t[54] = {CE, StOpen | StWrite, 0, 0, 0, StRecord};                 // OpPutPointer
  t[55] = {CE, StOpen | StWrite, 0, 0, 0, StRecord};                 // OpPutPointerLength
  t[56] = {CE, StOpen, StStream, StStream, 0, 0};                    // OpStream
  t[57] = {CE, StOpen | StIndexBuilt, 0, 0, 0, 0};                   // OpDuplicate
  t[58] = {CE, StOpen, 0, 0, 0, 0};                                  // OpWatch
  t[59] = {CE, StOpen | StWrite, 0, 0, 0, 0};                        // OpAppendLength
  t[60] = {CE, 0, 0, 0, 0, 0};                                       // OpSend
  t[61] = {CE, StOpen | StRecord, 0, 0, 0, 0};                       // OpPosition
  t[62] = {CE, StOpen | StRecord | StIndexBuilt, 0, 0, 0, 0};        // OpPositionKey
  t[63] = {CE | RC, StOpen, 0, SEQ, 0, SEQ};                         // OpReset
  t[64] = {CE | RC, StOpen | StIndexBuilt, 0, SEQ, 0, SEQ};          // OpResetKey
  t[65] = {0, StOpen, 0, 0, 0, 0};                                   // OpNoMemo
  t[66] = {CE, StOpen, 0, StRecord, 0, 0};                           // OpReget
  t[67] = {CE, StOpen | StIndexBuilt, 0, StRecord, 0, 0};            // OpRegetKey
  t[68] = {CE, StOpen, 0, 0, 0, 0};                                  // unassigned
  t[69] = {CE, StOpen, 0, 0, 0, 0};                                  // unassigned
  t[70] = {CE, StOpen, 0, 0, 0, 0};                                  // unassigned
  t[71] = {CE, 0, 0, 0, 0, 0};                                       // OpSetProperty
  t[72] = {CE, 0, 0, 0, 0, 0};                                       // OpGetProperty
  t[73] = {0, StOpen | StIndexBuilt, 0, 0, 0, 0};                    // OpSequenceKey
  t[74] = {0, 0, 0, 0, 0, 0};                                        // OpViewHandler
  t[75] = {CE, StOpen, 0, 0, 0, 0};                                  // OpBlobGetSlice
  t[76] = {CE, StOpen, 0, 0, 0, 0};                                  // OpBlobSetSlice
  t[77] = {0, StOpen | StRecord, 0, 0, 0, 0};                        // OpBlobSize
  t[78] = {CE, StOpen, 0, 0, 0, 0};                                  // OpBlobSetProperty
  t[79] = {CE, StOpen, 0, 0, 0, 0};                                  // OpBlobGetProperty
  t[80] = {CE, StOpen, 0, 0, 0, 0};                                  // unassigned
  t[81] = {CE | RC, StOpen, 0, StSequence, 0, StSequence};           // reserved
  return t;
}();

// The row of `code`; the all-zero row 0 for a code outside 1 to 81.
constexpr const OperationRule& RuleOf(std::int32_t code) {
  return OperationRules[IsOpCodeInRange(code) ? static_cast<std::size_t>(code) : 0];
}

// Decides whether an operation may run: 0 (run it), -1 (skip it silently)
// or an error code. `key` is the operation's key descriptor or null;
// `first_text` the text popped first (empty when none). Sets the state's
// post flags to 0.
// REQUIRES: state is not null.
std::int32_t PreCheckOperation(DriverFileState* state, const KeyDescriptorHead* key,
                               std::int32_t code, std::string_view first_text);

// Applies the row of `code` for `outcome` (0, -1 or an error code) to the
// state's bits, the key's index status word and the state's post flags.
// The caller then acts on the post flags.
// REQUIRES: state is not null.
void PostOperation(DriverFileState* state, KeyDescriptorHead* key, std::int32_t code,
                   std::int32_t outcome);

}  // namespace di
