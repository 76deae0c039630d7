/*
 * Tests the per-thread error state. They cover posting a code with or without a noted system
 * error, the texts looked up for codes, cutting long messages to fit, and clearing. They also
 * cover pushing the error text and file name onto the string stack, and keeping each thread's
 * error and string stack apart. The fixture resets the noted system error, the posted error and
 * the string stack before each test. The thread tests use no fixture and undo on the main thread
 * what they set there.
 */
#include "drivers/driver_interface/error_state.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/error_codes.h"
#include "os/error_numbers.h"

namespace di {
namespace {

class ErrorStateTest : public ::testing::Test {
 protected:
  // All three resets are needed: SetErrorCode reads the noted system error, and several tests
  // compare the code, the message and the stack depth against an empty start.
  void SetUp() override {
    NoteSystemError(0);
    ClearError();
    ThisThreadRecordAccess().strings.Clear();
  }
};

struct Posting {
  std::int32_t code;
  std::int32_t system_error;
  std::int32_t expected_code;
  const char* expected_message;
};

TEST_F(ErrorStateTest, PostingTable) {
  // Each row is code, noted system error, expected code, expected message. With code 0 the rows
  // expect 300 plus the system number, e.g. system error 5 gives 305 and 112 gives 412. A nonzero
  // code posted with no system error is kept as it is, even 112. Codes without a text read
  // "Unknown Error Posted : " with the number, though 81 expects the bare text and 78 keeps a
  // trailing blank.
  const Posting cases[] = {
      {2, 0, 2, "File Not Found"},
      {0, 5, 305, "Access Denied"},
      {0, 2, 302, "File Not Found"},
      {0, 112, 412, "Disk Full"},
      {0, 0, 300, "Unknown Error Posted : 300"},
      {112, 0, 112, "Unknown Error Posted : 112"},
      {81, 0, 81, "Unknown Error Posted"},
      {78, 0, 78, "Invalid Number Of Parameters "},
      {53, 0, 53, "Invalid Native File"},
      {-7, 0, -7, "Unknown Error Posted : -7"},
  };
  for (const Posting& p : cases) {
    NoteSystemError(p.system_error);
    SetErrorCode(p.code);
    EXPECT_EQ(ErrorCode(), p.expected_code) << p.code << "/" << p.system_error;
    EXPECT_EQ(ErrorMessage(), p.expected_message) << p.code << "/" << p.system_error;
    // Posting a code leaves the noted system error readable and unchanged.
    EXPECT_EQ(LastSystemError(), p.system_error);
  }
}

TEST_F(ErrorStateTest, EverySystemErrorNumberHasAText) {
  // Every system number, and six more listed by hand, must have a text once offset by
  // kSystemErrorBase.
  for (int n : os::kAllErrorNumbers) {
    EXPECT_TRUE(ErrorText(kSystemErrorBase + n).has_value()) << n;
  }
  for (int n : {2, 5, 32, 33, 39, 91}) {
    EXPECT_TRUE(ErrorText(kSystemErrorBase + n).has_value()) << n;
  }
  // These are looked up as full codes rather than through the base.
  EXPECT_EQ(*ErrorText(332), "Sharing Violation");
  EXPECT_EQ(*ErrorText(333), "Lock Violation");
  EXPECT_EQ(*ErrorText(339), "Handle Disk Full");
  EXPECT_EQ(*ErrorText(391), "Unknown Error");
}

// The drivers pass a system number on as the code itself; each reads as
// what happened. A full disk (112) keeps the unknown-code text with its
// number, and a sharing violation (32) is always posted as 5.
TEST_F(ErrorStateTest, EverySystemNumberPostedAsItIsReadsAsAText) {
  for (int n : os::kAllErrorNumbers) {
    if (n == os::kErrDiskFull || n == os::kErrSharingViolation) continue;
    // The system error is reset each round, so the number is posted as a code of its own rather
    // than being offset as a system error.
    NoteSystemError(0);
    SetErrorCode(n);
    EXPECT_EQ(ErrorMessage().find("Unknown Error Posted"), std::string::npos)
        << n << ": " << ErrorMessage();
  }
}

TEST_F(ErrorStateTest, LongTextIsCutTo79BytesNeverInsideUtf8) {
  // 78 ASCII bytes, then a two-byte sequence that would straddle byte 79.
  const std::string long_text = "   " + std::string(78, 'x') + "\xC3\xA9" + "tail";
  const std::string fitted = FitErrorMessage(long_text);
  EXPECT_EQ(fitted, std::string(78, 'x'));
  const std::string ascii = std::string(100, 'y');
  EXPECT_EQ(FitErrorMessage(ascii).size(), kMaxErrorMessage);

  // The driver's code text loses its leading blanks, and its message is fitted the same way as
  // FitErrorMessage does.
  SetDriverError("  E123", long_text);
  EXPECT_EQ(ThisThreadRecordAccess().error.driver_code_text, "E123");
  EXPECT_EQ(ThisThreadRecordAccess().error.driver_message, std::string(78, 'x'));
}

TEST_F(ErrorStateTest, ClearErrorClearsEverythingIncludingTheDriversBuffers) {
  FileBlock block;
  SetErrorCode(ErrFileNotFound);
  SetErrorFile(&block);
  SetDriverError("42", "driver's own trouble");
  // ClearError must also empty the driver code text and message kept in the thread's record, not
  // only the code, file and message.
  ClearError();
  const ErrorState& e = ThisThreadRecordAccess().error;
  EXPECT_EQ(ErrorCode(), 0);
  EXPECT_EQ(ErrorFile(), nullptr);
  EXPECT_EQ(ErrorMessage(), "");
  EXPECT_EQ(e.driver_code_text, "");
  EXPECT_EQ(e.driver_message, "");
}

TEST_F(ErrorStateTest, PushErrorTextAndFile) {
  const std::string name = "URL_L     ";
  FileBlock block;
  block.Name = FixedText(name);
  SetErrorCode(ErrInvalidRecordDeclaration);
  SetErrorFile(&block);
  // The error text goes on first and the file name second, so the name pops first, with its
  // trailing blanks dropped.
  PushErrorText();
  PushErrorFile();
  EXPECT_EQ(PopString(), "URL_L");
  EXPECT_EQ(PopString(), "Invalid Record Declaration");
  ClearError();
  // With no file set, PushErrorFile still pushes one string, an empty one.
  PushErrorFile();
  EXPECT_EQ(PopString(), "");
}

TEST(ErrorStateThreadsTest, EachThreadHasItsOwnErrorAndStack) {
  std::latch posted(2);
  std::latch checked(2);
  // Each worker posts its own code and pushes two strings, then waits until the other has done the
  // same. A shared state would show the other thread's code or a depth of 4.
  auto worker = [&](std::int32_t code, std::string text, bool* ok) {
    SetErrorCode(code);
    PushString(text);
    PushString(text + "2");
    posted.arrive_and_wait();  // both have posted before either looks
    *ok = ErrorCode() == code && StringStackDepth() == 2 && PopString() == text + "2" &&
          PopString() == text;
    checked.count_down();
  };
  bool ok1 = false;
  bool ok2 = false;
  std::thread t1(worker, ErrFileNotFound, std::string("one"), &ok1);
  std::thread t2(worker, ErrAccessDenied, std::string("two"), &ok2);
  t1.join();
  t2.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
}

TEST(ErrorStateThreadsTest, ANewThreadStartsFresh) {
  SetErrorCode(ErrFileNotFound);
  PushString("main");
  std::int32_t seen_code = -1;
  std::size_t seen_depth = 99;
  std::thread([&] {
    seen_code = ErrorCode();
    seen_depth = StringStackDepth();
  }).join();
  EXPECT_EQ(seen_code, 0);
  EXPECT_EQ(seen_depth, 0u);
  // The main thread's string and error are undone, since these tests have no fixture to reset
  // them.
  PopString();
  ClearError();
}

}  // namespace
}  // namespace di
