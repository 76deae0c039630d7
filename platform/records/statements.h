#pragma once
// The record statements of the application: one entry per statement form.
// Each entry resolves the caller's instance (so the driver's
// PrepareThreadedFile hook has nothing to do), pushes its text arguments,
// sends the operation through the dispatch function and pops a text answer
// at once. Failures travel only through the driver interface's per-thread
// error state: read di::ErrorCode() right after each statement.
//
// Position texts are bytes that may hold NULs; they travel with their
// length and are never trimmed.
//
// REQUIRES: the caller holds the run baton (checked in debug builds when a
// runtime exists).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/records/thread_files.h"

namespace records {

using Position = std::string;

void FileAdd(FileRef file);                                 // ADD(file)
void FileAdd(FileRef file, std::intptr_t length);           // ADD(file, length)
void FileBuild(FileRef file);                               // BUILD(file)
void FileBuild(KeyRef key);                                 // BUILD(key)
void FileBuild(KeyRef index, std::string_view components);  // BUILD(index, components)
void FileBuild(KeyRef index, std::string_view components,   // BUILD(index, components,
               std::string_view filter);                    //       filter)
void FileClose(FileRef file);                               // CLOSE(file)
void FileCreate(FileRef file);                              // CREATE(file)
void FileDelete(FileRef file);                              // DELETE(file)
void FileGetByKey(KeyRef key);                              // GET(file, key)
void FileGet(FileRef file, std::intptr_t pointer);          // GET(file, pointer)
void FileGet(FileRef file, std::intptr_t pointer, std::intptr_t length);
void FileGet(KeyRef key, std::intptr_t pointer);  // GET(key, pointer)
std::string FileGetName(FileRef file);            // NAME(file)
void FileNext(FileRef file);                      // NEXT(file)
void FilePrevious(FileRef file);                  // PREVIOUS(file)
// OPEN(file, mode); a file whose name is a shared variable reads it now.
void FileOpen(FileRef file, std::intptr_t mode);
std::intptr_t FileGetPointer(FileRef file);         // POINTER(file)
std::intptr_t FileGetPointer(KeyRef key);           // POINTER(key)
void FilePut(FileRef file);                         // PUT(file)
void FilePut(FileRef file, std::intptr_t pointer);  // PUT(file, pointer)
void FilePut(FileRef file, std::intptr_t pointer, std::intptr_t length);
std::intptr_t FileCountRecords(FileRef file);               // RECORDS(file)
std::intptr_t FileCountRecords(KeyRef key);                 // RECORDS(key)
void FileRemove(FileRef file);                              // REMOVE(file)
void FileSet(FileRef file);                                 // SET(file)
void FileSet(FileRef file, KeyRef key);                     // SET(file, key)
void FileSet(FileRef file, std::intptr_t pointer);          // SET(file, pointer)
void FileSetKey(KeyRef key);                                // SET(key)
void FileSetKey(KeyRef key, std::intptr_t pointer);         // SET(key, pointer)
void FileSetKeyValue(KeyRef key);                           // SET(key, key)
void FileSetKeyValue(KeyRef key, std::intptr_t pointer);    // SET(key, key, pointer)
std::intptr_t FileGetBytes(FileRef file);                   // BYTES(file)
bool FileCheckDuplicate(FileRef file);                      // DUPLICATE(file)
bool FileCheckDuplicate(KeyRef key);                        // DUPLICATE(key)
void FileWatch(FileRef file);                               // WATCH(file)
void FileStream(FileRef file);                              // STREAM(file)
void FileFlush(FileRef file);                               // FLUSH(file)
std::string FileSend(FileRef file, std::string_view text);  // SEND(file, text)
Position FileGetPosition(FileRef file);                     // POSITION(file)
Position FileGetKeyPosition(KeyRef key);                    // POSITION(key)
void FileReset(FileRef file, std::string_view position);    // RESET(file, position)
void FileResetKey(KeyRef key, std::string_view position);   // RESET(key, position)
void FileReget(FileRef file, std::string_view position);    // REGET(file, position)
void FileRegetKey(KeyRef key, std::string_view position);   // REGET(key, position)
// file{property, index} = value
void FileSetProperty(FileRef file, std::int32_t property, std::string_view value,
                     std::intptr_t index = 0);

// CLEAR(record): text blank, numbers zero, overlay fields left alone.
void ClearRecord(FileRef file);
// Blanks memo `memo` (0-based) of the file.
void BlankMemo(FileRef file, std::size_t memo);

}  // namespace records
