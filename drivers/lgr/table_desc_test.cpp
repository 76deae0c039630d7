/*
 * Tests the building of table descriptions from declarations made with FileDeclaration. For each
 * declaration it checks the code the build returns, then frees the description. It also checks
 * that the descriptors mirror the declaration: field labels, DECIMAL sizes, key flags and memo
 * buffers. Further tests cover the overlay flags computed from a layout, the parsing of dynamic
 * index texts and the 1-based number of the sequence key.
 */
#include "drivers/lgr/table_desc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/type_codes.h"

namespace lgr {
namespace {

using di::FileDeclaration;

// One declaration with the code LgrBuildTableDesc must return for it; `what` labels a failing
// case.
struct BuildCase {
  const char* what;
  std::function<void(FileDeclaration&)> declare;
  int expected;
};

TEST(LgrBuildTableDescTest, DeclarationsAndTheirCodes) {
  // The pairs sit on the limits of the header: 15067 bytes is kMaxTableRecordSize, 240 is
  // kMaxTableKeys and 64000 is kMaxMemoSize, so each case one past its limit gives 47.
  const std::vector<BuildCase> cases = {
      {"record of 15067 bytes", [](FileDeclaration& d) { d.String("S", 15067); }, 0},
      {"record of 15068 bytes", [](FileDeclaration& d) { d.String("S", 15068); }, 47},
      {"240 keys",
       [](FileDeclaration& d) {
         d.String("S", 4);
         // Component 1 names the first declared field, S. Every key is a duplicate key over it, so
         // only the count of keys matters.
         for (int i = 0; i < 240; ++i) d.Key("K" + std::to_string(i), {1}, di::KeyDup);
       },
       0},
      {"241 keys",
       [](FileDeclaration& d) {
         d.String("S", 4);
         // The 241st key passes kMaxTableKeys.
         for (int i = 0; i < 241; ++i) d.Key("K" + std::to_string(i), {1}, di::KeyDup);
       },
       47},
      {"memo of 64000", [](FileDeclaration& d) { d.String("S", 4), d.Memo("M", 64000); }, 0},
      {"memo of 64001", [](FileDeclaration& d) { d.String("S", 4), d.Memo("M", 64001); }, 47},
      {"array component", [](FileDeclaration& d) { d.Key("K", {d.Long("A", di::Dim({2}))}); }, 75},
      {"type 4 plain", [](FileDeclaration& d) { d.Field(4, "X", 4); }, 79},
      {"type 21 plain", [](FileDeclaration& d) { d.Field(21, "X", 4); }, 79},
      {"type 24 plain", [](FileDeclaration& d) { d.Field(24, "X", 4); }, 79},
      {"type 27 plain", [](FileDeclaration& d) { d.Field(27, "X", 4); }, 79},
      {"type 4 over a string",
       [](FileDeclaration& d) {
         d.String("S", 8);
         // The type that gives 79 on its own is accepted here because it overlays S; the 79 rule
         // applies only to fields that are no overlay.
         d.Field(4, "X", 4, di::Over("S"));
       },
       0},
      {"component 0",
       [](FileDeclaration& d) {
         d.String("S", 4);
         // Component numbers are 1-based, so 0 names no field.
         d.Key("K", {0});
       },
       47},
      {"component beyond the fields",
       [](FileDeclaration& d) {
         d.String("S", 4);
         // A negative component is a descending one, so -2 would be field 2. Only one field
         // exists, hence 47.
         d.Key("K", {-2});
       },
       47},
      {"key entry too long", [](FileDeclaration& d) { d.Key("K", {d.String("S", kMaxKeyLength)}); },
       47},
      {"no keys, no memos", [](FileDeclaration& d) { d.Long("A"); }, 0},
  };
  // Each case starts from a fresh declaration and instance, so no state passes from one case to
  // the next.
  for (const BuildCase& c : cases) {
    FileDeclaration decl("T");
    decl.Name("t");
    c.declare(decl);
    auto instance = decl.NewInstance();
    di::FileBlock& block = instance->block();
    EXPECT_EQ(c.expected, LgrBuildTableDesc(block)) << c.what;
    // A failed build must leave nothing behind: State stays null and no KeyBlock Handle points at
    // a descriptor that has been freed.
    if (c.expected != 0) {
      EXPECT_EQ(nullptr, block.State) << c.what;
      for (std::size_t k = 0; k < block.KeyCount; ++k) {
        EXPECT_EQ(nullptr, block.Keys[k]->Handle) << c.what;
      }
    }
    // The free runs after failures too, when State is already null, so it has to accept a block
    // with no description.
    LgrFreeTableDesc(block);
    EXPECT_EQ(nullptr, block.State);
  }
}

TEST(LgrBuildTableDescTest, LayoutNotHeadedByAGroupGives75) {
  // The layout is built by hand so that its first entry is a STRING at level 1 rather than a
  // GROUP; this is the case that gives 75.
  di::RecordLayout layout;
  di::LayoutEntry entry;
  entry.type = di::TypeString;
  entry.label = "T:S";
  entry.element_size = 4;
  entry.level = 1;
  layout.entries.push_back(entry);
  di::FileBlock block;
  block.RecordSize = 4;
  block.Layout = &layout;
  EXPECT_EQ(di::ErrInvalidFieldTypeDescriptor, LgrBuildTableDesc(block));
  EXPECT_EQ(nullptr, block.State);
}

TEST(LgrBuildTableDescTest, DescriptorsFollowTheDeclaration) {
  FileDeclaration decl("URL");
  decl.Name("URL_L").Attributes(di::AttrCreate | di::AttrOem);
  const int loc = decl.String("Location", 20, di::Picture("@s20"));
  const int rating = decl.Decimal("Rating", 5, 2, di::Dim({2}));
  // The 0x10 bit has no named key attribute, yet it comes through unchanged as kKeyDescBit4 in the
  // descriptor's flags.
  decl.Key("K_Location", {loc}, di::KeyOpt | di::KeyNoCase | 0x10);
  decl.Key("Dyn", {}, di::KeyIndex);
  // The component -loc is Location in descending order.
  decl.Key("Idx", {-loc}, di::KeyIndex | di::KeyDup);
  decl.Memo("SiteInfo", 10, 0x02);
  decl.Memo("Empty", 0);
  auto instance = decl.NewInstance();
  di::FileBlock& block = instance->block();
  ASSERT_EQ(0, LgrBuildTableDesc(block));
  LgrTableDesc* t = LgrTableDescOf(block);
  ASSERT_NE(nullptr, t);
  // The declaration's attributes come back as the matching StateAttr bits.
  EXPECT_EQ(di::StateAttrCreate | di::StateAttrOem, t->attribute_bits);
  ASSERT_EQ(2u, t->fields.size());
  EXPECT_EQ("URL:LOCATION", t->fields[0]->name);
  EXPECT_EQ("@s20", t->fields[0]->picture);
  const LgrFieldDesc& r = *t->fields[rating - 1];
  EXPECT_EQ(2u, r.element_count);
  // DECIMAL(5,2) takes 5 / 2 + 1 = 3 bytes per element, and 2 elements make 6 bytes; the 5 digits
  // are kept apart in `digits`.
  EXPECT_EQ(6u, r.size);  // bytes, not digits
  EXPECT_EQ(5, r.digits);
  EXPECT_EQ(2, r.places);
  ASSERT_EQ(3u, t->keys.size());
  EXPECT_EQ(kKeyDescOpt | kKeyDescNoCase | kKeyDescBit4, t->keys[0]->flags);
  EXPECT_EQ(kKeyDescIndex | kKeyDescDynamic, t->keys[1]->flags);
  EXPECT_EQ(kKeyDescIndex | kKeyDescDup, t->keys[2]->flags);
  EXPECT_TRUE(t->keys[2]->components[0].descending);
  // Each KeyBlock's Handle points at its own descriptor, so the driver can get back to the
  // description from the block.
  EXPECT_EQ(instance->key(0).Handle, t->keys[0].get());
  EXPECT_EQ(1, t->keys[1]->key_index);
  ASSERT_EQ(2u, t->memos.size());
  // The memo's buffer starts filled with blanks, all 10 bytes of it.
  EXPECT_EQ(std::string(10, ' '), std::string(instance->memo(0).Buffer, 10));
  EXPECT_EQ(0x02u, t->memos[0]->flags);
  // A memo of size 0 gets no buffer at all.
  EXPECT_EQ(nullptr, t->memos[1]->buffer);
  LgrFreeTableDesc(block);
  // Freeing the description also clears the Handles it had set.
  EXPECT_EQ(nullptr, instance->key(0).Handle);
}

// A layout and the overlay flag expected for each of its entries, from entry 1 to entry n.
struct OverlayCase {
  const char* what;
  std::function<void(FileDeclaration&)> declare;
  std::vector<bool> expected;  // entries 1..n
};

TEST(LgrOverlayFlagsTest, Layouts) {
  const std::vector<OverlayCase> cases = {
      {"field over an earlier one",
       [](FileDeclaration& d) {
         d.String("A", 4);
         // B starts at A's offset, so only B is flagged.
         d.Long("B", di::Over("A"));
         d.String("C", 2);
       },
       {false, true, false}},
      {"group over an earlier one",
       [](FileDeclaration& d) {
         d.String("A", 8);
         // The group placed over A is flagged, and so are both of its members. C comes after them
         // and advances past A, so it is not.
         d.Group("G", di::Over("A"));
         d.Long("X");
         d.Long("Y");
         d.End();
         d.String("C", 2);
       },
       {false, true, true, true, false}},
      {"arrays",
       [](FileDeclaration& d) {
         // An array advances the offset by its whole size, so the field after it is no overlay.
         d.Long("A", di::Dim({3}));
         d.String("B", 2, di::Dim({2, 2}));
       },
       {false, false}},
      {"nested groups",
       [](FileDeclaration& d) {
         // The group headers G and H each share an offset with their first member, yet none of the
         // six entries is flagged.
         d.Group("G");
         d.Long("X");
         d.Group("H");
         d.Short("Y");
         d.Short("Z");
         d.End();
         d.End();
         d.Byte("B");
       },
       {false, false, false, false, false, false}},
  };
  for (const OverlayCase& c : cases) {
    FileDeclaration decl("T");
    c.declare(decl);
    EXPECT_EQ(c.expected, LgrOverlayFlags(decl.layout())) << c.what;
  }
}

// An index text, the code expected for it and, on success, the resulting components as pairs of a
// 0-based field index and a descending flag.
struct ComponentCase {
  const char* text;
  int expected;
  std::vector<std::pair<int, bool>> components;  // field index, descending
};

TEST(LgrSetIndexComponentsTest, ComponentTexts) {
  FileDeclaration decl("URL");
  decl.String("Location", 10);
  decl.String("Category", 10);
  decl.Key("Dyn", {}, di::KeyIndex);
  // Labels match without regard to case and leading blanks are accepted. A blank before a comma or
  // after a sign, text made only of blanks, or an empty component gives 76. The empty text
  // succeeds with no components.
  const std::vector<ComponentCase> cases = {
      {"-url:location, +URL:CATEGORY", 0, {{0, true}, {1, false}}},
      {"-url:location , +URL:CATEGORY", 76, {}},
      {"- URL:LOCATION", 76, {}},
      {"   ", 76, {}},
      {"URL:LOCATION,,URL:CATEGORY", 76, {}},
      {"URL:NOWHERE", 76, {}},
      {"  URL:Category", 0, {{1, false}}},
      {"", 0, {}},
  };
  for (const ComponentCase& c : cases) {
    // Each case rebuilds the description and first sets CATEGORY,LOCATION as the components, so a
    // failed call can be seen to keep them.
    auto instance = decl.NewInstance();
    ASSERT_EQ(0, LgrBuildTableDesc(instance->block()));
    LgrTableDesc& t = *LgrTableDescOf(instance->block());
    LgrKeyDesc& key = *t.keys[0];
    // Start from known components so that a failure shows they stay.
    ASSERT_EQ(0, LgrSetIndexComponents(t, key, "URL:CATEGORY,URL:LOCATION"));
    EXPECT_EQ(c.expected, LgrSetIndexComponents(t, key, c.text)) << c.text;
    std::vector<std::pair<int, bool>> got;
    for (const LgrKeyComponent& k : key.components) {
      got.emplace_back(static_cast<int>(k.field->index), k.descending);
    }
    const std::vector<std::pair<int, bool>> old = {{1, false}, {0, false}};
    // A failure must leave the components set before the call, which are {1,false},{0,false}.
    EXPECT_EQ(c.expected == 0 ? c.components : old, got) << c.text;
    // Setting the components never changes the declared count, which stays 0 for a dynamic index.
    EXPECT_EQ(0u, key.declared_component_count);
  }
  auto instance = decl.NewInstance();
  ASSERT_EQ(0, LgrBuildTableDesc(instance->block()));
  LgrTableDesc& t = *LgrTableDescOf(instance->block());
  // A null text gives ErrInsufficientMemory (8) rather than 76.
  EXPECT_EQ(di::ErrInsufficientMemory, LgrSetIndexComponents(t, *t.keys[0], nullptr));
}

TEST(LgrSequenceKeyTest, NumberFollowsTheKeyTable) {
  FileDeclaration decl("T");
  // Key A's only component is the field X; key B's component 1 also names X.
  decl.Key("A", {decl.Long("X")});
  decl.Key("B", {1});
  auto instance = decl.NewInstance();
  ASSERT_EQ(0, LgrBuildTableDesc(instance->block()));
  LgrTableDesc& t = *LgrTableDescOf(instance->block());
  EXPECT_EQ(nullptr, LgrSequenceKey(t));
  EXPECT_EQ(0, LgrSequenceKeyNumber(t));
  // sequence_key is set directly; the number is its 1-based position in the key table, so keys[1]
  // gives 2.
  t.sequence_key = t.keys[1].get();
  EXPECT_EQ(t.keys[1].get(), LgrSequenceKey(t));
  EXPECT_EQ(2, LgrSequenceKeyNumber(t));
}

}  // namespace
}  // namespace lgr
