#pragma once
// The text-file driver's per-file state: the common head, then the open
// file with its buffer and byte-0 lock, where the current and next line
// are, and the options (end-of-record sequence, tab width, CLIP,
// FILEBUFFERS, QUICKSCAN). Offsets and sizes are 64-bit.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/driver_state.h"
#include "drivers/text/byte0_lock.h"
#include "drivers/text/line_scanner.h"
#include "drivers/text/text_file_buffer.h"
#include "drivers/text/text_file_handle.h"

namespace text {

// One descriptor per layout entry 1 to n; the driver uses the table only to
// check the declaration.
struct AsciiFieldDescriptor {
  std::uint8_t type = 0;
  std::uint32_t offset = 0;
  std::string label;
  std::uint32_t element_count = 0;
  std::uint32_t size = 0;
  bool overlay = false;
  std::uint32_t index = 0;
  std::uint32_t string_size = 0;  // STRING fields
  std::string picture;            // STRING fields, when declared
};

struct AsciiFileState : di::DriverFileState {
  AsciiFileState() = default;
  // Closes the file (dropping whatever was not written out) and withdraws
  // it from the transaction frame when it is still open.
  ~AsciiFileState() override;

  // Creates the handle and its buffer when there are none yet.
  void EnsureBuffer();
  // Closes the file and forgets its lock; the buffer object stays.
  void CloseFile();
  bool is_open() const { return handle != nullptr && handle->is_open(); }

  // Flags.
  bool current_record = false;  // the driver has a current line
  bool lock_byte = false;       // lock byte 0 around every write (deny-none open)
  bool read_only = false;       // opened with access 0
  bool quick_scan = false;      // the buffer caches

  Byte0Lock lock;
  std::unique_ptr<TextFileHandle> handle;
  std::unique_ptr<TextFileBuffer> buffer;

  std::uint64_t current_offset = 0;  // of the current line
  // Bytes of the last line read (to the next line's start) or written
  // (data and end-of-record sequence).
  std::uint64_t last_length = 0;
  std::uint64_t file_size = 0;  // as the driver knows it
  // Where this state's last append ended its line: an exclusive file that
  // still ends there needs no look at its tail before the next append.
  std::uint64_t appended_to = 0;
  std::uint64_t next_pointer = 0;  // 1-based pointer of the line NEXT reads
  std::size_t buffer_size = 0;     // FILEBUFFERS in bytes
  LineFormat format{"", 0};        // OPEN sets the defaults
  bool clip = false;
  std::vector<char> oem_copy;  // AttrOem files: the record as written

  std::vector<AsciiFieldDescriptor> fields;
};

// Builds the state from the declaration and hangs it at block.State. Returns 0,
// or with block.State left null: `ErrInsufficientMemory` (8) when memory runs
// out; `ErrInvalidRecordDeclaration` (47) for a record above 65535 bytes, keys
// or memos; `ErrInvalidFieldTypeDescriptor` (75) for a layout not headed by a
// GROUP; `ErrUnsupportedDataTypeInFile` (79) for a stored field that is neither
// STRING nor GROUP.
std::int32_t BuildAsciiState(di::FileBlock& block);

inline AsciiFileState& AsciiState(di::FileBlock& block) {
  return static_cast<AsciiFileState&>(*block.State);
}

}  // namespace text
