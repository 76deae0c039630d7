#pragma once
// Opening the global files for procedures. A file is open on a thread
// exactly while at least one procedure of that thread uses it: the first
// user opens it through the file-open check, the last one closes it.
//
// REQUIRES: called on a procedure thread holding the run baton.

#include <cstdint>

#include "app/data/files.h"
#include "platform/records/bind.h"

namespace sitlog {

// Every data file opens read/write, deny none.
inline constexpr std::intptr_t kDataFileOpenMode = 0x42;
// The option text sent to a file that another process holds locked.
inline constexpr char kRecoverOption[] = "Recover=10";

// The file-open check: opens `file` on this thread, creating it when it is
// missing and rebuilding its keys when the user agrees. Returns only with
// the file open; every failure it cannot repair shows its standard warning
// and halts the program.
void CheckFileOpen(const GlobalFile& file);

// Use-counted opening: when this thread's use counter is 0 the file-open
// check opens the file; then the file's fields and memo are bound in
// `scope` for filter expressions; then the counter goes up by one.
void OpenFileForProcedure(const GlobalFile& file, records::BindScope& scope);
// Use-counted closing: the counter goes down by one, and the file is
// closed when it reaches 0. A counter already at 0 is left alone.
void CloseFileForProcedure(const GlobalFile& file);

}  // namespace sitlog
