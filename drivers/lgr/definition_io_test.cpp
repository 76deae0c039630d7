/*
 * Checks the table definition stream. Each `Described` builds a table description from a
 * declaration; the "stored" one is cut into blocks and replayed through `SourceOf`, while the
 * "declared" one is compared against it. `Variant` and `Declare` make declarations that differ
 * from a baseline in one item at a time, so each case shows whether that item counts as a name, as
 * structure or as nothing. Further tests cover a dynamic index, a stream spanning several blocks
 * and written into a B-tree file, and a golden stream worked out byte by byte.
 */
#include "drivers/lgr/definition_io.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drivers/driver_interface/declaration.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/record_keys.h"

namespace lgr {
namespace {

using Bytes = std::vector<std::uint8_t>;
using di::FileDeclaration;

// One described table, freed with the fixture.
class Described {
 public:
  // Runs the caller's declaration, makes an instance and builds its table description. `result_`
  // keeps the build's return code, which tests assert before they use `table()`.
  explicit Described(const std::function<void(FileDeclaration&)>& declare, std::string prefix = "T")
      : decl_(std::move(prefix)) {
    declare(decl_);
    instance_ = decl_.NewInstance();
    result_ = LgrBuildTableDesc(instance_->block());
  }
  // Frees the description built from the instance's block. The instance itself is then destroyed
  // before `decl_`, because members are destroyed in reverse order of declaration.
  ~Described() { LgrFreeTableDesc(instance_->block()); }
  int result() const { return result_; }
  LgrTableDesc& table() { return *LgrTableDescOf(instance_->block()); }

 private:
  FileDeclaration decl_;
  std::unique_ptr<di::FileInstance> instance_;
  int result_;
};

// The lambda captures `blocks` by value, so the source stays valid after the caller's vector is
// gone. A block number past the end answers empty, which the comparer reads as 512 zeros.
LgrDefinitionBlockSource SourceOf(const std::vector<Bytes>& blocks) {
  return [blocks](std::uint16_t n) { return n < blocks.size() ? blocks[n] : Bytes{}; };
}

// The defaults give the baseline declaration; each member changes one item of it.
struct Variant {
  bool picture_changed = false;
  bool field_renamed = false;
  const char* field_name = "Name";
  const char* picture = "@s10";
  std::uint8_t places = 2;
  std::uint32_t name_size = 10;
  bool added_field = false;
  bool components_swapped = false;
  std::uint32_t key_flags = di::KeyNoCase;
  std::uint8_t memo_flags = 1;
  bool key_renamed = false;
};

// Fields come in a fixed order: string, decimal, long, the optional byte, then the key and the
// memo. Because of this, `added_field` shifts every later item, and `components_swapped` changes
// only the order of the key's components.
void Declare(FileDeclaration& d, const Variant& v) {
  d.String(v.field_renamed ? "Title" : v.field_name, v.name_size,
           di::Picture(v.picture_changed ? "@s8" : v.picture));
  d.Decimal("Amount", 5, v.places);
  d.Long("Count");
  if (v.added_field) d.Byte("Extra");
  d.Key(v.key_renamed ? "K_Other" : "K_Name",
        v.components_swapped ? std::vector<std::int32_t>{-3, 1} : std::vector<std::int32_t>{1, -3},
        v.key_flags);
  d.Memo("Notes", 100, v.memo_flags);
}

// The cases show how items are classed. Field names match regardless of capitals, while any other
// change to a name, picture, places or key name is `kNamesDiffer`. Memo flag 0x02 is ignored, and
// 0x04 is structural on either side. Key flag 0x10 only fails when it is stored but not declared.
TEST(LgrCompareDefinitionTest, WhatStillOpens) {
  struct Case {
    const char* what;
    Variant stored;
    Variant declared;
    LgrDefinitionMatch expected;
  };
  const std::vector<Case> cases = {
      {"same", {}, {}, LgrDefinitionMatch::kSame},
      {"field renamed", {}, {.field_renamed = true}, LgrDefinitionMatch::kNamesDiffer},
      {"picture changed", {}, {.picture_changed = true}, LgrDefinitionMatch::kNamesDiffer},
      {"name shortened", {}, {.field_name = "Nam"}, LgrDefinitionMatch::kNamesDiffer},
      {"name lengthened", {}, {.field_name = "Names"}, LgrDefinitionMatch::kNamesDiffer},
      {"name in other capitals", {}, {.field_name = "NAME"}, LgrDefinitionMatch::kSame},
      {"picture's last byte", {}, {.picture = "@s11"}, LgrDefinitionMatch::kNamesDiffer},
      {"decimal places", {}, {.places = 3}, LgrDefinitionMatch::kNamesDiffer},
      {"key renamed", {}, {.key_renamed = true}, LgrDefinitionMatch::kNamesDiffer},
      {"memo flag 0x02", {}, {.memo_flags = 0x03}, LgrDefinitionMatch::kSame},
      {"added field", {}, {.added_field = true}, LgrDefinitionMatch::kDifferent},
      {"field size", {}, {.name_size = 11}, LgrDefinitionMatch::kDifferent},
      {"component order", {}, {.components_swapped = true}, LgrDefinitionMatch::kDifferent},
      {"dup flag", {}, {.key_flags = di::KeyNoCase | di::KeyDup}, LgrDefinitionMatch::kDifferent},
      {"binary memo", {}, {.memo_flags = 0x05}, LgrDefinitionMatch::kDifferent},
      {"binary memo stored", {.memo_flags = 0x05}, {}, LgrDefinitionMatch::kDifferent},
      {"0x10 declared, stored without",
       {},
       {.key_flags = di::KeyNoCase | 0x10},
       LgrDefinitionMatch::kSame},
      {"0x10 declared, stored with",
       {.key_flags = di::KeyNoCase | 0x10},
       {.key_flags = di::KeyNoCase | 0x10},
       LgrDefinitionMatch::kSame},
      {"0x10 stored, declared without",
       {.key_flags = di::KeyNoCase | 0x10},
       {},
       LgrDefinitionMatch::kDifferent},
  };
  // Each case builds a fresh pair with the default prefix "T", so only the variant differs between
  // them.
  for (const Case& c : cases) {
    Described stored([&](FileDeclaration& d) { Declare(d, c.stored); });
    Described declared([&](FileDeclaration& d) { Declare(d, c.declared); });
    ASSERT_EQ(0, stored.result());
    ASSERT_EQ(0, declared.result());
    const auto blocks = LgrDefinitionBlocks(stored.table());
    EXPECT_EQ(c.expected, LgrCompareDefinition(declared.table(), SourceOf(blocks))) << c.what;
  }
}

// With no blocks every read is 512 zeros, whose counts and sizes cannot match the declaration.
TEST(LgrCompareDefinitionTest, MissingDefinitionReadsZeros) {
  Described t([](FileDeclaration& d) { Declare(d, {}); });
  EXPECT_EQ(LgrDefinitionMatch::kDifferent, LgrCompareDefinition(t.table(), SourceOf({})));
}

// The key has no components and `KeyIndex`. Setting components afterwards ("T:B,-T:A") must leave
// the stream unchanged, because the stream records the declared count of none.
TEST(LgrCompareDefinitionTest, DynamicIndexKeepsItsDeclaredCount) {
  Described t([](FileDeclaration& d) {
    d.String("A", 4);
    d.String("B", 4);
    d.Key("Dyn", {}, di::KeyIndex);
  });
  const auto before = LgrDefinitionBlocks(t.table());
  LgrKeyDesc& dyn = *t.table().keys[0];
  ASSERT_EQ(0, LgrSetIndexComponents(t.table(), dyn, "T:B,-T:A"));
  // A definition rewritten after the build (EMPTY) still matches the
  // declaration that a later OPEN brings.
  EXPECT_EQ(before, LgrDefinitionBlocks(t.table()));
  EXPECT_EQ(LgrDefinitionMatch::kSame, LgrCompareDefinition(t.table(), SourceOf(before)));
}

TEST(LgrDefinitionBlocksTest, LongDefinitionSpansBlocksAndRoundTripsThroughTheTree) {
  // Sixty fields with names of about 27 characters make the stream longer than two 512-byte
  // blocks.
  Described t([](FileDeclaration& d) {
    for (int i = 0; i < 60; ++i) d.String("A_RATHER_LONG_FIELD_NAME_" + std::to_string(i), 3);
  });
  ASSERT_EQ(0, t.result());
  const Bytes stream = LgrDefinitionStream(t.table());
  const auto blocks = LgrDefinitionBlocks(t.table());
  ASSERT_GT(blocks.size(), 2u);
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) EXPECT_EQ(512u, blocks[i].size());
  EXPECT_LT(blocks.back().size(), 512u);
  // The blocks together hold exactly the stream: full blocks plus the short last one.
  EXPECT_EQ(stream.size(), 512 * (blocks.size() - 1) + blocks.back().size());

  LgrBTreeFile tree;
  // Each block becomes a record keyed by the table number (7) and the block number. The loop below
  // finds every one of them with `LgrFindExact`.
  ASSERT_EQ(0, LgrWriteDefinition(tree, 0x00000007, t.table()));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    LgrItem* found = nullptr;
    ASSERT_EQ(0, LgrFindExact(tree, LgrDefinitionKey(7, static_cast<std::uint16_t>(i)), &found));
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(blocks[i], Bytes(found->data().begin(), found->data().end()));
  }
  LgrDefinitionMatch match = LgrDefinitionMatch::kDifferent;
  ASSERT_EQ(0, LgrReadAndCompareDefinition(tree, 7, t.table(), &match));
  EXPECT_EQ(LgrDefinitionMatch::kSame, match);
  // Table 8 has no definition, so the read still returns 0 but the comparison sees zeros and gives
  // `kDifferent`.
  ASSERT_EQ(0, LgrReadAndCompareDefinition(tree, 8, t.table(), &match));
  EXPECT_EQ(LgrDefinitionMatch::kDifferent, match);
  // One name with another last byte, wherever it lies (some straddle two
  // blocks), is told.
  for (int other = 0; other < 60; ++other) {
    // Changing the last byte of one name, e.g. "..._12" to "..._1X", keeps every length the same.
    // This checks that a name change straddling a block boundary is still only a name difference.
    Described u([&](FileDeclaration& d) {
      for (int i = 0; i < 60; ++i) {
        std::string name = "A_RATHER_LONG_FIELD_NAME_" + std::to_string(i);
        if (i == other) name.back() = 'X';
        d.String(name, 3);
      }
    });
    EXPECT_EQ(LgrDefinitionMatch::kNamesDiffer, LgrCompareDefinition(u.table(), SourceOf(blocks)))
        << other;
  }
}

// Bytes from parts: hex text, or a quoted text between single quotes.
Bytes Stream(std::initializer_list<std::string_view> parts) {
  // A part starting with a quote copies the bytes between its first and last characters. Any other
  // part is read as hex: only 0-9 and upper-case A-F count, spaces are skipped, and each pair of
  // nibbles gives one byte, e.g. "8D 01" gives 0x8D, 0x01. A lone trailing nibble is dropped.
  Bytes out;
  for (std::string_view p : parts) {
    if (!p.empty() && p.front() == '\'') {
      out.insert(out.end(), p.begin() + 1, p.end() - 1);
      continue;
    }
    int nibble = -1;
    for (char ch : p) {
      int v;
      if (ch >= '0' && ch <= '9')
        v = ch - '0';
      else if (ch >= 'A' && ch <= 'F')
        v = ch - 'A' + 10;
      else
        continue;
      if (nibble < 0) {
        nibble = v;
      } else {
        out.push_back(static_cast<std::uint8_t>(nibble * 16 + v));
        nibble = -1;
      }
    }
  }
  return out;
}

// The location file of the bookmark database, worked out by hand.
TEST(LgrDefinitionStreamTest, LocationFileGolden) {
  // The prefix "URL" is stored with each name in capitals, as in "URL:LOCATION". The record length
  // 397 is 255+100+30+2+10, with the DECIMAL(2,0) taking 2 bytes. Field offsets follow from the
  // sizes: 0, 255 (FF 00), 355 (63 01), 385 (81 01), 387 (83 01). The memo size 1000 is E8 03.
  Described t(
      [](FileDeclaration& d) {
        const int location = d.String("Location", 255);
        const int description = d.String("Description", 100);
        const int category = d.String("Category", 30);
        const int rating = d.Decimal("Rating", 2, 0);
        const int keyword = d.String("Keyword", 10);
        d.Key("K_Location", {location}, di::KeyOpt | di::KeyNoCase);
        d.Key("K_Description", {description}, di::KeyDup | di::KeyOpt | di::KeyNoCase);
        d.Key("K_Category", {category, description}, di::KeyDup | di::KeyNoCase);
        d.Key("K_CategoryLocation", {category, location}, di::KeyDup | di::KeyOpt | di::KeyNoCase);
        d.Key("K_Rating", {-rating, description, location}, di::KeyDup | di::KeyNoCase);
        d.Key("K_Keyword", {keyword, description, location}, di::KeyDup | di::KeyNoCase);
        d.Memo("SiteInfo", 1000, 1);
      },
      "URL");
  const Bytes expected = Stream({
      "01 00  8D 01  05 00  01 00  06 00",  // version, 397 bytes, 5 fields, 1 memo, 6 keys
      "12  00 00",
      "'URL:LOCATION'",
      "00",
      "01 00  FF 00  00 00  00 00  FF 00  00 00",
      "12  FF 00",
      "'URL:DESCRIPTION'",
      "00",
      "01 00  64 00  00 00  01 00  64 00  00 00",
      "12  63 01",
      "'URL:CATEGORY'",
      "00",
      "01 00  1E 00  00 00  02 00  1E 00  00 00",
      "0A  81 01",
      "'URL:RATING'",
      "00",
      "01 00  02 00  00 00  03 00  00 02",
      "12  83 01",
      "'URL:KEYWORD'",
      "00",
      "01 00  0A 00  00 00  04 00  0A 00  00 00",
      "00 01",
      "'URL:SITEINFO'",
      "00",
      "E8 03  01 00",
      "00 01",
      "'URL:K_LOCATION'",
      "00",
      "06  01 00  00 00 00 00",
      "00 01",
      "'URL:K_DESCRIPTION'",
      "00",
      "07  01 00  01 00 00 00",
      "00 01",
      "'URL:K_CATEGORY'",
      "00",
      "05  02 00  02 00 00 00  01 00 00 00",
      "00 01",
      "'URL:K_CATEGORYLOCATION'",
      "00",
      "07  02 00  02 00 00 00  00 00 00 00",
      "00 01",
      "'URL:K_RATING'",
      "00",
      "05  03 00  03 00 01 00  01 00 00 00  00 00 00 00",
      "00 01",
      "'URL:K_KEYWORD'",
      "00",
      "05  03 00  04 00 00 00  01 00 00 00  00 00 00 00",
  });
  ASSERT_EQ(0, t.result());
  EXPECT_EQ(expected, LgrDefinitionStream(t.table()));
  const auto blocks = LgrDefinitionBlocks(t.table());
  // The whole stream is shorter than 512 bytes, so there is a single block and it equals the
  // stream.
  ASSERT_EQ(1u, blocks.size());
  EXPECT_EQ(expected, blocks[0]);
}

}  // namespace
}  // namespace lgr
