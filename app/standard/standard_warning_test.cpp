// The standard warning: the whole catalogue as one table, the numbers that
// halt, and the error text's special cases.

#include "app/standard/standard_warning.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/data/test_environment_for_test.h"
#include "app/standard/kept_error.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/text_ref.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::Icon;
using windows::headless::HeadlessDriver;
using windows::headless::ModalLogEntry;
namespace button = windows::button;

// Short names for the icons and button sets the table uses, so each expected case fits on a few
// lines.
constexpr Icon kInfo = Icon::kAsterisk;
constexpr Icon kExcl = Icon::kExclamation;
constexpr int kYN = button::Yes | button::No;
constexpr int kYNC = button::Yes | button::No | button::Cancel;
constexpr int kOC = button::Ok | button::Cancel;

// One expected box. The texts hold arguments as passed, blanks included. The text field is the
// whole box text, and the driver's script also looks up the answer by it.
struct WarningCase {
  int number;
  std::string text1;
  std::string text2;
  std::string caption;
  Icon icon;
  int buttons;
  int default_button;
  std::string text;
  int answer;  // the button the script chooses
};

// The error text WarningErrorText builds for ErrCreatesDuplicateKey, which every case sets before
// its call, so each E part reads this.
const std::string kErr = "Creates Duplicate Key (40)";

// Every number that returns. The texts carry trailing blanks, which the
// box never shows.
std::vector<WarningCase> ReturningCases() {
  // Number 29 appears twice: "Down" gives the end-of-file form and "Up" the first form. Number 2
  // answers Yes here because only No halts it. 16 and 29 answer with a button other than the
  // default, so the test shows that the chosen button, not the default, comes back.
  return {
      {2, "URL_L   ", "", "Invalid Key", kExcl, kYN, button::Yes,
       "URL_L key file is invalid.  Do you want to rebuild the key?", button::Yes},
      {11, "URL:Category  ", "Categories ", "Field Contents Error", kInfo, button::Ok, button::Ok,
       "The value for URL:Category must be found in the Categories file.", button::Ok},
      {14, "", "", "Record Insert Error", kInfo, button::Ok, button::Ok,
       "An error was experienced during the update of record.  Error: " + kErr + ".", button::Ok},
      {15, "SITLOG ", "", "Update Operation Error", kInfo, button::Ok, button::Ok,
       "An error (" + kErr +
           ") was experienced when attempting to update a record from the file.  Probable "
           "Cause: SITLOG.",
       button::Ok},
      {16, "", "", "Record Update Error", kInfo, kYNC, button::Cancel,
       "An error was experienced changing this record.  Do you want to try to save again?",
       button::No},
      {17, "Categories", "", "Delete Operation Error", kInfo, button::Ok, button::Ok,
       "An error (" + kErr +
           ") was experienced when attempting to delete a record from the file Categories.",
       button::Ok},
      {18, "", "", "Record Update Error", kInfo, kYNC, button::Cancel,
       "An error was experienced deleting this record.  Do you want to try to save again?",
       button::Yes},
      {24, "Site Location", "", "Duplicate Key Error", kInfo, button::Ok, button::Ok,
       "Adding this record creates a duplicate entry for the key:Site Location", button::Ok},
      {26, "readme.txt ", "", "File Load Error", kInfo, button::Ok, button::Ok,
       "readme.txt File Load Error.  Error: " + kErr + ".", button::Ok},
      {27, "readme.txt", "", "Cancel Request", kExcl, kOC, button::Cancel,
       "Are you certain you want to stop loading readme.txt?", button::Cancel},
      {28, "whatsnew.txt", "", "File Load Error", kInfo, button::Ok, button::Ok,
       "whatsnew.txt File Load Error.  The file you've requested contains no text.", button::Ok},
      {29, "Down", "", "End of File Error", kExcl, kYN, button::Yes,
       "The end of the viewed file was encountered.  Do you want to start again from the "
       "beginning?",
       button::No},
      {29, "Up", "", "Beginning of File Error", kExcl, kYN, button::Yes,
       "The beginning of the viewed file was encountered.  Do you want to start again from "
       "the end of the file?",
       button::Yes},
      {30, "URL_L", "", "File Access Error", kInfo, button::Ok, button::Ok,
       "File (URL_L) could not be opened.  Error: " + kErr + ".", button::Ok},
      {32, "", "", "Confirm Delete", kExcl, kOC, button::Cancel,
       "You've selected to delete the highlighted record.  Press OK to confirm deletion of "
       "this record.",
       button::Ok},
      {34, "Delete", "SITLOG", "Transaction Framing Error", kInfo, button::Ok, button::Ok,
       "Error: (" + kErr +
           ") attempting to frame the delete transaction on SITLOG.  Delete transaction "
           "cancelled.",
       button::Ok},
      {35, "CatHTML", "", "Record Retrieval Error", kInfo, button::Ok, button::Ok,
       "Error: (" + kErr +
           ") attempting to access a record from the CatHTML file.  Returning to previous "
           "window.",
       button::Ok},
      {36, "", "", "View Open Error", kInfo, button::Ok, button::Ok,
       "Error: (" + kErr + ") attempting to open the current VIEW. No records are listed.",
       button::Ok},
  };
}

// The numbers that halt, each with the answer that halts.
std::vector<std::pair<WarningCase, std::string>> HaltingCases() {
  // Numbers 1, 3, 4 and 5 halt after OK and number 2 after No. Each pair holds the box expected
  // and the halt text expected.
  return {
      {{1, "URL_L ", "", "Invalid File", kInfo, button::Ok, button::Ok,
        "Error: (" + kErr + ") accessing URL_L.  Press OK to end this application.", button::Ok},
       "Invalid File!"},
      {{2, "URL_C", "", "Invalid Key", kExcl, kYN, button::Yes,
        "URL_C key file is invalid.  Do you want to rebuild the key?", button::No},
       "Invalid Key!"},
      {{3, "URL_H", "", "Key Rebuild Error", kInfo, button::Ok, button::Ok,
        "Error: (" + kErr + ") repairing key for URL_H.  Press OK to end this application.",
        button::Ok},
       "Error Rebuilding Key!"},
      {{4, "URL_Y", "", "File Creation Error", kInfo, button::Ok, button::Ok,
        "Error: (" + kErr + ") creating URL_Y.  Press OK to end this application.", button::Ok},
       "File Creation Error!"},
      {{5, "URL_L", "", "File Creation Error", kInfo, button::Ok, button::Ok,
        "Error: (" + kErr + ") opening created file:URL_L.  Press OK to end this application.",
        button::Ok},
       "File Creation Error!"},
  };
}

void ExpectBox(const ModalLogEntry& entry, const WarningCase& c) {
  // Labels any failure below with the warning's number, since several cases share a caption.
  SCOPED_TRACE(c.number);
  EXPECT_EQ(entry.request.kind, windows::ModalRequest::Kind::kMessage);
  EXPECT_EQ(entry.request.caption, c.caption);
  EXPECT_EQ(entry.request.icon, c.icon);
  EXPECT_EQ(entry.request.buttons, c.buttons);
  EXPECT_EQ(entry.request.default_button, c.default_button);
  EXPECT_EQ(entry.request.text, c.text);
}

// Runs `body` as Main on a headless program and settles.
void RunOnProcedureThread(HeadlessDriver& d, std::function<void()> body) {
  // Settle's result is compared with the empty string. An ASSERT inside a helper returns only from
  // the helper, so the calling test goes on after a failure.
  d.StartMain("Main", std::move(body));
  ASSERT_EQ(d.Settle(), "");
}

// Pins the exact set and order of numbers, so a number added to or removed from the table must
// also be changed here.
TEST(StandardWarningTest, TheCatalogueHasExactlyTheNumbersTheProgramUses) {
  std::vector<int> numbers;
  for (const WarningSpec& s : WarningTable()) numbers.push_back(static_cast<int>(s.number));
  EXPECT_EQ(numbers, (std::vector<int>{1,  2,  3,  4,  5,  11, 14, 15, 16, 17, 18,
                                       24, 26, 27, 28, 29, 30, 32, 34, 35, 36}));
}

TEST(StandardWarningTest, EveryNumberThatReturnsShowsItsBoxAndReturnsTheButton) {
  testing::TestEnvironment env;
  const std::vector<WarningCase> cases = ReturningCases();
  HeadlessDriver d;
  // All answers are scripted before Main starts, since the boxes come from the procedure thread
  // while it holds the run baton.
  for (const WarningCase& c : cases) d.AnswerMessage(c.text, c.answer);
  std::vector<int> answers;
  RunOnProcedureThread(d, [&] {
    for (const WarningCase& c : cases) {
      // Set again before each call, so every E part is built from code 40.
      di::SetErrorCode(di::ErrCreatesDuplicateKey);
      answers.push_back(StandardWarning(static_cast<Warning>(c.number), c.text1, c.text2));
    }
  });
  const std::vector<ModalLogEntry> log = d.Log();
  // One box per call and nothing else, so no number here showed a second box or halted.
  ASSERT_EQ(log.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ExpectBox(log[i], cases[i]);
    EXPECT_EQ(answers[i], cases[i].answer) << cases[i].number;
  }
  EXPECT_FALSE(d.halt_text().has_value());
  EXPECT_EQ(d.exit_code(), 0);
}

TEST(StandardWarningTest, TheNumbersThatHaltEndTheProgramWithANonZeroCode) {
  testing::TestEnvironment env;
  for (const auto& [c, halt_text] : HaltingCases()) {
    SCOPED_TRACE(c.number);
    // A fresh driver for each case, because a halt ends that program.
    HeadlessDriver d;
    d.AnswerMessage(c.text, c.answer);
    // Stays false when the halt ends the body before StandardWarning returns.
    bool went_on = false;
    RunOnProcedureThread(d, [&] {
      di::SetErrorCode(di::ErrCreatesDuplicateKey);
      StandardWarning(static_cast<Warning>(c.number), c.text1, c.text2);
      went_on = true;
    });
    const std::vector<ModalLogEntry> log = d.Log();
    ASSERT_EQ(log.size(), 1u);
    ExpectBox(log[0], c);
    EXPECT_EQ(d.halt_text(), halt_text);
    // A halt ends the program with a nonzero exit code, unlike the returning cases, which end with
    // 0.
    EXPECT_NE(d.exit_code(), 0);
    EXPECT_FALSE(went_on);
  }
}

TEST(StandardWarningTest, TheErrorTextIsCutAtACharacterBoundary) {
  testing::TestEnvironment env;
  HeadlessDriver d;
  std::string text;
  // 149 bytes, then a two-byte character that would straddle byte 150.
  const std::string message = std::string(149, 'a') + "\xC3\xA9 more";
  d.AnswerMessage("Record Insert Error", button::Ok);
  RunOnProcedureThread(d, [&] {
    KeptError& kept = ThisThreadKeptError();
    // A nonzero kept code makes WarningErrorText read the kept message rather than the current
    // one.
    kept.SaveErrorCode = di::ErrAccessDenied;
    kept.SaveError = message;
    // Read before StandardWarning, which clears the kept error; read afterwards it would come from
    // the current error instead.
    text = WarningErrorText();
    StandardWarning(Warning::kRecordInsertError);
  });
  // The cut keeps 149 bytes, not 150, because the next character takes two bytes.
  EXPECT_EQ(text, std::string(149, 'a'));
  ASSERT_EQ(d.Log().size(), 1u);
  // The box shows the same cut text between the literal parts.
  EXPECT_EQ(d.Log()[0].request.text,
            "An error was experienced during the update of record.  Error: " +
                std::string(149, 'a') + ".");
}

TEST(StandardWarningTest, SpecialCasesOfTheErrorText) {
  testing::TestEnvironment env;
  HeadlessDriver d;
  // Eight scripted OKs, one for each StandardWarning call in the body.
  for (int i = 0; i < 8; ++i) d.AnswerMessage("", button::Ok);
  RunOnProcedureThread(d, [&] {
    // The driver's own error shows its own message and code.
    di::SetErrorCode(kDriverOwnError);
    // The expected text shows neither these blanks nor the code 90.
    di::SetDriverError("  1205  ", "Table space exhausted   ");
    StandardWarning(Warning::kRecordInsertError);
    // Changed by another station: only that sentence, whatever text1 says.
    di::SetErrorCode(di::ErrRecordChangedByAnotherStation);
    // Code 89 picks the second form, so text1 is not shown.
    StandardWarning(Warning::kUpdateOperationError, "Record Changed by Another Station");
    di::ClearError();
    // With no error the code is 0, which also picks the second form.
    StandardWarning(Warning::kUpdateOperationError, "SITLOG");
    // A kept error is shown once; the next warning shows the current one.
    di::SetErrorCode(di::ErrCreatesDuplicateKey);
    KeepCurrentError();
    // The current code now differs from the kept one; the first call below shows the kept 40, the
    // second the current 33.
    di::SetErrorCode(di::ErrRecordNotAvailable);  // the ROLLBACK's error
    StandardWarning(Warning::kDeleteOperationError, "SITLOG");
    StandardWarning(Warning::kDeleteOperationError, "SITLOG");
    // The kept error is cleared also by a number that does not show it.
    di::SetErrorCode(di::ErrCreatesDuplicateKey);
    KeepCurrentError();
    di::ClearError();
    // Confirm Delete shows no error text but still clears the kept error, so the next call sees
    // only the current code 0 and takes the second form of 15.
    StandardWarning(Warning::kConfirmDelete);
    StandardWarning(Warning::kUpdateOperationError, "SITLOG");
    // Code 89 kept: the kept code decides the form of 15.
    di::SetErrorCode(di::ErrRecordChangedByAnotherStation);
    KeepCurrentError();
    // The kept 89 wins over the current access-denied code, so 15 again takes the second form.
    di::SetErrorCode(di::ErrAccessDenied);
    StandardWarning(Warning::kUpdateOperationError, "SITLOG");
  });
  const std::vector<ModalLogEntry> log = d.Log();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[0].request.text,
            "An error was experienced during the update of record.  Error: Table space "
            "exhausted (1205).");
  EXPECT_EQ(log[1].request.text, "This record was changed by another station.");
  EXPECT_EQ(log[2].request.text, "This record was changed by another station.");
  EXPECT_EQ(log[3].request.text,
            "An error (Creates Duplicate Key (40)) was experienced when attempting to delete a "
            "record from the file SITLOG.");
  EXPECT_EQ(log[4].request.text,
            "An error (Record Not Available (33)) was experienced when attempting to delete a "
            "record from the file SITLOG.");
  // Only the caption is checked; this box exists to clear the kept error.
  EXPECT_EQ(log[5].request.caption, "Confirm Delete");
  EXPECT_EQ(log[6].request.text, "This record was changed by another station.");
  EXPECT_EQ(log[7].request.text, "This record was changed by another station.");
}

TEST(StandardWarningTest, TransactionFramingLowerCasesOnlyTheFirstUseOfText1) {
  testing::TestEnvironment env;
  HeadlessDriver d;
  d.AnswerMessage("", button::Ok);
  RunOnProcedureThread(d, [&] {
    // The expected text is built from the driver interface's own text for this code, trimmed, so
    // the test does not repeat that text here.
    di::SetErrorCode(di::ErrLogoutAlreadyActive);
    StandardWarning(Warning::kTransactionFramingError, "Update", "Categories");
  });
  ASSERT_EQ(d.Log().size(), 1u);
  // text1 "Update" shows lower-cased in its first place and unchanged in its second.
  EXPECT_EQ(d.Log()[0].request.text,
            "Error: (" +
                std::string(di::TrimTrailingBlanks(*di::ErrorText(di::ErrLogoutAlreadyActive))) +
                " (56)) attempting to frame the update transaction on Categories.  Update "
                "transaction cancelled.");
}

}  // namespace
}  // namespace sitlog
