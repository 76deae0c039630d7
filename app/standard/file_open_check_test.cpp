// The file-open check, as one table over its paths: the errors come from
// the record layer's statement interposer in front of the probe driver, the
// answers to its questions from the headless backend's script.

#include "app/standard/file_open_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "app/data/test_environment_for_test.h"
#include "app/standard/probe_files_for_test.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/driver_interface/text_ref.h"
#include "os/test_temp_folder.h"
#include "platform/records/dispatch.h"
#include "platform/records/statements.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using testing::Alpha;
using windows::headless::HeadlessDriver;
namespace button = windows::button;

// A one-button window the test procedure opens after its files; whether it opened tells whether
// the check returned or halted.
const windows::WindowDecl kTestWindow = {
    .label = "OPENCHECK$WINDOW",
    .caption = "Open Check",
    .rect = {{}, {}, 100, 50},
    .controls =
        {{.field = 1, .kind = windows::ControlKind::kButton, .text = "OK", .rect = {4, 4, 40, 14}}},
};

// One failure handed to the interposer's FailNth for Alpha: the operation, which of its calls
// fails (the cases count from 1, so 2 is the second OPEN), and the error to report.
struct Fail {
  std::int32_t code;
  int nth;
  std::int32_t error;
};

// One path through the check: failures to inject, scripted answers by caption, the boxes expected
// in order, the halt text (none when the check returns), and how many OPEN, CREATE, BUILD and SEND
// calls reach Alpha.
struct OpenCase {
  std::string name;
  std::vector<Fail> fails;
  std::vector<std::pair<std::string, int>> answers;
  std::vector<std::string> boxes;  // "caption|text"
  std::optional<std::string> halt;
  // Failing calls are counted too, so a case that halts after one failed OPEN still expects 1.
  int opens;
  int creates;
  int builds;
  int sends;
};

// The error as a box shows it: the driver's text without trailing blanks, then the code in
// parentheses, as in "Invalid Record Declaration (47)" below.
std::string Err(std::int32_t code) {
  return std::string(di::TrimTrailingBlanks(*di::ErrorText(code))) + " (" + std::to_string(code) +
         ")";
}

// Tail of the boxes that only end the program; the File Access Error box instead ends with the
// error and a period, and the Disk Error halt follows it.
const std::string kEnd = ".  Press OK to end this application.";

std::vector<OpenCase> Cases() {
  using di::OpBuild;
  using di::OpCreate;
  using di::OpOpen;
  // Shown before the user answers, so every key case expects it as its first box.
  const std::string invalid_key =
      "Invalid Key|URL_L key file is invalid.  Do you want to rebuild the key?";
  // The File Access Error text up to the error; each case appends Err(code) and a period.
  const std::string disk_error_box = "File Access Error|File (URL_L) could not be opened.  Error: ";
  // The counts trace the code: a locked first OPEN gives one SEND and two OPENs whether the retry
  // succeeds or not, and a failed CREATE halts before the second OPEN, so opens stays 1.
  return {
      {"opens at once", {}, {}, {}, std::nullopt, 1, 0, 0, 0},
      {"a missing file is created and opened without a message",
       {{OpOpen, 1, di::ErrFileNotFound}},
       {},
       {},
       std::nullopt,
       2,
       1,
       0,
       0},
      {"32 sends the recover option and opens",
       {{OpOpen, 1, di::ErrFileIsAlreadyLocked}},
       {},
       {},
       std::nullopt,
       2,
       0,
       0,
       1},
      {"52 counts as open",
       {{OpOpen, 1, di::ErrFileAlreadyOpen}},
       {},
       {},
       std::nullopt,
       1,
       0,
       0,
       0},
      {"47 halts with Invalid File",
       {{OpOpen, 1, di::ErrInvalidRecordDeclaration}},
       {{"Invalid File", button::Ok}},
       {"Invalid File|Error: (Invalid Record Declaration (47)) accessing URL_L.  Press OK to end "
        "this application."},
       "Invalid File!",
       1,
       0,
       0,
       0},
      {"46 with No halts with Invalid Key",
       {{OpOpen, 1, di::ErrKeyFileMustBeRebuilt}},
       {{"Invalid Key", button::No}},
       {invalid_key},
       "Invalid Key!",
       1,
       0,
       0,
       0},
      {"46 with Yes rebuilds and opens",
       {{OpOpen, 1, di::ErrKeyFileMustBeRebuilt}},
       {{"Invalid Key", button::Yes}},
       {invalid_key},
       std::nullopt,
       2,
       0,
       1,
       0},
      {"a failed BUILD gives warning 3",
       {{OpOpen, 1, di::ErrKeyFileMustBeRebuilt}, {OpBuild, 1, di::ErrAccessDenied}},
       {{"Invalid Key", button::Yes}, {"Key Rebuild Error", button::Ok}},
       {invalid_key, "Key Rebuild Error|Error: (" + Err(di::ErrAccessDenied) +
                         ") repairing key for URL_L" + kEnd},
       "Error Rebuilding Key!",
       1,
       0,
       1,
       0},
      {"a failed OPEN after the rebuild gives warning 30",
       {{OpOpen, 1, di::ErrKeyFileMustBeRebuilt}, {OpOpen, 2, di::ErrInvalidDataFile}},
       {{"Invalid Key", button::Yes}, {"File Access Error", button::Ok}},
       {invalid_key, disk_error_box + Err(di::ErrInvalidDataFile) + "."},
       "Disk Error",
       2,
       0,
       1,
       0},
      {"a failed CREATE gives warning 4",
       {{OpOpen, 1, di::ErrFileNotFound}, {OpCreate, 1, di::ErrAccessDenied}},
       {{"File Creation Error", button::Ok}},
       {"File Creation Error|Error: (" + Err(di::ErrAccessDenied) + ") creating URL_L" + kEnd},
       "File Creation Error!",
       1,
       1,
       0,
       0},
      {"a failed OPEN after CREATE gives warning 5",
       {{OpOpen, 1, di::ErrFileNotFound}, {OpOpen, 2, di::ErrAccessDenied}},
       {{"File Creation Error", button::Ok}},
       {"File Creation Error|Error: (" + Err(di::ErrAccessDenied) + ") opening created file:URL_L" +
        kEnd},
       "File Creation Error!",
       2,
       1,
       0,
       0},
      {"any other error gives warning 30, then Disk Error",
       {{OpOpen, 1, di::ErrInvalidDataFile}},
       {{"File Access Error", button::Ok}},
       {disk_error_box + Err(di::ErrInvalidDataFile) + "."},
       "Disk Error",
       1,
       0,
       0,
       0},
      {"still locked after the recover option gives warning 30",
       {{OpOpen, 1, di::ErrFileIsAlreadyLocked}, {OpOpen, 2, di::ErrFileIsAlreadyLocked}},
       {{"File Access Error", button::Ok}},
       {disk_error_box + Err(di::ErrFileIsAlreadyLocked) + "."},
       "Disk Error",
       2,
       0,
       0,
       1},
  };
}

// Each case gets a fresh interposer and headless driver; the procedure runs on the driver's main
// thread and records flags and probe calls that are checked after Settle.
TEST(FileOpenCheckTest, EveryPath) {
  testing::TestEnvironment env;
  // The identity by which the interposer selects Alpha's calls, both to fail them and to count
  // them.
  const void* alpha = static_cast<const records::FileDecl*>(&Alpha());
  for (const OpenCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Made inside the loop, so one case's injected failures and counts never reach the next.
    records::ScopedInterposer interposer;
    for (const Fail& f : c.fails) interposer->FailNth(f.code, alpha, f.nth, f.error);
    HeadlessDriver d;
    for (const auto& [pattern, answer] : c.answers) d.AnswerMessage(pattern, answer);
    bool window_opened = false;
    bool open_after_check = false;
    std::vector<std::string> sends;
    std::vector<std::intptr_t> open_modes;
    // A halt unwinds out of this body, so each flag after OpenFiles and OpenWindow stays false
    // exactly when a halt is expected.
    d.StartMain("Main", [&] {
      Procedure p("OpenCheck", {&Alpha()});
      p.OpenFiles();
      open_after_check = true;
      // The probe's own record of this thread's calls gives the SEND texts and OPEN modes that
      // actually reached the driver.
      for (const di::ProbeCall& call : di::ProbeDriver::ThisThread().calls()) {
        if (call.code == di::OpSend) sends.push_back(call.text1);
        if (call.code == di::OpOpen) open_modes.push_back(call.args.at(0));
      }
      p.DeclareWindow(kTestWindow);
      p.OpenWindow();
      window_opened = true;
    });
    // Settle must report nothing before the log, halt text and exit code are read; otherwise the
    // whole test stops here.
    ASSERT_EQ(d.Settle(), "");

    std::vector<std::string> boxes;
    // Each logged box in the cases' "caption|text" form.
    for (const auto& entry : d.Log())
      boxes.push_back(entry.request.caption + "|" + entry.request.text);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(d.halt_text(), c.halt);
    // A halt leaves a nonzero exit code; a returning check leaves zero.
    EXPECT_EQ(d.exit_code() != 0, c.halt.has_value());
    EXPECT_EQ(open_after_check, !c.halt.has_value());
    EXPECT_EQ(window_opened, !c.halt.has_value());
    if (c.halt) {
      EXPECT_TRUE(d.backend().Windows().empty());  // a halted procedure opened none
    }
    EXPECT_EQ(interposer->Count(di::OpOpen, alpha), c.opens);
    EXPECT_EQ(interposer->Count(di::OpCreate, alpha), c.creates);
    EXPECT_EQ(interposer->Count(di::OpBuild, alpha), c.builds);
    EXPECT_EQ(interposer->Count(di::OpSend, alpha), c.sends);
    if (!c.halt) {
      // Checked only on returning paths: every OPEN used the header's open mode, and every SEND
      // carried the recover option, once per counted SEND.
      for (std::intptr_t mode : open_modes) EXPECT_EQ(mode, 0x42);
      EXPECT_EQ(sends, std::vector<std::string>(static_cast<std::size_t>(c.sends), "Recover=10"));
    }
  }
}

// The same path on a real file: the text driver creates the missing file.
TEST(FileOpenCheckTest, AMissingTextFileIsCreatedOnDisk) {
  testing::TestEnvironment env;
  // The text file takes its name from this global, so the check runs on a path in the test folder
  // that does not exist yet.
  Globals().WorkFileName = env / "import.txt";
  HeadlessDriver d;
  bool open = false;
  d.StartMain("Main", [&] {
    // Nothing is injected here: the real text driver meets the missing file, and the check creates
    // it.
    CheckFileOpen(AsciiFile());
    open = records::ThisThreadFiles().For(AsciiFile()).is_open();
    // Closed directly, since no use counter was raised.
    records::FileClose(AsciiFile());
  });
  ASSERT_EQ(d.Settle(), "");
  EXPECT_TRUE(open);
  // Creating a missing file shows no box.
  EXPECT_TRUE(d.Log().empty());
  EXPECT_EQ(d.exit_code(), 0);
  EXPECT_EQ(::access((env / "import.txt").c_str(), F_OK), 0);
  // Undoes the change to WorkFileName so later tests do not see it.
  ResetGlobals();
}

// A data file whose name is a link to a missing file: the warning names the
// path and says where the trouble lies, and the link is left as it was.
TEST(FileOpenCheckTest, ADataFileThatLinksToNothingIsNamedInTheWarning) {
  testing::TestEnvironment env;
  const std::string link = env / "URL_L.LGR";
  // A link whose target does not exist, placed under the data file's name in the test folder.
  ASSERT_EQ(::symlink((env / "gone.lgr").c_str(), link.c_str()), 0);
  HeadlessDriver d;
  // The check ends in the File Creation Error box, from either the create or the open after it.
  d.AnswerMessage("File Creation Error", button::Ok);
  d.StartMain("Main", [&] { CheckFileOpen(SITLOG()); });
  ASSERT_EQ(d.Settle(), "");
  ASSERT_FALSE(d.Log().empty());
  const auto box = d.Log().front().request;
  EXPECT_EQ(box.caption, "File Creation Error");
  EXPECT_NE(box.text.find("Link to a missing file: " + link), std::string::npos) << box.text;
  EXPECT_EQ(d.halt_text(), "File Creation Error!");
  struct stat st;
  // lstat, not stat, so the link itself is checked: it must still be a symbolic link, and access
  // confirms that no file was made at its target.
  EXPECT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_NE(::access((env / "gone.lgr").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace sitlog
