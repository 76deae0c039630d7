#include "platform/records/statements.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/lgr/lgr_dispatch.h"
#include "os/test_temp_folder.h"
#include "platform/records/bind.h"
#include "platform/records/filter_evaluator.h"
#include "platform/records/records_fixture_for_test.h"

namespace records {
namespace {

using testing::Field;
using testing::Locations;
using testing::Memo;
using testing::SetField;
using testing::SetMemo;
using testing::SetRating;

class StatementsTest : public testing::RecordsTest {};

TEST_F(StatementsTest, ClearBlanksTextZeroesNumbersAndBlankMemoBlanksTheMemo) {
  SetField(Locations(), "Category", "News");
  SetRating(Locations(), 42);
  SetMemo(Locations(), "notes");
  ClearRecord(Locations());
  FileInstance& f = ThisThreadFiles().For(Locations());
  const std::string record(f.record(), f.record_size());
  EXPECT_EQ(record.substr(0, 50), std::string(50, ' '));
  EXPECT_EQ(record.substr(50), std::string(2, '\0'));
  EXPECT_EQ(Memo(Locations()), "notes");  // CLEAR of the record leaves the memo
  BlankMemo(Locations(), 0);
  EXPECT_EQ(std::string(f.memo(0).Buffer, f.memo(0).MaxSize), std::string(16, ' '));
}

// A file named by a shared variable takes the value it has at each OPEN.
TEST_F(StatementsTest, SharedNameIsReadAtOpen) {
  testing::WorkFileName() = "";
  FileOpen(testing::AsciiFile(), 0x22);
  EXPECT_EQ(di::ErrorCode(), di::ErrInvalidFilename);
  os::TestTempFolder folder;
  testing::WorkFileName() = folder / "a.txt";
  os::WriteWholeFile(folder / "a.txt", "x\r\n");
  FileOpen(testing::AsciiFile(), 0x22);
  EXPECT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(FileGetName(testing::AsciiFile()), folder / "a.txt");
  FileClose(testing::AsciiFile());
}

// An LGR file with a dynamic index, for filtered index builds.
const FileDecl& Tagged() {
  static const FileDecl* decl = [] {
    auto* d = new FileDecl("Tagged", "TAG", &lgr::LgrDispatch, testing::kGlobalFile,
                           NameSource::Fixed("TAGGED"));
    d->declare().String("Name", 10);
    d->declare().String("Category", 10);
    d->declare().Key("K_Pick", {}, di::KeyIndex);
    return d;
  }();
  return *decl;
}

// BUILD(index, components, filter) on an LGR file: the driver prepares the
// filter through the registered evaluator (file fields and bound names) and
// leaves out every record it rejects; a text that does not compile fails
// the build.
TEST_F(StatementsTest, FilteredIndexBuildUsesTheRegisteredEvaluator) {
  RegisterFilterEvaluator();
  ASSERT_NE(di::CurrentFilterEvaluator(), nullptr);
  runtime::Text<10> wanted("NEWS");
  BindScope scope;
  scope.Bind("Wanted", wanted);
  FileCreate(Tagged());
  FileOpen(Tagged(), 0x42);
  ASSERT_EQ(di::ErrorCode(), 0);
  for (const auto& [name, category] :
       {std::pair{"delta", "news"}, {"alpha", "Sport"}, {"charlie", "NEWS"}, {"bravo", "News"}}) {
    ClearRecord(Tagged());
    SetField(Tagged(), "Name", name);
    SetField(Tagged(), "Category", category);
    FileAdd(Tagged());
    ASSERT_EQ(di::ErrorCode(), 0);
  }
  const KeyRef pick{Tagged(), 0};
  FileBuild(pick, "TAG:Name", "UPPER(TAG:Category) = Wanted");
  ASSERT_EQ(di::ErrorCode(), 0);
  FileSetKey(pick);
  std::vector<std::string> names;
  for (int guard = 0; guard < 10; ++guard) {
    FileNext(Tagged());
    if (di::ErrorCode() != 0) break;
    names.push_back(Field(Tagged(), "Name"));
  }
  EXPECT_EQ(di::ErrorCode(), di::ErrRecordNotAvailable);
  EXPECT_EQ(names, (std::vector<std::string>{"bravo", "charlie", "delta"}));

  for (const char* bad : {"TAG:Category = ", "TAG:Missing = 'a'"}) {
    FileBuild(pick, "TAG:Name", bad);
    EXPECT_NE(di::ErrorCode(), 0) << bad;
  }
  FileClose(Tagged());
}

}  // namespace
}  // namespace records
