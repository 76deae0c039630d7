#pragma once
// The replaceable file layer. Every call that reads, writes, flushes, cuts,
// removes or renames a file goes through `FileLayer`, so that a test can hand
// in a layer that fails chosen calls, records writes for crash images, or
// keeps files in memory. The real Linux layer is `FileLayer::Default()`.
//
// Errors are Windows-style numbers (error_numbers.h), 0 for success. A lock
// conflict is never an error number: it is `LockResult::kConflict`.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace os {

// 0 = success, else a Windows-style error number (see error_numbers.h).
using OsError = int;

enum class Access { kRead, kWrite, kReadWrite };

// What other openers are denied while this open lasts (the Windows rule).
enum class Share { kDenyNone, kDenyWrite, kDenyAll };

struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
  friend auto operator<=>(const FileId&, const FileId&) = default;
};

// What changes with every change of a file's bytes or length, and differs
// for a new file made at a freed identity: its change time and its length.
struct FileVersion {
  std::int64_t change_seconds = 0;
  std::int64_t change_nanoseconds = 0;
  std::uint64_t size = 0;
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

enum class LockResult { kLocked, kConflict, kError };

// Who holds a byte range, for tests: none, an open of this process, or
// another process (pid when the system tells it).
struct LockHolder {
  enum Kind { kNone, kThisOpen, kOtherOpenInProcess, kOtherProcess } kind = kNone;
  long pid = 0;
};

// One piece of a gathered write (File::WriteGatherAt).
struct WritePiece {
  const void* data = nullptr;
  std::size_t size = 0;
};

// One open file. Closing is the destructor; it releases the locks and the
// share held through this open only.
// REQUIRES: one thread at a time per File; different Files may be used from
// different threads.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  virtual ~File() = default;

  // Reads up to n bytes at offset into buf, looping over short reads and
  // EINTR; *got is the count read (less than n only at end of file).
  virtual OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) = 0;
  // Writes all n bytes at offset, looping over short writes and EINTR. Refused
  // with `kErrAccessDenied` (5) when the open's access does not allow writing.
  virtual OsError WriteAt(std::uint64_t offset, const void* buf, std::size_t n) = 0;
  // Writes the pieces one after another from offset: the bytes and the
  // result of one WriteAt of the pieces joined. The default joins them and
  // makes that one WriteAt, so that a layer that watches or fails writes
  // sees the same write either way; the real layer hands the pieces to the
  // system as they lie, without the copy.
  virtual OsError WriteGatherAt(std::uint64_t offset, std::span<const WritePiece> pieces);
  virtual OsError Size(std::uint64_t* size) = 0;
  // Makes the file end at `size` (cut or extend).
  virtual OsError SetEnd(std::uint64_t size) = 0;
  // Makes the written bytes durable (a flush barrier).
  virtual OsError Flush() = 0;
  virtual FileId Id() const = 0;
  virtual Access access() const = 0;
  virtual const std::string& path() const = 0;

  // Byte-range locks, never waiting. A range held by another open (of this
  // or another process), or an overlapping range held through this same
  // open, gives Conflict. Unlock must name a range exactly as it was locked;
  // anything else is an error (kErrNotLocked).
  virtual LockResult Lock(std::uint64_t offset, std::uint64_t length) = 0;
  virtual OsError Unlock(std::uint64_t offset, std::uint64_t length) = 0;
  virtual LockHolder QueryLock(std::uint64_t offset, std::uint64_t length) = 0;

  // The file's first n bytes as a read-only view that shows every write to
  // them at once, by this or any other process, without a system call per
  // look; valid while this open lasts. Null when the layer offers none: the
  // file lies on a filesystem where such a view may lag behind other
  // machines' writes (a network share), is shorter than n, or the layer
  // is not the real one. A caller must read through ReadAt wherever null.
  // A view only ever shows bytes; holding it takes no lock. Read it after
  // an acquire fence, since another process changes it behind the compiler.
  virtual const std::uint8_t* SharedHead(std::size_t n) {
    static_cast<void>(n);
    return nullptr;
  }
  // Whether SharedHead(n) answers from a view already in place, without a
  // system call: one this open mapped, or one kept from an earlier open of
  // the same file. False where the layer offers no views.
  virtual bool SharedHeadAtHand(std::size_t n) const {
    static_cast<void>(n);
    return false;
  }

  // The file's version now. False when the layer cannot tell one: a caller
  // must then trust nothing it read through an earlier open. Wrapping layers
  // tell none, like the shared view.
  virtual bool Version(FileVersion* out) {
    static_cast<void>(out);
    return false;
  }
  // The file's version as the open found it once it held its share: what
  // Version() told then, without a system call where the layer kept it.
  // For a caller that asks right after the open; a change made since, by
  // any open, is not in it. The default asks Version() now.
  virtual bool VersionAtOpen(FileVersion* out) { return Version(out); }
};

// Forwards every call to another open file, which it owns; a wrapping
// layer derives from it and overrides the calls it watches or changes. It
// offers no shared view of the head, so that every read a wrapping layer
// watches or fails still goes through ReadAt.
class ForwardingFile : public File {
 public:
  explicit ForwardingFile(std::unique_ptr<File> inner) : inner_(std::move(inner)) {}
  File* inner() const { return inner_.get(); }

  OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    return inner_->ReadAt(offset, buf, n, got);
  }
  OsError WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
    return inner_->WriteAt(offset, buf, n);
  }
  OsError Size(std::uint64_t* size) override { return inner_->Size(size); }
  OsError SetEnd(std::uint64_t size) override { return inner_->SetEnd(size); }
  OsError Flush() override { return inner_->Flush(); }
  FileId Id() const override { return inner_->Id(); }
  Access access() const override { return inner_->access(); }
  const std::string& path() const override { return inner_->path(); }
  LockResult Lock(std::uint64_t offset, std::uint64_t length) override {
    return inner_->Lock(offset, length);
  }
  OsError Unlock(std::uint64_t offset, std::uint64_t length) override {
    return inner_->Unlock(offset, length);
  }
  LockHolder QueryLock(std::uint64_t offset, std::uint64_t length) override {
    return inner_->QueryLock(offset, length);
  }

 private:
  std::unique_ptr<File> inner_;
};

// REQUIRES: all methods are safe to call from several threads at once.
class FileLayer {
 public:
  FileLayer() = default;
  FileLayer(const FileLayer&) = delete;
  FileLayer& operator=(const FileLayer&) = delete;
  virtual ~FileLayer() = default;

  // The real Linux layer; never null, owned by the library.
  static FileLayer* Default();

  // Opens an existing file. A sharing violation (`kErrSharingViolation`, 32)
  // when an existing opener's share denies this access, or this share denies an
  // existing opener's access. On success *out owns the new open.
  virtual OsError Open(const std::string& path, Access access, Share share,
                       std::unique_ptr<File>* out) = 0;
  // Creates the file, or empties it, for this process alone: the exclusive
  // share is taken first, so a file another opener holds is never emptied
  // (`kErrSharingViolation`, 32). The open has read/write access and the given
  // share.
  virtual OsError CreateOrEmpty(const std::string& path, Share share,
                                std::unique_ptr<File>* out) = 0;
  // As CreateOrEmpty, for a file that a Replace will then put in place
  // (the temporary file of an atomic rewrite). Its name need not be
  // durable before that Replace, whose folder sync makes the renamed entry
  // durable, so the real layer makes it without syncing its folder. Any
  // other layer makes it through its own CreateOrEmpty, which a wrapping
  // layer thus sees as ever.
  virtual OsError CreateForReplace(const std::string& path, Share share,
                                   std::unique_ptr<File>* out) {
    return CreateOrEmpty(path, share, out);
  }
  // Opens the file, creating it empty when missing; never empties it.
  virtual OsError CreateOrOpen(const std::string& path, Access access, Share share,
                               std::unique_ptr<File>* out) = 0;
  // Remove, rename and copy give 32 while another opener holds the file;
  // rename and copy never replace an existing target (183).
  virtual OsError Remove(const std::string& path) = 0;
  virtual OsError Rename(const std::string& from, const std::string& to) = 0;
  virtual OsError Copy(const std::string& from, const std::string& to) = 0;
  // Renames `from` over `to`, replacing it atomically when it exists (the
  // last step of an atomic rewrite); syncs the folder.
  virtual OsError Replace(const std::string& from, const std::string& to) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // The identity of the file `path` names (symbolic links followed), so
  // that two spellings of one file can be told apart from two files.
  // Returns 0, or 2/3 when it does not exist; a layer that cannot tell
  // answers 31.
  virtual OsError Identify(const std::string& path, FileId* out) {
    (void)path;
    *out = FileId{};
    return 31;
  }
};

// Forwards every call to another layer; a test derives from it and
// overrides the one call it wants to change.
class ForwardingFileLayer : public FileLayer {
 public:
  explicit ForwardingFileLayer(FileLayer* target) : target_(target) {}
  FileLayer* target() const { return target_; }

  OsError Open(const std::string& path, Access access, Share share,
               std::unique_ptr<File>* out) override {
    return target_->Open(path, access, share, out);
  }
  OsError CreateOrEmpty(const std::string& path, Share share, std::unique_ptr<File>* out) override {
    return target_->CreateOrEmpty(path, share, out);
  }
  OsError CreateOrOpen(const std::string& path, Access access, Share share,
                       std::unique_ptr<File>* out) override {
    return target_->CreateOrOpen(path, access, share, out);
  }
  OsError Remove(const std::string& path) override { return target_->Remove(path); }
  OsError Rename(const std::string& from, const std::string& to) override {
    return target_->Rename(from, to);
  }
  OsError Copy(const std::string& from, const std::string& to) override {
    return target_->Copy(from, to);
  }
  OsError Replace(const std::string& from, const std::string& to) override {
    return target_->Replace(from, to);
  }
  bool Exists(const std::string& path) override { return target_->Exists(path); }
  OsError Identify(const std::string& path, FileId* out) override {
    return target_->Identify(path, out);
  }

 private:
  FileLayer* target_;
};

// The layer that library code uses when none is handed in: the Default()
// layer unless a test installed another. Returns the previous one.
FileLayer* CurrentFileLayer();
FileLayer* SetCurrentFileLayer(FileLayer* layer);

}  // namespace os
