// The dispatch: every code on an open and on a closed file, the text
// answers, SEND and the BLOB operations.

#include <gtest/gtest.h>

#include <map>

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "drivers/lgr/lgr_engine.h"

namespace lgr::testing {
namespace {

class DispatchTest : public DispatchFixture {
 public:
  // Zero argument words for `code`, the KeyBlock of key 0 first.
  std::vector<std::intptr_t> ArgsFor(di::FileInstance& file, std::int32_t code) {
    std::vector<std::intptr_t> args(static_cast<std::size_t>(di::ArgumentWordCount(code)), 0);
    if (di::IsKeyOperation(code)) args[0] = reinterpret_cast<std::intptr_t>(&file.key(0));
    return args;
  }
  std::vector<std::string> TextsFor(std::int32_t code) {
    return std::vector<std::string>(static_cast<std::size_t>(di::TextArgumentCount(code)));
  }
};

TEST_F(DispatchTest, EveryCodeOnAClosedAndAnOpenFile) {
  // Codes whose rule does not need an open file reach the driver.
  const std::map<std::int32_t, std::int32_t> closed = {{di::OpBuild, 0},
                                                       {di::OpBuildKey, 0},
                                                       {di::OpCopy, 0},
                                                       {di::OpCreate, 0},
                                                       {di::OpName, 0},
                                                       {di::OpOpen, 0},
                                                       {di::OpPack, 0},
                                                       {di::OpRemove, 0},
                                                       {di::OpRename, 0},
                                                       {di::OpShare, 0},
                                                       {di::OpSend, 0},
                                                       {di::OpSetProperty, 0},
                                                       {di::OpGetProperty, 0},
                                                       {di::OpViewHandler, 0},
                                                       {35, 80},
                                                       {39, 80},
                                                       {82, 80},
                                                       {0, 80}};
  // On an open file (deny write, with a current record and a sequence)
  // every code runs but these, which answer otherwise.
  const std::map<std::int32_t, std::int32_t> open = {
      {di::OpAdd, di::ErrCreatesDuplicateKey},  // the current record's name again
      {di::OpCopy, di::ErrFileAlreadyOpen},
      {di::OpCreate, di::ErrFileAlreadyOpen},
      {di::OpRemove, di::ErrFileAlreadyOpen},
      {di::OpRename, di::ErrFileAlreadyOpen},
      {di::OpOpen, di::ErrFileAlreadyOpen},
      {di::OpShare, di::ErrFileAlreadyOpen},
      {di::OpGet, di::ErrRecordNotFound},
      {di::OpGetKeyPointer, di::ErrRecordNotFound},
      {di::OpPutPointer, di::ErrRecordNotAvailable},
      {di::OpReset, di::ErrRecordNotFound},
      {di::OpResetKey, di::ErrRecordNotFound},
      {di::OpReget, di::ErrRecordNotFound},
      {di::OpRegetKey, di::ErrRecordNotFound},
      {51, 80},
      {53, 80},
      {55, 80},
      {59, 80},
      {35, 80},
      {39, 80},
      {68, 80},
      {69, 80},
      {70, 80},
      {80, 80},
      {81, 80},
      {82, 80},
      {0, 80}};
  di::FileDeclaration& decl = DeclareSmall();
  for (std::int32_t code = 0; code <= 82; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const std::string name = "f" + std::to_string(code);
    {
      di::FileInstance& file = Instance(decl, name);
      Create(file);
      const bool open_rule =
          code >= 1 && code <= 81 &&
          (di::OperationRules[static_cast<std::size_t>(code)].required & di::StOpen) != 0;
      const auto it = closed.find(code);
      const std::int32_t expected = it != closed.end() ? it->second
                                    : open_rule        ? di::ErrFileNotOpen
                                                       : 0;
      EXPECT_EQ(Do(file, code, ArgsFor(file, code), TextsFor(code)).error, expected) << "closed";
    }
    {
      di::FileInstance& file = Instance(decl, name + "o");
      Create(file);
      Open(file, 0x22);
      AddSmall(file, "A", 1);
      Ok(file, di::OpSet);
      const auto it = open.find(code);
      const std::int32_t expected = it != open.end() ? it->second : 0;
      EXPECT_EQ(Do(file, code, ArgsFor(file, code), TextsFor(code)).error, expected) << "open";
      if (file.block().State != nullptr && (file.block().State->status_bits & di::StLogout)) {
        Ok(file, di::OpRollback);
      }
    }
  }
}

TEST_F(DispatchTest, TextAnsweringCodesLeaveOneTextAlsoAfterAFailure) {
  di::FileInstance& file = Instance(DeclareSmall(), "texts");
  // Closed: 61, 62 and 79 fail with 37, 23, 60 and 72 run; each leaves one
  // text (the fixture checks the depth).
  for (std::int32_t code : {di::OpName, di::OpSend, di::OpPosition, di::OpPositionKey,
                            di::OpGetProperty, di::OpBlobGetProperty, di::OpBlobGetSlice}) {
    std::vector<std::intptr_t> args(static_cast<std::size_t>(di::ArgumentWordCount(code)), 0);
    if (di::IsKeyOperation(code)) args[0] = reinterpret_cast<std::intptr_t>(&file.key(0));
    Do(file, code, args, std::vector<std::string>(di::TextArgumentCount(code)));
  }
}

TEST_F(DispatchTest, NameAnswersTheDeclaredThenTheOpenedName) {
  di::FileInstance& file = Instance(DeclareSmall(), "named");
  EXPECT_EQ(di::TrimTrailingBlanks(Ok(file, di::OpName).text), folder_ / "named");
  Create(file);
  Open(file);
  EXPECT_EQ(Ok(file, di::OpName).text, folder_ / "named.LGR");
}

TEST_F(DispatchTest, AFileKeepsTheCleanPagesItsEngineAllows) {
  engine2_.set_clean_cache_megabytes(3);
  di::FileDeclaration& decl = DeclareSmall();
  di::FileInstance& a = Instance(decl, "budget");
  di::FileInstance& b = Instance(decl, "budget2", &engine2_);
  Create(a);
  Create(b);
  Open(a);
  Open(b);
  EXPECT_EQ(LgrTableDescOf(a.block())->btree_file->cache.clean_budget, kDefaultCleanBudget);
  EXPECT_EQ(LgrTableDescOf(b.block())->btree_file->cache.clean_budget, 3u << 20);
}

TEST_F(DispatchTest, SendOptions) {
  di::FileDeclaration& decl = DeclareSmall();
  di::FileInstance& a = Instance(decl, "two\\!A");
  di::FileInstance& b = Instance(decl, "two\\!B");
  Create(a);
  Create(b);
  Open(a);
  Open(b);
  EXPECT_EQ(Ok(a, di::OpSend, {}, {"FULLBUILD=on"}).text, "OFF");
  EXPECT_EQ(Ok(a, di::OpSend, {}, {"fullbuild=on"}).text, "ON");
  EXPECT_EQ(Ok(a, di::OpSend, {}, {"FULLBUILD"}).text, "ON");
  EXPECT_EQ(Ok(a, di::OpSend, {}, {"FULLBUILD=OFF"}).text, "ON");
  EXPECT_EQ(Ok(a, di::OpSend, {}, {"FULLBUILD   "}).text, "OFF");
  EXPECT_EQ(Ok(a, di::OpSend, {}, {"PNM="}).text, "A");
  EXPECT_EQ(Ok(a, di::OpSend, {}, {"PNM=A"}).text, "B");
  EXPECT_EQ(Ok(a, di::OpSend, {}, {"PNM=B"}).text, "");
  EXPECT_EQ(Ok(a, di::OpSend, {}, {"QUICKSCAN=on"}).text, "");
  // "TCF=" is looked for first and reaches every table of the engine.
  EXPECT_EQ(Ok(a, di::OpSend, {}, {"PNM= TCF=/tmp/x.tcf  "}).text, "");
  EXPECT_EQ(engine1_.transactions().control_path, "/tmp/x.tcf");
  EXPECT_EQ(State(b).engine->transactions().control_path, "/tmp/x.tcf");
  // REGISTER answers the registration's address, on a file never opened
  // too, and leaves no state behind there.
  di::FileInstance& never = Instance(decl, "never");
  const Answer reg = Ok(never, di::OpSend, {}, {"REGISTER"});
  EXPECT_EQ(reg.text, std::to_string(reinterpret_cast<std::uintptr_t>(&LgrDriverRegistration())));
  EXPECT_EQ(never.block().State, nullptr);
  EXPECT_EQ(std::string(LgrDriverRegistration().driver_name), "LEDGERLY");
}

TEST_F(DispatchTest, BlobSlicesSizesAndHandles) {
  di::FileDeclaration& decl = DeclareSmall();
  di::FileInstance& file = Instance(decl, "blob");
  Create(file);
  Open(file);
  constexpr std::intptr_t kData = 2;  // the binary memo, 1-based
  Ok(file, di::OpBlobSetSlice, {kData, 0, 4}, {"abcde"});
  EXPECT_EQ(Ok(file, di::OpBlobGetSlice, {kData, 0, 9}).text, "abcde");
  EXPECT_EQ(Ok(file, di::OpBlobGetSlice, {kData, 7, 9}).text, "");
  EXPECT_EQ(Ok(file, di::OpBlobGetSlice, {kData, 3, 1}).text, "");
  // A slice past the end grows the buffer; a short text is blank-padded.
  Ok(file, di::OpBlobSetSlice, {kData, 6, 8}, {"x"});
  EXPECT_EQ(Ok(file, di::OpBlobGetSlice, {kData, 0, 20}).text, std::string("abcde\0x  ", 9));
  // Too large: 8 and nothing changes.
  Fails(file, di::OpBlobSetSlice, di::ErrInsufficientMemory, {kData, 0, 65536 * 256}, {"y"});
  Fails(file, di::OpBlobSetSlice, di::ErrInsufficientMemory, {kData, INTPTR_MAX - 1, INTPTR_MAX},
        {"y"});
  Fails(file, di::OpBlobSetProperty, di::ErrInsufficientMemory, {kData},
        {std::to_string(di::PropBlobSize), "99999999999999999999999"});
  EXPECT_EQ(Ok(file, di::OpBlobGetProperty, {kData}, {std::to_string(di::PropBlobSize)}).text, "9");
  // Memo numbers outside 1..m touch nothing.
  Ok(file, di::OpBlobSetSlice, {7, 0, 1}, {"zz"});
  EXPECT_EQ(Ok(file, di::OpBlobGetSlice, {0, 0, 9}).text, "");
  // The texts of SET PROPERTY: the property is pushed first, the value last.
  // The handle is an id: another memo copies the bytes through it; an
  // unknown id changes nothing; 0 frees.
  const std::string id =
      Ok(file, di::OpBlobGetProperty, {kData}, {std::to_string(di::PropBlobHandle)}).text;
  di::FileInstance& other = Instance(decl, "blob");
  Open(other);
  const std::string handle = std::to_string(di::PropBlobHandle);
  Ok(other, di::OpBlobSetProperty, {kData}, {handle, id});
  EXPECT_EQ(Ok(other, di::OpBlobGetSlice, {kData, 0, 20}).text, std::string("abcde\0x  ", 9));
  Ok(other, di::OpBlobSetProperty, {kData}, {handle, "12345"});
  EXPECT_EQ(Ok(other, di::OpBlobGetSlice, {kData, 0, 20}).text, std::string("abcde\0x  ", 9));
  Ok(other, di::OpBlobSetProperty, {kData}, {handle, "0"});
  EXPECT_EQ(Ok(other, di::OpBlobGetProperty, {kData}, {std::to_string(di::PropBlobSize)}).text,
            "0");
  // The bytes go with the record and come back with it.
  Ok(file, di::OpAdd);
  const std::intptr_t r = Ok(file, di::OpPointer).value;
  Ok(other, di::OpGet, {r});
  EXPECT_EQ(Ok(other, di::OpBlobGetSlice, {kData, 0, 20}).text, std::string("abcde\0x  ", 9));
  EXPECT_EQ(Ok(other, di::OpBlobSize, {kData}).value, 9);
}

}  // namespace
}  // namespace lgr::testing
