/*
 * Implements the text-file driver. TextDispatch hands each call and its file block to one static
 * TextDriver through di::RunDriverCall, and RunOperation switches on the operation code over the
 * AsciiFileState kept for the block. Lines are addressed by a pointer equal to the line's byte
 * offset plus one, so 0 means no line. PUT writes at current_offset + 1, POINTER and POSITION
 * report it, and NEXT, SET and RESET move next_pointer. OPEN and SHARE reset the state for a new
 * file inside di::OpenCommon, CLOSE flushes and drops the transaction file, and locks are retried
 * while the lock answers a sharing violation.
 */
#include "drivers/text/text_driver.h"

#include <cstring>
#include <string>

#include "drivers/driver_interface/call_skeleton.h"
#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/driver_interface/type_codes.h"
#include "drivers/text/ascii_file_state.h"
#include "drivers/text/text_options.h"
#include "drivers/text/text_records.h"
#include "os/error_numbers.h"
#include "os/file_layer.h"
#include "os/paths.h"

namespace text {

namespace {

constexpr std::uint8_t kOperations[] = {
    // The operations the driver answers, in the order its registration lists them.
    di::OpAdd,
    di::OpAddLength,
    di::OpAppend,
    di::OpAppendLength,
    di::OpBytes,
    di::OpEof,
    di::OpClose,
    di::OpCopy,
    di::OpCreate,
    di::OpEmpty,
    di::OpFlush,
    di::OpGetPointerLength,
    di::OpGet,
    di::OpLock,
    di::OpLockTimed,
    di::OpName,
    di::OpNext,
    di::OpOpen,
    di::OpPointer,
    di::OpPosition,
    di::OpPut,
    di::OpPutPointer,
    di::OpPutPointerLength,
    di::OpReget,
    di::OpRemove,
    di::OpRename,
    di::OpReset,
    di::OpSend,
    di::OpSet,
    di::OpSetPointer,
    di::OpShare,
    di::OpUnlock};
constexpr std::uint8_t kFieldTypes[] = {di::TypeString, di::TypeGroup};

const di::OperationList kOperationList{"REGISTER", kOperations, kFieldTypes};

const di::DriverRegistration kRegistration{"ASCII",
                                           "TEXTDRV",
                                           "Line records over plain text files",
                                           "Ascii File Driver 1.0",
                                           &TextDispatch,
                                           0x00800001,
                                           0,
                                           65535,
                                           65534,
                                           65535,
                                           255,
                                           0,
                                           0,
                                           41,
                                           29,
                                           24,
                                           126,
                                           {},
                                           &kOperationList};

// Sharing conflicts and existing targets are refusals of access.
std::int32_t FileError(int error) {
  return (error == os::kErrSharingViolation || error == os::kErrAlreadyExists) ? di::ErrAccessDenied
                                                                               : error;
}

// A negative word wraps round: -1 becomes 2^64 - 1.
std::uint64_t PointerArg(std::intptr_t word) { return static_cast<std::uint64_t>(word); }

// A length outside 0 to the record size writes or reads the whole record.
std::uint64_t BoundLength(std::intptr_t word, std::uint32_t record_size) {
  // Example with record size 20: 7 gives 7, 25 gives 20, -1 gives 20, and 0 stays 0.
  return (word < 0 || static_cast<std::uint64_t>(word) > record_size)
             ? record_size
             : static_cast<std::uint64_t>(word);
}

// The pointer in the first 4 bytes of a position text (machine order).
bool PointerOfPosition(const std::string& text, std::uint64_t* pointer) {
  // Fewer than 4 bytes is no position; REGET and RESET then answer ErrRecordNotFound.
  if (text.size() < 4) return false;
  std::uint32_t value = 0;
  // Reads the 4 bytes that POSITION pushes from a uint32, so a pointer survives the round trip
  // only while it fits in 32 bits.
  std::memcpy(&value, text.data(), sizeof value);
  *pointer = value;
  return true;
}

std::string FullName(const AsciiFileState& state) {
  return os::FullPath(di::CStringView(state.name.get()), ".");
}

std::int32_t OpenFile(AsciiFileState& state, std::intptr_t mode) {
  const std::string full = FullName(state);
  // An empty full path means the name could not be resolved, and nothing is opened.
  if (full.empty()) return di::ErrInvalidFilename;
  state.EnsureBuffer();
  if (int error = state.handle->Open(full, static_cast<std::uint32_t>(mode)); error != 0) {
    return error;
  }
  // Any failure after the handle opened closes it again, so a failed OPEN does not leave the file
  // held.
  if (int error = state.handle->Size(&state.file_size); error != 0) {
    state.CloseFile();
    return error;
  }
  // From here the state names the resolved full path, which NAME answers and COPY, RENAME and
  // REMOVE resolve again.
  state.name = di::NewCString(full);
  state.clip = true;
  state.format = LineFormat{};
  if (state.attribute_bits & di::StateAttrOem) state.oem_copy.assign(state.record_size, ' ');
  // quick_scan is on only when the mode has ShareDenyAll or ShareDenyWrite set, and it is what
  // SetUp receives as its first argument.
  state.quick_scan = (mode & (di::ShareDenyAll | di::ShareDenyWrite)) != 0;
  state.buffer_size = DefaultBufferSize(mode, state.record_size);
  if (int error = state.buffer->SetUp(state.quick_scan, state.buffer_size); error != 0) {
    state.CloseFile();
    return error;
  }
  // Declaration options are applied after clip and format are reset to their defaults, so they
  // override those defaults for this open.
  ApplyDeclarationOptions(state, di::CStringView(state.options.get()));
  state.read_only = (mode & di::kAccessMask) == 0;
  state.lock_byte = (mode & 0x70) == di::ShareDenyNone;
  // Record position, lengths and pointers start over, so nothing from an earlier open of this
  // block carries into the new file.
  state.current_record = false;
  state.current_offset = 0;
  state.last_length = 0;
  state.next_pointer = 0;
  state.appended_to = 0;
  return 0;
}

std::int32_t CloseFile(AsciiFileState& state, di::FileBlock& block) {
  // The file closes and leaves the frame even when the last lines cannot
  // be written out; the loss is reported.
  std::int32_t outcome = 0;
  if (state.buffer != nullptr && state.buffer->Flush() != 0) outcome = di::ErrAccessDenied;
  state.CloseFile();
  di::RemoveTransactionFile(&block);
  return outcome;
}

std::int32_t LockByte0(AsciiFileState& state, bool timed, std::intptr_t seconds) {
  // Deadline in hundredths: 2 seconds from tick 1000 gives 1200. Zero or negative seconds give the
  // current tick, so a timed lock makes one attempt.
  const std::uint32_t deadline =
      di::GetTickHundredths() + static_cast<std::uint32_t>(seconds > 0 ? seconds * 100 : 0);
  for (;;) {
    const int error = state.lock.Lock(*state.handle);
    // Only a sharing violation is retried; success or any other error returns at once.
    if (error != os::kErrSharingViolation) return error;
    // The signed difference stays correct when the 32-bit tick counter wraps round past the
    // deadline.
    if (timed && static_cast<std::int32_t>(di::GetTickHundredths() - deadline) >= 0) {
      return di::ErrFileIsAlreadyLocked;
    }
    di::WaitBetweenAttempts();
  }
}

std::int32_t Eof(AsciiFileState& state, std::intptr_t* result) {
  *result = 1;
  if (RefreshFileSize(state) != 0) return 0;
  const std::uint64_t pointer = state.next_pointer;
  // Example: file_size 10 and pointer 11 give offset 10, which is not below 10, so nothing is left
  // and the answer stays 1.
  if (pointer == 0 || pointer - 1 >= state.file_size) return 0;
  const unsigned char* byte = state.buffer->Window(pointer - 1, 1);
  if (byte != nullptr && *byte != kCtrlZ) *result = 0;
  return 0;
}

std::int32_t CopyOrRename(AsciiFileState& state, const std::string& new_name, bool rename) {
  // A name that is empty or all blanks does nothing and answers 0.
  if (di::TrimTrailingBlanks(new_name).find_first_not_of(' ') == std::string_view::npos) {
    return 0;
  }
  const std::string from = FullName(state);
  const std::string to = os::FullPath(di::TrimTrailingBlanks(new_name), ".");
  if (from.empty() || to.empty()) return di::ErrInvalidFilename;
  os::FileLayer* layer = os::CurrentFileLayer();
  // A target that already exists, or a sharing conflict, comes back through FileError as
  // ErrAccessDenied.
  return FileError(rename ? layer->Rename(from, to) : layer->Copy(from, to));
}

class TextDriver : public di::DriverOperations {
 public:
  std::int32_t BuildState(di::FileBlock& block) override { return BuildAsciiState(block); }

  std::int32_t RunOperation(di::OperationCall& call) override {
    di::FileBlock& block = *call.block;
    AsciiFileState& state = AsciiState(block);
    const std::uint32_t record_size = state.record_size;
    switch (call.code) {
      case di::OpAdd:
      case di::OpAppend:
        // ADD and APPEND both call WriteLine with pointer 0 and the full record size; their Length
        // forms bound the count first.
        return WriteLine(state, 0, record_size);
      case di::OpAddLength:
      case di::OpAppendLength:
        return WriteLine(state, 0, BoundLength(call.Arg(0), record_size));
      case di::OpPut:
        // Without a line of its own (GET of pointer 0) there is nothing to rewrite.
        if (!state.current_record) return di::ErrRecordNotAvailable;
        return WriteLine(state, state.current_offset + 1, record_size);
      case di::OpPutPointer:
        return WriteLine(state, PointerArg(call.Arg(0)), record_size);
      case di::OpPutPointerLength:
        return WriteLine(state, PointerArg(call.Arg(0)), BoundLength(call.Arg(1), record_size));

      case di::OpGet:
      case di::OpGetPointerLength:
        // The length of GET(file, pointer, length) is bounded and then not
        // used: the line is read as GET(file, pointer) reads it.
        return ReadLine(state, PointerArg(call.Arg(0)));
      case di::OpNext: {
        const std::int32_t outcome = ReadLine(state, state.next_pointer);
        // next_pointer is set from what ReadLine left, whatever its outcome: a line at offset 10
        // with last_length 5 gives 16.
        state.next_pointer = state.current_offset + state.last_length + 1;
        return outcome;
      }
      case di::OpReget: {
        std::uint64_t pointer = 0;
        // The position text pushed by POSITION carries the pointer of the line to read again.
        if (!PointerOfPosition(call.text1, &pointer)) return di::ErrRecordNotFound;
        return ReadLine(state, pointer);
      }
      case di::OpSet:
        // Pointer 1 is byte offset 0, the first line.
        state.next_pointer = 1;
        return 0;
      case di::OpSetPointer: {
        const std::uint64_t pointer = PointerArg(call.Arg(0));
        // Pointer 0 would mean no line, so it restarts at the first line as SET does.
        state.next_pointer = pointer != 0 ? pointer : 1;
        return 0;
      }
      case di::OpReset: {
        std::uint64_t pointer = 0;
        if (!PointerOfPosition(call.text1, &pointer)) return di::ErrRecordNotFound;
        state.next_pointer = pointer != 0 ? pointer : 1;
        return 0;
      }

      case di::OpPointer:
        call.result =
            state.current_record ? static_cast<std::intptr_t>(state.current_offset + 1) : 0;
        return 0;
      case di::OpPosition: {
        // The pointer is cut to 32 bits for the 4-byte position text.
        const std::uint32_t pointer =
            state.current_record ? static_cast<std::uint32_t>(state.current_offset + 1) : 0;
        di::PushString(std::string_view(reinterpret_cast<const char*>(&pointer), sizeof pointer));
        return 0;
      }
      case di::OpBytes: {
        // Right after a record, BYTES answers that record's length; otherwise it refreshes and
        // answers the file's size.
        if (state.status_bits & di::StRecord) {
          call.result = static_cast<std::intptr_t>(state.last_length);
          return 0;
        }
        if (RefreshFileSize(state) != 0) return di::ErrAccessDenied;
        call.result = static_cast<std::intptr_t>(state.file_size);
        return 0;
      }
      case di::OpEof:
        return Eof(state, &call.result);

      case di::OpEmpty:
        // The file is cut through the buffer to 0 bytes, and file_size is kept in step.
        if (state.buffer->Cut(0) != 0) return di::ErrAccessDenied;
        state.file_size = 0;
        return 0;
      case di::OpFlush:
        // Writes out the buffer, then commits; either step failing answers ErrAccessDenied.
        if (state.buffer->Flush() != 0 || state.buffer->Commit() != 0) return di::ErrAccessDenied;
        return 0;

      case di::OpLock:
        return LockByte0(state, false, 0);
      case di::OpLockTimed:
        return LockByte0(state, true, call.Arg(0));
      case di::OpUnlock:
        return state.lock.Unlock(*state.handle);

      case di::OpOpen:
      case di::OpShare: {
        const std::intptr_t mode = call.Arg(0);
        // OPEN and SHARE take the same path: OpenCommon gets the lock and unlock steps and runs
        // OpenFile as its callback.
        return di::OpenCommon(state, mode, di::StepLock | di::StepUnlock,
                              [&] { return OpenFile(state, mode); });
      }
      case di::OpClose:
        return CloseFile(state, block);
      case di::OpName:
        // An open file answers its resolved full path; otherwise the declared name is answered.
        if (state.status_bits & di::StOpen) {
          di::PushString(di::CStringView(state.name.get()));
        } else {
          di::PushString(di::TextOf(block.Name));
        }
        return 0;

      case di::OpCreate: {
        // CreateCommon's checks run first, and the file is created through a local handle, not the
        // block's state.handle.
        if (std::int32_t error = di::CreateCommon(state); error != 0) return error;
        const std::string full = FullName(state);
        if (full.empty()) return di::ErrInvalidFilename;
        TextFileHandle handle;
        return handle.Create(full) == 0 ? 0 : di::ErrAccessDenied;
      }
      case di::OpRemove: {
        const std::string full = FullName(state);
        if (full.empty()) return di::ErrInvalidFilename;
        const int error = os::CurrentFileLayer()->Remove(full);
        // A missing file keeps its own code; every other failure answers ErrAccessDenied.
        if (error == 0 || error == os::kErrFileNotFound) return error;
        return di::ErrAccessDenied;
      }
      case di::OpCopy:
        return CopyOrRename(state, call.text1, false);
      case di::OpRename:
        return CopyOrRename(state, call.text1, true);

      case di::OpSend:
        // SEND "REGISTER" answers through AnswerRegister; any other text is taken as an option,
        // and ApplyOption's answer is pushed.
        if (di::IsRegisterQuery(call.text1)) {
          call.result = di::AnswerRegister(kRegistration, state);
        } else {
          di::PushString(ApplyOption(state, call.text1));
        }
        return 0;
      // These three succeed without doing anything.
      case di::OpSetProperty:
      case di::OpGetProperty:  // answers an empty text
      case di::OpSequenceKey:  // no keys: record order
        return 0;
      default:
        return di::ErrUnsupportedFileDriverFunction;
    }
  }
};

}  // namespace

std::intptr_t TextDispatch(std::int32_t code, di::FileBlock* block, const std::intptr_t* args) {
  static TextDriver driver;  // no state of its own: shared by every thread
  return di::RunDriverCall(driver, code, block, args);
}

const di::DriverRegistration& TextDriverRegistration() { return kRegistration; }

}  // namespace text
