/*
 * Tests the key encoder by declaring a one-key table, writing raw field bytes into its record and
 * comparing the encoded outputs. Raw, Packed, Text and PText build field images for native
 * numbers, packed decimals, padded text and length-prefixed text. KeyTable declares the tested
 * field plus a trailing 4-byte string, builds the table descriptor, and frees it when destroyed.
 * The tests cover per-type order in both directions, decimal bounds, case folding, blank detection
 * by type, and the byte layout of unique and duplicate entries.
 */
#include "drivers/lgr/key_encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "drivers/driver_interface/declaration.h"
#include "drivers/lgr/format.h"

namespace lgr {
namespace {

using Bytes = std::vector<std::uint8_t>;

template <typename T>
Bytes Raw(T v) {
  // The value's native in-memory bytes, which are what the record stores.
  Bytes b(sizeof(T));
  std::memcpy(b.data(), &v, sizeof(T));
  return b;
}

// Packed decimal: the sign in the high half of the first byte (0 positive,
// 0xD negative), then the digits right-aligned, one per half byte.
Bytes Packed(std::int64_t scaled, unsigned digits) {
  // digits/2+1 bytes hold the sign nibble plus the digits: 5 digits need 3 bytes, and 2 digits
  // need 2 bytes with one leading zero nibble.
  Bytes b(digits / 2 + 1, 0);
  const bool negative = scaled < 0;
  std::uint64_t v =
      negative ? static_cast<std::uint64_t>(-scaled) : static_cast<std::uint64_t>(scaled);
  // Fills nibbles from the last back to nibble 1, leaving nibble 0 for the sign. Packed(-100, 5)
  // gives 00 01 00 before the sign, and D0 01 00 after it.
  for (std::size_t nibble = b.size() * 2 - 1; nibble >= 1; --nibble) {
    const auto d = static_cast<std::uint8_t>(v % 10);
    v /= 10;
    b[nibble / 2] |= (nibble % 2) ? d : static_cast<std::uint8_t>(d << 4);
  }
  if (negative) b[0] |= 0xD0;
  return b;
}

Bytes Text(std::string s, std::size_t size, char pad = ' ') {
  // Pads short text with pad up to size, and truncates longer text.
  s.resize(size, pad);
  return Bytes(s.begin(), s.end());
}

Bytes PText(std::string s, std::size_t size) {
  Bytes b(size, 'x');  // bytes past the length must not count
  // The length byte comes first, so PText("ab", 5) is 02 'a' 'b' 'x' 'x'.
  b[0] = static_cast<std::uint8_t>(s.size());
  std::memcpy(b.data() + 1, s.data(), s.size());
  return b;
}

struct OrderCase {
  const char* what;
  std::function<int(di::FileDeclaration&)> field;  // declares the field, returns its number
  bool descending;
  std::vector<Bytes> ascending;  // values in value order (descending keys: reversed)
};

class KeyTable {
 public:
  KeyTable(const std::function<int(di::FileDeclaration&)>& field, bool descending,
           std::uint32_t flags = 0)
      : decl_("T") {
    const int f = field(decl_);
    // A field after the tested one gives the decimal test neighbouring bytes to change.
    decl_.String("After", 4);
    // A negated field number declares the component descending.
    decl_.Key("K", {descending ? -f : f}, flags);
    instance_ = decl_.NewInstance();
    // The build must succeed, and the destructor frees what it made.
    EXPECT_EQ(0, LgrBuildTableDesc(instance_->block()));
  }
  ~KeyTable() { LgrFreeTableDesc(instance_->block()); }
  const LgrKeyDesc& key() { return *LgrTableDescOf(instance_->block())->keys[0]; }
  Bytes Encode(const Bytes& value) {
    char* record = instance_->record();
    // Only the value's bytes are overwritten. The rest of the record keeps whatever an earlier
    // write left there.
    std::memcpy(record, value.data(), value.size());
    return LgrEncodeKeyValue(key(), record, decl_.record_size());
  }
  char* record() { return instance_->record(); }
  std::uint32_t record_size() const { return decl_.record_size(); }

 private:
  di::FileDeclaration decl_;
  std::unique_ptr<di::FileInstance> instance_;
};

TEST(LgrEncodeKeyValueTest, ByteOrderIsValueOrder) {
  using D = di::FileDeclaration;
  const std::vector<OrderCase> cases = {
      {"LONG",
       [](D& d) { return d.Long("V"); },
       false,
       {Raw<std::int32_t>(INT32_MIN), Raw<std::int32_t>(-256), Raw<std::int32_t>(-1),
        Raw<std::int32_t>(0), Raw<std::int32_t>(1), Raw<std::int32_t>(256),
        Raw<std::int32_t>(INT32_MAX)}},
      {"SHORT",
       [](D& d) { return d.Short("V"); },
       false,
       {Raw<std::int16_t>(-32768), Raw<std::int16_t>(-1), Raw<std::int16_t>(0),
        Raw<std::int16_t>(255), Raw<std::int16_t>(256)}},
      {"USHORT",
       [](D& d) { return d.UShort("V"); },
       false,
       {Raw<std::uint16_t>(0), Raw<std::uint16_t>(255), Raw<std::uint16_t>(256),
        Raw<std::uint16_t>(65535)}},
      {"ULONG",
       [](D& d) { return d.ULong("V"); },
       false,
       {Raw<std::uint32_t>(0), Raw<std::uint32_t>(255), Raw<std::uint32_t>(65536),
        Raw<std::uint32_t>(0x80000000u), Raw<std::uint32_t>(0xFFFFFFFFu)}},
      {"SREAL",
       [](D& d) { return d.SReal("V"); },
       false,
       {Raw<float>(-1e30f), Raw<float>(-2.5f), Raw<float>(-0.5f), Raw<float>(0.0f),
        Raw<float>(0.25f), Raw<float>(3.0f), Raw<float>(1e30f)}},
      {"REAL",
       [](D& d) { return d.Real("V"); },
       false,
       {Raw<double>(-1e300), Raw<double>(-7.0), Raw<double>(-1e-9), Raw<double>(0.0),
        Raw<double>(1e-9), Raw<double>(7.0), Raw<double>(1e300)}},
      {"DECIMAL(2,0)",
       [](D& d) { return d.Decimal("V", 2, 0); },
       false,
       {Packed(-99, 2), Packed(-10, 2), Packed(-1, 2), Packed(0, 2), Packed(1, 2), Packed(9, 2),
        Packed(10, 2), Packed(99, 2)}},
      {"DECIMAL(5,2)",
       [](D& d) { return d.Decimal("V", 5, 2); },
       false,
       {Packed(-99999, 5), Packed(-100, 5), Packed(-1, 5), Packed(0, 5), Packed(1, 5),
        Packed(250, 5), Packed(99999, 5)}},
      {"descending STRING",
       [](D& d) { return d.String("V", 4); },
       true,
       {Text("zz", 4), Text("b", 4), Text("ab", 4), Text("a", 4), Text("", 4)}},
      {"descending CSTRING",
       [](D& d) { return d.CString("V", 5); },
       true,
       {Text("zz", 5, '\0'), Text("b\0q", 5, '\0'), Text("ab", 5, '\0'), Text("a", 5, '\0'),
        Text("", 5, '\0')}},
      {"descending PSTRING",
       [](D& d) { return d.PString("V", 5); },
       true,
       {PText("zz", 5), PText("b", 5), PText("ab", 5), PText("a", 5), PText("", 5)}},
      {"descending LONG",
       [](D& d) { return d.Long("V"); },
       true,
       {Raw<std::int32_t>(5), Raw<std::int32_t>(0), Raw<std::int32_t>(-5)}},
  };
  for (const OrderCase& c : cases) {
    KeyTable table(c.field, c.descending);
    // Each neighbouring pair must encode to equal lengths with the earlier value strictly lower,
    // which checks the whole list in order.
    for (std::size_t i = 1; i < c.ascending.size(); ++i) {
      const Bytes a = table.Encode(c.ascending[i - 1]);
      const Bytes b = table.Encode(c.ascending[i]);
      ASSERT_EQ(a.size(), b.size());
      EXPECT_LT(std::memcmp(a.data(), b.data(), a.size()), 0) << c.what << " pair " << i;
    }
  }
}

TEST(LgrEncodeKeyValueTest, DecimalReadsOnlyItsOwnBytes) {
  KeyTable table([](di::FileDeclaration& d) { return d.Decimal("V", 5, 2); }, false);
  // DECIMAL(5,2) takes 3 bytes, so the After field begins at offset 3, where the test writes.
  EXPECT_EQ(3u, table.key().ValueLength());
  const Bytes value = Packed(12345, 5);
  std::memcpy(table.record() + 3, "AAAA", 4);
  const Bytes a = table.Encode(value);
  std::memcpy(table.record() + 3, "ZZZZ", 4);
  // Changing only the bytes after the field must leave the encoding unchanged.
  EXPECT_EQ(a, table.Encode(value));
}

TEST(LgrEncodeKeyValueTest, NoCaseFoldsLettersOnly) {
  KeyTable table([](di::FileDeclaration& d) { return d.String("V", 6); }, false, di::KeyNoCase);
  EXPECT_EQ(table.Encode(Text("ABC", 6)), table.Encode(Text("abc", 6)));
  // Multi-byte text folds as well, so the two spellings must encode alike under KeyNoCase.
  EXPECT_EQ(table.Encode(Text("\xC3\x89"
                              "COLE",
                              6)),
            table.Encode(Text("\xC3\xA9"
                              "cole",
                              6)));
  // These byte pairs must stay distinct even with folding on.
  EXPECT_NE(table.Encode(Text("\xC3\x97", 6)), table.Encode(Text("\xC3\xB7", 6)));
  KeyTable with_case([](di::FileDeclaration& d) { return d.String("V", 6); }, false);
  // Without KeyNoCase the same texts differ.
  EXPECT_NE(with_case.Encode(Text("ABC", 6)), with_case.Encode(Text("abc", 6)));
}

TEST(LgrKeyIsBlankTest, BlankByType) {
  using D = di::FileDeclaration;
  struct Case {
    const char* what;
    std::function<int(D&)> field;
    Bytes blank, not_blank;
  };
  const std::vector<Case> cases = {
      {"STRING", [](D& d) { return d.String("V", 3); }, Text("", 3), Text("  a", 3)},
      {"CSTRING", [](D& d) { return d.CString("V", 3); }, Bytes{0, 'a', 'b'}, Bytes{' ', 0, 0}},
      {"PSTRING", [](D& d) { return d.PString("V", 3); }, Bytes{0, 'a', 'b'}, Bytes{1, ' ', 0}},
      {"LONG", [](D& d) { return d.Long("V"); }, Raw<std::int32_t>(0), Raw<std::int32_t>(256)},
  };
  for (const Case& c : cases) {
    // The blank test reads only the component's bytes, under an optional key.
    KeyTable table(c.field, false, di::KeyOpt);
    std::memcpy(table.record(), c.blank.data(), c.blank.size());
    EXPECT_TRUE(LgrKeyIsBlank(table.key(), table.record(), table.record_size())) << c.what;
    std::memcpy(table.record(), c.not_blank.data(), c.not_blank.size());
    EXPECT_FALSE(LgrKeyIsBlank(table.key(), table.record(), table.record_size())) << c.what;
  }
}

TEST(LgrMakeKeyEntryTest, UniqueAndDuplicateEntries) {
  KeyTable unique([](di::FileDeclaration& d) { return d.Long("V"); }, false);
  std::memcpy(unique.record(), Raw<std::int32_t>(1).data(), 4);
  LgrItemPtr u =
      LgrMakeKeyEntry(0x01020304, unique.key(), unique.record(), unique.record_size(), 77);
  ASSERT_NE(nullptr, u);
  const Bytes ukey(u->key().begin(), u->key().end());
  // The table number is big-endian, the key index is 0, and the LONG value 1 encodes as 80 00 00
  // 01. Record 77 goes in the data.
  EXPECT_EQ((Bytes{1, 2, 3, 4, 0, 0x80, 0, 0, 1}), ukey);
  EXPECT_EQ((Bytes{0, 0, 0, 77}), Bytes(u->data().begin(), u->data().end()));
  EXPECT_EQ(77u, LgrKeyEntryRecord(*u));

  KeyTable dup([](di::FileDeclaration& d) { return d.Long("V"); }, false, di::KeyDup);
  std::memcpy(dup.record(), Raw<std::int32_t>(1).data(), 4);
  LgrItemPtr e =
      LgrMakeKeyEntry(0x01020304, dup.key(), dup.record(), dup.record_size(), 0x0A0B0C0D);
  const Bytes dkey(e->key().begin(), e->key().end());
  // With duplicates, the record number ends the key and the data is empty.
  EXPECT_EQ((Bytes{1, 2, 3, 4, 0, 0x80, 0, 0, 1, 0x0A, 0x0B, 0x0C, 0x0D}), dkey);
  EXPECT_TRUE(e->data().empty());
  EXPECT_EQ(0x0A0B0C0Du, LgrKeyEntryRecord(*e));
}

}  // namespace
}  // namespace lgr
