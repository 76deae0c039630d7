#pragma once
// `LgrEngine`: everything the LGR driver keeps once per process (once per
// station): the list of open disk files that all tables and threads share,
// and the transaction set with the path of its control file. Nothing else in
// the driver is global state.
//
// The driver uses one default engine. A test may make a second engine: it
// opens its own descriptors, so the locks of the file layer make the two
// engines collide exactly as two processes would. A description reaches its
// engine through the thread's current engine at the moment it is built.
// REQUIRES: one thread at a time (the run baton); no locks of its own.

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "drivers/lgr/blob_registry.h"
#include "drivers/lgr/format.h"
#include "drivers/lgr/page_cache.h"
#include "os/file_layer.h"

namespace lgr {

class LgrBTreeFile;
class LgrControlFileCheck;

// One open disk file, shared by every table of the engine that lives in it.
struct LgrSharedFile {
  LgrSharedFile();
  LgrSharedFile(const LgrSharedFile&) = delete;
  LgrSharedFile& operator=(const LgrSharedFile&) = delete;
  ~LgrSharedFile();

  std::string path;             // full path as the first opener spelled it
  os::FileId id;                // identity of the opened file; {} until opened
  std::intptr_t open_mode = 0;  // the first opener's mode, which wins
  std::unique_ptr<LgrBTreeFile> file;
  int use_count = 0;
};

// The clean pages of the disk file whose last table closed last, kept for
// the next open of that file. They are used only when the file opened has
// the same identity, has not been written since (its version), and shows
// the header they were read under; otherwise they are dropped.
struct LgrKeptPages {
  os::FileId id;
  os::FileVersion version;
  std::array<std::uint8_t, kHeaderBytes> header{};
  LgrPageCache pages;
  bool held = false;
};

// `LgrSharedFileList`: newest first. Files are found by identity (device and
// inode), never by path text, so two spellings of one file or a symbolic
// link share one LgrBTreeFile.
class LgrSharedFileList {
 public:
  LgrSharedFileList() = default;
  LgrSharedFileList(const LgrSharedFileList&) = delete;
  LgrSharedFileList& operator=(const LgrSharedFileList&) = delete;

  // The node of the opened file `id`, or null.
  LgrSharedFile* Find(const os::FileId& id);
  // Whether a node was opened under exactly this path.
  bool HoldsPath(const std::string& path) const;
  // A new node at the head of the list; the list owns it.
  LgrSharedFile* Add(std::unique_ptr<LgrSharedFile> node);
  // Takes `node` out of the list and hands it back.
  std::unique_ptr<LgrSharedFile> Remove(LgrSharedFile* node);
  std::size_t size() const { return nodes_.size(); }
  const std::list<std::unique_ptr<LgrSharedFile>>& nodes() const { return nodes_; }

 private:
  std::list<std::unique_ptr<LgrSharedFile>> nodes_;
};

// The default path of the transaction control file: resolved against the
// current folder when a multi-file commit opens it, as the data files are
// at their opens, so that it sits beside the data and every station that
// shares the data shares it.
inline constexpr const char* kDefaultControlFilePath = "ledgerly.tcf";

// `LgrTransactionSet`: the files of the open transaction, newest first, the
// thread that owns it, and the path of the control file (changed by SEND
// "TCF="). transaction_set.h keeps its rules.
struct LgrTransactionSet {
  std::string control_path = kDefaultControlFilePath;
  std::vector<LgrBTreeFile*> files;
  std::thread::id owner;  // the thread whose LOGOUT began it; {} when empty

  // While a multi-file commit runs: its open control file and the absolute
  // path its marks name. Not owned.
  LgrBTreeFile* open_control = nullptr;
  std::string open_control_path;

  // The clock of transaction ids, UTC seconds; null reads the system clock.
  std::function<std::uint32_t()> clock;
  // Tests: called at named points of a multi-file commit ("control-open",
  // "listed", "phase0-done", "unlisted").
  std::function<void(const char* point)> commit_hook;
};

class LgrEngine {
 public:
  // `layer` (not owned, must outlive the engine) is the file layer of this
  // engine's opens; null uses the current file layer at each call.
  explicit LgrEngine(os::FileLayer* layer = nullptr);
  LgrEngine(const LgrEngine&) = delete;
  LgrEngine& operator=(const LgrEngine&) = delete;
  // REQUIRES: no table of the engine is still attached.
  ~LgrEngine();

  os::FileLayer& layer() const;
  LgrSharedFileList& shared_files() { return shared_files_; }
  LgrTransactionSet& transactions() { return transactions_; }
  LgrBlobRegistry& blobs() { return blobs_; }
  LgrKeptPages& kept_pages() { return kept_pages_; }
  // The answer to "does this journal's transaction still run?" that every
  // disk file of the engine asks at recovery.
  LgrControlFileCheck& control_check() { return *control_check_; }

  // The bytes of clean leaf pages each file this engine opens from now on
  // may keep cached (page_cache.h); set in megabytes.
  std::uint64_t clean_cache_bytes() const { return clean_cache_bytes_; }
  void set_clean_cache_megabytes(std::uint32_t megabytes) {
    clean_cache_bytes_ = std::uint64_t{megabytes} << 20;
  }

 private:
  os::FileLayer* layer_;
  std::uint64_t clean_cache_bytes_ = kDefaultCleanBudget;
  LgrSharedFileList shared_files_;
  LgrTransactionSet transactions_;
  LgrBlobRegistry blobs_;
  LgrKeptPages kept_pages_;
  std::unique_ptr<LgrControlFileCheck> control_check_;
};

// The process's engine, which the driver's dispatch uses.
LgrEngine& LgrDefaultEngine();
// The calling thread's current engine: the innermost LgrScopedEngine's, else
// the default one.
LgrEngine& LgrCurrentEngine();

// Makes `engine` the calling thread's current engine for its lifetime.
class LgrScopedEngine {
 public:
  explicit LgrScopedEngine(LgrEngine& engine);
  LgrScopedEngine(const LgrScopedEngine&) = delete;
  LgrScopedEngine& operator=(const LgrScopedEngine&) = delete;
  ~LgrScopedEngine();

 private:
  LgrEngine* previous_;
};

}  // namespace lgr
