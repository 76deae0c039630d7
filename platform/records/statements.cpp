/*
 * Implements each record statement as a thin wrapper. It checks that the caller holds the run
 * baton and resolves the named file or key to this thread's instance. It then pushes any text
 * arguments, sends one operation code through Dispatch or DispatchKey, and pops a text answer when
 * the statement has one. Non-text results come back as the dispatch return value, and failures are
 * left in the driver interface's error state for the caller to read.
 */
#include "platform/records/statements.h"

#include <cstring>

#include "drivers/driver_interface/conversions.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/layout.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/runtime/runtime.h"

namespace records {
namespace {

// Resolves on every call, so a threaded file gets this thread's instance (made on first use), and
// the pointer returned is into that instance's own file block.
di::FileBlock* Block(FileRef file) {
  runtime::AssertBatonHeld();
  return &file.Resolve().block();
}

di::KeyBlock* Key(KeyRef key) {
  runtime::AssertBatonHeld();
  return &key.Resolve();
}

// Takes the text the driver left for the statement just dispatched; each caller pops right after
// its dispatch, so the answer does not stay behind for a later statement.
std::string PopAnswer() { return di::PopString(); }

}  // namespace

void FileAdd(FileRef file) { Dispatch(di::OpAdd, Block(file)); }
void FileAdd(FileRef file, std::intptr_t length) { Dispatch(di::OpAddLength, Block(file), length); }

void FileBuild(FileRef file) { Dispatch(di::OpBuild, Block(file)); }
void FileBuild(KeyRef key) { DispatchKey(di::OpBuildKey, Key(key)); }

void FileBuild(KeyRef index, std::string_view components) {
  // The key is resolved before pushing, so nothing runs between the pushes and the dispatch that
  // consumes them.
  di::KeyBlock* key = Key(index);
  di::PushString(components);
  DispatchKey(di::OpBuildIndex, key);
}

void FileBuild(KeyRef index, std::string_view components, std::string_view filter) {
  di::KeyBlock* key = Key(index);
  di::PushString(components);  // text 2
  di::PushString(filter);      // text 1
  DispatchKey(di::OpBuildIndexFilter, key);
}

void FileClose(FileRef file) { Dispatch(di::OpClose, Block(file)); }
void FileCreate(FileRef file) { Dispatch(di::OpCreate, Block(file)); }
void FileDelete(FileRef file) { Dispatch(di::OpDelete, Block(file)); }
void FileGetByKey(KeyRef key) { DispatchKey(di::OpGetByKey, Key(key)); }
void FileGet(FileRef file, std::intptr_t pointer) { Dispatch(di::OpGet, Block(file), pointer); }

void FileGet(FileRef file, std::intptr_t pointer, std::intptr_t length) {
  Dispatch(di::OpGetPointerLength, Block(file), pointer, length);
}

void FileGet(KeyRef key, std::intptr_t pointer) {
  DispatchKey(di::OpGetKeyPointer, Key(key), pointer);
}

std::string FileGetName(FileRef file) {
  Dispatch(di::OpName, Block(file));
  return PopAnswer();
}

void FileNext(FileRef file) { Dispatch(di::OpNext, Block(file)); }
void FilePrevious(FileRef file) { Dispatch(di::OpPrevious, Block(file)); }

// Does not use Block because it needs the instance itself: RefreshName reads a name kept in a
// shared variable at this OPEN, before the driver sees the block, and an empty name makes the open
// fail with ErrInvalidFilename.
void FileOpen(FileRef file, std::intptr_t mode) {
  runtime::AssertBatonHeld();
  FileInstance& instance = file.Resolve();
  instance.RefreshName();
  Dispatch(di::OpOpen, &instance.block(), mode);
}

std::intptr_t FileGetPointer(FileRef file) { return Dispatch(di::OpPointer, Block(file)); }
std::intptr_t FileGetPointer(KeyRef key) { return DispatchKey(di::OpPointerKey, Key(key)); }

void FilePut(FileRef file) { Dispatch(di::OpPut, Block(file)); }
void FilePut(FileRef file, std::intptr_t pointer) {
  Dispatch(di::OpPutPointer, Block(file), pointer);
}

void FilePut(FileRef file, std::intptr_t pointer, std::intptr_t length) {
  Dispatch(di::OpPutPointerLength, Block(file), pointer, length);
}

std::intptr_t FileCountRecords(FileRef file) { return Dispatch(di::OpRecords, Block(file)); }
std::intptr_t FileCountRecords(KeyRef key) { return DispatchKey(di::OpRecordsKey, Key(key)); }

void FileRemove(FileRef file) { Dispatch(di::OpRemove, Block(file)); }
void FileSet(FileRef file) { Dispatch(di::OpSet, Block(file)); }

void FileSet(FileRef file, KeyRef key) {
  runtime::AssertBatonHeld();
  di::KeyBlock* k = &key.Resolve();
  // SET(file, key) is a key operation sent to the file that owns the key.
  DI_CHECK(k->File == &file.Resolve().block());
  DispatchKey(di::OpSetFileKey, k);
}

void FileSet(FileRef file, std::intptr_t pointer) {
  Dispatch(di::OpSetPointer, Block(file), pointer);
}

void FileSetKey(KeyRef key) { DispatchKey(di::OpSetKey, Key(key)); }
void FileSetKey(KeyRef key, std::intptr_t pointer) {
  DispatchKey(di::OpSetKeyPointer, Key(key), pointer);
}

void FileSetKeyValue(KeyRef key) {
  di::KeyBlock* k = Key(key);
  // The key block goes both as the key operated on and as the argument, which is how the SET(key,
  // key) form names the same key twice.
  DispatchKey(di::OpSetKeyValue, k, k);
}

void FileSetKeyValue(KeyRef key, std::intptr_t pointer) {
  DispatchKey(di::OpSetKeyValuePointer, Key(key), pointer);
}

std::intptr_t FileGetBytes(FileRef file) { return Dispatch(di::OpBytes, Block(file)); }
// Any nonzero answer from the driver counts as a duplicate.
bool FileCheckDuplicate(FileRef file) { return Dispatch(di::OpDuplicateAny, Block(file)) != 0; }
bool FileCheckDuplicate(KeyRef key) { return DispatchKey(di::OpDuplicate, Key(key)) != 0; }
void FileWatch(FileRef file) { Dispatch(di::OpWatch, Block(file)); }
void FileStream(FileRef file) { Dispatch(di::OpStream, Block(file)); }
void FileFlush(FileRef file) { Dispatch(di::OpFlush, Block(file)); }

std::string FileSend(FileRef file, std::string_view text) {
  di::FileBlock* block = Block(file);
  di::PushString(text);
  Dispatch(di::OpSend, block);
  return PopAnswer();
}

// The answer is kept as a std::string with its full length because position texts may hold NUL
// bytes; it can be handed back unchanged to FileReset or FileReget.
Position FileGetPosition(FileRef file) {
  Dispatch(di::OpPosition, Block(file));
  return PopAnswer();
}

Position FileGetKeyPosition(KeyRef key) {
  DispatchKey(di::OpPositionKey, Key(key));
  return PopAnswer();
}

void FileReset(FileRef file, std::string_view position) {
  di::FileBlock* block = Block(file);
  di::PushString(position);
  Dispatch(di::OpReset, block);
}

void FileResetKey(KeyRef key, std::string_view position) {
  di::KeyBlock* k = Key(key);
  di::PushString(position);
  DispatchKey(di::OpResetKey, k);
}

void FileReget(FileRef file, std::string_view position) {
  di::FileBlock* block = Block(file);
  di::PushString(position);
  Dispatch(di::OpReget, block);
}

void FileRegetKey(KeyRef key, std::string_view position) {
  di::KeyBlock* k = Key(key);
  di::PushString(position);
  DispatchKey(di::OpRegetKey, k);
}

void FileSetProperty(FileRef file, std::int32_t property, std::string_view value,
                     std::intptr_t index) {
  di::FileBlock* block = Block(file);
  // The property number goes as decimal text, so 7 becomes "7", and the index travels as the
  // numeric argument, 0 unless the caller gives one.
  di::PushString(di::Int64ToDecimal(property));  // text 2
  di::PushString(value);                         // text 1
  Dispatch(di::OpSetProperty, block, index);
}

void ClearRecord(FileRef file) {
  runtime::AssertBatonHeld();
  FileInstance& instance = file.Resolve();
  const di::FileBlock& block = instance.block();
  // Clears only the record buffer, by the file's layout and record size, with no dispatch; memos
  // are untouched, so use BlankMemo for those.
  di::ClearGroup(*block.Layout, instance.record(), block.RecordSize);
}

void BlankMemo(FileRef file, std::size_t memo) {
  runtime::AssertBatonHeld();
  di::MemoBlock& m = file.Resolve().memo(memo);
  // A memo with no buffer is left alone; otherwise all MaxSize bytes become spaces, so a 16-byte
  // memo becomes 16 spaces.
  if (m.Buffer != nullptr) std::memset(m.Buffer, ' ', m.MaxSize);
}

}  // namespace records
