#pragma once
// The control blocks through which every record statement reaches a file:
// FileBlock (one per declared file, or per file and thread), KeyBlock and
// MemoBlock, the driver entry, and FileStatementCall, which calls the entry
// whose address is the first word of a block.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "drivers/driver_interface/check.h"
#include "drivers/driver_interface/text_ref.h"

namespace di {

struct FileBlock;
struct KeyBlock;
struct MemoBlock;
struct RecordLayout;
struct DriverFileState;
struct KeyDescriptorHead;

// A driver's entry: the operation code, the block and the argument words in
// push order (for key operations the first word is the KeyBlock). Returns
// the operation's result, 0 for operations without one; failures are posted
// to the thread's error state, never returned (except BOF and EOF answer 1).
using DriverEntry = std::intptr_t(std::int32_t code, FileBlock* block, const std::intptr_t* args);

// FileBlock.Attributes
inline constexpr std::uint8_t AttrCreate = 0x04;  // OpCreate may create the file
inline constexpr std::uint8_t AttrThread = 0x10;  // one copy of the block per thread
inline constexpr std::uint8_t AttrOem = 0x20;     // text stored in the OEM set

struct FileBlock {
  DriverEntry* Dispatch = nullptr;  // a VIEW block holds the view handler here
  TextRef Name;                     // disk name, or the variable that holds it
  TextRef DriverOptions;
  TextRef Owner;
  std::uint8_t Attributes = 0;
  std::uint8_t KeyCount = 0;
  std::uint8_t MemoCount = 0;
  std::uint32_t RecordSize = 0;
  const RecordLayout* Layout = nullptr;
  KeyBlock* const* Keys = nullptr;    // read only when KeyCount is not 0
  MemoBlock* const* Memos = nullptr;  // read only when MemoCount is not 0
  char* Record = nullptr;             // the record buffer
  // The driver's per-file state: null until the first operation; the driver
  // builds it then and frees it when an operation's post flags say so.
  DriverFileState* State = nullptr;
};

// KeyBlock.Flags
inline constexpr std::uint32_t KeyDup = 1u << 0;     // several records may share a value
inline constexpr std::uint32_t KeyOpt = 1u << 1;     // all-blank components: no entry
inline constexpr std::uint32_t KeyNoCase = 1u << 2;  // text ignores case
inline constexpr std::uint32_t KeyIndex = 1u << 14;  // kept by builds; no components: dynamic

struct KeyBlock {
  TextRef Name;
  TextRef Label;  // upper-case label, for example "URL:K_LOCATION"
  // Written by the driver when it builds its state: its key descriptor.
  KeyDescriptorHead* Handle = nullptr;
  std::uint32_t Flags = 0;
  std::uint8_t ComponentCount = 0;
  // 1-based field numbers of the layout; negative = descending.
  const std::int32_t* Components = nullptr;
  FileBlock* File = nullptr;  // the file that owns the key
};

struct MemoBlock {
  TextRef Name;
  TextRef Label;  // upper-case label, for example "URL:SITEINFO"
  // MaxSize bytes, blank-filled; owned by the file instance, not the driver.
  char* Buffer = nullptr;
  void* Handle = nullptr;  // written by the driver: its memo descriptor
  std::uint8_t Reserved = 0;
  std::uint8_t Flags = 0;
  std::uint32_t MaxSize = 0;
};

// One argument word: pointers travel as their address, numbers as they are.
template <typename T>
std::intptr_t ArgWord(T value) {
  if constexpr (std::is_null_pointer_v<T>) {
    return 0;
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::intptr_t>(value);
  } else {
    return static_cast<std::intptr_t>(value);
  }
}

// Calls block->Dispatch with `code`, the block and the arguments as words.
// REQUIRES: block and block->Dispatch are not null.
template <typename... Args>
std::intptr_t FileStatementCall(std::int32_t code, FileBlock* block, Args... args) {
  DI_CHECK(block != nullptr && block->Dispatch != nullptr);
  const std::intptr_t words[] = {ArgWord(args)..., 0};
  return block->Dispatch(code, block, words);
}

// A statement on a key: sent to the key's file, the KeyBlock first.
template <typename... Args>
std::intptr_t KeyStatementCall(std::int32_t code, KeyBlock* key, Args... args) {
  DI_CHECK(key != nullptr);
  return FileStatementCall(code, key->File, key, args...);
}

}  // namespace di
