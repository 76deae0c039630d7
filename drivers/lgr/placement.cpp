#include "drivers/lgr/placement.h"

#include <algorithm>
#include <span>
#include <utility>

#include "drivers/lgr/btree.h"
#include "drivers/lgr/page_image.h"

namespace lgr {
namespace {

std::uint32_t& S(LgrBTreeFile& f, int i) { return f.header.block_start[i]; }
std::uint32_t& E(LgrBTreeFile& f, int i) { return f.header.block_end[i]; }

std::int32_t Addr(std::uint32_t a) { return static_cast<std::int32_t>(a); }

// The page's records in key order, in the thread's scratch.
std::span<const LgrItem* const> RecordsOf(const LgrPageObject* page) {
  thread_local std::vector<LgrItem*> records;
  records.clear();
  page->tree.InOrder(&records);
  return {const_cast<const LgrItem* const*>(records.data()), records.size()};
}

int Serialise(LgrBTreeFile& file, LgrPageObject* page) {
  const std::span<const LgrItem* const> records = RecordsOf(page);
  if (records.empty()) file.internal_errors.Report(1891);
  std::vector<std::uint8_t>& images = file.cache.images;
  page->image_at = images.size();
  std::size_t size = 0;
  if (const int line =
          LgrAppendPageImage(page->level, records, page->accounted_size, &images, &size);
      line != 0) {
    file.internal_errors.Report(line);
  }
  page->image_size = static_cast<std::uint32_t>(size);
  page->serialised = true;
  return LgrSizeClass(size);
}

int ClassOfAddress(const LgrBTreeFile& file, std::int32_t address) {
  return address < 0 ? 0 : LgrBlockClassOf(file.header, static_cast<std::uint32_t>(address));
}

// While a write-out places pages: the entry pointing at each page, from
// every index page in the cache (index pages are never trimmed, and
// nothing but the child addresses of entries changes meanwhile), so that
// a page that moves finds its entry without a descent from the root. An
// entry is used only while it still points at the page: a move notes the
// entry under its new address and leaves the old one to fail that test.
// An address not held is looked for by the descent as before.
//
// An open-addressing table of the thread's, its slots stamped with the
// write-out they belong to, so that neither the slots nor their clearing
// cost an allocation per commit.
class ParentEntries {
 public:
  void Start(const LgrBTreeFile& file, std::size_t entries) {
    file_ = &file;
    ++stamp_;
    used_ = 0;
    std::size_t size = 1024;
    while (size < 2 * entries) size *= 2;
    if (slots_.size() < size || stamp_ == 0) {
      slots_.assign(std::max(size, slots_.size()), Slot{});
      stamp_ = 1;
    }
  }
  bool Serves(const LgrBTreeFile& file) const { return file_ == &file; }
  void Stop() { file_ = nullptr; }

  void Note(std::int32_t address, LgrPageObject* parent, LgrItem* entry) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Slot& slot = Find(address);
    if (slot.stamp != stamp_) {
      slot.stamp = stamp_;
      slot.address = address;
      ++used_;
    }
    slot.parent = parent;
    slot.entry = entry;
  }
  bool Known(std::int32_t address, LgrPageObject** parent, LgrItem** entry) {
    const Slot& slot = Find(address);
    if (slot.stamp != stamp_ || slot.entry->child_page != address) return false;
    *parent = slot.parent;
    *entry = slot.entry;
    return true;
  }

 private:
  struct Slot {
    std::uint32_t stamp = 0;
    std::int32_t address = 0;
    LgrPageObject* parent = nullptr;
    LgrItem* entry = nullptr;
  };
  // The slot holding `address`, or the free slot where it would go.
  Slot& Find(std::int32_t address) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(
                        (static_cast<std::uint32_t>(address) * 0x9E3779B97F4A7C15ull) >> 32) &
                    mask;
    while (slots_[i].stamp == stamp_ && slots_[i].address != address) i = (i + 1) & mask;
    return slots_[i];
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::uint32_t stamp = stamp_;
    slots_.assign(old.size() * 2, Slot{});
    stamp_ = 1;
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.stamp == stamp) Note(slot.address, slot.parent, slot.entry);
    }
  }

  const LgrBTreeFile* file_ = nullptr;
  std::vector<Slot> slots_;
  std::uint32_t stamp_ = 0;
  std::size_t used_ = 0;
};

ParentEntries& CurrentParents() {
  thread_local ParentEntries parents;
  return parents;
}

// Fills the thread's table for one write-out of `file` and empties it
// again at the end.
class ParentEntriesScope {
 public:
  explicit ParentEntriesScope(LgrBTreeFile& file) {
    ParentEntries& parents = CurrentParents();
    parents.Start(file, file.cache.page_count);
    std::vector<LgrItem*>& records = Records();
    const auto add_ring = [&parents, &records](LgrPageObject* head) {
      if (head == nullptr) return;
      LgrPageObject* p = head;
      do {
        if (p->level > 0) {
          records.clear();
          p->tree.InOrder(&records);
          for (LgrItem* e : records) parents.Note(e->child_page, p, e);
        }
        p = p->next;
      } while (p != head);
    };
    add_ring(file.cache.index_head);
    add_ring(file.cache.dirty_head);
  }
  ~ParentEntriesScope() { CurrentParents().Stop(); }
  ParentEntriesScope(const ParentEntriesScope&) = delete;
  ParentEntriesScope& operator=(const ParentEntriesScope&) = delete;

 private:
  static std::vector<LgrItem*>& Records() {
    thread_local std::vector<LgrItem*> records;
    return records;
  }
};

// The entry pointing at `from` as the write-out's table holds it, or false.
bool KnownParentEntry(const LgrBTreeFile& file, std::int32_t from, LgrPageObject** parent,
                      LgrItem** entry) {
  ParentEntries& parents = CurrentParents();
  return parents.Serves(file) && parents.Known(from, parent, entry);
}

void NoteParentEntry(const LgrBTreeFile& file, std::int32_t to, LgrPageObject* parent,
                     LgrItem* entry) {
  ParentEntries& parents = CurrentParents();
  if (parents.Serves(file)) parents.Note(to, parent, entry);
}

}  // namespace

int LgrRelocatePage(LgrBTreeFile& file, std::int32_t from, std::int32_t to) {
  if (from == to) return 0;
  LgrPageObject* page = nullptr;
  if (const int err = LgrGetPage(file, from, &page); err != 0) return err;
  if (page->tree.empty()) file.internal_errors.Report(1891);
  LgrMarkPageDirty(page);
  LgrRehashPage(page, to);
  if (from == static_cast<std::int32_t>(file.header.root_page)) {
    file.header.root_page = static_cast<std::uint32_t>(to);
    return 0;
  }
  LgrPageObject* parent = nullptr;
  LgrItem* entry = nullptr;
  if (!KnownParentEntry(file, from, &parent, &entry)) {
    const LgrItem* first = page->tree.First();
    thread_local std::vector<std::uint8_t> key;
    key.assign(first->key().begin(), first->key().end());
    if (const int err = LgrFindParentEntry(file, key, from, &parent, &entry); err != 0) return err;
  }
  entry->child_page = to;
  LgrMarkPageDirty(parent);
  NoteParentEntry(file, to, parent, entry);
  return 0;
}

int LgrFreeSlot(LgrBTreeFile& file, std::uint32_t address) {
  const int c = LgrBlockClassOf(file.header, address);
  if (c == 0) return di::ErrInvalidDataFile;
  const std::uint32_t last = E(file, c) - static_cast<std::uint32_t>(c);
  if (const int err = LgrRelocatePage(file, Addr(last), Addr(address)); err != 0) return err;
  E(file, c) = last;
  return 0;
}

int LgrOpenGapBelow(LgrBTreeFile& file, int i, std::uint32_t need, bool* ok) {
  *ok = false;
  if (i == 0) return 0;
  const auto ui = static_cast<std::uint32_t>(i);
  const std::uint32_t gap = S(file, i + 1) - E(file, i);
  if (gap >= need) {
    *ok = true;
    return 0;
  }
  const std::uint32_t k = (need - gap + ui - 1) / ui;
  if (const int err = LgrOpenGapBelow(file, i - 1, k * ui, ok); err != 0 || !*ok) return err;
  *ok = false;
  while (S(file, i + 1) - E(file, i) < need) {
    // An empty block moves without a page to carry.
    if (E(file, i) != S(file, i)) {
      if (const int err = LgrRelocatePage(file, Addr(E(file, i) - ui), Addr(S(file, i) - ui));
          err != 0) {
        return err;
      }
    }
    S(file, i) -= ui;
    E(file, i) -= ui;
  }
  *ok = true;
  return 0;
}

int LgrOpenGapAbove(LgrBTreeFile& file, int i, std::uint32_t need) {
  if (need > static_cast<std::uint32_t>(i)) file.internal_errors.Report(1781);
  if (i >= kMaxClass) return 0;
  const int j = i + 1;
  const auto uj = static_cast<std::uint32_t>(j);
  const std::uint32_t gap = S(file, j) - E(file, i);
  if (gap >= need) return 0;
  if (E(file, j) - S(file, j) <= uj) {
    const std::uint32_t d = need - gap;
    if (const int err = LgrOpenGapAbove(file, j, d); err != 0) return err;
    if (E(file, j) > S(file, j)) {
      if (const int err = LgrRelocatePage(file, Addr(S(file, j)), Addr(S(file, j) + d)); err != 0) {
        return err;
      }
    }
    S(file, j) += d;
    E(file, j) += d;
  } else {
    if (const int err = LgrOpenGapAbove(file, j, uj); err != 0) return err;
    if (const int err = LgrRelocatePage(file, Addr(S(file, j)), Addr(E(file, j))); err != 0) {
      return err;
    }
    S(file, j) += uj;
    E(file, j) += uj;
  }
  return 0;
}

int LgrAllocateSlot(LgrBTreeFile& file, int cls, std::uint32_t* slot) {
  const auto c = static_cast<std::uint32_t>(cls);
  bool ok = false;
  if (const int err = LgrOpenGapBelow(file, cls - 1, c, &ok); err != 0) return err;
  if (ok) {
    S(file, cls) -= c;
    *slot = S(file, cls);
  } else {
    if (const int err = LgrOpenGapAbove(file, cls, c); err != 0) return err;
    *slot = E(file, cls);
    E(file, cls) += c;
  }
  if (E(file, kMaxClass) > kMaxAddress) return kErrNoMoreNumbers;
  return 0;
}

int LgrPlacePage(LgrBTreeFile& file, LgrPageObject* page, int cls) {
  const int current = ClassOfAddress(file, page->address);
  if (current == cls) return 0;
  if (current != 0) {
    const auto old = static_cast<std::uint32_t>(page->address);
    if (const int err = LgrRelocatePage(file, page->address, --file.temp_page_counter); err != 0) {
      return err;
    }
    if (const int err = LgrFreeSlot(file, old); err != 0) return err;
  }
  std::uint32_t slot = 0;
  if (const int err = LgrAllocateSlot(file, cls, &slot); err != 0) return err;
  return LgrRelocatePage(file, page->address, Addr(slot));
}

int LgrCompactBlocks(LgrBTreeFile& file) {
  for (int i = 2; i <= kMaxClass; ++i) {
    const auto ui = static_cast<std::uint32_t>(i);
    const std::uint32_t n = E(file, i) - S(file, i);
    if (n <= ui) {
      if (n > 0) {
        if (const int err = LgrRelocatePage(file, Addr(S(file, i)), Addr(E(file, i - 1)));
            err != 0) {
          return err;
        }
      }
      S(file, i) = E(file, i - 1);
      E(file, i) = S(file, i) + n;
    } else {
      while (S(file, i) - E(file, i - 1) >= ui) {
        if (const int err = LgrRelocatePage(file, Addr(E(file, i) - ui), Addr(S(file, i) - ui));
            err != 0) {
          return err;
        }
        S(file, i) -= ui;
        E(file, i) -= ui;
      }
    }
  }
  return 0;
}

int LgrPrepareWriteOut(LgrBTreeFile& file, LgrWriteOut* out) {
  if (const int err = file.BeginAccess(); err != 0) return err;
  const ParentEntriesScope parents(file);
  // The ring as it stands; pages that placement makes dirty are appended
  // behind it and taken from there, so the ring is walked once in all.
  std::vector<LgrPageObject*> pages = LgrDirtyPages(file);
  const std::size_t changed = pages.size();
  // Room for every image at once (none is longer than its page's
  // account), so that the buffer does not move while it fills: only the
  // part the images take is ever touched.
  std::size_t room = 0;
  for (LgrPageObject* p : pages) {
    p->serialised = false;
    room += std::min<std::size_t>(LgrSizeClass(p->accounted_size) * std::size_t{kPageUnit},
                                  kMaxPageBytes);
  }
  LgrTakeScratch(&file.cache.images);
  file.cache.images.clear();
  LgrReserveScratch(&file.cache.images, room);
  for (std::size_t i = 0; i < changed; ++i) {
    LgrPageObject* p = pages[i];
    const int cls = Serialise(file, p);
    if (const int err = LgrPlacePage(file, p, cls); err != 0) return err;
  }
  // Pages dirtied by shifts keep their new address when their image fits
  // their block; one that serialises to another class is placed again.
  // They join the ring at its end, behind every page serialised so far,
  // in the order they were dirtied, and are handled in that order; pages
  // they dirty join behind them. next_new: the next page of the ring not
  // yet taken into `pages`, or null.
  auto next_new = [&file, &pages]() -> LgrPageObject* {
    LgrPageObject* head = file.cache.dirty_head;
    if (head == nullptr || pages.empty()) return head;
    LgrPageObject* n = pages.back()->next;
    return n == head ? nullptr : n;
  };
  for (;;) {
    while (LgrPageObject* p = next_new()) {
      pages.push_back(p);
      if (p->serialised) continue;
      const int cls = Serialise(file, p);
      if (cls != ClassOfAddress(file, p->address)) {
        if (const int err = LgrPlacePage(file, p, cls); err != 0) return err;
      }
    }
    const std::uint32_t dirty_before = file.cache.dirty_count;
    if (const int err = LgrCompactBlocks(file); err != 0) return err;
    if (file.cache.dirty_count == dirty_before) break;
  }
  // Every page of the ring, each once.
  if (pages.size() != file.cache.dirty_count) file.internal_errors.Report(1891);
  // The images in address order, one after another: neighbouring slots
  // are then one run of bytes for the writes.
  std::sort(pages.begin(), pages.end(),
            [](const LgrPageObject* a, const LgrPageObject* b) { return a->address < b->address; });
  out->pages.clear();
  out->pages.reserve(pages.size());
  for (LgrPageObject* p : pages) {
    if (p->address < 0 || LgrSizeClass(p->image_size) != ClassOfAddress(file, p->address)) {
      file.internal_errors.Report(1477);
    }
    // Only an index page's image takes its records' child addresses.
    const std::span<const LgrItem* const> records =
        p->level > 0 ? RecordsOf(p) : std::span<const LgrItem* const>();
    LgrFillPageImage(static_cast<std::uint32_t>(p->address), records,
                     file.cache.images.data() + p->image_at);
    out->pages.push_back({static_cast<std::uint32_t>(p->address), p->image_at, p->image_size});
  }
  // The images stay where they were built; the writes gather them.
  out->bytes.swap(file.cache.images);
  LgrReturnScratch(&file.cache.images, file.cache.images.capacity());
  out->header = file.header;
  return 0;
}

namespace {

// The thread's spare buffers, largest first.
std::vector<std::vector<std::uint8_t>>& SpareBuffers() {
  thread_local std::vector<std::vector<std::uint8_t>> spares;
  return spares;
}

}  // namespace

void LgrTakeScratch(std::vector<std::uint8_t>* buffer) {
  std::vector<std::vector<std::uint8_t>>& spares = SpareBuffers();
  if (buffer->capacity() != 0 || spares.empty()) return;
  buffer->swap(spares.front());
  spares.erase(spares.begin());
}

void LgrReserveScratch(std::vector<std::uint8_t>* buffer, std::size_t bytes) {
  if (bytes <= buffer->capacity()) return;
  buffer->reserve(std::max(bytes, 2 * buffer->capacity()));
}

void LgrReturnScratch(std::vector<std::uint8_t>* buffer, std::size_t used) {
  constexpr std::size_t kSmall = 64u << 20;
  constexpr std::size_t kKept = 2;
  std::vector<std::uint8_t> returned;
  returned.swap(*buffer);
  returned.clear();
  if (returned.capacity() == 0 ||
      (returned.capacity() > kSmall && used < returned.capacity() / 4)) {
    return;
  }
  std::vector<std::vector<std::uint8_t>>& spares = SpareBuffers();
  spares.push_back(std::move(returned));
  std::sort(spares.begin(), spares.end(),
            [](const auto& a, const auto& b) { return a.capacity() > b.capacity(); });
  if (spares.size() > kKept) spares.resize(kKept);
}

int LgrWriteOutForTest(LgrBTreeFile& file) {
  if (!file.dirty && file.DirtyCount() == 0) return 0;
  LgrWriteOut w;
  int err = LgrPrepareWriteOut(file, &w);
  if (err == 0) {
    w.header.change_count += 1;
    w.header.journal_start = w.header.journal_end =
        static_cast<std::uint32_t>(LgrPageAreaEnd(w.header));
    file.physical.ClearStickyError();
    for (const LgrPageWrite& p : w.pages) {
      file.physical.Write(PageHomeOffset(p.address), w.bytes.data() + p.at, p.size);
    }
    std::uint8_t bytes[kHeaderBytes];
    LgrEncodeHeader(w.header, bytes);
    err = file.physical.Write(0, bytes, kHeaderBytes);
    if (err == 0) err = file.physical.Flush();
  }
  if (err != 0) {
    file.DiscardChanges();
    return err;
  }
  file.header = w.header;
  for (LgrPageObject* p : LgrDirtyPages(file)) LgrDropPage(p);
  file.dirty = false;
  return 0;
}

}  // namespace lgr
