#pragma once
// The file instances of one thread. Every file with AttrThread gets its own
// instance on the thread's first use; a file opened on one thread is not
// open on another, and a record read on one is not seen by another. When
// the thread ends (normally or unwound by a halt) its open instances are
// closed, through the dispatch function, while it still holds the baton.
//
// On a procedure thread the instances live in its ThreadContext slot; on a
// thread the runtime did not start (tests, the GUI thread) in a
// thread_local of their own, closed when that thread exits.

#include <memory>
#include <vector>

#include "platform/records/file_decl.h"

namespace records {

class ThreadFiles {
 public:
  ThreadFiles() = default;
  ThreadFiles(const ThreadFiles&) = delete;
  ThreadFiles& operator=(const ThreadFiles&) = delete;
  // CLOSEs every open instance, newest first, then frees them all.
  ~ThreadFiles();

  // This thread's instance of `decl`, made on first use.
  // REQUIRES: decl.threaded().
  FileInstance& For(const FileDecl& decl);
  // The instance, or null when this thread never used the file.
  FileInstance* Find(const FileDecl& decl);

 private:
  std::vector<std::unique_ptr<FileInstance>> instances_;  // in order of first use
};

// The calling thread's instances. Never null.
ThreadFiles& ThisThreadFiles();

// The file a statement names: a threaded file by its declaration (this
// thread's instance), or an instance a procedure owns.
class FileRef {
 public:
  FileRef(const FileDecl& decl) : decl_(&decl) {}         // NOLINT: implicit on purpose
  FileRef(FileInstance& instance) : owned_(&instance) {}  // NOLINT
  // The instance to use on this thread.
  // REQUIRES: a declaration given here carries AttrThread.
  FileInstance& Resolve() const;

 private:
  const FileDecl* decl_ = nullptr;
  FileInstance* owned_ = nullptr;
};

// A key of a file: its 0-based number in declaration order.
struct KeyRef {
  FileRef file;
  std::size_t index;
  di::KeyBlock& Resolve() const { return file.Resolve().key(index); }
};

}  // namespace records
