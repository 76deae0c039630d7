#include "drivers/lgr/page_cache.h"

#include <bit>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/cursor.h"
#include "drivers/lgr/page_image.h"

namespace lgr {
namespace {

constexpr std::size_t kFirstBuckets = 64;

// Page objects come from slabs and go back to a free list for the next
// page: a descent reads a page object at every level, and objects made one
// by one lay scattered among the records made between them, so that each
// cost a wait for memory of its own. The pool is the process's (pages pass
// between files and threads) and keeps its slabs; it holds at most as many
// objects as were cached at once.
class PageObjectPool {
 public:
  static PageObjectPool& Of() {
    static PageObjectPool* pool = new PageObjectPool;  // never destroyed
    return *pool;
  }

  LgrPageObject* Make(LgrItem* nil) {
    Slot* slot = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (free_ == nullptr) Grow();
      slot = free_;
      MarkFree(slot, false);
      free_ = slot->next;
    }
    return new (slot->bytes) LgrPageObject(nil);
  }

  void Free(LgrPageObject* page) {
    page->~LgrPageObject();
    auto* slot = reinterpret_cast<Slot*>(page);
    std::lock_guard<std::mutex> lock(mutex_);
    slot->next = free_;
    free_ = slot;
    MarkFree(slot, true);
  }

 private:
  union Slot {
    Slot* next;
    alignas(LgrPageObject) unsigned char bytes[sizeof(LgrPageObject)];
  };
  static constexpr std::size_t kSlabObjects = 256;

  void Grow() {
    auto* slab = static_cast<Slot*>(::operator new(sizeof(Slot) * kSlabObjects));
    slabs_.push_back(slab);
    for (std::size_t i = kSlabObjects; i-- > 0;) {
      slab[i].next = free_;
      free_ = &slab[i];
      MarkFree(&slab[i], true);
    }
  }

  // A free object is poisoned for the address sanitiser, so that a page
  // used after it was dropped is still reported.
  static void MarkFree(Slot* slot, bool free) {
#if defined(__SANITIZE_ADDRESS__)
    if (free) {
      ASAN_POISON_MEMORY_REGION(slot, sizeof(Slot));
    } else {
      ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(Slot));
    }
#else
    static_cast<void>(slot);
    static_cast<void>(free);
#endif
  }

  std::mutex mutex_;
  Slot* free_ = nullptr;
  std::vector<Slot*> slabs_;
};

// The pages of one size-class block lie i units apart, so the low bits of
// their addresses repeat (a block of class 32 would fill one bucket in 32):
// the address is spread by a multiplication and the bucket taken from the
// high bits of the product.
std::size_t Bucket(const LgrPageCache& c, std::int32_t address) {
  const std::uint64_t spread = static_cast<std::uint32_t>(address) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(spread >> (64 - std::countr_zero(c.hash.size())));
}

void ListAppend(LgrPageObject** head, std::uint32_t* count, LgrPageObject* p) {
  if (*head == nullptr) {
    p->next = p->previous = p;
    *head = p;
  } else {
    LgrPageObject* tail = (*head)->previous;
    tail->next = p;
    p->previous = tail;
    p->next = *head;
    (*head)->previous = p;
  }
  ++*count;
}

void ListRemove(LgrPageObject** head, std::uint32_t* count, LgrPageObject* p) {
  if (p->next == p) {
    *head = nullptr;
  } else {
    p->previous->next = p->next;
    p->next->previous = p->previous;
    if (*head == p) *head = p->next;
  }
  p->next = p->previous = nullptr;
  --*count;
}

void HashLink(LgrPageCache& c, LgrPageObject* p) {
  LgrPageObject*& slot = c.hash[Bucket(c, p->address)];
  p->hash_next = slot;
  slot = p;
}

// Doubles the buckets when there are as many pages as buckets, so that a
// chain stays about one page long however large the cache grows.
void HashInsert(LgrBTreeFile& file, LgrPageObject* p) {
  LgrPageCache& c = file.cache;
  if (c.page_count >= c.hash.size()) {
    std::vector<LgrPageObject*> old = std::move(c.hash);
    c.hash.assign(old.empty() ? kFirstBuckets : old.size() * 2, nullptr);
    for (LgrPageObject* chain : old) {
      while (chain != nullptr) {
        LgrPageObject* next = chain->hash_next;
        HashLink(c, chain);
        chain = next;
      }
    }
  }
  HashLink(c, p);
  ++c.page_count;
}

void HashRemove(LgrBTreeFile& file, LgrPageObject* p) {
  LgrPageCache& c = file.cache;
  for (LgrPageObject** link = &c.hash[Bucket(c, p->address)]; *link != nullptr;
       link = &(*link)->hash_next) {
    if (*link == p) {
      *link = p->hash_next;
      p->hash_next = nullptr;
      --c.page_count;
      return;
    }
  }
}

// Puts a clean page at the recently used end of its list: index pages are
// kept, leaf pages count in the budget.
void AppendClean(LgrBTreeFile& file, LgrPageObject* p) {
  LgrPageCache& c = file.cache;
  p->kept_index = p->level > 0;
  if (p->kept_index) {
    ListAppend(&c.index_head, &c.index_count, p);
    return;
  }
  p->cached_bytes = p->accounted_size;
  p->used_again = false;
  c.clean_bytes += p->cached_bytes;
  ListAppend(&c.clean_head, &c.clean_count, p);
}

void RemoveClean(LgrBTreeFile& file, LgrPageObject* p) {
  LgrPageCache& c = file.cache;
  if (p->kept_index) {
    ListRemove(&c.index_head, &c.index_count, p);
    p->kept_index = false;
    return;
  }
  c.clean_bytes -= p->cached_bytes;
  p->cached_bytes = 0;
  ListRemove(&c.clean_head, &c.clean_count, p);
}

LgrPageObject* CreatePage(LgrBTreeFile& file, std::int32_t address) {
  LgrPageObject* p = PageObjectPool::Of().Make(&file.nil);
  p->owner_cell = file.cache.owner.get();
  p->address = address;
  HashInsert(file, p);
  return p;
}

// Reads, unpacks and parses the page's image into its tree.
int ReadPage(LgrBTreeFile& file, LgrPageObject* page) {
  if (page->address < 0) return di::ErrInvalidDataFile;
  const auto address = static_cast<std::uint32_t>(page->address);
  const int cls = LgrBlockClassOf(file.header, address);
  if (cls == 0 || !LgrIsSlotStart(file.header, address)) return di::ErrInvalidDataFile;
  const std::size_t n = static_cast<std::size_t>(cls) * kPageUnit;
  // Scratch of the thread's: a page read allocates only its records.
  thread_local std::vector<std::uint8_t> image;
  image.resize(n);
  std::uint64_t offset = PageHomeOffset(address);
  if (auto it = file.journal_map.find(offset); it != file.journal_map.end()) offset = it->second;
  std::size_t got = 0;
  if (const int err = file.physical.Read(offset, image.data(), n, &got); err != 0) return err;
  // Before the bytes are judged: a read without the reader slot that met a
  // commit starts again rather than calling a torn page damage.
  if (const int err = file.AfterDiskRead(); err != 0) return err;
  // A slot that runs past the end of the file is damage, not a short read.
  if (got != n) return di::ErrInvalidDataFile;
  LgrPageContents contents;
  if (const int err = LgrParsePageImage(image.data(), n, &file.header, &contents); err != 0) {
    return err;
  }
  thread_local std::vector<LgrItem*> sorted;
  sorted.clear();
  for (LgrItemPtr& r : contents.records) sorted.push_back(r.release());
  page->tree.BuildBalanced(sorted);
  page->level = contents.level;
  page->accounted_size = contents.accounted_size;
  page->loaded = true;
  return 0;
}

}  // namespace

void LgrTrimCache(LgrBTreeFile& file) {
  LgrPageCache& c = file.cache;
  while (c.clean_head != nullptr && c.clean_bytes > c.clean_budget) {
    LgrPageObject* head = c.clean_head;
    if (head->pins != 0) return;
    if (head->used_again) {
      // To the recently listed end: the list is a ring.
      head->used_again = false;
      c.clean_head = head->next;
      continue;
    }
    LgrDropPage(head);
  }
}

int LgrGetPage(LgrBTreeFile& file, std::int32_t address, LgrPageObject** out) {
  *out = nullptr;
  LgrTrimCache(file);
  LgrPageObject* page = LgrFindCachedPage(file, address);
  if (page == nullptr) {
    page = CreatePage(file, address);
    if (const int err = ReadPage(file, page); err != 0) {
      HashRemove(file, page);
      PageObjectPool::Of().Free(page);
      return err;
    }
    AppendClean(file, page);
  } else {
    // Only marked: a leaf used again is listed anew when the trim reaches
    // it; index and dirty pages are never trimmed.
    page->used_again = true;
  }
  *out = page;
  return 0;
}

LgrPageObject* LgrNewPage(LgrBTreeFile& file, std::uint8_t level) {
  LgrPageObject* page = CreatePage(file, --file.temp_page_counter);
  page->level = level;
  page->loaded = true;
  page->checked = true;
  page->dirty = true;
  ListAppend(&file.cache.dirty_head, &file.cache.dirty_count, page);
  return page;
}

LgrPageObject* LgrFindCachedPage(const LgrBTreeFile& file, std::int32_t address) {
  const LgrPageCache& c = file.cache;
  if (c.hash.empty()) return nullptr;
  for (LgrPageObject* p = c.hash[Bucket(c, address)]; p != nullptr; p = p->hash_next) {
    if (p->address == address) return p;
  }
  return nullptr;
}

void LgrMarkPageDirty(LgrPageObject* page) {
  if (page->dirty) return;
  LgrBTreeFile& file = page->owner();
  RemoveClean(file, page);
  ListAppend(&file.cache.dirty_head, &file.cache.dirty_count, page);
  page->dirty = true;
}

void LgrMarkPageClean(LgrPageObject* page) {
  if (!page->dirty) return;
  LgrBTreeFile& file = page->owner();
  ListRemove(&file.cache.dirty_head, &file.cache.dirty_count, page);
  page->dirty = false;
  page->serialised = false;
  page->image_size = 0;
  AppendClean(file, page);
}

void LgrDropPage(LgrPageObject* page) {
  LgrBTreeFile& file = page->owner();
  LgrParkCursorsOfPage(page);
  HashRemove(file, page);
  if (page->dirty) {
    ListRemove(&file.cache.dirty_head, &file.cache.dirty_count, page);
  } else {
    RemoveClean(file, page);
  }
  PageObjectPool::Of().Free(page);
}

void LgrDropAllPages(LgrBTreeFile& file) {
  while (file.cache.dirty_head != nullptr) LgrDropPage(file.cache.dirty_head);
  while (file.cache.clean_head != nullptr) LgrDropPage(file.cache.clean_head);
  while (file.cache.index_head != nullptr) LgrDropPage(file.cache.index_head);
  file.journal_map.clear();
  ++file.cache.generation;
}

void LgrRehashPage(LgrPageObject* page, std::int32_t address) {
  LgrBTreeFile& file = page->owner();
  if (LgrFindCachedPage(file, address) != nullptr) file.internal_errors.Report(1891);
  HashRemove(file, page);
  page->address = address;
  HashInsert(file, page);
}

bool LgrPagesCanPass(const LgrBTreeFile& file) {
  return file.cache.dirty_count == 0 && file.cache.attached_cursors == 0 &&
         file.journal_map.empty();
}

LgrPageCache LgrTakePages(LgrBTreeFile& file) {
  LgrPageCache taken = std::move(file.cache);
  file.cache = LgrPageCache{};
  *file.cache.owner = &file;
  file.cache.clean_budget = taken.clean_budget;
  file.cache.generation = taken.generation + 1;
  return taken;
}

void LgrAdoptPages(LgrBTreeFile& file, LgrPageCache pages) {
  if (file.cache.page_count != 0) file.internal_errors.Report(1891);
  *pages.owner = &file;
  pages.clean_budget = file.cache.clean_budget;
  pages.generation = file.cache.generation + 1;
  file.cache = std::move(pages);
}

void LgrDropTakenPages(LgrPageCache* pages) {
  LgrBTreeFile holder;
  LgrAdoptPages(holder, std::move(*pages));
  *pages = LgrPageCache{};
}

std::vector<LgrPageObject*> LgrDirtyPages(const LgrBTreeFile& file) {
  std::vector<LgrPageObject*> pages;
  if (LgrPageObject* head = file.cache.dirty_head) {
    LgrPageObject* p = head;
    do {
      pages.push_back(p);
      p = p->next;
    } while (p != head);
  }
  return pages;
}

}  // namespace lgr
