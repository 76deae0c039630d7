/*
 * Puts a counting VFS in front of the default SQLite VFS. Registration sizes each file so that one
 * CountingFile header comes first and the default VFS's own file struct follows it in the same
 * allocation. Every I/O and VFS call is forwarded through Real or Root. Only xSync touches the
 * process-wide counter, adding 2 when the first sync of a newly created journal or WAL also makes
 * the default VFS sync the folder.
 */
#include "bench/lgr_sqlite/counting_vfs.h"

#include <sqlite3.h>

#include <atomic>

namespace bench {
namespace {

// One count for every connection and file in the process. It is atomic so that CountingVfsSyncs
// can read it from any thread, and it is never reset.
std::atomic<std::uint64_t> g_syncs{0};

// Our file, followed in the same allocation by the default VFS's own.
struct CountingFile {
  // Must stay the first member: SQLite hands back this address as an sqlite3_file*, and the
  // functions below cast it to CountingFile*.
  sqlite3_file base;
  // Points just past this struct, into the same block SQLite allocated with szOsFile bytes.
  sqlite3_file* real;
  // The default VFS syncs the folder too at the first sync of a journal it
  // created (so that the new name is durable), inside that xSync: counted
  // apart, so that the count is what the operating system is asked for.
  bool folder_sync_pending;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<CountingFile*>(file)->real; }
sqlite3_vfs* Root(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// The real struct lives inside SQLite's allocation, so closing frees nothing here.
int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  return Real(f)->pMethods->xRead(Real(f), buf, n, at);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
// The flag is cleared before forwarding, so the folder sync is counted once even if this sync
// fails.
int Sync(sqlite3_file* f, int flags) {
  auto* counting = reinterpret_cast<CountingFile*>(f);
  g_syncs.fetch_add(counting->folder_sync_pending ? 2 : 1);
  counting->folder_sync_pending = false;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // Shared-memory methods exist only from io-methods version 2 on. When the real file's methods
  // are older, map and lock fail with SQLITE_IOERR, the barrier does nothing, and unmap succeeds
  // with nothing to undo.
  if (Real(f)->pMethods->iVersion < 2) return SQLITE_IOERR;
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  if (Real(f)->pMethods->iVersion < 2) return SQLITE_IOERR;
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  if (Real(f)->pMethods->iVersion >= 2) Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int remove) {
  if (Real(f)->pMethods->iVersion < 2) return SQLITE_OK;
  return Real(f)->pMethods->xShmUnmap(Real(f), remove);
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  // Memory-mapped fetch exists only from version 3 on. A null page with SQLITE_OK makes SQLite
  // read through xRead instead.
  if (Real(f)->pMethods->iVersion < 3) {
    *out = nullptr;
    return SQLITE_OK;
  }
  return Real(f)->pMethods->xFetch(Real(f), at, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  if (Real(f)->pMethods->iVersion < 3) return SQLITE_OK;
  return Real(f)->pMethods->xUnfetch(Real(f), at, p);
}

// Declares version 3 so that SQLite may call every method; each method checks the real file's own
// version before forwarding.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

// base.pMethods is nulled first so that, if the root's open leaves no methods, SQLite does not
// call xClose on this wrapper. When the root did set methods, even on failure, ours are installed
// so that Close still forwards to it.
int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  auto* counting = reinterpret_cast<CountingFile*>(file);
  counting->base.pMethods = nullptr;
  // Only files that are created and are a main journal, super journal or WAL start pending. The
  // main database file's first sync therefore counts 1.
  counting->folder_sync_pending =
      (flags & SQLITE_OPEN_CREATE) != 0 &&
      (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL)) != 0;
  counting->real =
      reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(CountingFile));
  const int rc = Root(vfs)->xOpen(Root(vfs), name, counting->real, flags, out_flags);
  if (counting->real->pMethods != nullptr) counting->base.pMethods = &kMethods;
  return rc;
}

// Deletes are forwarded uncounted, whatever sync_dir asks of the default VFS; only xSync adds to
// the count.
int Delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
  return Root(vfs)->xDelete(Root(vfs), name, sync_dir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return Root(vfs)->xAccess(Root(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
  return Root(vfs)->xFullPathname(Root(vfs), name, n, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Root(vfs)->xDlOpen(Root(vfs), name); }
void DlError(sqlite3_vfs* vfs, int n, char* out) { Root(vfs)->xDlError(Root(vfs), n, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return Root(vfs)->xDlSym(Root(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { Root(vfs)->xDlClose(Root(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int n, char* out) {
  return Root(vfs)->xRandomness(Root(vfs), n, out);
}
int Sleep(sqlite3_vfs* vfs, int micros) { return Root(vfs)->xSleep(Root(vfs), micros); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return Root(vfs)->xCurrentTime(Root(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int n, char* out) {
  return Root(vfs)->xGetLastError(Root(vfs), n, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return Root(vfs)->xCurrentTimeInt64(Root(vfs), out);
}

}  // namespace

// The static lambda runs once, under C++'s thread-safe static initialization. Its result is kept,
// so later calls return the first outcome, failure included.
int RegisterCountingVfs() {
  // Static because SQLite keeps this pointer for as long as the VFS stays registered.
  static sqlite3_vfs vfs;
  static int result = [] {
    // A null name finds the default VFS at the moment of the first call; that VFS becomes the root
    // for every file.
    sqlite3_vfs* root = sqlite3_vfs_find(nullptr);
    if (root == nullptr) return SQLITE_ERROR;
    // Version 2 ends at xCurrentTimeInt64. The fields of later versions stay zero from static
    // initialization.
    vfs.iVersion = 2;
    // If the root needs R bytes per file, SQLite allocates sizeof(CountingFile) + R for each one,
    // and the root's part starts at offset sizeof(CountingFile).
    vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + root->szOsFile;
    vfs.mxPathname = root->mxPathname;
    vfs.zName = kCountingVfsName;
    vfs.pAppData = root;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // Passing 0 keeps the default VFS as it was; only a connection that names this VFS uses it.
    return sqlite3_vfs_register(&vfs, 0);
  }();
  return result;
}

std::uint64_t CountingVfsSyncs() { return g_syncs.load(); }

}  // namespace bench
