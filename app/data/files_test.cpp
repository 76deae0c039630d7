// The data dictionary as declared: record layouts and sizes (stored files
// rely on them), field labels, keys, memos, name sources, and the record
// structs lying over the buffers the driver reads.

#include "app/data/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/data/views.h"
#include "drivers/driver_interface/text_ref.h"
#include "drivers/driver_interface/type_codes.h"
#include "drivers/lgr/lgr_dispatch.h"
#include "drivers/text/text_driver.h"
#include "platform/records/bound_value.h"
#include "platform/records/statements.h"

namespace sitlog {
namespace {

// One expected field: the label the layout reports, the type code, the byte offset within the
// record and the size.
struct FieldRow {
  std::string label;
  std::uint8_t type;
  std::uint32_t offset;
  std::uint32_t size;
};

// One expected key. Components are field numbers starting at 1, negative for a field sorted
// descending.
struct KeyRow {
  std::string label;
  std::vector<std::int32_t> components;
  std::uint32_t flags;
};

// The expected declaration of one file. An empty fixed_name, an empty memo_label or a false lgr
// selects which checks apply.
struct FileRow {
  const records::FileDecl* decl;
  std::string label;
  std::string fixed_name;  // "" when the name comes from a global
  bool lgr;
  std::uint32_t record_size;
  std::vector<FieldRow> fields;
  std::vector<KeyRow> keys;
  std::string memo_label;  // "" none
  std::uint32_t memo_size;
  // Unlike memo_label, the bind name keeps its mixed case and is compared exactly.
  std::string memo_bind_name;
};

constexpr std::uint8_t S = di::TypeString;
constexpr std::uint32_t Dup = di::KeyDup;
constexpr std::uint32_t Opt = di::KeyOpt;
constexpr std::uint32_t NoCase = di::KeyNoCase;

// Offsets chain by size: 0+255=255, 255+100=355, 355+30=385, 385+2=387 and 387+10=397, which is
// the record size of both locations files.
std::vector<FieldRow> LocationFields(const std::string& p) {
  return {{p + ":LOCATION", S, 0, 255},
          {p + ":DESCRIPTION", S, 255, 100},
          {p + ":CATEGORY", S, 355, 30},
          {p + ":RATING", di::TypeDecimal, 385, 2},
          {p + ":KEYWORD", S, 387, 10}};
}

// Component numbers follow LocationFields' order: 1 Location, 2 Description, 3 Category, 4 Rating,
// 5 Keyword.
std::vector<KeyRow> LocationKeys(const std::string& p) {
  return {{p + ":K_LOCATION", {1}, Opt | NoCase},
          {p + ":K_DESCRIPTION", {2}, Dup | Opt | NoCase},
          {p + ":K_CATEGORY", {3, 2}, Dup | NoCase},
          {p + ":K_CATEGORYLOCATION", {3, 1}, Dup | Opt | NoCase},
          {p + ":K_RATING", {-4, 2, 1}, Dup | NoCase},
          {p + ":K_KEYWORD", {5, 2, 1}, Dup | NoCase}};
}

std::vector<FileRow> Dictionary() {
  // Every record size is the sum of its field sizes. For example, History has a 10-byte Type and a
  // 255-byte FieldContents, then 4-byte Longs at 265 and 269, ending at 273. OldSITLOG's fields
  // end at 215.
  return {
      {&SITLOG(), "SITLOG", "URL_L", true, 397, LocationFields("URL"), LocationKeys("URL"),
       "URL:SITEINFO", 1000, "URL:SiteInfo"},
      {&Categories(),
       "Categories",
       "URL_C",
       true,
       31,
       {{"CAT:CATEGORY", S, 0, 30}, {"CAT:FLAG", di::TypeByte, 30, 1}},
       {{"CAT:K_CATEGORY", {1}, Opt | NoCase}},
       "CAT:DESCRIPTION",
       1000,
       "CAT:Description"},
      {&CatHTML(),
       "CatHTML",
       "URL_H",
       true,
       60,
       {{"HTM:CATEGORY", S, 0, 30}, {"HTM:TYPEOFHTML", S, 30, 30}},
       {{"HTM:KEYCATEGORYHTML", {1, 2}, Opt | NoCase | 0x10}},
       "HTM:HTMLTOADD",
       1000,
       "HTM:HTMLtoAdd"},
      {&HistoryFile(),
       "History",
       "URL_Y",
       true,
       273,
       {{"HIS:TYPE", S, 0, 10},
        {"HIS:FIELDCONTENTS", S, 10, 255},
        {"HIS:DATE", di::TypeLong, 265, 4},
        {"HIS:TIME", di::TypeLong, 269, 4}},
       {{"HIS:KEYTYPE", {1, -3, -4, 2}, Opt | NoCase}},
       "",
       0,
       ""},
      {&ImportLocations(), "ImportLocations", "", true, 397, LocationFields("ILOC"),
       LocationKeys("ILOC"), "ILOC:SITEINFO", 1000, "ILoc:SiteInfo"},
      {&OldSITLOG(),
       "OldSITLOG",
       "SITLOG",
       true,
       215,
       {{"OL:LOCATION", S, 0, 128},
        {"OL:DESCRIPTION", S, 128, 60},
        {"OL:CATEGORY", S, 188, 15},
        {"OL:RATING", di::TypeDecimal, 203, 2},
        {"OL:KEYWORD", S, 205, 10}},
       {{"OL:K_LOCATION", {1}, Opt | NoCase},
        {"OL:K_DESCRIPTION", {2}, Dup | Opt | NoCase},
        {"OL:K_CATEGORY", {3, 1}, Dup | NoCase},
        {"OL:K_RATING", {4, 1}, Dup | NoCase},
        {"OL:K_KEYWORD", {5, 1}, Dup | NoCase}},
       "OL:SITEINFO",
       500,
       "oL:SiteInfo"},
      {&OldCategories(),
       "OldCategories",
       "CATEGORI",
       true,
       15,
       {{"OC:CATEGORY", S, 0, 15}},
       {{"OC:K_CATEGORY", {1}, Opt | NoCase}},
       "",
       0,
       ""},
      {&OldCatHTML(),
       "OldCatHTML",
       "CATHTML",
       true,
       45,
       {{"OH:CATEGORY", S, 0, 15}, {"OH:TYPEOFHTML", S, 15, 30}},
       {{"OH:KEYCATEGORYHTML", {1, 2}, Opt | NoCase | 0x10}},
       "OH:HTMLTOADD",
       1000,
       "oH:HTMLtoAdd"},
      {&ExportOutput(), "ExportOutput", "", false, 512, {{"OUT:LINE", S, 0, 512}}, {}, "", 0, ""},
      {&AsciiFile(), "AsciiFile", "", false, 512, {{"ASC:LINE", S, 0, 512}}, {}, "", 0, ""},
  };
}

TEST(DataDictionaryTest, EveryFileIsDeclaredAsTheStoredFilesExpect) {
  for (const FileRow& row : Dictionary()) {
    SCOPED_TRACE(row.label);
    const records::FileDecl& decl = *row.decl;
    EXPECT_EQ(decl.label(), row.label);
    // The attributes are compared as a raw value, and every global file must carry the same value.
    EXPECT_EQ(decl.attributes(), 0x14);
    EXPECT_EQ(decl.declaration().record_size(), row.record_size);
    EXPECT_EQ(decl.name().shared(), row.fixed_name.empty());
    if (!row.fixed_name.empty()) {
      EXPECT_EQ(decl.name().fixed(), row.fixed_name);
    }

    const std::vector<di::LayoutEntry>& entries = decl.declaration().layout().entries;
    // Layout entry 0 is not a field, so field i is entries[i + 1] and there is one more entry than
    // there are fields.
    ASSERT_EQ(entries.size(), row.fields.size() + 1);
    for (std::size_t i = 0; i < row.fields.size(); ++i) {
      const di::LayoutEntry& e = entries[i + 1];
      EXPECT_EQ(e.label, row.fields[i].label);
      EXPECT_EQ(e.type, row.fields[i].type) << e.label;
      EXPECT_EQ(e.offset, row.fields[i].offset) << e.label;
      EXPECT_EQ(e.element_size, row.fields[i].size) << e.label;
      if (e.type == di::TypeDecimal) {
        // Ratings are two-digit decimals with no decimal places, matching their 2-byte storage.
        EXPECT_EQ(e.digits, 2) << e.label;
        EXPECT_EQ(e.places, 0) << e.label;
      }
    }

    // A fresh instance exposes the driver block as the driver will see it, without opening any
    // file.
    std::unique_ptr<records::FileInstance> instance = decl.NewInstance();
    di::FileBlock& block = instance->block();
    EXPECT_EQ(block.Dispatch, row.lgr ? &lgr::LgrDispatch : &text::TextDispatch);
    EXPECT_TRUE(block.DriverOptions.ptr == nullptr || block.DriverOptions.length == 0);
    EXPECT_TRUE(block.Owner.ptr == nullptr || block.Owner.length == 0);
    ASSERT_EQ(block.KeyCount, row.keys.size());
    for (std::size_t k = 0; k < row.keys.size(); ++k) {
      const di::KeyBlock& key = instance->key(k);
      // Key labels are upper-cased and carry the prefix, for example URL:K_RATING.
      EXPECT_EQ(di::TextOf(key.Label), row.keys[k].label);
      EXPECT_EQ(key.Flags, row.keys[k].flags) << row.keys[k].label;
      EXPECT_EQ(std::vector<std::int32_t>(key.Components, key.Components + key.ComponentCount),
                row.keys[k].components)
          << row.keys[k].label;
    }
    // The cast holds because every row's decl comes from a GlobalFile accessor.
    const GlobalFile& global = static_cast<const GlobalFile&>(decl);
    EXPECT_EQ(global.memo_name(), row.memo_bind_name);
    if (row.memo_label.empty()) {
      EXPECT_EQ(block.MemoCount, 0);
    } else {
      ASSERT_EQ(block.MemoCount, 1);
      EXPECT_EQ(di::TextOf(instance->memo(0).Label), row.memo_label);
      EXPECT_EQ(instance->memo(0).MaxSize, row.memo_size);
    }
  }
}

TEST(DataDictionaryTest, TheViewerFileHasOneUnnamedLineAndNoAttributes) {
  const records::FileDecl& viewer = ViewerFile();
  EXPECT_EQ(viewer.attributes(), 0);
  EXPECT_FALSE(viewer.threaded());
  EXPECT_TRUE(viewer.name().shared());
  // One 255-byte string line; entries has two members because entry 0 is not a field.
  EXPECT_EQ(viewer.declaration().record_size(), 255u);
  ASSERT_EQ(viewer.declaration().layout().entries.size(), 2u);
  EXPECT_EQ(viewer.declaration().layout().entries[1].type, di::TypeString);
  std::unique_ptr<records::FileInstance> instance = viewer.NewInstance();
  EXPECT_EQ(instance->block().Dispatch, &text::TextDispatch);
}

TEST(DataDictionaryTest, NamesFromGlobalsAreReadWholeAtEachOpen) {
  Globals().WorkFileName = "imports/other.lgr";
  Globals().ExportName = "SITLEXP.HTM";
  Globals().ViewerFileName = "readme.txt";
  EXPECT_EQ(ImportLocations().name().Read(), "imports/other.lgr");
  EXPECT_EQ(AsciiFile().name().Read(), "imports/other.lgr");
  EXPECT_EQ(ExportOutput().name().Read(), "SITLEXP.HTM");
  EXPECT_EQ(ViewerFile().name().Read(), "readme.txt");
  // A path of more than 300 characters still comes back whole from Read.
  const std::string long_path = "/data/" + std::string(300, 'x') + "/URL_L.LGR";
  Globals().WorkFileName = long_path;
  EXPECT_EQ(ImportLocations().name().Read(), long_path);
  // Resetting keeps these names from leaking into later tests that rely on the defaults.
  ResetGlobals();
}

TEST(DataDictionaryTest, RecordStructsLieOverTheLayoutTheDriverReads) {
  LocationRecord& url = URL();
  records::ClearRecord(SITLOG());
  url.Location = "http://example.org/";
  url.Description = "Example";
  url.Rating.set(7);
  url.Keyword = "http:";
  // The raw bytes are checked at LocationFields' offsets: Location at 0, Description at 255,
  // Rating at 385 and Keyword at 387.
  const char* record = records::ThisThreadFiles().For(SITLOG()).record();
  EXPECT_EQ(std::string(record, 19), "http://example.org/");
  EXPECT_EQ(std::string(record + 255, 7), "Example");
  // A rating of 7 is stored as the bytes 0x00 0x07.
  EXPECT_EQ(static_cast<unsigned char>(record[385]), 0x00);
  EXPECT_EQ(static_cast<unsigned char>(record[386]), 0x07);
  EXPECT_EQ(records::DecodeDecimal(record + 385, 2, 0), 7.0);
  EXPECT_EQ(std::string(record + 387, 5), "http:");

  HistoryRecord& his = HIS();
  his.Date = 72687;
  his.Time = -1;
  const char* h = records::ThisThreadFiles().For(HistoryFile()).record();
  // Longs are stored least significant byte first; the third byte holds the value shifted right by
  // 16.
  EXPECT_EQ(static_cast<unsigned char>(h[265]), 72687 & 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(h[266]), (72687 >> 8) & 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(h[267]), 72687 >> 16);
  EXPECT_EQ(his.Date.get(), 72687);
  EXPECT_EQ(his.Time.get(), -1);

  // Flag is the one-byte field at offset 30, right after the 30-byte Category.
  CAT().Flag = 1;
  EXPECT_EQ(records::ThisThreadFiles().For(Categories()).record()[30], 1);

  SetMemoText(SITLOG(), "notes");
  EXPECT_EQ(MemoText(SITLOG()), "notes");
  EXPECT_EQ(MemoOf(SITLOG()).size(), 1000u);
  // The memo is padded with blanks to its full 1000 bytes, so after "notes" its last byte is a
  // blank.
  EXPECT_EQ(MemoOf(SITLOG())[999], ' ');
}

TEST(DataDictionaryTest, DecimalFieldsStorePackedDigits) {
  struct Case {
    std::int64_t set;
    std::int64_t get;
    unsigned char b0, b1;
  };
  // Each decimal digit takes a nibble, so 42 becomes 0x00 0x42. 123 keeps only its last two digits
  // (0x23, read back as 23), and -5 sets the first byte to 0xF0 with 0x05 in the second.
  for (const Case& c :
       {Case{0, 0, 0x00, 0x00}, Case{7, 7, 0x00, 0x07}, Case{42, 42, 0x00, 0x42},
        Case{99, 99, 0x00, 0x99}, Case{123, 23, 0x00, 0x23}, Case{-5, -5, 0xF0, 0x05}}) {
    RatingField r;
    r.set(c.set);
    unsigned char bytes[2];
    std::memcpy(bytes, &r, 2);
    EXPECT_EQ(r.get(), c.get) << c.set;
    EXPECT_EQ(bytes[0], c.b0) << c.set;
    EXPECT_EQ(bytes[1], c.b1) << c.set;
    EXPECT_EQ(records::DecodeDecimal(reinterpret_cast<const char*>(bytes), 2, 0),
              static_cast<double>(c.get));
  }
}

TEST(DataDictionaryTest, ViewsProjectFieldsOfTheirPrimaryFile) {
  // Every view must name a primary file and project only field numbers from 1 up to that file's
  // field count.
  ASSERT_EQ(AllViews().size(), 24u);
  for (const NamedView& v : AllViews()) {
    const records::ViewDecl& decl = v.decl();
    ASSERT_NE(decl.primary, nullptr) << v.name;
    const std::size_t fields = decl.primary->declaration().layout().entries.size() - 1;
    EXPECT_FALSE(decl.fields.empty()) << v.name;
    for (int f : decl.fields) {
      EXPECT_GE(f, 1) << v.name;
      EXPECT_LE(static_cast<std::size_t>(f), fields) << v.name;
    }
  }
  EXPECT_EQ(BrowseSITLOGView().primary, &SITLOG());
  // BrowseSITLOG lists Description before Location, followed by Category, Rating and Keyword.
  EXPECT_EQ(BrowseSITLOGView().fields, (std::vector<int>{2, 1, 3, 4, 5}));
  EXPECT_FALSE(BrowseSITLOGView().memo);
  EXPECT_EQ(SelectCategoriesView().fields, (std::vector<int>{1}));
  EXPECT_TRUE(SelectCategoriesView().memo);
  EXPECT_EQ(UpdateCategoriesHTMLView().fields, (std::vector<int>{2, 1}));
  EXPECT_EQ(ExportHistoryView().primary, &HistoryFile());
  EXPECT_EQ(ExportHistoryView().fields, (std::vector<int>{2}));
  EXPECT_EQ(ImportFileView().primary, &AsciiFile());
  EXPECT_EQ(UpgradeCategoriesView().primary, &OldCategories());
  EXPECT_TRUE(UpgradeSITLOGView().memo);
}

}  // namespace
}  // namespace sitlog
