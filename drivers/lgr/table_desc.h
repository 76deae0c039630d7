#pragma once
// `LgrTableDesc`: the LGR driver's description of one table, built from the
// static declaration (FileBlock, RecordLayout, KeyBlocks, MemoBlocks) on the
// first operation on a block and hung at FileBlock.State. Everything the
// driver does with fields, keys and memos goes through these descriptors;
// the table definition stored in the file is written from them.
//
// Ownership: the description owns every descriptor, text copy, image and
// cursor; memo buffers that the FileBlock's instance already provides stay
// the instance's. Descriptor addresses are stable for the description's
// lifetime (KeyBlock.Handle and MemoBlock.Handle point at them).
// REQUIRES: one thread at a time (the run baton).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/layout.h"
#include "drivers/driver_interface/text_ref.h"
#include "drivers/lgr/format.h"
#include "drivers/lgr/item.h"

namespace lgr {

class LgrBTreeFile;
class LgrCursor;
class LgrEngine;
struct LgrBlobHandle;
struct LgrTableDesc;
struct LgrSharedFile;

// TableFlags
inline constexpr std::uint32_t kTableAttached = 0x01;
inline constexpr std::uint32_t kHoldNext = 0x02;
inline constexpr std::uint32_t kRecordHeld = 0x04;
inline constexpr std::uint32_t kWatchNext = 0x08;
inline constexpr std::uint32_t kWatchImageValid = 0x10;
inline constexpr std::uint32_t kNoMemoNext = 0x20;
inline constexpr std::uint32_t kMemosNotLoaded = 0x40;
inline constexpr std::uint32_t kFullBuild = 0x100;

// Key descriptor flags (also the flags byte of the stored definition).
inline constexpr std::uint8_t kKeyDescDup = 0x01;
inline constexpr std::uint8_t kKeyDescOpt = 0x02;
inline constexpr std::uint8_t kKeyDescNoCase = 0x04;
inline constexpr std::uint8_t kKeyDescBit3 = 0x08;
inline constexpr std::uint8_t kKeyDescBit4 = 0x10;
inline constexpr std::uint8_t kKeyDescIndex = 0x20;
inline constexpr std::uint8_t kKeyDescDynamic = di::KeyDescDynamicIndex;  // 0x40

// Memo flags.
inline constexpr std::uint32_t kMemoNoOem = 0x02;
inline constexpr std::uint32_t kMemoBinary = 0x04;

// Limits. A data record's key is 9 bytes, so the largest record the tree
// can hold (kMaxRecordLength) leaves 15067 bytes for the record buffer.
inline constexpr std::uint32_t kDataKeyBytes = 9;
inline constexpr std::uint32_t kMaxTableRecordSize = kMaxRecordLength - kDataKeyBytes;
inline constexpr std::uint32_t kMaxTableKeys = 240;
inline constexpr std::uint32_t kMaxMemoSize = 64000;

struct LgrFieldDesc {
  std::uint8_t type = 0;
  std::uint32_t offset = 0;
  std::string name;  // the field's label, e.g. "URL:LOCATION"
  std::uint32_t element_count = 1;
  // Bytes the field occupies in the record (element bytes x count); for a
  // DECIMAL that is (digits / 2 + 1) x count, the digits kept apart.
  std::uint32_t size = 0;
  bool overlay = false;
  std::uint32_t index = 0;  // 0-based position in the field table
  std::uint8_t places = 0;  // DECIMAL only
  std::uint8_t digits = 0;  // DECIMAL only
  std::string picture;      // STRING, CSTRING, PSTRING; empty when none
};

struct LgrKeyComponent {
  const LgrFieldDesc* field = nullptr;
  bool descending = false;
};

struct LgrKeyDesc : di::KeyDescriptorHead {
  LgrKeyDesc();
  LgrKeyDesc(const LgrKeyDesc&) = delete;
  LgrKeyDesc& operator=(const LgrKeyDesc&) = delete;
  ~LgrKeyDesc();

  bool dup() const { return flags & kKeyDescDup; }
  bool optional() const { return flags & kKeyDescOpt; }
  bool no_case() const { return flags & kKeyDescNoCase; }
  bool index() const { return flags & kKeyDescIndex; }
  bool dynamic() const { return flags & kKeyDescDynamic; }
  // Bytes of the encoded value: the sum of the component field sizes.
  std::uint32_t ValueLength() const;

  LgrTableDesc* table = nullptr;
  di::CString name;   // or null (absent)
  di::CString label;  // or null (absent)
  std::vector<LgrKeyComponent> components;
  // The count the KeyBlock declares (0 for a dynamic index, whatever its
  // last build set): what the stored definition says.
  std::uint32_t declared_component_count = 0;
  di::KeyBlock* block = nullptr;
  std::uint8_t key_index = 0;  // position in the key table = record kind
  // The tree the key's entries live in: the table's file, or own_tree for a
  // dynamic index. own_tree is declared before the cursor so that the
  // cursor goes first.
  LgrBTreeFile* tree = nullptr;
  std::unique_ptr<LgrBTreeFile> own_tree;
  std::unique_ptr<LgrCursor> meta_cursor;
};

struct LgrMemoDesc {
  LgrMemoDesc();
  LgrMemoDesc(const LgrMemoDesc&) = delete;
  LgrMemoDesc& operator=(const LgrMemoDesc&) = delete;
  ~LgrMemoDesc();

  bool binary() const { return flags & kMemoBinary; }

  di::CString name;
  di::CString label;
  char* buffer = nullptr;  // MaxSize bytes, also in MemoBlock.Buffer; null for MaxSize 0
  std::unique_ptr<char[]> own_buffer;  // when the block brought none
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
  di::MemoBlock* block = nullptr;
  std::unique_ptr<LgrCursor> cursor;
  std::vector<char> blob;  // the binary memo's buffer
  // The buffer's entry in the engine's BLOB registry, made when its id is
  // first asked for; the id finds nothing once this goes.
  std::shared_ptr<LgrBlobHandle> blob_handle;
  std::uint64_t blob_id = 0;
};

struct LgrTableDesc : di::DriverFileState {
  LgrTableDesc();
  ~LgrTableDesc() override;

  std::uint32_t table_flags = 0;
  // The mode of the last attach (OPEN's or an operation's own): the close
  // cuts the file only when it gave write access.
  std::intptr_t attach_mode = 0;
  std::uint32_t table_number = 0;
  std::uint32_t set_mode = 0;
  LgrKeyDesc* order_key = nullptr;
  LgrItemPtr position_item;
  std::uint32_t current_record = 0;
  std::string position_buffer;
  std::int32_t hold_timeout = -1;
  std::vector<char> read_image;
  std::vector<char> old_image;
  // Under WATCH: a hash of the record's memo chunks as read, so that PUT
  // also notices another station's change to the memos alone.
  std::uint64_t watch_memo_hash = 0;

  // The engine this description was built under, and the open disk file
  // with its node in the engine's shared-file list while attached.
  LgrEngine* engine = nullptr;
  LgrSharedFile* shared = nullptr;
  LgrBTreeFile* btree_file = nullptr;
  std::unique_ptr<LgrCursor> count_cursor;
  std::unique_ptr<LgrCursor> append_cursor;
  // On the record last found by a read in the table's file, so that the
  // next NEXT or PREVIOUS takes its neighbour in the cached leaf instead of
  // searching from the root.
  std::unique_ptr<LgrCursor> step_cursor;

  std::vector<std::unique_ptr<LgrFieldDesc>> fields;
  std::vector<std::unique_ptr<LgrKeyDesc>> keys;
  std::vector<std::unique_ptr<LgrMemoDesc>> memos;
};

// The overlay flag of every layout entry 1 to n (index 0 of the result is
// entry 1): a field whose offset does not advance past the previous
// field's at the same or a shallower level, and every member of a group
// that is itself an overlay. The stored definition carries these flags, so
// the rule is fixed by the file format.
std::vector<bool> LgrOverlayFlags(const di::RecordLayout& layout);

// Builds the description of `block` and hangs it at block.State. Returns 0, or
// an error code with block.State left null: `ErrInvalidRecordDeclaration` (47)
// for a record, key or memo the file cannot store, more than 240 keys or a key
// component that names no field; `ErrInvalidFieldTypeDescriptor` (75) for a
// layout not headed by a GROUP or an array as a key component;
// `ErrUnsupportedDataTypeInFile` (79) for a field of a type the driver does not
// store that is no overlay; `ErrInsufficientMemory` (8) when memory runs out.
// REQUIRES: block.State is null.
int LgrBuildTableDesc(di::FileBlock& block);

// Frees block.State (if any) and sets it to null.
void LgrFreeTableDesc(di::FileBlock& block);

// The description hanging at `block`, or null.
LgrTableDesc* LgrTableDescOf(const di::FileBlock& block);

// Replaces the components of a dynamic index from `text`, a comma-separated
// list of field labels, each optionally signed ("-" descending, "+" ascending),
// matched without regard to case. Returns 0; `ErrInsufficientMemory` (8) for a
// null text; `ErrInvalidIndexString` (76) when a component names no field
// (blanks alone, a blank after a sign or a label, or an empty component); the
// old components then stay.
int LgrSetIndexComponents(LgrTableDesc& table, LgrKeyDesc& key, const char* text);

// The key of the current sequence, null for record order.
LgrKeyDesc* LgrSequenceKey(const LgrTableDesc& table);
// Its 1-based position in the key table, 0 for record order.
int LgrSequenceKeyNumber(const LgrTableDesc& table);

}  // namespace lgr
