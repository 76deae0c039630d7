#include "drivers/lgr/memo_ops.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "drivers/lgr/btree.h"
#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/record_keys.h"

namespace lgr {
namespace {

constexpr std::size_t kMemoKeyBytes = 12;  // table 4, kind 1, record 4, memo 1, chunk 2

// The bytes a memo stores: a text memo without its trailing blanks, a binary
// memo as its length word and its bytes.
std::vector<std::uint8_t> StoredValue(const LgrMemoDesc& memo) {
  std::vector<std::uint8_t> value;
  if (memo.binary()) {
    const std::size_t n = std::min<std::uint64_t>(memo.blob.size(), kMaxBlobBytes);
    if (n == 0) return value;
    value.resize(4 + n);
    PutU32(value.data(), static_cast<std::uint32_t>(n));
    std::memcpy(value.data() + 4, memo.blob.data(), n);
    return value;
  }
  if (memo.buffer == nullptr) return value;
  std::size_t n = memo.size;
  while (n > 0 && memo.buffer[n - 1] == ' ') --n;
  value.assign(memo.buffer, memo.buffer + n);
  return value;
}

// The chunk records of one memo's value; the first chunk also carries the
// value's first `head` bytes (a binary memo's length word).
std::vector<LgrItemPtr> Chunks(const LgrTableDesc& table, std::uint32_t record,
                               std::uint8_t memo_index, const std::vector<std::uint8_t>& value,
                               std::size_t head) {
  std::vector<LgrItemPtr> chunks;
  for (std::size_t at = 0, chunk = 0; at < value.size() && chunk < kMaxMemoChunks; ++chunk) {
    const std::size_t size = kMemoChunkBytes + (chunk == 0 ? head : 0);
    const std::size_t n = std::min<std::size_t>(size, value.size() - at);
    chunks.push_back(LgrMakeItem(
        LgrMemoKey(table.table_number, record, memo_index, static_cast<std::uint16_t>(chunk)),
        std::span(value.data() + at, n)));
    at += n;
  }
  return chunks;
}

std::size_t HeadBytes(const LgrMemoDesc& memo) { return memo.binary() ? 4 : 0; }

bool HasPrefix(const LgrItem* item, std::span<const std::uint8_t> prefix) {
  return item != nullptr && item->key_length >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), item->bytes());
}

// The key all chunks of `record` (and, with a memo index, of that memo)
// begin with.
std::array<std::uint8_t, 9> ChunkPrefix(std::uint32_t table, std::uint32_t record) {
  std::array<std::uint8_t, 9> key;
  PutBigU32(key.data(), table);
  key[4] = kKindMemo;
  PutBigU32(key.data() + 5, record);
  return key;
}

// Deletes every record that begins with `prefix` and lies above `from`.
int DeleteFrom(LgrBTreeFile& file, std::span<const std::uint8_t> prefix, LgrKey from) {
  for (;;) {
    LgrItem* next = nullptr;
    if (const int err = LgrNextItem(file, from, &next); err != 0) return err;
    if (!HasPrefix(next, prefix)) return 0;
    from.assign(next->key().begin(), next->key().end());
    if (const int err = LgrDeleteKey(file, from); err != 0) return err;
  }
}

// FNV-1a, 64 bits.
void Mix(std::uint64_t* h, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    *h ^= b;
    *h *= 0x100000001B3ull;
  }
}
void MixLength(std::uint64_t* h, std::size_t n) {
  std::uint8_t b[4];
  PutU32(b, static_cast<std::uint32_t>(n));
  Mix(h, b);
}

// A chunk's key and data, lengths included, so that moved bytes change it.
void MixChunk(std::uint64_t* h, const LgrItem& chunk) {
  MixLength(h, chunk.key_length);
  Mix(h, chunk.key());
  MixLength(h, chunk.data().size());
  Mix(h, chunk.data());
}
constexpr std::uint64_t kHashStart = 0xCBF29CE484222325ull;

}  // namespace

int LgrWriteMemos(LgrTableDesc& table, std::uint32_t record) {
  LgrBTreeFile& file = *table.btree_file;
  for (std::size_t m = 0; m < table.memos.size(); ++m) {
    const std::vector<std::uint8_t> value = StoredValue(*table.memos[m]);
    for (LgrItemPtr& chunk :
         Chunks(table, record, static_cast<std::uint8_t>(m), value, HeadBytes(*table.memos[m]))) {
      if (const int err = LgrInsertItem(file, std::move(chunk)); err != 0) return err;
    }
  }
  return 0;
}

int LgrLoadMemos(LgrTableDesc& table, std::uint32_t record, std::uint64_t* hash) {
  LgrBTreeFile& file = *table.btree_file;
  const std::size_t count = table.memos.size();
  // Scratch of the thread's: a plain read allocates nothing here.
  thread_local std::vector<std::size_t> filled;
  filled.assign(count, 0);
  std::vector<std::vector<std::uint8_t>> binary;
  if (std::ranges::any_of(table.memos, [](const auto& memo) { return memo->binary(); })) {
    binary.resize(count);
  }
  std::uint64_t h = kHashStart;
  const auto prefix = ChunkPrefix(table.table_number, record);
  LgrItem* chunk = nullptr;
  if (const int err = LgrNextItem(file, prefix, &chunk); err != 0) return err;
  while (HasPrefix(chunk, prefix)) {
    // Only WATCH asks for the hash: a plain read does not pay for it.
    if (hash != nullptr) MixChunk(&h, *chunk);
    const std::size_t m = chunk->key_length == kMemoKeyBytes ? chunk->bytes()[9] : count;
    if (m < count) {
      LgrMemoDesc& memo = *table.memos[m];
      const std::span<const std::uint8_t> data = chunk->data();
      if (memo.binary()) {
        // Length word and bytes, however the writer cut them into chunks,
        // bounded by the largest memo there can be.
        std::vector<std::uint8_t>& bytes = binary[m];
        const std::size_t room = static_cast<std::size_t>(kMaxBlobBytes + 4) - bytes.size();
        bytes.insert(bytes.end(), data.begin(), data.begin() + std::min(room, data.size()));
      } else if (memo.buffer != nullptr && filled[m] < memo.size) {
        const std::size_t n = std::min<std::size_t>(data.size(), memo.size - filled[m]);
        std::memcpy(memo.buffer + filled[m], data.data(), n);
        filled[m] += n;
      }
      // A text memo's chunks are full but its last: a short chunk of the
      // last memo ends the record's chunks, and the step past it (often a
      // descent from the root at a leaf's end) is not needed. WATCH's hash
      // still walks on, so that it sees whatever follows.
      if (hash == nullptr && m + 1 == count && !memo.binary() && data.size() < kMemoChunkBytes) {
        break;
      }
    }
    if (const int err = LgrNextItemAfter(file, chunk, &chunk); err != 0) return err;
  }
  for (std::size_t m = 0; m < count; ++m) {
    LgrMemoDesc& memo = *table.memos[m];
    if (memo.binary()) {
      const std::vector<std::uint8_t>& bytes = binary[m];
      std::size_t n = 0;
      if (bytes.size() >= 4) n = std::min<std::size_t>(GetU32(bytes.data()), bytes.size() - 4);
      memo.blob.assign(bytes.begin() + (n > 0 ? 4 : 0), bytes.begin() + (n > 0 ? 4 + n : 0));
    } else if (memo.buffer != nullptr) {
      std::memset(memo.buffer + filled[m], ' ', memo.size - filled[m]);
    }
  }
  if (hash != nullptr) *hash = h;
  return 0;
}

int LgrUpdateMemos(LgrTableDesc& table, std::uint32_t record) {
  LgrBTreeFile& file = *table.btree_file;
  for (std::size_t m = 0; m < table.memos.size(); ++m) {
    const auto memo_index = static_cast<std::uint8_t>(m);
    const std::vector<std::uint8_t> value = StoredValue(*table.memos[m]);
    std::vector<LgrItemPtr> chunks =
        Chunks(table, record, memo_index, value, HeadBytes(*table.memos[m]));
    for (LgrItemPtr& chunk : chunks) {
      LgrItem* stored = nullptr;
      if (const int err = LgrFindExact(file, chunk->key(), &stored); err != 0) return err;
      if (stored != nullptr) {
        if (std::ranges::equal(stored->data(), chunk->data())) continue;
        if (const int err = LgrDeleteItem(file, stored); err != 0) return err;
      }
      if (const int err = LgrInsertItem(file, std::move(chunk)); err != 0) return err;
    }
    // Chunks past the new end go.
    LgrKey prefix = LgrMemoKey(table.table_number, record, memo_index, 0);
    prefix.resize(10);
    LgrKey from = chunks.empty() ? prefix
                                 : LgrMemoKey(table.table_number, record, memo_index,
                                              static_cast<std::uint16_t>(chunks.size() - 1));
    if (const int err = DeleteFrom(file, prefix, std::move(from)); err != 0) return err;
  }
  return 0;
}

int LgrDeleteMemos(LgrTableDesc& table, std::uint32_t record) {
  const auto prefix = ChunkPrefix(table.table_number, record);
  return DeleteFrom(*table.btree_file, prefix, LgrKey(prefix.begin(), prefix.end()));
}

int LgrHashMemoChunks(LgrTableDesc& table, std::uint32_t record, std::uint64_t* hash) {
  LgrBTreeFile& file = *table.btree_file;
  std::uint64_t h = kHashStart;
  const auto prefix = ChunkPrefix(table.table_number, record);
  LgrItem* chunk = nullptr;
  if (const int err = LgrNextItem(file, prefix, &chunk); err != 0) return err;
  while (HasPrefix(chunk, prefix)) {
    MixChunk(&h, *chunk);
    if (const int err = LgrNextItemAfter(file, chunk, &chunk); err != 0) return err;
  }
  *hash = h;
  return 0;
}

}  // namespace lgr
