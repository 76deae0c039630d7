#include "platform/records/statements.h"

#include <gtest/gtest.h>

#include "drivers/driver_interface/hooks.h"
#include "platform/os/test_temp_folder.h"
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

// Registered with the driver interface, the evaluator prepares a filter for
// a file's record and tests the buffer as it stands, as filtered index
// builds use it.
TEST_F(StatementsTest, FilterEvaluatorServesIndexBuilds) {
  RegisterFilterEvaluator();
  di::FilterEvaluator* evaluator = di::CurrentFilterEvaluator();
  ASSERT_NE(evaluator, nullptr);
  runtime::Text<10> wanted("NEWS");
  BindScope scope;
  scope.Bind("Wanted", wanted);
  di::FileBlock* block = &ThisThreadFiles().For(Locations()).block();
  auto prepared = evaluator->Prepare(block, "UPPER(URL:Category) = Wanted");
  ASSERT_NE(prepared, nullptr);
  SetField(Locations(), "Category", "news");
  EXPECT_EQ(prepared->Evaluate(), di::FilterResult::True);
  SetField(Locations(), "Category", "sport");
  EXPECT_EQ(prepared->Evaluate(), di::FilterResult::False);
  EXPECT_EQ(evaluator->Prepare(block, "URL:Category = "), nullptr);
  EXPECT_EQ(evaluator->Prepare(block, "URL:Missing = 'a'"), nullptr);
}

}  // namespace
}  // namespace records
