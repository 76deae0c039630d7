#pragma once
// Operation codes (one per record statement form, the same for both
// drivers), access-mode bits of OPEN and SHARE, and property numbers.

#include <cstdint>

namespace di {

inline constexpr std::int32_t OpAdd = 1;
inline constexpr std::int32_t OpBof = 2;
inline constexpr std::int32_t OpBuild = 3;
inline constexpr std::int32_t OpAppend = 4;
inline constexpr std::int32_t OpBuildIndex = 5;
inline constexpr std::int32_t OpBuildKey = 6;
inline constexpr std::int32_t OpClose = 7;
inline constexpr std::int32_t OpCommit = 8;
inline constexpr std::int32_t OpCopy = 9;
inline constexpr std::int32_t OpCreate = 10;
inline constexpr std::int32_t OpDelete = 11;
inline constexpr std::int32_t OpDuplicateAny = 12;
inline constexpr std::int32_t OpEmpty = 13;
inline constexpr std::int32_t OpEof = 14;
inline constexpr std::int32_t OpGetByKey = 15;
inline constexpr std::int32_t OpGet = 16;
inline constexpr std::int32_t OpGetKeyPointer = 17;
inline constexpr std::int32_t OpHold = 18;
inline constexpr std::int32_t OpHoldTimed = 19;
inline constexpr std::int32_t OpLock = 20;
inline constexpr std::int32_t OpLockTimed = 21;
inline constexpr std::int32_t OpLogout = 22;
inline constexpr std::int32_t OpName = 23;
inline constexpr std::int32_t OpNext = 24;
inline constexpr std::int32_t OpOpen = 25;
inline constexpr std::int32_t OpPack = 26;
inline constexpr std::int32_t OpPointer = 27;
inline constexpr std::int32_t OpPointerKey = 28;
inline constexpr std::int32_t OpFlush = 29;
inline constexpr std::int32_t OpPut = 30;
inline constexpr std::int32_t OpPrevious = 31;
inline constexpr std::int32_t OpRecords = 32;
inline constexpr std::int32_t OpRecordsKey = 33;
inline constexpr std::int32_t OpBuildIndexFilter = 34;
inline constexpr std::int32_t OpRelease = 36;
inline constexpr std::int32_t OpRemove = 37;
inline constexpr std::int32_t OpRename = 38;
inline constexpr std::int32_t OpRollback = 40;
inline constexpr std::int32_t OpSet = 41;
inline constexpr std::int32_t OpSetFileKey = 42;
inline constexpr std::int32_t OpSetPointer = 43;
inline constexpr std::int32_t OpSetKey = 44;
inline constexpr std::int32_t OpSetKeyValue = 45;
inline constexpr std::int32_t OpSetKeyPointer = 46;
inline constexpr std::int32_t OpSetKeyValuePointer = 47;
inline constexpr std::int32_t OpShare = 48;
inline constexpr std::int32_t OpSkip = 49;
inline constexpr std::int32_t OpUnlock = 50;
inline constexpr std::int32_t OpAddLength = 51;
inline constexpr std::int32_t OpBytes = 52;
inline constexpr std::int32_t OpGetPointerLength = 53;
inline constexpr std::int32_t OpPutPointer = 54;
inline constexpr std::int32_t OpPutPointerLength = 55;
inline constexpr std::int32_t OpStream = 56;
inline constexpr std::int32_t OpDuplicate = 57;
inline constexpr std::int32_t OpWatch = 58;
inline constexpr std::int32_t OpAppendLength = 59;
inline constexpr std::int32_t OpSend = 60;
inline constexpr std::int32_t OpPosition = 61;
inline constexpr std::int32_t OpPositionKey = 62;
inline constexpr std::int32_t OpReset = 63;
inline constexpr std::int32_t OpResetKey = 64;
inline constexpr std::int32_t OpNoMemo = 65;
inline constexpr std::int32_t OpReget = 66;
inline constexpr std::int32_t OpRegetKey = 67;
inline constexpr std::int32_t OpSetProperty = 71;
inline constexpr std::int32_t OpGetProperty = 72;
inline constexpr std::int32_t OpSequenceKey = 73;
inline constexpr std::int32_t OpViewHandler = 74;
inline constexpr std::int32_t OpBlobGetSlice = 75;
inline constexpr std::int32_t OpBlobSetSlice = 76;
inline constexpr std::int32_t OpBlobSize = 77;
inline constexpr std::int32_t OpBlobSetProperty = 78;
inline constexpr std::int32_t OpBlobGetProperty = 79;
inline constexpr std::int32_t OpReserved81 = 81;

// Codes 1 to 81 have a row in the operation rules; any other is refused.
inline constexpr std::int32_t kFirstOpCode = 1;
inline constexpr std::int32_t kLastOpCode = 81;

constexpr bool IsOpCodeInRange(std::int32_t code) {
  return code >= kFirstOpCode && code <= kLastOpCode;
}

// The texts an operation takes from the string stack: 0, 1 or 2. Two texts
// are popped text 1 first (it was pushed last). OpBlobSetSlice counts one:
// its bytes.
int TextArgumentCount(std::int32_t code);

// True for the operations that leave exactly one text on the string stack,
// also after a failure: OpName (23), OpSend (60), OpPosition (61),
// OpPositionKey (62), OpGetProperty (72), OpBlobGetProperty (79) and
// OpBlobGetSlice (75).
bool AnswersText(std::int32_t code);

// True for the operations whose first argument word is a KeyBlock.
bool IsKeyOperation(std::int32_t code);

// Argument words an operation takes, the KeyBlock of a key operation
// included; 0 for codes outside 1 to 81.
int ArgumentWordCount(std::int32_t code);

// Access-mode word of OPEN and SHARE: the low two bits are the access, the
// bits 0x10, 0x20 and 0x40 the sharing (none of them: compatibility).
inline constexpr std::intptr_t AccessReadOnly = 0x00;
inline constexpr std::intptr_t AccessWriteOnly = 0x01;
inline constexpr std::intptr_t AccessReadWrite = 0x02;
inline constexpr std::intptr_t kAccessMask = 0x03;
inline constexpr std::intptr_t ShareDenyAll = 0x10;
inline constexpr std::intptr_t ShareDenyWrite = 0x20;
inline constexpr std::intptr_t ShareDenyNone = 0x40;

// Property numbers of OpSetProperty/OpGetProperty and the BLOB properties.
inline constexpr std::int32_t PropBlobHandle = 31894;
inline constexpr std::int32_t PropFilter = 31928;
inline constexpr std::int32_t PropBlobSize = 31929;
inline constexpr std::int32_t PropOrder = 31974;

}  // namespace di
