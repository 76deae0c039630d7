#pragma once
// The page cache of one LGR file: page objects in a hash that grows with
// the number of cached pages; clean leaf pages in a list trimmed to a byte
// budget before every fetch, least recently listed first, where a leaf
// used again since it was listed is listed anew instead of dropped (a fetch
// from the cache only marks the page, so it touches no other page); clean index pages
// (level above 0) kept while the file stays open, since every search runs
// through them; changed pages in a dirty ring until the next write-out; and
// temporary negative addresses for pages that have never been placed.
// Nothing of this is stored: the file format does not depend on it.
// The file owns its page objects; a page owns its records and its image.
// A record pointer handed out by the tree stays valid only until the next
// page fetch of the same file.
// REQUIRES: one thread at a time (the run baton); no locks of its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "drivers/lgr/page_tree.h"

namespace lgr {

class LgrBTreeFile;
class LgrCursor;

// The bytes of clean leaf pages a file keeps by default (their unpacked
// size as the page account counts it). Adds at random places of a file's
// keys, as a merge or an import makes, touch nearly every leaf, and a leaf
// trimmed is read back at its next add: a merge of 40,000 locations read
// 38,000 leaves back from the disk under half this budget, 1,500 under it.
inline constexpr std::uint64_t kDefaultCleanBudget = 64ull << 20;

struct LgrPageObject {
  explicit LgrPageObject(LgrItem* nil) : tree(nil) {}
  LgrPageObject(const LgrPageObject&) = delete;
  LgrPageObject& operator=(const LgrPageObject&) = delete;

  LgrPageTree tree;
  // The file whose cache holds the page, through a cell the cache owns, so
  // that the cache's pages pass to another file object in one store.
  LgrBTreeFile* const* owner_cell = nullptr;
  LgrBTreeFile& owner() const { return **owner_cell; }
  std::int32_t address = 0;  // negative: temporary, never placed
  // Between serialisation and write: where the page's image lies in the
  // cache's `images` and how long it is.
  std::size_t image_at = 0;
  std::uint32_t image_size = 0;
  LgrPageObject* hash_next = nullptr;
  LgrPageObject* next = nullptr;  // clean list or dirty ring
  LgrPageObject* previous = nullptr;
  std::uint32_t accounted_size = 13;
  std::uint32_t cached_bytes = 0;  // what it counts in the clean budget
  bool dirty = false;
  bool kept_index = false;  // in the list of clean index pages
  bool used_again = false;  // a clean leaf fetched again since it was listed
  std::uint8_t level = 0;
  LgrCursor* cursors = nullptr;

  // Engine bookkeeping beyond the stored page.
  bool loaded = false;      // records read from the file or made in memory
  bool checked = false;     // seen to lie within the bounds of its parent entry
  bool serialised = false;  // `image` built in the write-out in progress
  int pins = 0;             // held by an operation in progress: not trimmed
};

struct LgrPageCache {
  // The file the pages belong to (set by the file).
  std::unique_ptr<LgrBTreeFile*> owner = std::make_unique<LgrBTreeFile*>(nullptr);
  std::vector<LgrPageObject*> hash;     // a power of two of buckets, or empty
  std::uint32_t page_count = 0;         // pages in the hash
  LgrPageObject* clean_head = nullptr;  // least recently listed first
  std::uint32_t clean_count = 0;
  std::uint64_t clean_bytes = 0;
  std::uint64_t clean_budget = kDefaultCleanBudget;
  LgrPageObject* index_head = nullptr;  // clean index pages, never trimmed
  std::uint32_t index_count = 0;
  LgrPageObject* dirty_head = nullptr;  // oldest change first
  std::uint32_t dirty_count = 0;
  std::uint32_t attached_cursors = 0;  // cursors attached to cached pages
  // Counts the times every page was dropped at once, so that a caller
  // holding a record pointer can tell whether it is still valid.
  std::uint64_t generation = 0;
  // The images of the write-out in progress, one after another (storage
  // taken from the thread's spare buffers and given back, placement.h).
  std::vector<std::uint8_t> images;
};

// The page at `address`: from the cache, else read from the file (from the
// journal when the journal map holds its home offset). Trims the cache
// first. Returns 0, di::ErrInvalidDataFile for an address off a slot or a damaged
// image, or the file layer's error number for a failed read; *out is then
// null and no page object is left behind.
int LgrGetPage(LgrBTreeFile& file, std::int32_t address, LgrPageObject** out);
// A new empty page with the next temporary address, dirty.
LgrPageObject* LgrNewPage(LgrBTreeFile& file, std::uint8_t level);
// The cached page at `address`, or nullptr; no trimming, no clock.
LgrPageObject* LgrFindCachedPage(const LgrBTreeFile& file, std::int32_t address);
// Puts a clean page into the dirty ring.
void LgrMarkPageDirty(LgrPageObject* page);
// Takes a written page out of the dirty ring: it now holds what the file
// holds, and stays cached as a clean page.
void LgrMarkPageClean(LgrPageObject* page);
// Parks the page's cursors, frees its records and the page object.
void LgrDropPage(LgrPageObject* page);
// Drops every page, clean and dirty, and clears the journal map.
void LgrDropAllPages(LgrBTreeFile& file);
// Drops the least recently listed clean leaf pages while they take more
// than the budget; one used again since is listed anew instead (a pinned
// one stops the trim).
void LgrTrimCache(LgrBTreeFile& file);
// Gives a cached page another address (moves it in the hash).
void LgrRehashPage(LgrPageObject* page, std::int32_t address);
// The pages of the dirty ring, oldest change first.
std::vector<LgrPageObject*> LgrDirtyPages(const LgrBTreeFile& file);

// Whether every cached page is clean and without cursors, so that the pages
// may pass to another file object (LgrTakePages). Pins are held only within
// an operation, never between statements.
bool LgrPagesCanPass(const LgrBTreeFile& file);
// Takes every cached page out of `file`, which then holds none (its budget
// stays). REQUIRES: LgrPagesCanPass(file).
LgrPageCache LgrTakePages(LgrBTreeFile& file);
// Makes `pages` the file's cached pages, under the file's own budget (the
// next fetch trims to it). Every record pointer into the file's pages
// handed out before is invalid afterwards. REQUIRES: the file holds no page.
void LgrAdoptPages(LgrBTreeFile& file, LgrPageCache pages);
// Drops pages taken out of their file.
void LgrDropTakenPages(LgrPageCache* pages);

// Keeps a page from being trimmed while an operation holds a pointer to it.
class LgrPagePin {
 public:
  explicit LgrPagePin(LgrPageObject* page = nullptr) : page_(page) {
    if (page_) ++page_->pins;
  }
  LgrPagePin(const LgrPagePin&) = delete;
  LgrPagePin& operator=(const LgrPagePin&) = delete;
  ~LgrPagePin() {
    if (page_) --page_->pins;
  }

 private:
  LgrPageObject* page_;
};

}  // namespace lgr
