#include "os/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "os/error_numbers.h"
#include "os/paths.h"
#include "os/profile_document.h"
#include "os/profile_snapshot.h"
#include "os/this_process.h"

namespace os {
namespace {

// Where a profile file lives: a bare name is looked for in the Windows
// directory (as the Win32 profile functions do); a name with a folder part
// against the current folder.
std::string ProfilePath(const std::string& file) {
  if (file.find_first_of("/\\") == std::string::npos) {
    const std::string trimmed = FullPath(file, ".");
    if (trimmed.empty()) return {};
    return WindowsDirectory() + "/" + BaseNameOf(trimmed);
  }
  return FullPath(file, ".");
}

// The path a write replaces: a symbolic link is followed, so that the
// rename replaces the file it points to instead of the link. (A read opens
// the path as it is, which reaches the same file.)
std::string ResolveProfilePath(const std::string& file) {
  const std::string path = ProfilePath(file);
  if (path.empty()) return {};
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

// Reads the whole file through the file layer into *bytes, in the memory
// *bytes has when it is large enough. Otherwise, with `room_to_grow`, the
// new buffer has half the file's size again to spare behind it. A missing
// file gives `kErrFileNotFound` (2) (or `kErrPathNotFound` (3) when its
// folder is missing) and leaves *bytes empty.
OsError ReadWhole(const std::string& path, std::string* bytes, bool room_to_grow = false) {
  bytes->clear();
  std::unique_ptr<File> file;
  OsError err = CurrentFileLayer()->Open(path, Access::kRead, Share::kDenyNone, &file);
  if (err != 0) return err;
  std::uint64_t size = 0;
  if ((err = file->Size(&size)) != 0) return err;
  // Memory already in use is cheaper than fresh memory with room: a
  // fresh page costs a fault, and an edit that outgrows the buffer gets a
  // new one anyway.
  if (room_to_grow && bytes->capacity() < size) {
    bytes->reserve(static_cast<std::size_t>(size + size / 2 + 4096));
  }
  bytes->resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  if ((err = file->ReadAt(0, bytes->data(), bytes->size(), &got)) != 0) return err;
  bytes->resize(got);
  return 0;
}

bool SameStat(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mode == b.st_mode && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// True when the file's time stamps lie far enough in the past that any later
// change must give it a newer change time. A change made in the same tick of
// the file system's clock as the last one can leave every stamp as it was,
// so a file changed recently is compared byte for byte at each read. A file
// system without sub-second stamps gets two seconds.
bool StampsAreSettled(const struct stat& st) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const bool coarse = st.st_ctim.tv_nsec == 0 && st.st_mtim.tv_nsec == 0;
  const long long window_ns = coarse ? 2'000'000'000LL : 100'000'000LL;
  auto ns = [](const struct timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
  };
  const long long latest = std::max(ns(st.st_ctim), ns(st.st_mtim));
  return ns(now) - latest > window_ns;
}

// The files read lately, so that reading many keys of an unchanged file does
// not parse it for each key. Every read still sees the file as it is now:
// the copy is used without reading the file only when the file is on disk,
// its status (inode, size, mode, change and modification times) is what it
// was, and either its stamps had settled when the copy was checked or the
// copy is what this process itself renamed into place and the kernel has
// reported no change to that file since (an inotify watch on it, set before
// the rename). Otherwise the file is read whole and parsed again only when
// its bytes differ.
//
// Why the watch: right after a write the stamps are fresh, and another
// program that edits the file in place within the same clock tick may leave
// size and stamps as they were; only the kernel's change events tell. The
// watch also pins the inode, so its number cannot come back on another file
// while the copy is trusted. Without inotify (or in a forked child, which
// must not read its parent's event queue) the copy is simply not trusted
// until its stamps settle.
class ReadCache {
 public:
  // *trusted tells whether the copy returned could also be trusted by a
  // write's check (Peek) at this moment.
  std::shared_ptr<const ProfileSnapshot> Get(const std::string& path, bool* trusted) {
    *trusted = false;
    FileLayer* layer = CurrentFileLayer();
    const bool on_disk = layer == FileLayer::Default();
    struct stat before {};
    const bool have_before = on_disk && ::stat(path.c_str(), &before) == 0;
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* entry = Find(layer, path);
    if (entry != nullptr && have_before && Trusted(*entry, before)) {
      *trusted = true;
      return entry->snapshot;
    }
    std::string bytes;
    if (ReadWhole(path, &bytes) != 0) {
      if (entry != nullptr) Erase(entry);
      return Empty();
    }
    struct stat after {};
    const bool have_after = on_disk && ::stat(path.c_str(), &after) == 0;
    std::shared_ptr<const ProfileSnapshot> snapshot =
        entry != nullptr && entry->snapshot->bytes() == bytes
            ? entry->snapshot
            : std::make_shared<ProfileSnapshot>(std::move(bytes));
    if (entry == nullptr) entry = Add(layer, path);
    Unwatch(*entry);
    entry->st = after;
    entry->settled =
        have_before && have_after && SameStat(before, after) && StampsAreSettled(after);
    entry->snapshot = snapshot;
    *trusted = entry->settled;
    return snapshot;
  }

  // The copy of the file on disk at `path` when it can be trusted without
  // reading the file; null otherwise.
  std::shared_ptr<const ProfileSnapshot> Peek(const std::string& path) {
    FileLayer* layer = CurrentFileLayer();
    if (layer != FileLayer::Default()) return nullptr;
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* entry = Find(layer, path);
    if (entry == nullptr || !Trusted(*entry, now)) return nullptr;
    return entry->snapshot;
  }

  // Memory for a write that is about to replace the file at `path`: the
  // copy is forgotten, and when no reader holds it any more its bytes'
  // memory comes back, so that saving a large file again reads it into
  // memory already in use instead of touching as much new memory.
  std::string TakeBuffer(const std::string& path) {
    std::shared_ptr<const ProfileSnapshot> copy;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Entry* entry = Find(CurrentFileLayer(), path);
      if (entry == nullptr) return {};
      copy = std::move(entry->snapshot);
      Erase(entry);
    }
    std::string bytes;
    ProfileSnapshot::DropInto(std::move(copy), &bytes);
    return bytes;
  }

  // A write of this process, from the moment its temporary file is
  // complete and closed until it has been renamed over the file (or
  // failed). While it lives, reads wait; afterwards the cache holds
  // `bytes` as the file's copy when nothing but the rename touched the
  // temporary file.
  class OwnWrite {
   public:
    OwnWrite(ReadCache& cache, const std::string& key, const std::string& temp)
        : cache_(cache), key_(key), lock_(cache.mutex_) {
      if (CurrentFileLayer() == FileLayer::Default() && cache_.EventQueue() >= 0) {
        wd_ = ::inotify_add_watch(cache_.events_, temp.c_str(), kWatchMask | IN_DONT_FOLLOW);
      }
    }
    ~OwnWrite() {
      if (wd_ >= 0) ::inotify_rm_watch(cache_.events_, wd_);
    }
    OwnWrite(const OwnWrite&) = delete;
    OwnWrite& operator=(const OwnWrite&) = delete;

    // The rename succeeded: the file at `key` now holds `bytes`.
    void Landed(std::string bytes) {
      if (wd_ < 0) return;
      struct stat st {};
      if (::stat(key_.c_str(), &st) != 0) return;
      const std::uint32_t seen = cache_.DrainEvents(wd_);
      // The rename itself is the one event expected; anything else (or a
      // lost queue) means someone else touched the file meanwhile.
      if (seen != IN_MOVE_SELF) return;
      Entry* entry = cache_.Find(FileLayer::Default(), key_);
      if (entry == nullptr) entry = cache_.Add(FileLayer::Default(), key_);
      cache_.Unwatch(*entry);
      entry->st = st;
      entry->settled = false;
      entry->wd = wd_;
      entry->snapshot = std::make_shared<ProfileSnapshot>(std::move(bytes));
      wd_ = -1;  // the entry owns the watch now
    }

   private:
    ReadCache& cache_;
    const std::string& key_;
    std::lock_guard<std::mutex> lock_;
    int wd_ = -1;
  };

  static std::shared_ptr<const ProfileSnapshot> Empty() {
    static const std::shared_ptr<const ProfileSnapshot> empty =
        std::make_shared<const ProfileSnapshot>("");
    return empty;
  }

 private:
  // Every way the watched file can change: its bytes, its status (which
  // includes losing its name when another writer replaces it), a move or
  // its removal.
  static constexpr std::uint32_t kWatchMask =
      IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
  static constexpr std::size_t kMaxEntries = 8;
  struct Entry {
    FileLayer* layer;
    std::string path;
    struct stat st;
    bool settled;
    int wd;  // >= 0: an own write, trusted while its watch has seen nothing
    std::shared_ptr<const ProfileSnapshot> snapshot;
  };

  // REQUIRES: mutex_ held.
  bool Trusted(Entry& entry, const struct stat& now) {
    if (!SameStat(entry.st, now)) return false;
    if (entry.settled) return true;
    if (entry.wd < 0) return false;
    DrainEvents(-1);
    if (entry.wd < 0) return false;
    // Nothing has changed the file up to now; once its stamps have settled
    // any later change gives it newer ones, and the watch can go.
    if (StampsAreSettled(entry.st)) {
      Unwatch(entry);
      entry.settled = true;
    }
    return true;
  }

  Entry* Find(FileLayer* layer, const std::string& path) {
    for (Entry& e : entries_) {
      if (e.layer == layer && e.path == path) return &e;
    }
    return nullptr;
  }
  Entry* Add(FileLayer* layer, const std::string& path) {
    if (entries_.size() >= kMaxEntries) Erase(&entries_.front());
    entries_.push_back(Entry{layer, path, {}, false, -1, nullptr});
    return &entries_.back();
  }
  void Erase(Entry* entry) {
    Unwatch(*entry);
    entries_.erase(entries_.begin() + (entry - entries_.data()));
  }
  void Unwatch(Entry& entry) {
    // (A forked child never removes its parent's watches.)
    if (entry.wd >= 0 && events_ >= 0 && events_pid_ == ThisProcess()) {
      ::inotify_rm_watch(events_, entry.wd);
    }
    entry.wd = -1;
  }

  // The inotify queue of this process, made on first use; -1 when there is
  // none. A forked child gets its own: the inherited descriptor shares its
  // parent's queue, and reading it would take the parent's events.
  int EventQueue() {
    if (events_ >= 0 && events_pid_ == ThisProcess()) return events_;
    if (events_ >= 0) {
      // In a forked child: the inherited entries were vouched for by the
      // parent's queue.
      for (Entry& e : entries_) e.wd = -1;
    }
    events_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    events_pid_ = ThisProcess();
    return events_;
  }

  // Reads every queued event, and stops trusting each entry whose watch
  // saw one. Returns the events seen for `wd` (IN_Q_OVERFLOW when the
  // queue lost events, which untrusts every entry).
  std::uint32_t DrainEvents(int wd) {
    if (EventQueue() < 0) {
      for (Entry& e : entries_) e.wd = -1;
      return IN_Q_OVERFLOW;
    }
    std::uint32_t seen = 0;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(events_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* ev = reinterpret_cast<const struct inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + ev->len);
        if ((ev->mask & IN_Q_OVERFLOW) != 0) {
          seen |= IN_Q_OVERFLOW;
          for (Entry& e : entries_) Unwatch(e);
          continue;
        }
        if (ev->wd == wd) seen |= ev->mask;
        for (Entry& e : entries_) {
          if (e.wd == ev->wd) Unwatch(e);
        }
      }
    }
    return seen;
  }

  std::mutex mutex_;
  std::vector<Entry> entries_;
  int events_ = -1;
  pid_t events_pid_ = 0;
};

ReadCache& TheReadCache() {
  static ReadCache* cache = new ReadCache;  // never destroyed: reads may run at exit
  return *cache;
}

// Writes of profile files this process has finished, counted so that a
// run of ProfileLook on any thread knows that its copies may be old.
std::atomic<std::uint64_t> finished_writes{0};

// The copies the ProfileLook run of this thread took.
struct LookCopy {
  FileLayer* layer;
  std::string named;  // the file's name as the read that took it gave it
  std::string path;
  std::shared_ptr<const ProfileSnapshot> snapshot;
  bool trusted;          // a write's check may judge from it
  std::uint64_t writes;  // finished_writes when it was taken
};
struct LookRun {
  std::vector<LookCopy> copies;
};
// The run of this thread, made by its outermost ProfileLook; null outside
// a run. (A plain pointer: a thread-local object with a destructor of its
// own would cost every thread of the process a destructor at its end.)
thread_local LookRun* look_run = nullptr;

// The copy the run of this thread holds that `matches`, while no write of
// this process has finished since it was taken; null otherwise.
template <typename Matches>
LookCopy* FindLookCopy(const Matches& matches) {
  if (look_run == nullptr) return nullptr;
  const std::uint64_t writes = finished_writes.load(std::memory_order_acquire);
  FileLayer* layer = CurrentFileLayer();
  for (auto it = look_run->copies.begin(); it != look_run->copies.end(); ++it) {
    if (it->layer != layer || !matches(*it)) continue;
    if (it->writes == writes) return &*it;
    look_run->copies.erase(it);
    return nullptr;
  }
  return nullptr;
}

// The run's copy of `path`.
LookCopy* LookCopyOf(const std::string& path) {
  return FindLookCopy([&](const LookCopy& c) { return c.path == path; });
}

// The run's copy of the file a read named `file`: within a run a name
// stands for the file it named first, so its path is not worked out again
// (every settings read of a window's opening names the same file).
LookCopy* LookCopyNamed(const std::string& file) {
  return FindLookCopy([&](const LookCopy& c) { return c.named == file; });
}

// Keeps `snapshot`, read after the last finished write, for the rest of
// this thread's run.
void KeepInLook(const std::string& file, const std::string& path,
                std::shared_ptr<const ProfileSnapshot> snapshot, bool trusted,
                std::uint64_t writes) {
  if (look_run == nullptr) return;
  look_run->copies.push_back(
      {CurrentFileLayer(), file, path, std::move(snapshot), trusted, writes});
}

// Forgets the run's copy of `path` before this thread writes the file, so
// that the write may take over the cached copy's memory.
void ForgetInLook(const std::string& path) {
  if (look_run == nullptr) return;
  FileLayer* layer = CurrentFileLayer();
  std::erase_if(look_run->copies,
                [&](const LookCopy& c) { return c.layer == layer && c.path == path; });
}

// The file as it is on disk now (see ReadCache), or as the run of
// ProfileLook on this thread first saw it.
std::shared_ptr<const ProfileSnapshot> Load(const std::string& file) {
  if (const LookCopy* copy = LookCopyNamed(file)) return copy->snapshot;
  const std::string path = ProfilePath(file);
  if (path.empty()) return ReadCache::Empty();
  if (const LookCopy* copy = LookCopyOf(path)) return copy->snapshot;
  const std::uint64_t writes = finished_writes.load(std::memory_order_acquire);
  bool trusted = false;
  std::shared_ptr<const ProfileSnapshot> now = TheReadCache().Get(path, &trusted);
  KeepInLook(file, path, now, trusted, writes);
  return now;
}

// The copy of the file a write's check may judge from without reading the
// file, or null (see ReadCache::Peek); in a run of ProfileLook, the run's
// copy when it is such a copy.
std::shared_ptr<const ProfileSnapshot> TrustedCopy(const std::string& file) {
  const std::string path = ProfilePath(file);
  if (path.empty()) return nullptr;
  const LookCopy* copy = LookCopyOf(path);
  if (copy != nullptr && copy->trusted) return copy->snapshot;
  const std::uint64_t writes = finished_writes.load(std::memory_order_acquire);
  std::shared_ptr<const ProfileSnapshot> now = TheReadCache().Peek(path);
  if (copy == nullptr && now != nullptr) KeepInLook(file, path, now, true, writes);
  return now;
}

// Serialises writers of profile files. The file itself cannot carry the
// lock: every write replaces it by a rename, so a lock on it would guard an
// inode that the next writer no longer opens. The folder stays, so writers
// take flock() on the folder, held only for one read-change-replace; the
// in-process mutex covers file layers whose folders are not on disk.
// Locking the folder, not a sidecar file, leaves no stray files beside the
// user's settings.
class WriterLock {
 public:
  explicit WriterLock(const std::string& path) : guard_(Mutex()) {
    const std::string dir = DirectoryOf(path);
    fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;  // the write itself will report a missing folder
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~WriterLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the flock
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
};

// Writes `bytes` to a temporary file beside `path`, flushes it and renames
// it over `path`; the read cache then holds `bytes` under `key`, the name
// reads use for the file. On failure the temporary file is removed and
// `path` is left as it was.
OsError ReplaceWhole(const std::string& key, const std::string& path, std::string bytes) {
  // Only meaningful for files on disk; elsewhere stat fails quietly.
  struct stat st {};
  const bool on_disk = ::stat(path.c_str(), &st) == 0;
  // A file its user made read-only stays as it is. The rename would get
  // round the permission (it needs only the folder's), and even root gets
  // the refusal, as it would from an editor.
  if (on_disk && (st.st_mode & S_IWUSR) == 0) return kErrAccessDenied;
  FileLayer* layer = CurrentFileLayer();
  const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
  std::unique_ptr<File> out;
  OsError err = layer->CreateForReplace(temp, Share::kDenyAll, &out);
  if (err != 0) return err;
  // The new file takes the old one's permissions (a private file stays
  // private).
  if (on_disk) ::chmod(temp.c_str(), st.st_mode & 07777);
  err = out->WriteAt(0, bytes.data(), bytes.size());
  if (err == 0) err = out->Flush();
  out.reset();
  if (err == 0) {
    ReadCache::OwnWrite own(TheReadCache(), key, temp);
    err = layer->Replace(temp, path);
    if (err == 0) own.Landed(std::move(bytes));
  }
  if (err != 0) layer->Remove(temp);
  return err;
}

// The one write path: under the writer lock, re-read the file, let `edit`
// change its bytes (setting *changed when it did), and replace the file
// when anything changed. An edit that fails leaves the file as it was.
OsError RewriteBytes(const std::string& file,
                     const std::function<OsError(std::string* bytes, bool* changed)>& edit) {
  const std::string path = ResolveProfilePath(file);
  if (path.empty()) return kErrInvalidProfileName;
  ForgetInLook(ProfilePath(file));
  // Counted when the lock is given up, whatever the write did: a run of
  // ProfileLook looks at the file again afterwards.
  struct Finished {
    ~Finished() { finished_writes.fetch_add(1, std::memory_order_release); }
  } finished;
  WriterLock lock(path);
  // The cached copy's memory when it is free, else room for the edits to
  // grow the file in its own buffer: memory that is reserved but never
  // written costs nothing.
  std::string bytes = TheReadCache().TakeBuffer(ProfilePath(file));
  const OsError read_err = ReadWhole(path, &bytes, true);
  // Only a missing file may be taken as empty; any other failure to read
  // must not turn into a rewrite that drops what could not be read.
  if (read_err != 0 && read_err != kErrFileNotFound) return read_err;
  bool changed = false;
  if (const OsError err = edit(&bytes, &changed); err != 0) return err;
  if (!changed) return 0;  // nothing changed (or nothing to remove)
  return ReplaceWhole(ProfilePath(file), path, std::move(bytes));
}

// A rewrite through the file as a document.
OsError Rewrite(const std::string& file, const std::function<void(ProfileDocument*)>& edit) {
  return RewriteBytes(file, [&](std::string* bytes, bool* changed) {
    ProfileDocument doc = ProfileDocument::Parse(*bytes);
    edit(&doc);
    // The new bytes take the old ones' place: the lines hold copies.
    *changed = doc.SerializeOver(bytes);
    return OsError{0};
  });
}

}  // namespace

ProfileLook::ProfileLook() : outermost_(look_run == nullptr) {
  if (outermost_) look_run = new LookRun;
}

ProfileLook::~ProfileLook() {
  if (!outermost_) return;
  delete look_run;
  look_run = nullptr;
}

std::string ReadProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view def) {
  std::optional<std::string> value = Load(file)->index().Value(section, key);
  return value ? *value : std::string(def);
}

std::vector<std::optional<std::string>> ReadProfileValues(const std::string& file,
                                                          std::string_view section,
                                                          const std::vector<std::string>& keys) {
  return Load(file)->index().Values(section, keys);
}

bool ProfileHoldsValues(const std::string& file, std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
  if (!ValidSectionName(section)) return false;
  for (const auto& [key, value] : entries) {
    if (!ValidKeyName(key)) return false;
  }
  // Only a copy that can be trusted without reading the file decides this.
  const std::shared_ptr<const ProfileSnapshot> now = TrustedCopy(file);
  if (now == nullptr) return false;
  for (const auto& [key, value] : entries) {
    if (now->index().Value(section, key) != StripLineBreaks(value)) return false;
  }
  return true;
}

OsError WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                           std::string_view value) {
  if (!ValidSectionName(section) || !ValidKeyName(key)) return kErrInvalidProfileName;
  const std::string clean = StripLineBreaks(value);
  // A value the file already holds is not written again: saving a window
  // that did not move costs no lock and no rename. Otherwise the write path
  // reads the file under its lock as always.
  if (ProfileHoldsValues(file, section, {{std::string(key), clean}})) return 0;
  return Rewrite(file, [&](ProfileDocument* doc) { doc->SetValue(section, key, clean); });
}

OsError DeleteProfileKey(const std::string& file, std::string_view section, std::string_view key) {
  if (!ValidSectionName(section) || !ValidKeyName(key)) return kErrInvalidProfileName;
  return Rewrite(file, [&](ProfileDocument* doc) { doc->DeleteKey(section, key); });
}

OsError DeleteProfileSection(const std::string& file, std::string_view section) {
  if (!ValidSectionName(section)) return kErrInvalidProfileName;
  return Rewrite(file, [&](ProfileDocument* doc) { doc->DeleteSection(section); });
}

std::vector<std::string> ProfileSectionNames(const std::string& file) {
  return Load(file)->index().SectionNames();
}

std::vector<std::string> ProfileKeyNames(const std::string& file, std::string_view section) {
  return Load(file)->index().KeyNames(section);
}

std::vector<std::string> ReadProfileSection(const std::string& file, std::string_view section) {
  return Load(file)->index().SectionLines(section);
}

OsError WriteProfileSection(const std::string& file, std::string_view section,
                            const std::vector<std::string>& lines) {
  if (!ValidSectionName(section)) return kErrInvalidProfileName;
  std::vector<std::string> clean;
  for (const std::string& line : lines) {
    clean.push_back(StripLineBreaks(line));
    // A line read as a header would cut the section in two.
    if (TrimBlanks(clean.back()).substr(0, 1) == "[") return kErrInvalidProfileName;
  }
  return Rewrite(file, [&](ProfileDocument* doc) { doc->ReplaceSection(section, clean); });
}

OsError ApplyProfileEdits(const std::string& file, const std::vector<ProfileEdit>& edits) {
  for (const ProfileEdit& e : edits) {
    if (!ValidSectionName(e.section)) return kErrInvalidProfileName;
    if (e.kind != ProfileEdit::Kind::kDeleteSection && !ValidKeyName(e.key)) {
      return kErrInvalidProfileName;
    }
  }
  return ApplyProfileEdits(file, EditsOf(edits));
}

namespace {

// Passes on the edits whose names the file can hold, each value without
// its line breaks; the first bad name gives the batch up.
class CheckedSink final : public ProfileEditSink {
 public:
  explicit CheckedSink(ProfileEditSink& next) : next_(next) {}
  bool ok() const { return ok_; }

  void Put(const ProfileEditView& e) override {
    if (!ok_) return;
    ok_ = names_.Section(e.section, ValidSectionName) &&
          (e.kind == ProfileEdit::Kind::kDeleteSection || names_.Key(e.key, ValidKeyName));
    if (!ok_) return;
    if (!HoldsLineBreak(e.value)) {
      next_.Put(e);
      return;
    }
    clean_ = StripLineBreaks(e.value);
    next_.Put({e.kind, e.section, e.key, clean_});
  }

 private:
  ProfileEditSink& next_;
  bool ok_ = true;
  CheckedNames names_;
  std::string clean_;
};

}  // namespace

OsError ApplyProfileEdits(const std::string& file, const ProfileEditSource& source) {
  return RewriteBytes(file, [&](std::string* bytes, bool* changed) {
    const bool done = ApplyEditsToText(
        bytes,
        [&](ProfileEditSink& batch) {
          CheckedSink checked(batch);
          return source(checked) && checked.ok();
        },
        changed);
    return done ? OsError{0} : kErrInvalidProfileName;
  });
}

}  // namespace os
