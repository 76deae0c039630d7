// The file format's codec against byte images assembled by hand from the
// format's tables, so that a round trip proves more than self-agreement.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "drivers/lgr/header.h"
#include "drivers/lgr/pack.h"
#include "drivers/lgr/page_image.h"
#include "drivers/lgr/record_keys.h"
#include "drivers/lgr/record_stream.h"
#include "drivers/lgr/test_support.h"

namespace lgr {
namespace {

using testing::Hex;

std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> bytes) {
  bytes.resize((bytes.size() + 255) / 256 * 256, 0xB0);
  return bytes;
}

std::vector<const LgrItem*> View(const LgrPageContents& page) {
  std::vector<const LgrItem*> v;
  for (const auto& r : page.records) v.push_back(r.get());
  return v;
}

// Block 1 = [0, 1), block 2 = [1, 3), every other block empty at 3.
std::vector<std::uint8_t> GoldenHeader() {
  std::vector<std::uint8_t> h =
      Hex("00000000 0002 00050000 00050000 6C456447 0000 00000005 02000000 00000000");
  auto put = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  for (int i = 0; i <= 59; ++i) put(i <= 1 ? 0 : i == 2 ? 1 : 3);  // BlockStart
  for (int i = 0; i <= 59; ++i) put(i == 0 ? 0 : i == 1 ? 1 : 3);  // BlockEnd
  return h;
}

// A leaf at address 0 with the sentinel, table 1's data metadata and the
// name record "URL" -> table 1.
const char* kGoldenLeaf =
    "00020000 3200 3200 3200 0300 00"
    "C0 0000 0000"
    "C0 0E00 0600 00000001F6F3 00000000 00000000"
    "C0 0800 0400 FE55524C 00000001";

// An index page: the empty key -> page 1, key 00000001 F3 00000009 -> page 2.
const char* kGoldenIndex =
    "00060000 2800 2800 2800 0200 01"
    "01000000 02000000"
    "C0 0000 0000"
    "C0 0900 0900 00000001F300000009";

// A leaf whose record of 300 blanks packs from two units to one.
const char* kGoldenPacked =
    "00020000 1C00 4401 4401 0200 00"
    "02 C000 03"
    "07 C02D01010041 20 AB02"
    "00";

TEST(CodecTest, GoldenHeaderReadsAndWritesBack) {
  const auto bytes = GoldenHeader();
  ASSERT_EQ(bytes.size(), 512u);
  LgrFileHeader h;
  ASSERT_EQ(LgrDecodeHeader(bytes.data(), &h), 0);
  EXPECT_EQ(h.journal_start, 0x500u);
  EXPECT_EQ(h.LastNumber(), 5u);
  EXPECT_EQ(h.change_count, 2u);
  EXPECT_EQ(LgrPageAreaEnd(h), 3u * 256 + 512);
  EXPECT_EQ(LgrBlockClassOf(h, 0), 1);
  EXPECT_EQ(LgrBlockClassOf(h, 2), 2);
  EXPECT_FALSE(LgrIsSlotStart(h, 2));
  std::uint8_t out[512];
  LgrEncodeHeader(h, out);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out));
}

TEST(CodecTest, GoldenPagesReadAndWriteBack) {
  struct Case {
    const char* name;
    const char* hex;
    std::size_t units;
    std::vector<std::string> keys;
  } cases[] = {
      {"leaf", kGoldenLeaf, 1, {"", std::string("\0\0\0\1\xF6\xF3", 6), "\xFEURL"}},
      {"index", kGoldenIndex, 1, {"", std::string("\0\0\0\1\xF3\0\0\0\x09", 9)}},
      {"packed", kGoldenPacked, 1, {"", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = Padded(Hex(c.hex));
    ASSERT_EQ(image.size(), c.units * 256);
    LgrPageContents page;
    ASSERT_EQ(LgrParsePageImage(image.data(), image.size(), nullptr, &page), 0);
    ASSERT_EQ(page.records.size(), c.keys.size());
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(testing::KeyOf(page.records[i].get()), c.keys[i]);
    }
    std::vector<std::uint8_t> built;
    ASSERT_EQ(LgrSerialisePage(page.level, View(page), page.accounted_size, &built), 0);
    LgrFillPageImage(GetU32(image.data()) / 256 - 2, View(page), &built);
    EXPECT_EQ(built, image);
  }
  LgrPageContents index;
  const auto image = Padded(Hex(kGoldenIndex));
  ASSERT_EQ(LgrParsePageImage(image.data(), image.size(), nullptr, &index), 0);
  EXPECT_EQ(index.level, 1);
  EXPECT_EQ(index.records[1]->child_page, 2);
}

// The format's edge cases, one row each: records in, stream bytes out.
TEST(CodecTest, RecordStreamAndPackingEdgeCases) {
  const std::string hundred_a(100, 'a');
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> records;  // key, data
    const char* stream;                                        // expected stream
    bool packs;  // stored packed when the stream stands alone in a leaf
  } cases[] = {
      {"first record carries both lengths", {{"k", "d"}}, "C0 0200 0100 6B64", false},
      {"same lengths: no length flags",
       {{"ab", "1"}, {"ac", "2"}},
       "C0 0300 0200 616231 01 6332",
       false},
      {"key length alone differs",
       {{"ab", "1"}, {"abc", ""}},
       "C0 0300 0200 616231 42 0300 63",
       false},
      {"prefix capped at 63 bytes", {{hundred_a + "1", ""}, {hundred_a + "2", ""}}, nullptr, false},
      {"run of 4 that saves no unit stays unpacked",
       {{"k", "    "}},
       "C0 0500 0100 6B20202020",
       false},
      {"run of 3 never packs", {{"k", "   "}}, "C0 0400 0100 6B202020", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LgrItemPtr> owned;
    std::vector<const LgrItem*> view;
    for (const auto& [k, d] : c.records) {
      owned.push_back(testing::Item(k, d));
      view.push_back(owned.back().get());
    }
    std::vector<std::uint8_t> stream;
    LgrEncodeRecordStream(view, &stream);
    if (c.stream != nullptr) {
      EXPECT_EQ(stream, Hex(c.stream));
    }
    std::vector<LgrItemPtr> back;
    ASSERT_EQ(LgrDecodeRecordStream(stream.data(), stream.size(),
                                    static_cast<std::uint32_t>(view.size()), &back),
              0);
    for (std::size_t i = 0; i < view.size(); ++i) {
      EXPECT_EQ(testing::KeyOf(back[i].get()), testing::KeyOf(view[i]));
      EXPECT_EQ(testing::DataOf(back[i].get()), testing::DataOf(view[i]));
    }
    std::vector<std::uint8_t> image;
    ASSERT_EQ(LgrSerialisePage(0, view, LgrAccountOf(0, view), &image), 0);
    EXPECT_EQ(GetU16(image.data() + 4) < GetU16(image.data() + 6), c.packs);
  }
  // The 63-byte cap: the second record's flag byte says 63 shared bytes.
  std::vector<LgrItemPtr> two;
  two.push_back(testing::Item(hundred_a + "1"));
  two.push_back(testing::Item(hundred_a + "2"));
  std::vector<const LgrItem*> view{two[0].get(), two[1].get()};
  std::vector<std::uint8_t> stream;
  LgrEncodeRecordStream(view, &stream);
  EXPECT_EQ(stream[5 + 101], 63);
  EXPECT_EQ(stream.size(), 5u + 101 + 1 + (101 - 63));
}

// The records of one decoded stream share an allocation but are owned one
// by one: freed in any order, some long after the others, each keeps its
// bytes until it goes (the sanitizer build sees a use after free or a leak).
TEST(CodecTest, DecodedRecordsAreFreedOneByOneInAnyOrder) {
  std::vector<LgrItemPtr> owned;
  std::vector<const LgrItem*> view;
  for (int i = 0; i < 5; ++i) {
    owned.push_back(testing::Item("key" + std::to_string(i), std::string(20 + 7 * i, 'a' + i)));
    view.push_back(owned.back().get());
  }
  std::vector<std::uint8_t> stream;
  LgrEncodeRecordStream(view, &stream);
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {1, 3}};
  for (const auto& order : orders) {
    std::vector<LgrItemPtr> back;
    ASSERT_EQ(LgrDecodeRecordStream(stream.data(), stream.size(), 5, &back), 0);
    for (int i : order) {
      EXPECT_EQ(testing::DataOf(back[i].get()), testing::DataOf(view[i]));
      back[i].reset();
      for (std::size_t j = 0; j < back.size(); ++j) {
        if (back[j]) {
          EXPECT_EQ(testing::KeyOf(back[j].get()), testing::KeyOf(view[j]));
        }
      }
    }
  }
}

// The shared prefix of two records, for every place of the first
// difference up to past the 63-byte cap and every pair of lengths around
// it: the flag byte counts the bytes a plain byte-by-byte walk finds, and
// the stream reads back.
TEST(CodecTest, SharedPrefixIsCountedToTheFirstDifferenceAndTheCap) {
  for (std::size_t length_a = 1; length_a <= 72; length_a += 7) {
    for (std::size_t length_b = 1; length_b <= 72; length_b += 5) {
      for (std::size_t differ = 0; differ <= 72; ++differ) {
        std::string a(length_a, 'x'), b(length_b, 'x');
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>('a' + i % 23);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>('a' + i % 23);
        if (differ < b.size()) b[differ] = '#';
        std::size_t expected = 0;
        while (expected < std::min<std::size_t>({63, a.size(), b.size()}) &&
               a[expected] == b[expected]) {
          ++expected;
        }
        std::vector<LgrItemPtr> owned;
        owned.push_back(testing::Item(a));
        owned.push_back(testing::Item(b));
        const std::vector<const LgrItem*> view{owned[0].get(), owned[1].get()};
        std::vector<std::uint8_t> stream;
        LgrEncodeRecordStream(view, &stream);
        const std::size_t second = 5 + a.size();
        ASSERT_EQ(stream[second] & 0x3F, expected) << length_a << " " << length_b << " " << differ;
        std::vector<LgrItemPtr> back;
        ASSERT_EQ(LgrDecodeRecordStream(stream.data(), stream.size(), 2, &back), 0);
        EXPECT_EQ(testing::KeyOf(back[1].get()), b);
      }
    }
  }
}

TEST(CodecTest, PackEndsWithEmptyLiteralGroupAfterTrailingRun) {
  const auto in = Hex("41 42 43 43 43 43 43");
  std::vector<std::uint8_t> packed;
  ASSERT_TRUE(LgrPack(in.data(), in.size(), &packed));
  EXPECT_EQ(packed, Hex("03 414243 04 00"));
  std::vector<std::uint8_t> out(in.size());
  ASSERT_EQ(LgrUnpack(packed.data(), packed.size() - 1, out.data(), out.size()), 0);
  EXPECT_EQ(out, in);
  EXPECT_FALSE(LgrPack(in.data(), 5, &packed));  // no run of 4
}

// The packing rule written plainly, byte by byte: every maximal run of 4
// or more equal bytes ends a group.
bool PackPlainly(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>* out) {
  const auto put = [out](std::size_t v) {
    for (; v >= 0x80; v >>= 7) out->push_back(static_cast<std::uint8_t>(v | 0x80));
    out->push_back(static_cast<std::uint8_t>(v));
  };
  out->clear();
  std::size_t group_start = 0;
  bool any_run = false;
  for (std::size_t i = 0, j = 0; i < in.size(); i = j) {
    for (j = i + 1; j < in.size() && in[j] == in[i];) ++j;
    if (j - i < 4) continue;
    put(i + 1 - group_start);
    out->insert(out->end(), in.begin() + group_start, in.begin() + i + 1);
    put(j - i - 1);
    group_start = j;
    any_run = true;
  }
  if (!any_run) return false;
  put(in.size() - group_start);
  out->insert(out->end(), in.begin() + group_start, in.end());
  return true;
}

TEST(CodecTest, PackMatchesThePlainRuleOnRunsAtEveryAlignment) {
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    // Runs of 1 to 300 bytes from a small alphabet, so that runs of 3, 4
    // and 5 meet word boundaries at every offset.
    std::vector<std::uint8_t> in;
    const std::size_t size = rng() % (round < 2000 ? 40 : 20000);
    while (in.size() < size) {
      const std::size_t run = rng() % 8 == 0 ? 1 + rng() % 300 : 1 + rng() % 6;
      in.insert(in.end(), std::min(run, size - in.size()), static_cast<std::uint8_t>(rng() % 3));
    }
    std::vector<std::uint8_t> packed, expected;
    const bool packs = LgrPack(in.data(), in.size(), &packed);
    ASSERT_EQ(packs, PackPlainly(in, &expected)) << round;
    if (!packs) {
      EXPECT_TRUE(packed.empty());
      continue;
    }
    ASSERT_EQ(packed, expected) << round;
    std::vector<std::uint8_t> out(in.size());
    ASSERT_EQ(LgrUnpack(packed.data(), packed.size(), out.data(), out.size()), 0);
    EXPECT_EQ(out, in) << round;
    // A limit packs exactly when the packed form fits it, and then to the
    // same bytes.
    const std::size_t limits[] = {expected.size(), expected.size() - 1, rng() % expected.size()};
    for (const std::size_t limit : limits) {
      std::vector<std::uint8_t> within = {0x55};
      const bool fits = limit >= expected.size();
      ASSERT_EQ(LgrPackWithin(in.data(), in.size(), limit, &within), fits) << round;
      EXPECT_EQ(within, fits ? expected : std::vector<std::uint8_t>()) << round;
    }
  }
}

// The image rule written plainly: the head, the child pointers, the record
// stream, packed only when the packed image takes fewer units, and the pad.
std::vector<std::uint8_t> ImagePlainly(std::uint8_t level, const std::vector<const LgrItem*>& view,
                                       std::uint32_t account) {
  std::vector<std::uint8_t> stream, packed;
  LgrEncodeRecordStream(view, &stream);
  const std::size_t start = 13 + (level > 0 ? 4 * view.size() : 0);
  const std::size_t full = start + stream.size();
  const bool pack = LgrPack(stream.data(), stream.size(), &packed) &&
                    (start + packed.size() + 255) / 256 < (full + 255) / 256;
  const std::vector<std::uint8_t>& body = pack ? packed : stream;
  std::vector<std::uint8_t> image(13);
  PutU16(image.data() + 4, static_cast<std::uint16_t>(start + body.size()));
  PutU16(image.data() + 6, static_cast<std::uint16_t>(full));
  PutU16(image.data() + 8, static_cast<std::uint16_t>(account));
  PutU16(image.data() + 10, static_cast<std::uint16_t>(view.size()));
  image[12] = level;
  for (std::size_t i = 0; level > 0 && i < view.size(); ++i) {
    image.resize(image.size() + 4);
    PutU32(image.data() + image.size() - 4, static_cast<std::uint32_t>(view[i]->child_page));
  }
  image.insert(image.end(), body.begin(), body.end());
  return Padded(image);
}

// Pages whose packed streams end on every side of a unit boundary, each
// image appended behind the one before in a buffer that held longer
// images: every image is as the plain rule builds it, and what lay in the
// buffer before shows nowhere.
TEST(CodecTest, AppendedImagesFollowThePlainRuleAtEveryUnitBoundary) {
  std::mt19937 rng(5);
  std::vector<std::uint8_t> buffer(40000, 0x5A);
  buffer.clear();
  std::size_t packed_pages = 0;
  // First one record of n literal bytes and a run of 100 at every n up to
  // 800, so that the packed image ends on, just before and just after the
  // last unit that would still save one; then pages of random runs.
  for (int round = 0; round < 2300; ++round) {
    const auto level = static_cast<std::uint8_t>(round % 3 == 0 ? 1 : 0);
    std::vector<LgrItemPtr> owned;
    std::vector<const LgrItem*> view;
    const std::size_t count = round < 800 ? 1 : 1 + rng() % 12;
    for (std::size_t i = 0; i < count; ++i) {
      std::string data;
      const std::size_t size = rng() % 400;
      if (round < 800) {
        for (int n = 0; n < round; ++n) data.push_back(static_cast<char>('a' + n % 3));
        data.append(100, 'z');
      }
      while (data.size() < size) {
        data.append(rng() % 4 == 0 ? 4 + rng() % 40 : 1 + rng() % 3,
                    static_cast<char>('a' + rng() % 3));
      }
      const std::string key = "k" + std::string(1, static_cast<char>('a' + i));
      owned.push_back(testing::Item(key, data));
      owned.back()->child_page = static_cast<std::int32_t>(rng() % 5000);
      view.push_back(owned.back().get());
    }
    const std::uint32_t account = LgrAccountOf(level, view);
    const std::vector<std::uint8_t> expected = ImagePlainly(level, view, account);
    if (GetU16(expected.data() + 4) < GetU16(expected.data() + 6)) ++packed_pages;
    if (round % 50 == 0) buffer.clear();
    const std::size_t at = buffer.size();
    std::size_t size = 0;
    ASSERT_EQ(LgrAppendPageImage(level, view, account, &buffer, &size), 0) << round;
    ASSERT_EQ(size, buffer.size() - at) << round;
    const std::vector<std::uint8_t> built(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                                          buffer.end());
    EXPECT_EQ(built, expected) << round;
  }
  EXPECT_GT(packed_pages, 100u);
}

TEST(CodecTest, LastNumberCarriesAndStopsBeforeFE) {
  struct Case {
    std::array<std::uint8_t, 4> in;
    int result;
    std::array<std::uint8_t, 4> out;
  } cases[] = {
      {{0, 0, 0, 0xFF}, 0, {0, 0, 1, 0}},
      {{0, 0xFF, 0xFF, 0xFF}, 0, {1, 0, 0, 0}},
      {{0xFD, 0xFF, 0xFF, 0xFE}, 0, {0xFD, 0xFF, 0xFF, 0xFF}},
      {{0xFD, 0xFF, 0xFF, 0xFF}, kErrNoMoreNumbers, {0xFD, 0xFF, 0xFF, 0xFF}},
      {{0xFE, 0, 0, 0}, kErrNoMoreNumbers, {0xFE, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto n = c.in;
    EXPECT_EQ(LgrIncrementNumber(&n), c.result);
    EXPECT_EQ(n, c.out);
  }
}

TEST(CodecTest, RecordKindsKeepTheirOrderAcrossTwoTables) {
  // Listed in the order the tree must keep them.
  std::vector<LgrKey> keys;
  for (std::uint32_t t : {1u, 2u}) {
    const std::uint8_t v[] = {'x'};
    keys.push_back(LgrKeyEntryKey(t, 0, v, std::nullopt));
    keys.push_back(LgrKeyEntryKey(t, 1, v, 7u));
    keys.push_back(LgrKeyEntryKey(t, 239, v, std::nullopt));
    keys.push_back(LgrDataKey(t, 3));
    keys.push_back(LgrDataKey(t, 300));
    keys.push_back(LgrMetaKey(t, 0));
    keys.push_back(LgrMetaKey(t, kKindData));
    keys.push_back(LgrDefinitionKey(t, 0));
    keys.push_back(LgrMemoKey(t, 3, 0, 1));
    keys.push_back(LgrMemoKey(t, 3, 0, 256));  // chunk numbers sort numerically
    keys.push_back(LgrMemoKey(t, 3, 1, 0));
  }
  keys.push_back(LgrTableNameKey("A"));
  keys.push_back(LgrTableNameKey("B"));
  keys.push_back(LgrTransactionMarkKey());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    EXPECT_LT(LgrItemOrder(keys[i - 1], keys[i]), 0) << "at " << i;
  }
  EXPECT_LT(LgrItemOrder({}, keys[0]), 0);  // the sentinel sorts first
}

// The order of keys is plain unsigned byte order over the shorter, then the
// shorter first, wherever the first difference lies relative to the eight
// bytes compared at once.
TEST(CodecTest, KeyOrderIsUnsignedByteOrderAtEveryLengthAndDifference) {
  const auto reference = [](const std::vector<std::uint8_t>& a,
                            const std::vector<std::uint8_t>& b) {
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())) return -1;
    return a == b ? 0 : 1;
  };
  const auto sign = [](int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; };
  std::mt19937 random(7);
  for (std::size_t length = 0; length <= 26; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      std::vector<std::uint8_t> a(length);
      for (std::uint8_t& byte : a) byte = static_cast<std::uint8_t>(random());
      for (const std::uint8_t other :
           {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
        std::vector<std::uint8_t> b = a;
        if (at < length) b[at] = other;  // a difference at `at`, either sign
        for (const std::size_t cut : {length, at, length + 1}) {
          std::vector<std::uint8_t> c = b;
          c.resize(cut, 0x01);  // a prefix, the same, or one byte longer
          EXPECT_EQ(reference(a, c), sign(LgrItemOrder(a, c))) << length << " " << at << " " << cut;
          EXPECT_EQ(reference(c, a), sign(LgrItemOrder(c, a))) << length << " " << at << " " << cut;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lgr
