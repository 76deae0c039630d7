/*
 * Implements memo BLOB operations on each memo's std::vector<char> buffer. Slices are read and
 * written by inclusive offsets, and the size property resizes. The handle property registers the
 * buffer with the engine's registry on first request, so another memo can copy it by that id. An
 * unknown memo number makes each call a no-op returning 0, "0" or an empty text.
 */
#include "drivers/lgr/blob_ops.h"

#include <algorithm>
#include <cstring>

#include "drivers/driver_interface/conversions.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/lgr/lgr_engine.h"
#include "drivers/lgr/memo_ops.h"
#include "drivers/lgr/table_desc.h"

namespace lgr {
namespace {

// Memo n (1-based, low 16 bits of the argument), or null.
LgrMemoDesc* MemoOf(LgrTableDesc& t, std::intptr_t number) {
  // Only the low 16 bits count: 0x10002 names memo 2, and 0 or 0x10000 names none.
  const std::size_t n = static_cast<std::uint16_t>(number);
  if (n < 1 || n > t.memos.size()) return nullptr;
  return t.memos[n - 1].get();
}

void Resize(std::vector<char>& blob, std::uint64_t size) {
  if (size == 0) {
    // Swapping with a fresh vector releases the capacity, which resize(0) would keep.
    std::vector<char>().swap(blob);  // freed, not only emptied
  } else {
    // Growing fills with NUL bytes; shrinking drops the tail.
    blob.resize(static_cast<std::size_t>(size), '\0');
  }
}

}  // namespace

std::uint64_t LgrBlobValue(std::string_view text) {
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Checked before the multiply-add so the value saturates instead of wrapping. Non-digits are
    // skipped, so "1a2" gives 12.
    if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    value = value * 10 + digit;
  }
  return value;
}

std::string LgrBlobGetSlice(LgrTableDesc& t, std::intptr_t memo, std::int64_t start,
                            std::int64_t end) {
  LgrMemoDesc* m = MemoOf(t, memo);
  if (m == nullptr || start < 0 || end < start) return {};
  const auto size = static_cast<std::int64_t>(m->blob.size());
  if (start >= size) return {};
  // The end is clamped to the last byte: on a 10-byte buffer, start 8 and end 20 give bytes 8 and
  // 9.
  const std::int64_t last = std::min(end, size - 1);
  return std::string(m->blob.data() + start, static_cast<std::size_t>(last - start + 1));
}

int LgrBlobSetSlice(LgrTableDesc& t, std::intptr_t memo, std::int64_t start, std::int64_t end,
                    std::string_view bytes) {
  LgrMemoDesc* m = MemoOf(t, memo);
  if (m == nullptr || start < 0 || end < start) return 0;
  // Both offsets are at most 2^63 - 1, so this neither overflows nor wraps.
  const std::uint64_t count =
      static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(start) + 1;
  // Start 5 and end 9 give count 5 and needed 10, so a 3-byte buffer grows to 10 with NULs at
  // offsets 3 and 4 before the slice is written.
  const std::uint64_t needed = static_cast<std::uint64_t>(start) + count;
  if (needed > kMaxBlobBytes) return di::ErrInsufficientMemory;
  if (m->blob.size() < needed) Resize(m->blob, needed);
  char* out = m->blob.data() + start;
  // Bytes longer than the slice are cut to count; shorter ones leave the rest to be blank-filled.
  const std::size_t n = std::min<std::uint64_t>(bytes.size(), count);
  std::memcpy(out, bytes.data(), n);
  std::memset(out + n, ' ', static_cast<std::size_t>(count - n));
  return 0;
}

std::int64_t LgrBlobSize(LgrTableDesc& t, std::intptr_t memo) {
  LgrMemoDesc* m = MemoOf(t, memo);
  return m == nullptr ? 0 : static_cast<std::int64_t>(m->blob.size());
}

int LgrBlobSetProperty(LgrTableDesc& t, std::intptr_t memo, std::string_view property,
                       std::string_view value) {
  LgrMemoDesc* m = MemoOf(t, memo);
  if (m == nullptr) return 0;
  // The property arrives as decimal text naming a property number.
  const std::int32_t which = di::DecimalToInt32(property);
  const std::uint64_t v = LgrBlobValue(value);
  if (which == di::PropBlobSize) {
    if (v > kMaxBlobBytes) return di::ErrInsufficientMemory;
    Resize(m->blob, v);
  } else if (which == di::PropBlobHandle) {
    if (v == 0) {
      Resize(m->blob, 0);
    } else if (const std::vector<char>* source = t.engine->blobs().Find(v);
               source != nullptr && source != &m->blob) {
      m->blob = *source;
    }
  }
  return 0;
}

std::string LgrBlobGetProperty(LgrTableDesc& t, std::intptr_t memo, std::string_view property) {
  LgrMemoDesc* m = MemoOf(t, memo);
  if (m == nullptr) return "0";
  const std::int32_t which = di::DecimalToInt32(property);
  if (which == di::PropBlobSize)
    return di::Int64ToDecimal(static_cast<std::int64_t>(m->blob.size()));
  if (which == di::PropBlobHandle) {
    // A memo's handle is made and registered once; later requests return the same id, which Find
    // resolves as long as blob_handle lives.
    if (!m->blob_handle) {
      m->blob_handle = std::make_shared<LgrBlobHandle>();
      m->blob_handle->buffer = &m->blob;
      m->blob_id = t.engine->blobs().Register(m->blob_handle);
    }
    return di::Int64ToDecimal(static_cast<std::int64_t>(m->blob_id));
  }
  return "0";
}

}  // namespace lgr
