#include "platform/records/dispatch.h"

#include <gtest/gtest.h>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/driver_interface/probe_driver.h"
#include "platform/records/records_fixture_for_test.h"
#include "platform/records/statements.h"
#include "platform/records/view.h"

namespace records {
namespace {

// A threaded file on the probe driver, which records every call it sees.
const FileDecl& ProbeFile() {
  static const FileDecl* decl = [] {
    auto* d = new FileDecl("Probe", "PRB", &di::ProbeDriverEntry, testing::kGlobalFile,
                           NameSource::Fixed("PROBE.DAT"));
    const int name = d->declare().String("Name", 10);
    d->declare().Key("K_Name", {name}, di::KeyNoCase);
    return d;
  }();
  return *decl;
}

class InterposerTest : public testing::RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    di::ProbeDriver::ThisThread().Reset();
    FileOpen(ProbeFile(), 0x22);
    ASSERT_EQ(di::ErrorCode(), 0);
  }
  void TearDown() override {
    FileClose(ProbeFile());
    RecordsTest::TearDown();
  }
  int ProbeSaw(std::int32_t code) {
    int n = 0;
    for (const di::ProbeCall& c : di::ProbeDriver::ThisThread().calls()) n += c.code == code;
    return n;
  }
  di::FileBlock* block() { return &ThisThreadFiles().For(ProbeFile()).block(); }
};

TEST_F(InterposerTest, FailsTheThirdDeleteWithoutCallingTheDriver) {
  ScopedInterposer interposer;
  interposer->FailNth(di::OpDelete, &ProbeFile(), 3, di::ErrAccessDenied);
  for (int i = 1; i <= 4; ++i) {
    FileGet(ProbeFile(), i);  // a current record to delete
    FileDelete(ProbeFile());
    if (i == 3) {
      EXPECT_EQ(di::ErrorCode(), di::ErrAccessDenied);
      EXPECT_EQ(di::ErrorMessage(), "Access Denied");
      EXPECT_EQ(di::ErrorFile(), block());
      EXPECT_EQ(ProbeSaw(di::OpDelete), 2);
    } else {
      EXPECT_EQ(di::ErrorCode(), 0) << i;
    }
  }
  EXPECT_EQ(ProbeSaw(di::OpDelete), 3);
  EXPECT_EQ(interposer->Count(di::OpDelete, &ProbeFile()), 4);
  EXPECT_EQ(interposer->Count(di::OpDelete, block()), 4);
}

// Text arguments are popped and a text-answering code leaves one empty
// text, so the string stack stays balanced as with a real failure.
TEST_F(InterposerTest, FailedTextStatementsKeepTheStringStackBalanced) {
  ScopedInterposer interposer;
  di::ProbeDriver::ThisThread().SetAnswer(di::OpPosition, {0, 0, std::string("\0\0\0\7", 4)});
  FileGet(ProbeFile(), 1);
  di::PushString("below");  // something of the caller's, left alone
  interposer->FailNth(di::OpPosition, block(), 1, di::ErrRecordNotAvailable);
  EXPECT_EQ(FileGetPosition(ProbeFile()), "");
  EXPECT_EQ(di::ErrorCode(), di::ErrRecordNotAvailable);
  EXPECT_EQ(di::StringStackDepth(), 1u);
  // The next one reaches the driver, NULs and all.
  EXPECT_EQ(FileGetPosition(ProbeFile()), std::string("\0\0\0\7", 4));

  interposer->FailNth(di::OpReset, &ProbeFile(), 1, di::ErrRecordNotFound);
  FileReset(ProbeFile(), std::string("\0\1", 2));
  EXPECT_EQ(di::ErrorCode(), di::ErrRecordNotFound);
  interposer->FailNth(di::OpSetProperty, &ProbeFile(), 1, di::ErrAccessDenied);
  FileSetProperty(ProbeFile(), di::PropFilter, "x");
  EXPECT_EQ(di::StringStackDepth(), 1u);
  EXPECT_EQ(di::PopString(), "below");
}

// Platform operations (the frame's steps) go through the same function,
// so a COMMIT failure can be produced as well.
TEST_F(InterposerTest, ReachesThePlatformsOwnOperations) {
  ScopedInterposer interposer;
  interposer->FailNth(di::OpCommit, &ProbeFile(), 1, di::ErrAccessDenied);
  Dispatch(di::OpCommit, block());
  EXPECT_EQ(di::ErrorCode(), di::ErrAccessDenied);
  EXPECT_EQ(ProbeSaw(di::OpCommit), 0);
  Dispatch(di::OpEof, block());
  EXPECT_EQ(interposer->Count(di::OpEof, &ProbeFile()), 1);
}

TEST_F(InterposerTest, KeyStatementsGoToTheKeysFileWithTheKeyFirst) {
  di::KeyBlock* key = &ThisThreadFiles().For(ProbeFile()).key(0);
  FileSetKey({ProbeFile(), 0});
  FileSetProperty(ProbeFile(), di::PropOrder, "+PRB:NAME", 3);
  const auto& calls = di::ProbeDriver::ThisThread().calls();
  ASSERT_GE(calls.size(), 2u);
  const di::ProbeCall& set = calls[calls.size() - 2];
  EXPECT_EQ(set.code, di::OpSetKey);
  EXPECT_EQ(set.args.at(0), di::ArgWord(key));
  const di::ProbeCall& prop = calls.back();
  EXPECT_EQ(prop.code, di::OpSetProperty);
  EXPECT_EQ(prop.args.at(0), 3);
  EXPECT_EQ(prop.text1, "+PRB:NAME");
  EXPECT_EQ(prop.text2, "31974");
}

// A view over the probe: the order comes from the driver's answer, and the
// key forms are used in key order.
TEST_F(InterposerTest, ViewTakesTheOrderTheDriverReports) {
  di::ProbeDriver::ThisThread().SetAnswer(di::OpSequenceKey, {0, 1, {}});
  di::ProbeDriver::ThisThread().SetAnswer(di::OpPositionKey, {0, 0, std::string("K\0", 2)});
  ScopedInterposer interposer;
  FileGet(ProbeFile(), 1);
  View view({&ProbeFile(), {1}, false});
  view.Open(0x22);
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(view.order_key(), 0);
  EXPECT_EQ(view.GetPosition(), std::string("K\0", 2));
  view.Reget(std::string("K\0", 2));
  const auto& calls = di::ProbeDriver::ThisThread().calls();
  EXPECT_EQ(calls.back().code, di::OpRegetKey);
  EXPECT_EQ(calls.back().text1, std::string("K\0", 2));
  EXPECT_EQ(interposer->Count(di::OpViewHandler, &ProbeFile()), 1);
  view.Watch();
  EXPECT_EQ(calls.back().code, di::OpWatch);
  // The probe file has no memo, so nothing asks the driver to spare it.
  view.Next();
  EXPECT_EQ(ProbeSaw(di::OpNoMemo), 0);
}

// A statement that only reads, positions or asks leaves the count of
// statements that may change data alone: a page read through a view (each
// read with the memo spared) tells a browse nothing changed.
TEST_F(InterposerTest, OnlyStatementsThatMayChangeDataAreCounted) {
  const struct {
    std::int32_t code;
    bool counted;
  } kCases[] = {{di::OpNext, false},        {di::OpNoMemo, false},      {di::OpWatch, false},
                {di::OpSequenceKey, false}, {di::OpViewHandler, false}, {di::OpPut, true},
                {di::OpDelete, true},       {di::OpCommit, true}};
  for (const auto& c : kCases) {
    const std::uint64_t before = ChangeCount();
    Dispatch(c.code, block());
    EXPECT_EQ(ChangeCount() - before, c.counted ? 1u : 0u) << c.code;
  }
  const std::uint64_t before = ChangeCount();
  View view({&ProbeFile(), {1}, false});
  view.Open(0x22);
  view.Next();
  EXPECT_EQ(ChangeCount(), before);
}

}  // namespace
}  // namespace records
