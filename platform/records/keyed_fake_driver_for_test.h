/*
 * Keeps each named table as a map from record number to captured record bytes and memo copies,
 * guarded by one process-wide mutex. BuildState gives each file a FakeState with one key
 * descriptor per key, and RunOperation dispatches each op code against the table named by that
 * state. SET and RESET only store a key and a cursor tuple. Each NEXT or PREVIOUS rebuilds and
 * sorts the whole order from key bytes plus a big-endian record number, then steps relative to the
 * stored tuple. Positions are those same tuples, so REGET takes the record number from their last
 * four bytes.
 */
#pragma once
// A small keyed driver for the tests of this library, standing in for the
// LGR driver: records in memory by name (shared by every instance and
// thread, like one disk file), record and key order with NoCase and
// descending components, memos, the fresh-set cursor (after SET or RESET
// the next read is at or around the position), POSITION/RESET/REGET in
// both forms, and NOMEMO. It runs the driver interface's shared call order.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "drivers/driver_interface/call_skeleton.h"
#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/layout.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/os/chartable.h"

namespace records::testing {

struct FakeRow {
  std::string bytes;
  std::vector<std::string> memos;
};

// next_recno only grows, so a deleted record's number is never reused; the map's own order is
// record order.
struct FakeTable {
  std::uint32_t next_recno = 1;
  std::map<std::uint32_t, FakeRow> rows;
};

inline std::mutex& FakeDiskMutex() {
  static std::mutex mutex;
  return mutex;
}
inline std::map<std::string, FakeTable>& FakeDisk() {
  static std::map<std::string, FakeTable> disk;
  return disk;
}

struct FakeKeyDescriptor : di::KeyDescriptorHead {};

// kStart reads the first row in the chosen direction, kAt may read a row equal to tuple, and
// kAfter must move past it. current is the last row read or added.
struct FakeState : di::DriverFileState {
  // Cast back to the type the array was allocated as in BuildState, as delete[] requires.
  ~FakeState() override { delete[] static_cast<FakeKeyDescriptor*>(key_descriptors); }
  enum class Cursor { kStart, kAt, kAfter };
  int seq_key = -1;  // -1: record order
  Cursor cursor = Cursor::kStart;
  std::string tuple;
  std::uint32_t current = 0;
  bool no_memo = false;
};

class FakeKeyedDriver : public di::DriverOperations {
 public:
  std::int32_t BuildState(di::FileBlock& block) override {
    auto* state = new FakeState;
    di::InitStateHead(*state, block);
    // At least one descriptor is allocated, so the array is never empty even when the file has no
    // keys.
    auto* keys = new FakeKeyDescriptor[block.KeyCount == 0 ? 1 : block.KeyCount];
    for (std::size_t i = 0; i < block.KeyCount; ++i) block.Keys[i]->Handle = &keys[i];
    state->key_descriptors = keys;
    state->key_count = block.KeyCount;
    block.State = state;
    return 0;
  }

  std::int32_t RunOperation(di::OperationCall& call) override {
    std::lock_guard<std::mutex> lock(FakeDiskMutex());
    di::FileBlock& b = *call.block;
    auto& s = static_cast<FakeState&>(*b.State);
    // operator[] makes an empty table for a name not yet on the fake disk.
    FakeTable& table = FakeDisk()[std::string(di::CStringView(s.name.get()))];
    const int key = call.key == nullptr ? -1 : KeyIndex(b, call.key);
    switch (call.code) {
      case di::OpOpen:
      case di::OpShare:
        return di::OpenCommon(s, call.Arg(0), 0, [] { return 0; });
      case di::OpClose:
        di::RemoveTransactionFile(&b);
        return 0;
      case di::OpCreate:
        if (const auto e = di::CreateCommon(s)) return e;
        // CREATE replaces the whole table, so numbering starts again at 1.
        table = FakeTable{};
        return 0;
      case di::OpAdd: {
        const std::uint32_t recno = table.next_recno++;
        table.rows[recno] = Capture(b);
        s.current = recno;
        return 0;
      }
      case di::OpPut:
        // PUT and DELETE act on current. After a DELETE current still names the erased row, so a
        // later PUT or DELETE answers ErrRecordNotAvailable.
        if (!table.rows.count(s.current)) return di::ErrRecordNotAvailable;
        table.rows[s.current] = Capture(b);
        return 0;
      case di::OpDelete:
        if (table.rows.erase(s.current) == 0) return di::ErrRecordNotAvailable;
        return 0;
      case di::OpSet:
      case di::OpSetKey:
        Sequence(s, key, FakeState::Cursor::kStart, {});
        return 0;
      case di::OpSetKeyValue:
        // The tuple is the key bytes of the record buffer plus record number 0. Every real row has
        // a number of at least 1, so NEXT finds the first row with those key bytes, and PREVIOUS
        // finds the last row before them.
        Sequence(s, key, FakeState::Cursor::kAt, KeyBytes(b, key, b.Record) + BigEndian(0));
        return 0;
      case di::OpReset:
      case di::OpResetKey:
        Sequence(s, key, FakeState::Cursor::kAt, call.text1);
        return 0;
      case di::OpNext:
      case di::OpPrevious:
        return Step(b, s, table, call.code == di::OpNext);
      case di::OpPosition:
        call.result = 0;
        // Record order's position is the bare four-byte number; for example, 258 is pushed as
        // bytes 00 00 01 02.
        di::PushString(BigEndian(s.current));
        return 0;
      case di::OpPositionKey:
        // The keyed position has the same form as the tuples Step sorts by, so a RESET with it
        // resumes exactly at this row.
        di::PushString(KeyBytes(b, key, b.Record) + BigEndian(s.current));
        return 0;
      case di::OpReget:
      case di::OpRegetKey:
      case di::OpGet: {
        std::uint32_t recno = 0;
        if (call.code == di::OpGet) {
          recno = static_cast<std::uint32_t>(call.Arg(0));
        } else if (call.text1.size() >= 4) {
          recno = FromBigEndian(call.text1.substr(call.text1.size() - 4));
        }
        const auto it = table.rows.find(recno);
        if (it == table.rows.end()) return di::ErrRecordNotFound;
        Load(b, s, it->second);
        s.current = recno;
        return 0;
      }
      case di::OpNoMemo:
        s.no_memo = true;
        return 0;
      case di::OpSequenceKey:
        // One-based key number, with 0 for record order.
        call.result = s.seq_key + 1;
        return 0;
      case di::OpWatch:
        return 0;
      case di::OpRecords:
        call.result = static_cast<std::intptr_t>(table.rows.size());
        return 0;
      case di::OpPointer:
        call.result = s.current;
        return 0;
      default:
        // An operation that answers text still pushes an empty string before failing, so the
        // caller's string stack stays balanced.
        if (di::AnswersText(call.code)) di::PushString({});
        return di::ErrUnsupportedFileDriverFunction;
    }
  }

  static FakeKeyedDriver& Instance() {
    static FakeKeyedDriver driver;
    return driver;
  }

 private:
  static int KeyIndex(const di::FileBlock& b, const di::KeyBlock* key) {
    for (int i = 0; i < b.KeyCount; ++i) {
      if (b.Keys[i] == key) return i;
    }
    return -1;
  }

  // Big-endian bytes make the string order of record numbers equal their numeric order inside
  // sorted tuples.
  static std::string BigEndian(std::uint32_t n) {
    std::string s(4, '\0');
    for (int i = 3; i >= 0; --i, n >>= 8) s[i] = static_cast<char>(n & 0xFF);
    return s;
  }
  static std::uint32_t FromBigEndian(std::string_view s) {
    std::uint32_t n = 0;
    for (char c : s) n = (n << 8) | static_cast<unsigned char>(c);
    return n;
  }

  // Components index layout entries by absolute value. NoCase keys are uppercased, and a negative
  // component inverts each byte, so a plain ascending sort runs it descending: 'A' (65) becomes
  // 190 and 'B' becomes 189, so B sorts first.
  static std::string KeyBytes(const di::FileBlock& b, int key, const char* record) {
    if (key < 0) return {};
    const di::KeyBlock& k = *b.Keys[key];
    std::string out;
    for (int i = 0; i < k.ComponentCount; ++i) {
      const std::int32_t c = k.Components[i];
      const di::LayoutEntry& f = b.Layout->entries[static_cast<std::size_t>(std::abs(c))];
      std::string part(record + f.offset, f.element_size);
      if (k.Flags & di::KeyNoCase) part = os::Upper(part);
      if (c < 0) {
        for (char& ch : part) ch = static_cast<char>(255 - static_cast<unsigned char>(ch));
      }
      out += part;
    }
    return out;
  }

  static void Sequence(FakeState& s, int key, FakeState::Cursor cursor, std::string tuple) {
    s.seq_key = key;
    // The shared state's sequence_key points at this key's descriptor, or is null for record
    // order.
    s.sequence_key = key < 0 ? nullptr
                             : static_cast<di::KeyDescriptorHead*>(
                                   static_cast<FakeKeyDescriptor*>(s.key_descriptors) + key);
    s.cursor = cursor;
    s.tuple = std::move(tuple);
  }

  static FakeRow Capture(const di::FileBlock& b) {
    FakeRow row{std::string(b.Record, b.RecordSize), {}};
    for (std::size_t i = 0; i < b.MemoCount; ++i) {
      row.memos.emplace_back(b.Memos[i]->Buffer, b.Memos[i]->MaxSize);
    }
    return row;
  }

  // Memos are skipped only when NOMEMO was set. The flag is cleared after every load, so it
  // affects only the next read.
  static void Load(di::FileBlock& b, FakeState& s, const FakeRow& row) {
    std::memcpy(b.Record, row.bytes.data(), b.RecordSize);
    if (!s.no_memo) {
      for (std::size_t i = 0; i < b.MemoCount && i < row.memos.size(); ++i) {
        std::memcpy(b.Memos[i]->Buffer, row.memos[i].data(), b.Memos[i]->MaxSize);
      }
    }
    s.no_memo = false;
  }

  // The order is rebuilt and sorted on every step, so rows added or changed since the last read
  // are placed correctly.
  std::int32_t Step(di::FileBlock& b, FakeState& s, FakeTable& table, bool forward) {
    std::vector<std::pair<std::string, std::uint32_t>> order;
    for (const auto& [recno, row] : table.rows) {
      order.emplace_back(KeyBytes(b, s.seq_key, row.bytes.data()) + BigEndian(recno), recno);
    }
    std::sort(order.begin(), order.end());
    const std::pair<std::string, std::uint32_t>* found = nullptr;
    if (forward) {
      for (const auto& e : order) {
        if (s.cursor == FakeState::Cursor::kStart ||
            (s.cursor == FakeState::Cursor::kAt && e.first >= s.tuple) ||
            (s.cursor == FakeState::Cursor::kAfter && e.first > s.tuple)) {
          found = &e;
          break;
        }
      }
    } else {
      for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (s.cursor == FakeState::Cursor::kStart ||
            (s.cursor == FakeState::Cursor::kAt && it->first <= s.tuple) ||
            (s.cursor == FakeState::Cursor::kAfter && it->first < s.tuple)) {
          found = &*it;
          break;
        }
      }
    }
    if (found == nullptr) {
      // A failed read also ends a pending NOMEMO.
      s.no_memo = false;
      return di::ErrRecordNotAvailable;
    }
    Load(b, s, table.rows[found->second]);
    s.current = found->second;
    // The row just read becomes the tuple with kAfter, so the next step moves past it in either
    // direction.
    s.cursor = FakeState::Cursor::kAfter;
    s.tuple = found->first;
    return 0;
  }
};

// Forwards each raw call to the driver interface's shared call order with the single driver
// instance.
inline std::intptr_t FakeKeyedDriverEntry(std::int32_t code, di::FileBlock* block,
                                          const std::intptr_t* args) {
  return di::RunDriverCall(FakeKeyedDriver::Instance(), code, block, args);
}

}  // namespace records::testing
