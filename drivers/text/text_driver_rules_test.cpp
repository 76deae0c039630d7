// Refusals by the operation rules on a real text file, and the edge cases
// of the driver contract (NAME, empty names and texts, REGISTER).
#include <cstring>
#include <filesystem>

#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/operation_rules.h"
#include "drivers/text/driver_fixture.h"

namespace text::testing {
namespace {

class TextDriverRulesTest : public DriverFixture {};

TEST_F(TextDriverRulesTest, RefusalsOnARealFile) {
  WriteFile("a.txt", "one\r\ntwo\r\n");
  struct Case {
    const char* name;
    std::intptr_t mode;  // -1: leave the file closed
    std::int32_t code;
    std::vector<std::intptr_t> args;
    std::vector<std::string> texts;
    std::int32_t error;
  };
  // Each case gets a fresh instance. The codes are 37 on a closed file, 52 for a second OPEN and
  // 33 for NEXT before SET. EMPTY under deny-none 0x42 gives 63, and ADD in read-only 0x10 gives
  // 5. A blank or short position text gives 35, and an unknown code gives 80.
  const std::vector<Case> cases = {
      {"NEXT closed", -1, di::OpNext, {}, {}, 37},
      {"POSITION closed", -1, di::OpPosition, {}, {}, 37},
      {"ADD closed", -1, di::OpAdd, {}, {}, 37},
      {"OPEN twice", 0x22, di::OpOpen, {0x22}, {}, 52},
      {"NEXT without SET", 0x22, di::OpNext, {}, {}, 33},
      {"EMPTY deny none", 0x42, di::OpEmpty, {}, {}, 63},
      {"ADD read only", 0x10, di::OpAdd, {}, {}, 5},
      {"RESET blank", 0x22, di::OpReset, {}, {"    "}, 35},
      {"RESET short", 0x22, di::OpReset, {}, {"ab"}, 35},
      {"REGET blank", 0x22, di::OpReget, {}, {"    "}, 35},
      {"REGET short", 0x22, di::OpReget, {}, {"ab"}, 35},
      {"unknown code", 0x22, 90, {}, {}, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File file = NewFile("a.txt");
    if (c.mode >= 0) Open(*file, c.mode);
    Fails(*file, c.code, c.error, c.args, c.texts);
    // A refusal on a closed file must leave no state behind; any other refusal must leave the file
    // open.
    if (c.error == 37) {
      EXPECT_EQ(file->block().State, nullptr);
    } else {
      ASSERT_NE(file->block().State, nullptr);
      EXPECT_TRUE(file->block().State->status_bits & di::StOpen);
    }
  }
}

TEST_F(TextDriverRulesTest, PreviousIsUnsupportedAndEndsTheSequence) {
  WriteFile("a.txt", "one\r\ntwo\r\n");
  File file = NewFile("a.txt");
  Open(*file);
  Do(*file, di::OpSet);
  Do(*file, di::OpNext);
  // PREVIOUS is refused with 80 and ends the sequence, so the NEXT after it fails with 33.
  Fails(*file, di::OpPrevious, 80);
  Fails(*file, di::OpNext, 33);
}

TEST_F(TextDriverRulesTest, NameAnswersTheDeclaredTextUntilOpenThenTheFullPath) {
  WriteFile("a.txt", "");
  File file = NewFile("a.txt");
  Answer before = Do(*file, di::OpName);
  // Before OPEN, NAME answers the declared text padded to 255 characters.
  EXPECT_EQ(before.text.size(), 255u);
  EXPECT_EQ(before.text.substr(0, Path("a.txt").size()), Path("a.txt"));

  Open(*file);
  // After OPEN it answers the full path alone.
  EXPECT_EQ(Do(*file, di::OpName).text, Path("a.txt"));
}

TEST_F(TextDriverRulesTest, ARelativeNameOpensAgainstTheWorkingFolder) {
  WriteFile("Mixed.TXT", "");
  const std::filesystem::path previous = std::filesystem::current_path();
  // The relative name below resolves against this folder, and the earlier working folder is put
  // back at the end.
  std::filesystem::current_path(folder_.path());
  File file = NewFile("");
  // The "sub\.." step is folded away without this test making any "sub" folder, and NAME answers
  // the full path with the file's own case.
  file->SetName("sub\\..\\Mixed.TXT");
  Open(*file);
  EXPECT_EQ(Do(*file, di::OpName).text, Path("Mixed.TXT"));
  std::filesystem::current_path(previous);
}

TEST_F(TextDriverRulesTest, EmptyCopyRenameAndSendDoNothingAndSucceed) {
  WriteFile("a.txt", "x");
  File file = NewFile("a.txt");
  // An empty COPY target, a blank RENAME target and an empty SEND all succeed without touching the
  // file, which still holds "x".
  Do(*file, di::OpCopy, {}, {""});
  Do(*file, di::OpRename, {}, {"   "});
  EXPECT_EQ(Do(*file, di::OpSend, {}, {""}).text, "");
  EXPECT_EQ(ReadFile("a.txt"), "x");
}

TEST_F(TextDriverRulesTest, RegisterAnswersTheRegistrationAndDropsAnUnopenedState) {
  File file = NewFile("a.txt");
  // REGISTER, sent to an instance never opened, answers the registration's address as its value
  // and that number in decimal as its text. It leaves no state behind.
  Answer answer = Do(*file, di::OpSend, {}, {"REGISTER"});
  const auto* registration = reinterpret_cast<const di::DriverRegistration*>(answer.value);
  EXPECT_EQ(registration, &TextDriverRegistration());
  EXPECT_EQ(answer.text, std::to_string(answer.value));
  EXPECT_EQ(file->block().State, nullptr);
  EXPECT_STREQ(registration->driver_name, "ASCII");
  EXPECT_STREQ(registration->description, "Ascii File Driver 1.0");
  // The registration lists 32 operations and a state size of 126.
  EXPECT_EQ(registration->operations->operations.size(), 32u);
  EXPECT_EQ(registration->state_size, 126u);
}

TEST_F(TextDriverRulesTest, DeclarationsThatDoNotSuitATextFile) {
  di::FileDeclaration numbers("NUM");
  numbers.Driver(&TextDispatch).Name("x.txt");
  // A Long field makes OPEN fail with 79 and leaves no state.
  numbers.Long("COUNT");
  auto bad_type = numbers.NewInstance();
  Fails(*bad_type, di::OpOpen, 79, {0x22});
  EXPECT_EQ(bad_type->block().State, nullptr);

  di::FileDeclaration overlay("OVL");
  overlay.Driver(&TextDispatch).Name("x.txt");
  overlay.String("TEXT", 4);
  overlay.Long("COUNT", di::Over("TEXT"));
  auto overlaid = overlay.NewInstance();
  Fails(*overlaid, di::OpOpen, 2, {0x22});  // accepted; the file is missing

  di::FileDeclaration keyed("KEY");
  keyed.Driver(&TextDispatch).Name("x.txt");
  const int field = keyed.String("TEXT", 4);
  // A key is refused with 47, and so is the 70000-byte text field below.
  keyed.Key("K_TEXT", {field});
  auto with_key = keyed.NewInstance();
  Fails(*with_key, di::OpOpen, 47, {0x22});

  di::FileDeclaration huge("BIG");
  huge.Driver(&TextDispatch).Name("x.txt");
  huge.String("TEXT", 70000);
  auto too_big = huge.NewInstance();
  Fails(*too_big, di::OpOpen, 47, {0x22});
}

TEST_F(TextDriverRulesTest, OpenEnlistsWithLockAndEndStepsAndCloseWithdraws) {
  WriteFile("a.txt", "");
  File file = NewFile("a.txt");
  Open(*file);
  // OPEN enlists the file for the lock and unlock steps; CLOSE withdraws it and drops the state.
  EXPECT_EQ(di::TransactionSteps(&file->block()), di::StepLock | di::StepUnlock);
  Close(*file);
  EXPECT_EQ(di::TransactionSteps(&file->block()), 0u);
  EXPECT_EQ(file->block().State, nullptr);
}

TEST_F(TextDriverRulesTest, PropertiesAndViewQueries) {
  WriteFile("a.txt", "");
  File file = NewFile("a.txt");
  Open(*file);
  // The property set here is not kept, so GET answers empty; SEQUENCE KEY and VIEW HANDLER answer
  // 0.
  Do(*file, di::OpSetProperty, {0}, {"31928", "x"});
  EXPECT_EQ(Do(*file, di::OpGetProperty, {0}, {"31928"}).text, "");
  EXPECT_EQ(Do(*file, di::OpSequenceKey).value, 0);
  EXPECT_EQ(Do(*file, di::OpViewHandler).value, 0);
}

}  // namespace
}  // namespace text::testing
