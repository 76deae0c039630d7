#include "drivers/lgr/lgr_dispatch.h"

#include <array>
#include <climits>
#include <set>
#include <string>

#include "drivers/driver_interface/call_skeleton.h"
#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/driver_interface/type_codes.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/blob_ops.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/end_operation.h"
#include "drivers/lgr/key_maintenance.h"
#include "drivers/lgr/lgr_send.h"
#include "drivers/lgr/lock_area.h"
#include "drivers/lgr/record_read.h"
#include "drivers/lgr/record_write.h"
#include "drivers/lgr/sequence_ops.h"
#include "drivers/lgr/shared_file.h"
#include "drivers/lgr/table_build.h"
#include "drivers/lgr/table_ops.h"
#include "drivers/lgr/transaction_set.h"

namespace lgr {
namespace {

constexpr std::uint8_t kOperations[] = {
    // The operations the driver answers, in the order its registration lists them.
    di::OpAdd,
    di::OpAppend,
    di::OpBof,
    di::OpBuildIndex,
    di::OpBuild,
    di::OpBuildKey,
    di::OpBytes,
    di::OpEof,
    di::OpClose,
    di::OpCommit,
    di::OpCopy,
    di::OpCreate,
    di::OpDelete,
    di::OpDuplicateAny,
    di::OpDuplicate,
    di::OpEmpty,
    di::OpFlush,
    di::OpGetByKey,
    di::OpGet,
    di::OpGetKeyPointer,
    di::OpHold,
    di::OpHoldTimed,
    di::OpLock,
    di::OpLockTimed,
    di::OpLogout,
    di::OpName,
    di::OpNext,
    di::OpNoMemo,
    di::OpOpen,
    di::OpPack,
    di::OpPointer,
    di::OpPointerKey,
    di::OpPosition,
    di::OpPositionKey,
    di::OpPrevious,
    di::OpPut,
    di::OpPutPointer,
    di::OpRecords,
    di::OpRecordsKey,
    di::OpReget,
    di::OpRegetKey,
    di::OpRelease,
    di::OpRemove,
    di::OpRename,
    di::OpReset,
    di::OpResetKey,
    di::OpRollback,
    di::OpSend,
    di::OpSet,
    di::OpSetFileKey,
    di::OpSetPointer,
    di::OpSetKey,
    di::OpSetKeyValuePointer,
    di::OpSetKeyValue,
    di::OpSetKeyPointer,
    di::OpShare,
    di::OpSkip,
    di::OpStream,
    di::OpUnlock,
    di::OpWatch,
    di::OpBuildIndexFilter,
    di::OpBlobGetSlice,
    di::OpBlobSetSlice,
    di::OpBlobSize,
    di::OpBlobSetProperty,
    di::OpBlobGetProperty};
constexpr std::uint8_t kFieldTypes[] = {di::TypeByte,
                                        di::TypeShort,
                                        di::TypeUShort,
                                        di::TypeLong,
                                        di::TypeULong,
                                        di::TypeSReal,
                                        di::TypeReal,
                                        di::TypeDecimal,
                                        di::TypeString,
                                        di::TypeCString,
                                        di::TypePString,
                                        21,
                                        27,
                                        di::TypeGroup,
                                        24};

const di::OperationList kOperationList{"REGISTER", kOperations, kFieldTypes};

// The operations listed, by code: every statement asks.
constexpr std::array<bool, 256> kListedOperation = [] {
  std::array<bool, 256> listed{};
  for (const std::uint8_t code : kOperations) listed[code] = true;
  return listed;
}();

const di::DriverRegistration kRegistration{"LEDGERLY",
                                           "LGRDRV",
                                           "Indexed record files with keys and memos",
                                           "Ledgerly (LGR) Driver 1.00",
                                           &LgrDispatch,
                                           0x00BDEFBF,
                                           0,
                                           15104,
                                           15103,
                                           15104,
                                           4,
                                           65520,
                                           64000,
                                           41,
                                           41,
                                           40,
                                           132,
                                           {},
                                           &kOperationList};

constexpr std::uint32_t kTransactionSteps =
    di::StepLock | di::StepLogout | di::StepCommit | di::StepRollback | di::StepUnlock;

int Seconds(std::intptr_t word) {
  if (word < 0) return 0;
  return word > INT_MAX ? INT_MAX : static_cast<int>(word);
}

std::int32_t HoldSeconds(std::intptr_t word) {
  if (word < INT32_MIN) return INT32_MIN;
  return word > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(word);
}

void TableNumberBytes(const LgrTableDesc& t, std::uint8_t out[4]) {
  PutBigU32(out, t.table_number);
}

int Count(LgrCursor* cursor, std::intptr_t* result) {
  *result = 0;
  if (cursor == nullptr) return 0;
  LgrMetaCounts counts;
  const int err = LgrReadMeta(*cursor, &counts);
  if (err == di::ErrRecordNotFound) return 0;  // the table went meanwhile
  if (err != 0) return err;
  *result = static_cast<std::intptr_t>(counts.count);
  return 0;
}

// The blocks of this thread whose last statement was an OPEN that found
// no table (2). A program creates a missing table with the CREATE that
// follows; when another station created it meanwhile, that CREATE takes
// the table instead of replacing it.
thread_local std::set<const di::FileBlock*> t_found_no_table;

int Open(LgrTableDesc& t, std::intptr_t mode) {
  return di::OpenCommon(t, mode, kTransactionSteps, [&]() -> std::int32_t {
    const int err = LgrAttachTable(t, mode | kOpenWaitForShare | kOpenReadsOnly, false);
    if (err != 0) LgrCloseTable(t);
    return err;
  });
}

int Close(LgrTableDesc& t, di::FileBlock& block) {
  // A held record and the table lock belong to this table state: they go
  // with it rather than stay on the shared handle.
  LgrReleaseHeld(t);
  if ((t.status_bits & di::StLocked) && t.btree_file != nullptr) {
    std::uint8_t number[4];
    TableNumberBytes(t, number);
    LgrUnlockTable(*t.btree_file, number);
  }
  const int err = LgrCloseTable(t);
  if (err == 0) di::RemoveTransactionFile(&block);
  return err;
}

int Create(LgrTableDesc& t, bool found_no_table) {
  if (const int err = di::CreateCommon(t); err != 0) return err;
  // A file this CREATE makes and cannot fill goes again. (The name is
  // looked at before the attach, which renames the table.)
  const std::string path = LgrDiskPathOf(t);
  const bool makes_file = !path.empty() && !t.engine->layer().Exists(path);
  // The close commits the new table; when the attach failed, what it had
  // changed must not be committed by the close. Either failure leaves the
  // file as it was, and CREATE says so.
  const std::intptr_t mode =
      kModeCreateTable | kOpenWaitForShare | (found_no_table ? kOpenKeepTable : 0);
  const int err = LgrAttachTable(t, mode, true);
  if (err != 0 && t.btree_file != nullptr) LgrDiscardChanges(*t.btree_file);
  const int close = LgrCloseTable(t);
  const int result = err != 0 ? err : close;
  // Refused while another opener holds the file: another station's
  // CREATE made it meanwhile, and it is theirs.
  if (result != 0 && makes_file) static_cast<void>(t.engine->layer().Remove(path));
  return result;
}

// BUILD(index, components[, filter]). Only a dynamic index takes its
// components from the text; a declared key keeps its own and is built.
int BuildIndex(LgrTableDesc& t, LgrKeyDesc& key, const std::string& components,
               const std::string* filter) {
  if (key.dynamic()) {
    const std::string text(di::TrimTrailingBlanks(components));
    if (const int err = LgrSetIndexComponents(t, key, text.c_str()); err != 0) return err;
  }
  const std::string condition(filter != nullptr ? di::TrimTrailingBlanks(*filter) : "");
  return LgrBuildKeys(t, key, condition.empty() ? nullptr : condition.c_str());
}

// COMMIT and ROLLBACK end the set only for the thread that owns it.
int Commit(LgrTableDesc& t) {
  const bool joined = LgrInTransaction(*t.engine, *t.btree_file);
  const int err = LgrOwnsTransaction(*t.engine) ? LgrCommitTransaction(*t.engine) : 0;
  if (!joined) {
    const int end = LgrEndWriteAccess(*t.btree_file);
    return err != 0 ? err : end;
  }
  return err;
}

void Rollback(LgrTableDesc& t) {
  const bool joined = LgrInTransaction(*t.engine, *t.btree_file);
  if (LgrOwnsTransaction(*t.engine)) LgrDiscardTransaction(*t.engine);
  if (!joined) LgrEndWriteAccess(*t.btree_file);
}

int DuplicateAny(LgrTableDesc& t, std::intptr_t* result) {
  *result = 0;
  const std::uint32_t except = (t.status_bits & di::StRecord) ? t.current_record : 0;
  for (auto& key : t.keys) {
    if (key->dynamic()) continue;
    bool duplicate = false;
    if (const int err = LgrWouldDuplicate(t, *key, t.record, except, &duplicate); err != 0) {
      return err;
    }
    if (duplicate) {
      *result = 1;
      return 0;
    }
  }
  return 0;
}

int Duplicate(LgrTableDesc& t, LgrKeyDesc& key, std::intptr_t* result) {
  const std::uint32_t except = (t.status_bits & di::StRecord) ? t.current_record : 0;
  bool duplicate = false;
  const int err = key.tree == nullptr ? 0 : LgrWouldDuplicate(t, key, t.record, except, &duplicate);
  *result = duplicate ? 1 : 0;
  return err;
}

// Operations that need the table's engine file (an open table).
bool NeedsFile(std::int32_t code) {
  switch (code) {
    case di::OpBuild:
    case di::OpBuildKey:
    case di::OpBuildIndex:
    case di::OpBuildIndexFilter:
    case di::OpPack:
    case di::OpCopy:
    case di::OpRename:
    case di::OpCreate:
    case di::OpRemove:
    case di::OpOpen:
    case di::OpShare:
    case di::OpName:
    case di::OpSend:
    case di::OpSetProperty:
    case di::OpGetProperty:
    case di::OpSequenceKey:
    case di::OpHold:
    case di::OpHoldTimed:
    case di::OpWatch:
    case di::OpNoMemo:
    case di::OpStream:
    case di::OpBlobGetSlice:
    case di::OpBlobSetSlice:
    case di::OpBlobSize:
    case di::OpBlobSetProperty:
    case di::OpBlobGetProperty:
      return false;
    default:
      return true;
  }
}

std::int32_t RunLgrOperation(di::OperationCall& call, LgrTableDesc& t) {
  di::FileBlock& block = *call.block;
  LgrKeyDesc* key = static_cast<LgrKeyDesc*>(call.key_descriptor);
  if (call.key != nullptr && (key == nullptr || key->table != &t)) {
    return di::ErrUnsupportedFileDriverFunction;  // a key of another table state
  }
  const bool listed = call.code >= 0 &&
                      call.code < static_cast<std::int32_t>(kListedOperation.size()) &&
                      kListedOperation[static_cast<std::size_t>(call.code)];
  const bool answered =
      listed || (call.code >= di::OpSetProperty && call.code <= di::OpViewHandler);
  if (!answered) return di::ErrUnsupportedFileDriverFunction;
  if (NeedsFile(call.code) && t.btree_file == nullptr) return di::ErrFileNotOpen;
  const bool found_no_table = !t_found_no_table.empty() && t_found_no_table.erase(&block) != 0;
  const auto read = [&](const std::function<int()>& attempt) { return LgrHoldWait(t, attempt); };
  switch (call.code) {
    case di::OpAdd:
      return LgrAddRecord(t, false);
    case di::OpAppend:
      return LgrAddRecord(t, true);
    case di::OpPut:
      return LgrPutRecord(t);
    case di::OpPutPointer:
      return LgrPutPointer(t, call.Arg(0));
    case di::OpDelete:
      return LgrDeleteRecord(t);

    case di::OpNext:
    case di::OpPrevious: {
      const bool backwards = call.code == di::OpPrevious;
      return read([&] { return LgrLocateAndRead(t, LgrLocateAction::kRead, backwards); });
    }
    case di::OpBof:
    case di::OpEof: {
      bool nothing = true;
      const int err = LgrLocateAndRead(t, LgrLocateAction::kTest, call.code == di::OpBof, &nothing);
      call.result = nothing ? 1 : 0;
      return err;
    }
    case di::OpSkip:
      return LgrSkip(t, call.Arg(0));
    case di::OpGet:
      return read([&] { return LgrGetByNumber(t, call.Arg(0)); });
    case di::OpGetKeyPointer:
      return read([&] { return LgrGetByNumber(t, call.Arg(0)); });
    case di::OpGetByKey:
      return read([&] { return LgrGetByKey(t, *key); });
    case di::OpReget:
      return read([&] { return LgrRegetPosition(t, call.text1); });
    case di::OpRegetKey:
      return read([&] { return LgrRegetKeyPosition(t, *key, call.text1); });

    case di::OpSet:
      LgrSetRecordOrder(t);
      return 0;
    case di::OpSetPointer:
      LgrSetRecordAt(t, call.Arg(0));
      return 0;
    case di::OpSetFileKey:
      LgrSetRecordByKey(t, *key);
      return 0;
    case di::OpSetKey:
      LgrSetKeyOrder(t, *key);
      return 0;
    case di::OpSetKeyValue:
      LgrSetKeyValue(t, *key);
      return 0;
    case di::OpSetKeyPointer:
      LgrSetKeyRecord(t, *key, call.Arg(0));
      return 0;
    case di::OpSetKeyValuePointer:
      LgrSetKeyValueRecord(t, *key, call.Arg(0));
      return 0;
    case di::OpReset:
      return LgrResetPosition(t, call.text1);
    case di::OpResetKey:
      return LgrResetKeyPosition(t, *key, call.text1);
    case di::OpPosition:
      LgrFilePosition(t, di::PushEmptyString());
      return 0;
    case di::OpPositionKey:
      LgrKeyPosition(t, *key, di::PushEmptyString());
      return 0;
    case di::OpPointer:
    case di::OpPointerKey:
      call.result = static_cast<std::intptr_t>(t.current_record);
      return 0;
    case di::OpRecords:
      return Count(t.count_cursor.get(), &call.result);
    case di::OpRecordsKey:
      return Count(key->meta_cursor.get(), &call.result);
    case di::OpBytes: {
      if (t.status_bits & di::StRecord) {
        call.result = static_cast<std::intptr_t>(t.record_size);
        return 0;
      }
      const int err = Count(t.count_cursor.get(), &call.result);
      call.result *= static_cast<std::intptr_t>(t.record_size);
      return err;
    }
    case di::OpDuplicate:
      return Duplicate(t, *key, &call.result);
    case di::OpDuplicateAny:
      return DuplicateAny(t, &call.result);

    case di::OpHold:
      t.table_flags |= kHoldNext;
      t.hold_timeout = -1;
      return 0;
    case di::OpHoldTimed:
      t.table_flags |= kHoldNext;
      t.hold_timeout = HoldSeconds(call.Arg(0));
      return 0;
    case di::OpRelease:
      LgrReleaseHeld(t);
      return 0;
    case di::OpWatch:
      t.table_flags |= kWatchNext;
      return 0;
    case di::OpNoMemo:
      t.table_flags |= kNoMemoNext;
      return 0;
    case di::OpLock:
    case di::OpLockTimed: {
      std::uint8_t number[4];
      TableNumberBytes(t, number);
      const int seconds = call.code == di::OpLock ? kLgrWaitWithoutLimit : Seconds(call.Arg(0));
      return LgrLockTable(*t.btree_file, number, seconds);
    }
    case di::OpUnlock: {
      std::uint8_t number[4];
      TableNumberBytes(t, number);
      LgrUnlockTable(*t.btree_file, number);
      return 0;
    }

    case di::OpLogout:
      return LgrJoinTransaction(*t.engine, *t.btree_file);
    case di::OpCommit:
      return Commit(t);
    case di::OpRollback:
      Rollback(t);
      return 0;
    case di::OpFlush:
      return LgrFlushTable(t);
    case di::OpStream:
      return 0;

    case di::OpOpen:
    case di::OpShare: {
      const int err = Open(t, call.Arg(0));
      if (err == di::ErrFileNotFound) t_found_no_table.insert(&block);
      return err;
    }
    case di::OpClose:
      return Close(t, block);
    case di::OpCreate:
      return Create(t, found_no_table);
    case di::OpCopy:
      return LgrCopyTable(t, call.text1, false);
    case di::OpRename:
      return LgrCopyTable(t, call.text1, true);
    case di::OpRemove:
      return LgrRemoveTable(t);
    case di::OpEmpty:
      return LgrEmptyTable(t);
    case di::OpBuild:
      return LgrRebuildAllKeys(t, false);
    case di::OpPack:
      return LgrRebuildAllKeys(t, true);
    case di::OpBuildKey:
      return LgrBuildKeys(t, *key, nullptr);
    case di::OpBuildIndex:
      return BuildIndex(t, *key, call.text1, nullptr);
    case di::OpBuildIndexFilter:
      return BuildIndex(t, *key, call.text2, &call.text1);
    case di::OpName:
      if (t.status_bits & di::StOpen) {
        di::PushString(di::CStringView(t.name.get()));
      } else {
        di::PushString(di::TextOf(block.Name));
      }
      return 0;
    case di::OpSend:
      if (di::IsRegisterQuery(call.text1)) {
        call.result = di::AnswerRegister(kRegistration, t);
      } else {
        di::PushString(LgrSend(t, call.text1));
      }
      return 0;

    case di::OpSetProperty:
    case di::OpGetProperty:  // answers an empty text
      return 0;
    case di::OpSequenceKey:
      call.result = LgrSequenceKeyNumber(t);
      return 0;

    case di::OpBlobGetSlice:
      di::PushString(LgrBlobGetSlice(t, call.Arg(0), call.Arg(1), call.Arg(2)));
      return 0;
    case di::OpBlobSetSlice:
      return LgrBlobSetSlice(t, call.Arg(0), call.Arg(1), call.Arg(2), call.text1);
    case di::OpBlobSize:
      call.result = static_cast<std::intptr_t>(LgrBlobSize(t, call.Arg(0)));
      return 0;
    case di::OpBlobSetProperty:
      return LgrBlobSetProperty(t, call.Arg(0), call.text2, call.text1);
    case di::OpBlobGetProperty:
      di::PushString(LgrBlobGetProperty(t, call.Arg(0), call.text1));
      return 0;

    default:
      return di::ErrUnsupportedFileDriverFunction;
  }
}

// The reads that may run on the cached pages without the reader slot: each
// can start again from the table state it began with (read_undo.h). A HOLD
// read locks a record number on the way and always takes the slot; so does
// a read in STREAM mode, whose access (and slot) lasts from one statement
// to the next until the flush.
bool MayReadUnlocked(std::int32_t code, const LgrTableDesc& t) {
  if (t.btree_file == nullptr || (t.table_flags & kHoldNext) || (t.status_bits & di::StStream)) {
    return false;
  }
  switch (code) {
    case di::OpNext:
    case di::OpPrevious:
    case di::OpGet:
    case di::OpGetKeyPointer:
    case di::OpGetByKey:
    case di::OpReget:
    case di::OpRegetKey:
      return true;
    default:
      return false;
  }
}

// Runs the operation; a read without the slot that met another station's
// commit ends its access and runs once more, under the slot.
std::int32_t RunWithReadAgain(di::OperationCall& call, LgrTableDesc& t) {
  if (!MayReadUnlocked(call.code, t)) return RunLgrOperation(call, t);
  LgrBTreeFile& file = *t.btree_file;
  file.access.may_read_unlocked = true;
  const std::int32_t outcome = RunLgrOperation(call, t);
  file.access.may_read_unlocked = false;
  if (outcome != kErrReadAgain) return outcome;
  LgrEndOperation(t);
  return RunLgrOperation(call, t);
}

// The position a reader asked to have with its read (driver_state.h):
// what POSITION would answer now. Left unwritten where POSITION would
// refuse: a key of another table state, or a dynamic index not built.
void AnswerReadPosition(LgrTableDesc& t) {
  if (t.read_position_key == nullptr) {
    LgrFilePosition(t, *t.read_position);
    return;
  }
  const auto* key = static_cast<const LgrKeyDesc*>(t.read_position_key);
  const bool unbuilt =
      (key->flags & di::KeyDescDynamicIndex) != 0 && (key->index_status & di::StIndexBuilt) == 0;
  if (key->table != &t || unbuilt) return;
  LgrKeyPositionAfterRead(t, *key, *t.read_position);
}

class LgrDriver : public di::DriverOperations {
 public:
  std::int32_t BuildState(di::FileBlock& block) override { return LgrBuildTableDesc(block); }

  std::int32_t RunOperation(di::OperationCall& call) override {
    // The skeleton built the state through BuildState above, so it is ours.
    LgrTableDesc& t = static_cast<LgrTableDesc&>(*call.block->State);
    // Another thread's transaction keeps its files, and its set, until its
    // COMMIT or ROLLBACK (opens wait in the shared-file list).
    if (t.engine != nullptr) {
      LgrAwaitTransactionOfOtherThread(*t.engine, t.btree_file, call.code == di::OpLogout);
    }
    const std::int32_t outcome = RunWithReadAgain(call, t);
    if (outcome == 0 && t.read_position != nullptr &&
        (call.code == di::OpNext || call.code == di::OpPrevious)) {
      AnswerReadPosition(t);
    }
    const int end = LgrEndOperation(t);
    return outcome != 0 ? outcome : end;
  }

  void FreeState(di::FileBlock& block) override { LgrFreeTableDesc(block); }
};

}  // namespace

std::intptr_t LgrDispatch(std::int32_t code, di::FileBlock* block, const std::intptr_t* args) {
  static LgrDriver driver;  // no state of its own: shared by every thread
  return di::RunDriverCall(driver, code, block, args);
}

const di::DriverRegistration& LgrDriverRegistration() { return kRegistration; }

}  // namespace lgr
