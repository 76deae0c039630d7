/*
 * Serialises a table description into a stream of little-endian 16-bit words, single bytes and
 * NUL-ended texts, stores it as fixed-size blocks under per-table keys, and compares stored blocks
 * with a description. A single Walk fixes the item order and is shared by Writer, which appends,
 * and Comparer, which reads and checks, so the format lives in one routine. Comparer splits items
 * into structure items, where a mismatch stops the walk with kDifferent, and name items, where a
 * mismatch is recorded as kNamesDiffer and the walk goes on. Stored blocks are pulled on demand
 * through a numbered block-source callback.
 */
#include "drivers/lgr/definition_io.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/type_codes.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/record_keys.h"

namespace lgr {
namespace {

// A text as the stream holds it: nullopt for an absent text.
using StreamText = std::optional<std::string_view>;

// Keeps an absent text (null) apart from an empty one, since the stream encodes them differently.
StreamText TextOf(const di::CString& text) {
  if (text == nullptr) return std::nullopt;
  return di::CStringView(text.get());
}

bool MemoBinary(const LgrTableDesc& table) {
  for (const auto& m : table.memos) {
    if (m->binary()) return true;
  }
  return false;
}

// The size word of a field: DECIMAL counts digits, as stored files do.
std::uint32_t StreamSize(const LgrFieldDesc& f) {
  // For example, 5 digits times 3 elements writes 15.
  if (f.type == di::TypeDecimal) return std::uint32_t{f.digits} * f.element_count;
  return f.size;
}

std::uint32_t StreamComponentCount(const LgrKeyDesc& k) {
  // A dynamic key writes its declared count, which can exceed the components present; Walk emits
  // pairs only up to the smaller of the two.
  return k.dynamic() ? k.declared_component_count : static_cast<std::uint32_t>(k.components.size());
}

// Walks the items of a declaration in stream order. The visitor sees each
// item with its kind; it returns false to stop the walk.
class ItemVisitor {
 public:
  virtual ~ItemVisitor() = default;
  virtual bool Word(std::uint32_t value, bool structure) = 0;
  virtual bool Byte(std::uint8_t value, bool structure) = 0;
  virtual bool Text(StreamText value) = 0;  // always of the names kind
  virtual bool MemoFlags(std::uint32_t value) = 0;
  virtual bool KeyFlags(std::uint8_t value) = 0;
};

bool Walk(const LgrTableDesc& t, ItemVisitor& v) {
  // Five header words: 2 when any memo is binary, else 1, then record size and the field, memo and
  // key counts.
  if (!v.Word(MemoBinary(t) ? 2 : 1, true)) return false;
  if (!v.Word(t.record_size, true)) return false;
  if (!v.Word(static_cast<std::uint32_t>(t.fields.size()), true)) return false;
  if (!v.Word(static_cast<std::uint32_t>(t.memos.size()), true)) return false;
  if (!v.Word(static_cast<std::uint32_t>(t.keys.size()), true)) return false;
  for (const auto& f : t.fields) {
    // Short-circuiting stops at the first false; Writer returns true on every call, so it always
    // writes the whole stream.
    if (!v.Byte(f->type, true) || !v.Word(f->offset, true) || !v.Text(f->name) ||
        !v.Word(f->element_count, true) || !v.Word(StreamSize(*f), true) ||
        !v.Word(f->overlay ? 1 : 0, true) || !v.Word(f->index, true)) {
      return false;
    }
    // Type-specific tails are name-kind, so a mismatch there does not end the comparison.
    if (f->type == di::TypeDecimal) {
      if (!v.Byte(f->places, false) || !v.Byte(f->digits, false)) return false;
    } else if (di::IsTextType(f->type)) {
      if (!v.Word(f->size, false) || !v.Text(f->picture)) return false;
    }
  }
  for (const auto& m : t.memos) {
    if (!v.Text(TextOf(m->name)) || !v.Text(TextOf(m->label)) || !v.Word(m->size, true) ||
        !v.MemoFlags(m->flags)) {
      return false;
    }
  }
  for (const auto& k : t.keys) {
    if (!v.Text(TextOf(k->name)) || !v.Text(TextOf(k->label)) || !v.KeyFlags(k->flags)) {
      return false;
    }
    const std::uint32_t count = StreamComponentCount(*k);
    if (!v.Word(count, true)) return false;
    for (std::uint32_t c = 0; c < count && c < k->components.size(); ++c) {
      if (!v.Word(k->components[c].field->index, true) ||
          !v.Word(k->components[c].descending ? 1 : 0, true)) {
        return false;
      }
    }
  }
  return true;
}

class Writer : public ItemVisitor {
 public:
  bool Word(std::uint32_t value, bool) override {
    // Only the low 16 bits are written, low byte first: 0x1234 gives 0x34, 0x12.
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    return true;
  }
  bool Byte(std::uint8_t value, bool) override {
    out.push_back(value);
    return true;
  }
  // An absent text is written as 0,1, an empty text as 0,0, and any other text as its bytes plus a
  // NUL.
  bool Text(StreamText value) override {
    if (!value) {
      out.push_back(0);
      out.push_back(1);
    } else if (value->empty()) {
      out.push_back(0);
      out.push_back(0);
    } else {
      out.insert(out.end(), value->begin(), value->end());
      out.push_back(0);
    }
    return true;
  }
  // Memo flags are written as a word, but Comparer skips them, so they never affect the match.
  bool MemoFlags(std::uint32_t value) override { return Word(value, false); }
  bool KeyFlags(std::uint8_t value) override { return Byte(value, true); }

  std::vector<std::uint8_t> out;
};

class Comparer : public ItemVisitor {
 public:
  // Block 0 is fetched at once, so the first Next has data.
  explicit Comparer(const LgrDefinitionBlockSource& source) : source_(source) { Fetch(); }

  bool Word(std::uint32_t value, bool structure) override {
    const std::uint32_t lo = Next();
    const std::uint32_t stored = lo | (std::uint32_t{Next()} << 8);
    return Note(stored == value, structure);
  }
  bool Byte(std::uint8_t value, bool structure) override {
    return Note(Next() == value, structure);
  }
  bool Text(StreamText value) override {
    const std::uint8_t b = Next();
    bool same;
    // A leading 0 means an empty or absent text; the second byte tells them apart.
    if (b == 0) {
      const bool absent = Next() != 0;
      same = absent ? !value : value && value->empty();
    } else {
      // A non-empty stored text matches only a present text with the same bytes.
      same = TextEquals(b, value.value_or(std::string_view()));
      same = same && value.has_value();
    }
    return Note(same, false);
  }
  bool MemoFlags(std::uint32_t) override {
    Next();
    Next();
    return true;
  }
  bool KeyFlags(std::uint8_t value) override {
    const std::uint8_t stored = Next();
    // Bit kKeyDescBit4 is ignored only when the description sets it: a stored byte without the bit
    // still matches, but a stored bit the description lacks does not.
    const std::uint8_t ignore = (value & kKeyDescBit4) ? kKeyDescBit4 : 0;
    return Note((stored | ignore) == (value | ignore), true);
  }

  LgrDefinitionMatch result = LgrDefinitionMatch::kSame;

 private:
  // kNamesDiffer is never reset, and a later structure mismatch overwrites it with kDifferent.
  bool Note(bool same, bool structure) {
    if (same) return true;
    if (structure) {
      result = LgrDefinitionMatch::kDifferent;
      return false;
    }
    result = LgrDefinitionMatch::kNamesDiffer;
    return true;
  }
  void Fetch() {
    block_ = source_(number_);
    // A short or missing block is padded with zeros, so reads past the stored data see zeros
    // instead of running out of range.
    block_.resize(kDefinitionBlockBytes, 0);
    pos_ = 0;
  }
  std::uint8_t Next() {
    // Reaching the block's end moves on to the next numbered block.
    if (pos_ == kDefinitionBlockBytes) {
      ++number_;
      Fetch();
    }
    return block_[pos_++];
  }

  // Reads the rest of a stored text up to and with its NUL (`first`, its
  // first byte, is read already) and tells whether it holds `want`'s
  // bytes. Texts of one length compare through the collating table, which
  // maps every byte to itself (os/chartable.h): whole runs of bytes are
  // compared at once.
  bool TextEquals(std::uint8_t first, std::string_view want) {
    // at counts the bytes of want already matched; the first byte is checked here.
    bool equal = !want.empty() && static_cast<std::uint8_t>(want[0]) == first;
    std::size_t at = 1;
    for (;;) {
      if (pos_ == kDefinitionBlockBytes) {
        ++number_;
        Fetch();
      }
      const std::uint8_t* start = block_.data() + pos_;
      const std::size_t left = kDefinitionBlockBytes - pos_;
      // Without a NUL in the rest of this block, the whole rest is one run and the text continues
      // into the next block.
      const void* nul = std::memchr(start, 0, left);
      const std::size_t n =
          nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - start)
                         : left;
      // The length test comes before memcmp so want is never read past its end. After a mismatch,
      // bytes are still consumed up to the NUL.
      equal = equal && at + n <= want.size() && std::memcmp(start, want.data() + at, n) == 0;
      at += n;
      pos_ += n;
      if (nul != nullptr) {
        ++pos_;
        // Equal also needs every byte of want matched, so a stored prefix of want fails.
        return equal && at == want.size();
      }
    }
  }

  const LgrDefinitionBlockSource& source_;
  std::vector<std::uint8_t> block_;
  std::uint16_t number_ = 0;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::uint8_t> LgrDefinitionStream(const LgrTableDesc& table) {
  Writer w;
  Walk(table, w);
  // Walk's result is ignored because Writer never stops it.
  return std::move(w.out);
}

std::vector<std::vector<std::uint8_t>> LgrDefinitionBlocks(const LgrTableDesc& table) {
  const std::vector<std::uint8_t> stream = LgrDefinitionStream(table);
  std::vector<std::vector<std::uint8_t>> blocks;
  // Chunks of kDefinitionBlockBytes are cut, with the last one possibly shorter; an empty stream
  // gives no blocks.
  for (std::size_t at = 0; at < stream.size(); at += kDefinitionBlockBytes) {
    const std::size_t n = std::min(kDefinitionBlockBytes, stream.size() - at);
    blocks.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                        stream.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  return blocks;
}

LgrDefinitionMatch LgrCompareDefinition(const LgrTableDesc& table,
                                        const LgrDefinitionBlockSource& source) {
  Comparer c(source);
  Walk(table, c);
  return c.result;
}

// Block n goes under key (table_number, n). An error returns at once, and blocks inserted earlier
// stay.
int LgrWriteDefinition(LgrBTreeFile& file, std::uint32_t table_number, const LgrTableDesc& table) {
  const auto blocks = LgrDefinitionBlocks(table);
  for (std::size_t n = 0; n < blocks.size(); ++n) {
    LgrItemPtr record =
        LgrMakeItem(LgrDefinitionKey(table_number, static_cast<std::uint16_t>(n)), blocks[n]);
    if (record == nullptr) return di::ErrInsufficientMemory;
    if (const int err = LgrInsertItem(file, std::move(record)); err != 0) return err;
  }
  return 0;
}

int LgrReadAndCompareDefinition(LgrBTreeFile& file, std::uint32_t table_number,
                                const LgrTableDesc& table, LgrDefinitionMatch* match) {
  int error = 0;
  // After the first error every block comes back empty and reads as zeros, so the comparison runs
  // on and the error is returned beside its match. A block that is not found also reads as zeros,
  // with error 0.
  const LgrDefinitionBlockSource source = [&](std::uint16_t n) {
    std::vector<std::uint8_t> bytes;
    if (error != 0) return bytes;
    LgrItem* found = nullptr;
    error = LgrFindExact(file, LgrDefinitionKey(table_number, n), &found);
    if (error == 0 && found != nullptr) bytes.assign(found->data().begin(), found->data().end());
    return bytes;
  };
  *match = LgrCompareDefinition(table, source);
  return error;
}

}  // namespace lgr
