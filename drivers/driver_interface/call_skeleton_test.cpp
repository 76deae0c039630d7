/*
 * Tests the call skeleton that stands between a dispatch code and a file driver, using a probe
 * driver that logs each call it receives and answers as each test sets it to. The tests check
 * which calls the rules refuse before the driver is reached and with which error. They also check
 * when the per-file state is built, kept or freed, and how the error code and error file change.
 * Further tests cover how texts travel over the string stack in both directions and which open
 * modes set the write and exclusive bits. Several tests call SetUp again inside a loop so that
 * each case starts from a fresh fixture.
 */
#include "drivers/driver_interface/call_skeleton.h"

#include <gtest/gtest.h>

#include <string>

#include "drivers/driver_interface/conversions.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/operation_rules.h"
#include "drivers/driver_interface/probe_fixture_for_test.h"

namespace di {
namespace {

using CallSkeletonTest = ProbeFileTest;

// Each mode is an access bit ORed with a share bit. Per the refusal rows below, only read-write
// with deny-all gives the exclusive access that EMPTY and BUILD need.
constexpr std::intptr_t kReadWriteDenyNone = AccessReadWrite | ShareDenyNone;
constexpr std::intptr_t kReadWriteDenyAll = AccessReadWrite | ShareDenyAll;
constexpr std::intptr_t kReadOnlyDenyNone = AccessReadOnly | ShareDenyNone;
constexpr std::intptr_t kReadOnlyDenyAll = AccessReadOnly | ShareDenyAll;

// Every refusal the rules make before the driver is reached.
struct Refusal {
  // Printed with every failed expectation, so a failing row names itself.
  const char* what;
  // A mode of zero or more is passed to Open before the call.
  std::intptr_t open_mode;  // -1: the file is not opened
  // ORed into the open state's status bits before the call, to stand for an active LOCK, STREAM or
  // LOGOUT. Every row that sets bits also opens the file, since the bits go into its state.
  StatusBits extra_bits;
  std::int32_t code;
  int key;  // 0 none, 1 the plain key, 2 the dynamic index
  // Pushed only when the code takes a text argument. Blank and empty texts drive the position
  // refusals.
  const char* text;
  // The error the refusal must set, with the error file pointing at this block. -1 marks a silent
  // skip, which must leave the earlier error as it was.
  std::int32_t expected;
  // True for calls on a closed file, which must leave no state behind. Otherwise the state pointer
  // must be the very one that existed before the call.
  bool state_freed;
};

class RefusalTest : public ProbeFileTest, public ::testing::WithParamInterface<Refusal> {};

// A refusal is proven by the probe's call log not growing. The error check then tells a refusal
// that sets an error apart from a skip that sets none.
TEST_P(RefusalTest, IsRefusedBeforeTheDriver) {
  const Refusal& r = GetParam();
  if (r.open_mode >= 0) Open(r.open_mode);
  if (r.extra_bits != 0) block()->State->status_bits |= r.extra_bits;
  SetErrorCode(ErrRecordNotAvailable);  // an earlier error, to see a skip keep it
  // Taken after Open, so the OPEN itself does not count against the refusal.
  const std::size_t calls_before = probe().calls().size();
  DriverFileState* state_before = block()->State;

  // The text is pushed only for codes that take one, so the stack matches what the skeleton pops.
  if (TextArgumentCount(r.code) > 0) PushString(r.text);
  if (r.key == 0) {
    Call(r.code);
  } else {
    // Key 1 passes the file's plain key and key 2 passes the dynamic index.
    KeyStatementCall(r.code, r.key == 1 ? key() : dynamic_index());
  }

  EXPECT_EQ(probe().calls().size(), calls_before) << r.what;
  if (r.expected == -1) {
    EXPECT_EQ(ErrorCode(), ErrRecordNotAvailable) << r.what;
  } else {
    EXPECT_EQ(ErrorCode(), r.expected) << r.what;
    EXPECT_EQ(ErrorFile(), block()) << r.what;
  }
  if (r.state_freed) {
    EXPECT_EQ(block()->State, nullptr) << r.what;
  } else {
    EXPECT_EQ(block()->State, state_before) << r.what;
  }
}

// One row per refusal. Closed-file rows end with ErrFileNotOpen and no state. All other rows open
// the file first and must keep its state. FLUSH without STREAM, UNLOCK without LOCK, and a
// repeated LOCK or STREAM are skips rather than errors.
INSTANTIATE_TEST_SUITE_P(
    AllRefusals, RefusalTest,
    ::testing::Values(
        Refusal{"NEXT on a closed file", -1, 0, OpNext, 0, "", ErrFileNotOpen, true},
        Refusal{"CLOSE on a closed file", -1, 0, OpClose, 0, "", ErrFileNotOpen, true},
        Refusal{"POSITION on a closed file", -1, 0, OpPosition, 0, "", ErrFileNotOpen, true},
        Refusal{"SET on an unbuilt dynamic index", kReadWriteDenyNone, 0, OpSetKey, 2, "",
                ErrKeyFileMustBeRebuilt, false},
        Refusal{"NEXT without SET", kReadWriteDenyNone, 0, OpNext, 0, "", ErrRecordNotAvailable,
                false},
        Refusal{"POINTER without a record", kReadWriteDenyNone, 0, OpPointer, 0, "",
                ErrRecordNotAvailable, false},
        Refusal{"EMPTY without exclusive access", kReadWriteDenyNone, 0, OpEmpty, 0, "",
                ErrExclusiveAccessRequired, false},
        Refusal{"BUILD on a deny-none open", kReadWriteDenyNone, 0, OpBuild, 0, "",
                ErrExclusiveAccessRequired, false},
        Refusal{"BUILD on a read-only deny-none open", kReadOnlyDenyNone, 0, OpBuild, 0, "",
                ErrExclusiveAccessRequired, false},
        Refusal{"BUILD on an exclusive read-only open", kReadOnlyDenyAll, 0, OpBuild, 0, "",
                ErrAccessDenied, false},
        Refusal{"ADD on a read-only open", kReadOnlyDenyNone, 0, OpAdd, 0, "", ErrAccessDenied,
                false},
        Refusal{"FLUSH without STREAM", kReadWriteDenyNone, 0, OpFlush, 0, "", -1, false},
        Refusal{"UNLOCK without LOCK", kReadWriteDenyNone, 0, OpUnlock, 0, "", -1, false},
        Refusal{"a second LOCK", kReadWriteDenyNone, StLocked, OpLock, 0, "", -1, false},
        Refusal{"a second STREAM", kReadWriteDenyNone, StStream, OpStream, 0, "", -1, false},
        Refusal{"OPEN on an open file", kReadWriteDenyNone, 0, OpOpen, 0, "", ErrFileAlreadyOpen,
                false},
        Refusal{"COPY of an open file", kReadWriteDenyNone, 0, OpCopy, 0, "NEW", ErrFileAlreadyOpen,
                false},
        Refusal{"LOGOUT twice", kReadWriteDenyNone, StLogout, OpLogout, 0, "",
                ErrLogoutAlreadyActive, false},
        Refusal{"CLOSE inside LOGOUT", kReadWriteDenyNone, StLogout, OpClose, 0, "",
                ErrLogoutAlreadyActive, false},
        Refusal{"RESET with a blank position", kReadWriteDenyNone, 0, OpReset, 0, "    ",
                ErrRecordNotFound, false},
        Refusal{"REGET with an empty position", kReadWriteDenyNone, 0, OpReget, 0, "",
                ErrRecordNotFound, false},
        Refusal{"RESET(key) with a blank position", kReadWriteDenyNone, 0, OpResetKey, 1, "  ",
                ErrRecordNotFound, false}));

// Codes just outside the range (0 and 82) and far outside it (-1 and 1000) must all fail before
// any state is built. On an open file the same failure must leave the state and its bits
// untouched.
TEST_F(CallSkeletonTest, CodesOutOfRangeGive80BeforeAnything) {
  for (std::int32_t code : {0, 82, -1, 1000}) {
    // Cleared on every round, so an error left by the previous code cannot make the check pass.
    ClearError();
    Call(code);
    EXPECT_EQ(ErrorCode(), ErrUnsupportedFileDriverFunction) << code;
    EXPECT_EQ(ErrorFile(), block()) << code;
    EXPECT_EQ(block()->State, nullptr) << code;
  }
  // None of the out-of-range calls built a state.
  EXPECT_EQ(probe().builds(), 0);

  Open(kReadWriteDenyNone);
  DriverFileState* state = block()->State;
  const StatusBits bits = state->status_bits;
  Call(82);
  EXPECT_EQ(ErrorCode(), ErrUnsupportedFileDriverFunction);
  EXPECT_EQ(block()->State, state);
  EXPECT_EQ(state->status_bits, bits);
  EXPECT_EQ(probe().calls().size(), 1u);  // the OPEN only
}

// The VIEW handler returns 0 and does nothing else: it builds no state, makes no driver call and
// leaves the earlier error.
TEST_F(CallSkeletonTest, ViewHandlerBuildsNoState) {
  SetErrorCode(ErrRecordNotAvailable);
  EXPECT_EQ(Call(OpViewHandler), 0);
  EXPECT_EQ(block()->State, nullptr);
  EXPECT_EQ(probe().builds(), 0);
  EXPECT_TRUE(probe().calls().empty());
  EXPECT_EQ(ErrorCode(), ErrRecordNotAvailable);
}

// The skeleton answers SEND with REGISTER itself, even when no state exists. It returns the probe
// registration's address and also pushes that address as decimal text.
TEST_F(CallSkeletonTest, SendRegisterOnANeverOpenedFile) {
  PushString("REGISTER");
  const std::intptr_t value = Call(OpSend);
  const auto address = reinterpret_cast<std::uintptr_t>(&ProbeRegistration());
  EXPECT_EQ(static_cast<std::uintptr_t>(value), address);
  // The argument was popped and exactly one answer was pushed.
  ASSERT_EQ(StringStackDepth(), 1u);
  EXPECT_EQ(PopString(), UInt64ToDecimal(address));
  EXPECT_EQ(block()->State, nullptr);
  EXPECT_EQ(ErrorCode(), 0);
}

// The REGISTER match ignores trailing blanks, and an existing state survives it.
TEST_F(CallSkeletonTest, SendRegisterOnAnOpenFileKeepsTheState) {
  Open(kReadWriteDenyNone);
  DriverFileState* state = block()->State;
  PushString("REGISTER  ");
  Call(OpSend);
  EXPECT_EQ(PopString(), UInt64ToDecimal(reinterpret_cast<std::uintptr_t>(&ProbeRegistration())));
  EXPECT_EQ(block()->State, state);
}

// The match is case sensitive, so lowercase text goes to the driver. The driver gives no text
// here, so the answer left on the stack is empty and nothing sits beneath it.
TEST_F(CallSkeletonTest, SendOfAnotherTextGoesToTheDriver) {
  PushString("register");
  Call(OpSend);
  ASSERT_EQ(probe().calls().size(), 1u);
  EXPECT_EQ(probe().calls()[0].text1, "register");
  EXPECT_EQ(PopString(), "");
  EXPECT_EQ(StringStackDepth(), 0u);
}

// A failed state build ends the call with the build's error and never reaches the driver. NAME
// still pushes an empty answer, which keeps the stack balanced.
TEST_F(CallSkeletonTest, BuildFailureEndsTheCallWithItsError) {
  probe().SetBuildOutcome(ErrInvalidRecordDeclaration);
  Call(OpName);
  EXPECT_EQ(ErrorCode(), ErrInvalidRecordDeclaration);
  EXPECT_EQ(ErrorFile(), block());
  EXPECT_EQ(block()->State, nullptr);
  EXPECT_EQ(PopString(), "");  // NAME still answers one text
  EXPECT_TRUE(probe().calls().empty());
}

// Each case pairs a raw mode with the write and exclusive bits it must yield. A successful OPEN
// enlists the file for the lock and unlock transaction steps, and CLOSE frees the state and
// removes both steps.
TEST_F(CallSkeletonTest, OpenStoresTheModeAndEnlists) {
  struct Case {
    std::intptr_t mode;
    bool write;
    bool exclusive;
  };
  for (const Case& c : {Case{0x22, true, true}, Case{0x42, true, false}, Case{0x10, false, true},
                        Case{0x40, false, false}, Case{0x01, true, false}}) {
    // Resets the fixture, so each mode starts on a closed file with a fresh probe.
    SetUp();
    Open(c.mode);
    const DriverFileState& s = *block()->State;
    EXPECT_EQ(s.open_mode, c.mode);
    EXPECT_EQ((s.status_bits & StOpen) != 0, true);
    EXPECT_EQ((s.status_bits & StWrite) != 0, c.write) << c.mode;
    EXPECT_EQ((s.status_bits & StExclusive) != 0, c.exclusive) << c.mode;
    EXPECT_EQ(TransactionSteps(block()), StepLock | StepUnlock);
    Call(OpClose);
    EXPECT_EQ(ErrorCode(), 0);
    EXPECT_EQ(block()->State, nullptr);
    EXPECT_EQ(TransactionSteps(block()), 0u);
  }
}

// A driver failure on OPEN frees the state built for the call and enlists the file in no
// transaction step.
TEST_F(CallSkeletonTest, FailedOpenFreesTheStateAndDoesNotEnlist) {
  probe().SetAnswer(OpOpen, {ErrFileNotFound, 0, {}});
  Call(OpOpen, kReadWriteDenyNone);
  EXPECT_EQ(ErrorCode(), ErrFileNotFound);
  EXPECT_EQ(block()->State, nullptr);
  EXPECT_EQ(TransactionSteps(block()), 0u);
}

// A name made only of blanks counts as empty and is refused with ErrInvalidFilename, leaving no
// state.
TEST_F(CallSkeletonTest, OpenOfAnEmptyNameGives45) {
  FileDeclaration nameless("NN");
  nameless.Driver(&ProbeDriverEntry).Name("   ");
  nameless.String("A", 4);
  auto file = nameless.NewInstance();
  FileStatementCall(OpOpen, &file->block(), kReadWriteDenyNone);
  EXPECT_EQ(ErrorCode(), ErrInvalidFilename);
  EXPECT_EQ(file->block().State, nullptr);
}

// CREATE needs the create attribute on the declaration. Without it the call fails with
// ErrNoCreateAttribute and no state remains.
TEST_F(CallSkeletonTest, CreateWithoutTheAttributeGives54) {
  FileDeclaration plain("PL");
  plain.Driver(&ProbeDriverEntry).Name("PLAIN");
  plain.String("A", 4);
  auto file = plain.NewInstance();
  FileStatementCall(OpCreate, &file->block());
  EXPECT_EQ(ErrorCode(), ErrNoCreateAttribute);
  EXPECT_EQ(file->block().State, nullptr);

  Call(OpCreate);  // the fixture's file has AttrCreate
  EXPECT_EQ(ErrorCode(), 0);
}

// Each row says whether a failed call leaves the block without state. Calls on a closed file free
// the state on failure, whether the driver or the rules refused them. Failures on an open file
// keep the state.
TEST_F(CallSkeletonTest, PostFreeStateOnFailures) {
  struct Case {
    std::int32_t code;
    std::int32_t outcome;
    bool open_first;
    bool freed;
  };
  for (const Case& c :
       {Case{OpCopy, ErrFileNotFound, false, true}, Case{OpCreate, ErrAccessDenied, false, true},
        Case{OpRemove, ErrFileNotFound, false, true}, Case{OpRename, ErrAccessDenied, false, true},
        Case{OpRemove, 0, true, false},  // refused with 52: state kept
        Case{OpGet, 0, false, true},     // refused with 37
        Case{OpGet, ErrRecordNotFound, true, false}}) {
    SetUp();
    if (c.open_first) Open(kReadWriteDenyNone);
    probe().SetAnswer(c.code, {c.outcome, 0, {}});
    // NEWNAME is pushed only for codes that take a text, such as the target of COPY or RENAME.
    if (TextArgumentCount(c.code) > 0) PushString("NEWNAME");
    Call(c.code, 1);
    // Every row must end with some error, whether it came from the driver or from the rules.
    EXPECT_NE(ErrorCode(), 0) << c.code;
    EXPECT_EQ(block()->State == nullptr, c.freed) << c.code;
  }
}

// A successful value query keeps an earlier error and error file in place. A successful NEXT, GET,
// SET or BYTES clears both.
TEST_F(CallSkeletonTest, SuccessfulValueQueriesKeepTheErrorOthersClearIt) {
  Open(kReadWriteDenyNone);
  block()->State->status_bits |= StRecord | StSequence;
  struct Case {
    std::int32_t code;
    bool keeps;
  };
  for (const Case& c :
       {Case{OpBof, true}, Case{OpEof, true}, Case{OpName, true}, Case{OpPointer, true},
        Case{OpRecords, true}, Case{OpNoMemo, true}, Case{OpBlobSize, true}, Case{OpNext, false},
        Case{OpGet, false}, Case{OpSet, false}, Case{OpBytes, false}}) {
    SetErrorCode(ErrRecordNotAvailable);
    SetErrorFile(block());
    // Set again on every round, so each code finds a current record and a sequence whatever the
    // previous round changed.
    block()->State->status_bits |= StRecord | StSequence;
    Call(c.code, 1);
    // Answer texts are popped so the stack does not grow from round to round.
    if (AnswersText(c.code)) PopString();
    EXPECT_EQ(ErrorCode(), c.keeps ? ErrRecordNotAvailable : 0) << c.code;
    EXPECT_EQ(ErrorFile(), c.keeps ? block() : nullptr) << c.code;
  }
}

// A driver answer of -1 is a skip: the earlier error stays and the state records 0 as its last
// error.
TEST_F(CallSkeletonTest, SkippedOperationKeepsTheErrorAndCountsAsNoError) {
  Open(kReadWriteDenyNone);
  SetErrorCode(ErrCreatesDuplicateKey);
  probe().SetAnswer(OpPut, {-1, 0, {}});
  block()->State->status_bits |= StRecord;
  Call(OpPut);
  EXPECT_EQ(ErrorCode(), ErrCreatesDuplicateKey);
  EXPECT_EQ(block()->State->last_error, 0);
}

// BOF and EOF return 1 after a refusal or a skip, and the driver's value on success. POINTER shows
// that other codes return the driver's value even when the driver fails.
TEST_F(CallSkeletonTest, BofAndEofAnswerOneAfterFailureOrSkip) {
  Open(kReadWriteDenyNone);
  EXPECT_EQ(Call(OpEof), 1);  // refused: no sequence
  block()->State->status_bits |= StSequence;
  probe().SetAnswer(OpEof, {0, 0, {}});
  EXPECT_EQ(Call(OpEof), 0);
  probe().SetAnswer(OpBof, {-1, 0, {}});
  EXPECT_EQ(Call(OpBof), 1);
  probe().SetAnswer(OpPointer, {ErrRecordNotAvailable, 7, {}});
  block()->State->status_bits |= StRecord;
  EXPECT_EQ(Call(OpPointer), 7);  // other codes return their value
}

// SET marks a fresh sequence. NEXT then records itself as the last sequential code and makes a
// record current. A failing NEXT clears the record, sequence and fresh-set bits and stores its
// error, so the next NEXT is refused by the rules without a driver call.
TEST_F(CallSkeletonTest, NextRemembersItsCodeAndFailureVoidsTheSequence) {
  Open(kReadWriteDenyNone);
  Call(OpSet);
  EXPECT_EQ(block()->State->status_bits & (StSequence | StFreshSet), StSequence | StFreshSet);
  Call(OpNext);
  EXPECT_EQ(block()->State->last_sequential_code, OpNext);
  EXPECT_NE(block()->State->status_bits & StRecord, 0u);
  probe().SetAnswer(OpNext, {ErrRecordNotAvailable, 0, {}});
  Call(OpNext);
  EXPECT_EQ(block()->State->status_bits & (StRecord | StSequence | StFreshSet), 0u);
  EXPECT_EQ(block()->State->last_error, ErrRecordNotAvailable);
  // The probe is set back to success, which shows the refusal comes from the cleared bits and not
  // from the driver.
  probe().SetAnswer(OpNext, {});
  const std::size_t calls = probe().calls().size();
  Call(OpNext);  // the rules now refuse it
  EXPECT_EQ(ErrorCode(), ErrRecordNotAvailable);
  EXPECT_EQ(probe().calls().size(), calls);
}

// BUILD on the dynamic index marks the index's own status as built, not the file's state. A
// following SET on that index reaches the driver with the index block as its first argument.
TEST_F(CallSkeletonTest, DynamicIndexIsBuiltByBuildIndex) {
  Open(kReadWriteDenyNone);
  PushString("PRB:NAME");
  KeyStatementCall(OpBuildIndex, dynamic_index());
  EXPECT_EQ(ErrorCode(), 0);
  EXPECT_NE(dynamic_index()->Handle->index_status & StIndexBuilt, 0u);
  EXPECT_EQ(block()->State->status_bits & StIndexBuilt, 0u);
  KeyStatementCall(OpSetKey, dynamic_index());
  EXPECT_EQ(ErrorCode(), 0);
  ASSERT_FALSE(probe().calls().empty());
  EXPECT_EQ(probe().calls().back().code, OpSetKey);
  EXPECT_EQ(probe().calls().back().args[0], reinterpret_cast<std::intptr_t>(dynamic_index()));
}

// The second text is pushed first, so the first text is on top and reaches the driver as text1.
TEST_F(CallSkeletonTest, ArgumentsAndTwoTextsReachTheDriverInOrder) {
  Open(kReadWriteDenyNone);
  PushString("text 2");
  PushString("text 1");
  KeyStatementCall(OpBuildIndexFilter, key());
  ASSERT_FALSE(probe().calls().empty());
  const ProbeCall& c = probe().calls().back();
  EXPECT_EQ(c.text1, "text 1");
  EXPECT_EQ(c.text2, "text 2");
  // The slice call needs a current record. Its three numbers must reach the driver in call order.
  block()->State->status_bits |= StRecord;
  PushString("bytes");
  Call(OpBlobSetSlice, 1, 0, 4);
  const ProbeCall& s = probe().calls().back();
  EXPECT_EQ(s.text1, "bytes");
  EXPECT_EQ(s.args, (std::vector<std::intptr_t>{1, 0, 4}));
}

// The string stack stays balanced for every code, on success, on a failure
// of the driver and on a refusal by the rules.
enum class Outcome { kSuccess, kDriverFailure, kRefused };

class TextBalanceTest : public ProbeFileTest, public ::testing::WithParamInterface<Outcome> {};

// Runs every code from 0 to one past the last, so both ends outside the range are covered, under
// one outcome at a time.
TEST_P(TextBalanceTest, EveryCodeLeavesTheStackBalanced) {
  for (std::int32_t code = 0; code <= kLastOpCode + 1; ++code) {
    SetUp();
    // For success and driver failure, NAME builds the state, which then gets exactly the bits the
    // code's rule requires minus the index-built bit, so the rules let the call through. Refused
    // runs call on the unprepared file.
    if (GetParam() != Outcome::kRefused && IsOpCodeInRange(code)) {
      Call(OpName);  // builds the state
      PopString();
      block()->State->status_bits = RuleOf(code).required & ~StIndexBuilt;
      probe().SetAnswer(code, GetParam() == Outcome::kSuccess
                                  ? ProbeAnswer{0, 0, std::string("ANSWER")}
                                  : ProbeAnswer{ErrAccessDenied, 0, {}});
    }
    // A sentinel beneath the arguments. It must be on top again after the call, which proves the
    // call popped exactly its own texts.
    PushString("beneath");
    const int texts = TextArgumentCount(code);
    if (texts >= 2) PushString("second");
    if (texts >= 1) PushString("first");
    const std::intptr_t key_word = reinterpret_cast<std::intptr_t>(key());
    const std::intptr_t words[] = {key_word, 1, 2, 3};
    // Dispatches directly with four argument words, the key first, so every code finds the
    // arguments it may read.
    block()->Dispatch(code, block(), words);

    const bool answers = AnswersText(code);
    ASSERT_EQ(StringStackDepth(), answers ? 2u : 1u) << "code " << code;
    if (answers) {
      const std::string answer = PopString();
      // Only a successful call that reached the probe carries the probe's answer back. Every other
      // path must push an empty text.
      const bool reached = GetParam() == Outcome::kSuccess && IsOpCodeInRange(code);
      EXPECT_EQ(answer, reached ? "ANSWER" : "") << "code " << code;
    }
    EXPECT_EQ(PopString(), "beneath") << "code " << code;
    // Whenever the call reached the driver with texts, they must arrive in order. The VIEW handler
    // is excluded because it answers without the driver.
    if (GetParam() != Outcome::kRefused && IsOpCodeInRange(code) && code != OpViewHandler &&
        texts > 0) {
      ASSERT_FALSE(probe().calls().empty()) << "code " << code;
      EXPECT_EQ(probe().calls().back().text1, "first") << "code " << code;
      EXPECT_EQ(probe().calls().back().text2, texts == 2 ? "second" : "") << "code " << code;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllOutcomes, TextBalanceTest,
                         ::testing::Values(Outcome::kSuccess, Outcome::kDriverFailure,
                                           Outcome::kRefused));

TEST_F(CallSkeletonTest, PrepareThreadedFileIsCalledForSendOpenAndShare) {
  // Static so the captureless lambda can reach it. It is reset because a static keeps its value
  // from an earlier run.
  static int calls;
  calls = 0;
  const auto previous = SetPrepareThreadedFileHook([](FileBlock*) { ++calls; });
  PushString("X");
  Call(OpSend);
  PopString();
  Call(OpOpen, kReadWriteDenyNone);
  Call(OpClose);
  Call(OpShare, kReadWriteDenyNone);
  Call(OpClose);
  SetPrepareThreadedFileHook(previous);
  // Five calls were made but only three were counted: SEND, OPEN and SHARE each call the hook, and
  // the two CLOSE calls do not.
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace di
