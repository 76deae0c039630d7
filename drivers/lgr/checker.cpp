/*
 * Checks a file's raw bytes against the format by walking the tree from the header's root page and
 * recursing into each child. The walk passes each page the key range its parent allows, the level
 * it must have and whether it lies on the leftmost path. The `visited` set is shared across the
 * whole walk, so a second reference to the same address is caught. After the walk, the number of
 * slots reached is compared with the number the block tables define. Every finding is appended to
 * `problems`, and most checks go on after a problem so one pass can report several.
 */
#include "drivers/lgr/checker.h"

#include <optional>
#include <set>

#include "drivers/lgr/header.h"
#include "drivers/lgr/page_image.h"

namespace lgr {
namespace {

using Key = std::vector<std::uint8_t>;

// Walk state: `bytes` and `header` are fixed for the whole walk, while `visited` and `problems`
// grow as pages are checked.
struct Checker {
  std::span<const std::uint8_t> bytes;
  LgrFileHeader header;
  std::set<std::uint32_t> visited;
  std::vector<std::string> problems;

  void Problem(std::string text) { problems.push_back(std::move(text)); }

  // Checks the page at `address` and its subtree; *first_key gets its first key.
  void Page(std::uint32_t address, int expected_level, const Key& lo, const std::optional<Key>& hi,
            bool leftmost, Key* first_key) {
    const std::string at = "page " + std::to_string(address) + ": ";
    const int cls = LgrBlockClassOf(header, address);
    // Checks that can make the rest of the page meaningless return at once. The caller then sees
    // no first key and skips its own entry comparison.
    if (!LgrIsSlotStart(header, address)) return Problem(at + "not the start of a slot");
    if (!visited.insert(address).second) return Problem(at + "referenced more than once");
    const std::uint64_t home = PageHomeOffset(address);
    // A slot of class `cls` spans `cls` page units, so the image read here is exactly one slot
    // long.
    const std::size_t n = static_cast<std::size_t>(cls) * kPageUnit;
    if (home + n > bytes.size()) return Problem(at + "slot runs past the end of the file");
    const std::uint8_t* image = bytes.data() + home;
    if (LgrSizeClass(GetU16(image + 4)) != cls) {
      return Problem(at + "stored class differs from its block's class " + std::to_string(cls));
    }
    if (GetU32(image) != home) Problem(at + "PageOffset is not the page's home");
    LgrPageContents page;
    if (LgrParsePageImage(image, n, &header, &page) != 0) {
      return Problem(at + "image does not parse (sizes, account, stream or key order)");
    }
    // The root is checked with -1, which accepts any level. Every child must be exactly one level
    // below its parent.
    if (expected_level >= 0 && page.level != expected_level) {
      Problem(at + "level " + std::to_string(page.level) + ", expected " +
              std::to_string(expected_level));
    }
    const LgrItem& first = *page.records.front();
    const LgrItem& last = *page.records.back();
    // The parent's bounds form a half-open range: the lowest key may equal `lo`, but the highest
    // key must stay below `hi`.
    if (LgrItemOrder(first.key(), lo) < 0 || (hi && LgrItemOrder(last.key(), *hi) >= 0)) {
      Problem(at + "keys outside the parent's bounds");
    }
    if (leftmost && first.key_length != 0) Problem(at + "leftmost page lacks the empty key");
    if (leftmost && page.level == 0 && first.length != 0) Problem(at + "sentinel carries data");
    first_key->assign(first.key().begin(), first.key().end());
    if (page.level == 0) return;
    for (std::size_t i = 0; i < page.records.size(); ++i) {
      const LgrItem& e = *page.records[i];
      const Key child_lo(e.key().begin(), e.key().end());
      // The last entry's child has no right sibling, so it inherits the parent's own upper bound,
      // or no bound at all at the root.
      std::optional<Key> child_hi = hi;
      if (i + 1 < page.records.size()) {
        child_hi = Key(page.records[i + 1]->key().begin(), page.records[i + 1]->key().end());
      }
      Key child_first;
      // Counting problems before recursing lets the code tell whether the child failed. The
      // entry-versus-first-key comparison runs only when the child added nothing, because after an
      // early return `child_first` is still empty and the comparison would only report a false
      // mismatch.
      const std::size_t before = problems.size();
      Page(static_cast<std::uint32_t>(e.child_page), page.level - 1, child_lo, child_hi,
           leftmost && i == 0, &child_first);
      if (problems.size() == before && child_first != child_lo) {
        Problem(at + "entry " + std::to_string(i) + " differs from its child's first key");
      }
    }
  }
};

}  // namespace

std::vector<std::string> LgrCheckFileBytes(std::span<const std::uint8_t> bytes) {
  // The header starts zeroed and is filled by `LgrDecodeHeader` below.
  Checker c{bytes, {}, {}, {}};
  // An empty file counts as an empty database, so it has no problems.
  if (bytes.empty()) return {};
  if (bytes.size() < kHeaderBytes) return {"file shorter than its header"};
  const std::uint8_t* h = bytes.data();
  if (GetU32(h) != 0 || GetU16(h + 4) != kHeaderBytes) c.Problem("header offset or size wrong");
  if (LgrDecodeHeader(h, &c.header) != 0) {
    c.Problem("header lacks the signature or its block tables are not sane");
    return c.problems;
  }
  // A pending journal is reported, but the walk still goes on.
  if (c.header.journal_start != c.header.journal_end) c.Problem("a journal is pending");
  if (LgrPageAreaEnd(c.header) > bytes.size()) c.Problem("file ends inside the page area");
  std::uint64_t slots = 0;
  // Block `i` holds slots of `i` units each, so its count is its span divided by `i`. For example,
  // a block 2 spanning [1, 3) holds (3-1)/2 = 1 slot.
  for (int i = 1; i <= kMaxClass; ++i) {
    slots += (c.header.block_end[i] - c.header.block_start[i]) / static_cast<std::uint32_t>(i);
  }
  // A change count of zero means no root was ever made, so there is no tree to walk and the block
  // tables must define no slots.
  if (c.header.change_count == 0) {
    if (slots != 0) c.Problem("pages but no root");
    return c.problems;
  }
  Key first;
  c.Page(c.header.root_page, -1, {}, std::nullopt, true, &first);
  // Unreached slots are counted only when the walk found nothing else, since an aborted page
  // leaves its subtree unvisited.
  if (c.problems.empty() && c.visited.size() != slots) {
    c.Problem(std::to_string(slots - c.visited.size()) + " slots referenced by no page");
  }
  return c.problems;
}

// Reads the whole file into memory in one read; a short read is reported instead of checking
// partial bytes.
std::vector<std::string> LgrCheckFile(os::File& file) {
  std::uint64_t size = 0;
  if (file.Size(&size) != 0) return {"cannot size the file"};
  std::vector<std::uint8_t> bytes(size);
  std::size_t got = 0;
  if (size != 0 && (file.ReadAt(0, bytes.data(), size, &got) != 0 || got != size)) {
    return {"cannot read the file"};
  }
  return LgrCheckFileBytes(bytes);
}

}  // namespace lgr
