#pragma once
// Shared by this library's tests: declared files on the LGR driver and on
// the text-file driver, with helpers to fill and read fields by name. Each
// test runs in a scratch folder of its own as the current folder, where the
// LGR files (relative names) are made.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/type_codes.h"
#include "drivers/lgr/lgr_dispatch.h"
#include "drivers/text/text_driver.h"
#include "os/chartable.h"
#include "os/test_temp_folder.h"
#include "platform/records/file_decl.h"
#include "platform/records/statements.h"

namespace records::testing {

inline constexpr std::uint8_t kGlobalFile = di::AttrCreate | di::AttrThread;

// Locations, an LGR file "URL_L" in the current folder: URL:Location,
// URL:Description, URL:Category, URL:Rating, memo URL:SiteInfo; keys
// K_Location (0) and K_Category (1, category then description), both
// ignoring case.
inline const FileDecl& Locations() {
  static const FileDecl* decl = [] {
    auto* d =
        new FileDecl("SITLOG", "URL", &lgr::LgrDispatch, kGlobalFile, NameSource::Fixed("URL_L"));
    di::FileDeclaration& x = d->declare();
    const int location = x.String("Location", 20);
    const int description = x.String("Description", 20);
    const int category = x.String("Category", 10);
    x.Decimal("Rating", 2, 0);
    x.Key("K_Location", {location}, di::KeyOpt | di::KeyNoCase);
    x.Key("K_Category", {category, description}, di::KeyDup | di::KeyNoCase);
    x.Memo("SiteInfo", 16);
    return d;
  }();
  return *decl;
}
inline KeyRef LocationKey() { return {Locations(), 0}; }
inline KeyRef CategoryKey() { return {Locations(), 1}; }

// The name of the text file, read at each OPEN.
inline std::string& WorkFileName() {
  static std::string name;
  return name;
}

// A text file of STRING(40) lines named by WorkFileName().
inline const FileDecl& AsciiFile() {
  static const FileDecl* decl = [] {
    auto* d = new FileDecl("AsciiFile", "ASC", &text::TextDispatch, kGlobalFile,
                           NameSource::Shared([] { return WorkFileName(); }));
    d->declare().String("Line", 40);
    return d;
  }();
  return *decl;
}

inline const di::LayoutEntry& Entry(FileInstance& f, std::string_view name) {
  const int n = f.decl().declaration().FieldNumber(name);
  EXPECT_NE(n, 0) << name;
  return f.block().Layout->entries[static_cast<std::size_t>(n)];
}

inline void SetField(FileRef file, std::string_view name, std::string_view text) {
  FileInstance& f = file.Resolve();
  const di::LayoutEntry& e = Entry(f, name);
  os::AssignBlankPadded(f.record() + e.offset, e.element_size, text);
}

inline std::string Field(FileRef file, std::string_view name) {
  FileInstance& f = file.Resolve();
  const di::LayoutEntry& e = Entry(f, name);
  return std::string(
      di::TrimTrailingBlanks(std::string_view(f.record() + e.offset, e.element_size)));
}

// DECIMAL(2,0) of 0..99: the sign half byte 0, then three digit halves.
inline void SetRating(FileRef file, int rating) {
  FileInstance& f = file.Resolve();
  const di::LayoutEntry& e = Entry(f, "Rating");
  f.record()[e.offset] = 0;
  f.record()[e.offset + 1] = static_cast<char>(((rating / 10) << 4) | (rating % 10));
}

inline std::string Memo(FileRef file) {
  di::MemoBlock& m = file.Resolve().memo(0);
  return std::string(di::TrimTrailingBlanks(std::string_view(m.Buffer, m.MaxSize)));
}

inline void SetMemo(FileRef file, std::string_view text) {
  di::MemoBlock& m = file.Resolve().memo(0);
  os::AssignBlankPadded(m.Buffer, m.MaxSize, text);
}

// Makes a scratch folder the current folder for its lifetime.
class ScratchCurrentFolder {
 public:
  ScratchCurrentFolder() {
    char* previous = ::getcwd(nullptr, 0);
    if (previous != nullptr) previous_ = previous;
    ::free(previous);
    EXPECT_FALSE(folder_.path().empty());
    EXPECT_EQ(::chdir(folder_.path().c_str()), 0);
  }
  ~ScratchCurrentFolder() {
    if (!previous_.empty()) {
      EXPECT_EQ(::chdir(previous_.c_str()), 0);
    }
  }
  ScratchCurrentFolder(const ScratchCurrentFolder&) = delete;
  ScratchCurrentFolder& operator=(const ScratchCurrentFolder&) = delete;
  const os::TestTempFolder& folder() const { return folder_; }

 private:
  os::TestTempFolder folder_;
  std::string previous_;
};

class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    di::ClearError();
    di::ThisThreadRecordAccess().strings.Clear();
  }
  void TearDown() override {
    for (const FileDecl* d : {&Locations(), &AsciiFile()}) {
      if (FileInstance* f = ThisThreadFiles().Find(*d); f != nullptr && f->is_open()) FileClose(*d);
    }
    EXPECT_EQ(di::StringStackDepth(), 0u);
  }

  ScratchCurrentFolder scratch_;

  // Makes an empty Locations file (OPEN never creates one).
  static void CreateLocations() {
    FileCreate(Locations());
    ASSERT_EQ(di::ErrorCode(), 0);
  }

  // Makes Locations, opens it and adds one record per row.
  struct Row {
    std::string location, description, category, memo;
  };
  void OpenLocations(std::initializer_list<Row> rows) {
    CreateLocations();
    FileOpen(Locations(), 0x42);  // read-write, deny none
    ASSERT_EQ(di::ErrorCode(), 0);
    for (const Row& r : rows) {
      ClearRecord(Locations());
      SetField(Locations(), "Location", r.location);
      SetField(Locations(), "Description", r.description);
      SetField(Locations(), "Category", r.category);
      SetMemo(Locations(), r.memo);
      FileAdd(Locations());
      ASSERT_EQ(di::ErrorCode(), 0);
    }
  }
};

}  // namespace records::testing
