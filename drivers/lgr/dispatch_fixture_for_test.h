#pragma once
// The fixture of the dispatch tests: LGR files declared with the driver
// interface's declarations, called through LgrDispatch under an engine of
// the test's own (a second engine stands for a second station), with the
// tick clock and wait hook injected. After every statement it checks
// ErrorCode and that the string stack is as deep as before.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/driver_interface/operation_rules.h"
#include "drivers/lgr/lgr_dispatch.h"
#include "drivers/lgr/lgr_engine.h"
#include "drivers/lgr/table_desc.h"
#include "os/chartable.h"
#include "os/file_layer.h"
#include "os/test_temp_folder.h"

namespace lgr::testing {

struct Answer {
  std::intptr_t value = 0;
  std::string text;
  std::int32_t error = 0;
};

using File = std::unique_ptr<di::FileInstance>;

class DispatchFixture : public ::testing::Test {
 public:
  void SetUp() override { di::ClearError(); }
  void TearDown() override {
    // Tables close before their engines go.
    for (File& file : files_) {
      di::FileBlock& block = file->block();
      if (block.State != nullptr && (block.State->status_bits & di::StOpen) != 0) {
        LgrScopedEngine scope(*engines_[&block]);
        di::FileStatementCall(di::OpClose, &block);
      }
    }
    files_.clear();
    di::ClearError();
  }

  // A small table: NAME STRING(10) with a unique no-case key, NUM LONG with
  // a key allowing duplicates, a text memo of 1000 bytes and a binary memo.
  di::FileDeclaration& DeclareSmall() {
    auto decl = std::make_unique<di::FileDeclaration>("T");
    decl->Driver(&LgrDispatch).NameVariable(255, "").Attributes(di::AttrCreate);
    const int name = decl->String("NAME", 10);
    const int num = decl->Long("NUM");
    decl->Key("K_NAME", {name}, di::KeyNoCase);
    decl->Key("K_NUM", {num}, di::KeyDup);
    decl->Memo("NOTES", 1000);
    decl->Memo("DATA", 0, 4);
    declarations_.push_back(std::move(decl));
    return *declarations_.back();
  }

  // The location file's declaration.
  di::FileDeclaration& DeclareLocations() {
    auto decl = std::make_unique<di::FileDeclaration>("URL");
    decl->Driver(&LgrDispatch).NameVariable(255, "").Attributes(di::AttrCreate);
    const int location = decl->String("LOCATION", 255);
    const int description = decl->String("DESCRIPTION", 100);
    const int category = decl->String("CATEGORY", 30);
    const int rating = decl->Decimal("RATING", 2, 0);
    const int keyword = decl->String("KEYWORD", 10);
    using di::KeyDup, di::KeyNoCase, di::KeyOpt;
    decl->Key("K_LOCATION", {location}, KeyOpt | KeyNoCase);
    decl->Key("K_DESCRIPTION", {description}, KeyDup | KeyOpt | KeyNoCase);
    decl->Key("K_CATEGORY", {category, description}, KeyDup | KeyNoCase);
    decl->Key("K_CATEGORYLOCATION", {category, location}, KeyDup | KeyOpt | KeyNoCase);
    decl->Key("K_RATING", {-rating, description, location}, KeyDup | KeyNoCase);
    decl->Key("K_KEYWORD", {keyword, description, location}, KeyDup | KeyNoCase);
    decl->Memo("SITEINFO", 1000);
    declarations_.push_back(std::move(decl));
    return *declarations_.back();
  }

  // An instance named `name` in the scratch folder, under `engine` (null:
  // the fixture's first engine).
  // The fixture owns it.
  di::FileInstance& Instance(di::FileDeclaration& decl, const std::string& name,
                             LgrEngine* engine = nullptr) {
    File file = decl.NewInstance();
    file->SetName(folder_ / name);
    engines_[&file->block()] = engine != nullptr ? engine : &engine1_;
    files_.push_back(std::move(file));
    return *files_.back();
  }

  // One statement: texts are pushed in order (the last is text 1). The
  // state is built under the file's engine.
  Answer Do(di::FileInstance& file, std::int32_t code, std::vector<std::intptr_t> args = {},
            std::vector<std::string> texts = {}) {
    di::ClearError();
    LgrEngine* engine = engines_.count(&file.block()) ? engines_[&file.block()] : &engine1_;
    LgrScopedEngine scope(*engine);
    const std::size_t depth = di::StringStackDepth();
    for (const std::string& text : texts) di::PushString(text);
    args.push_back(0);
    Answer answer;
    answer.value = file.block().Dispatch(code, &file.block(), args.data());
    if (di::AnswersText(code)) {
      EXPECT_EQ(di::StringStackDepth(), depth + 1) << "op " << code;
      answer.text = di::PopString();
    }
    EXPECT_EQ(di::StringStackDepth(), depth) << "op " << code;
    answer.error = di::ErrorCode();
    return answer;
  }
  // A statement that must succeed.
  Answer Ok(di::FileInstance& file, std::int32_t code, std::vector<std::intptr_t> args = {},
            std::vector<std::string> texts = {}) {
    Answer answer = Do(file, code, std::move(args), std::move(texts));
    EXPECT_EQ(answer.error, 0) << "op " << code;
    return answer;
  }
  // A statement that must fail with `error`.
  void Fails(di::FileInstance& file, std::int32_t code, std::int32_t error,
             std::vector<std::intptr_t> args = {}, std::vector<std::string> texts = {}) {
    EXPECT_EQ(Do(file, code, std::move(args), std::move(texts)).error, error) << "op " << code;
  }
  // A key statement: the KeyBlock first.
  Answer DoKey(di::FileInstance& file, std::size_t key, std::int32_t code,
               std::vector<std::intptr_t> args = {}, std::vector<std::string> texts = {}) {
    args.insert(args.begin(), reinterpret_cast<std::intptr_t>(&file.key(key)));
    return Do(file, code, std::move(args), std::move(texts));
  }

  // Lengthens the disk file `name` (in the test folder) by `bytes` from
  // outside any engine: bytes past the page area change no page and no
  // header byte, only the file's version.
  void LengthenOutside(const std::string& name, std::uint64_t bytes) {
    std::unique_ptr<os::File> raw;
    ASSERT_EQ(0, os::FileLayer::Default()->Open(folder_ / name, os::Access::kReadWrite,
                                                os::Share::kDenyNone, &raw));
    std::uint64_t size = 0;
    ASSERT_EQ(0, raw->Size(&size));
    ASSERT_EQ(0, raw->SetEnd(size + bytes));
  }

  void Create(di::FileInstance& file) { Ok(file, di::OpCreate); }
  void Open(di::FileInstance& file, std::intptr_t mode = 0x42) { Ok(file, di::OpOpen, {mode}); }
  void Close(di::FileInstance& file) { Ok(file, di::OpClose); }

  // Sets a STRING field of the record, blank-padded.
  static void SetString(di::FileInstance& file, std::uint32_t offset, std::uint32_t size,
                        std::string_view text) {
    os::AssignBlankPadded(file.record() + offset, size, text);
  }
  static std::string GetString(di::FileInstance& file, std::uint32_t offset, std::uint32_t size) {
    std::string s(file.record() + offset, size);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  // The small table's record: NAME at 0 (10 bytes), NUM at 10.
  static void SetSmall(di::FileInstance& file, std::string_view name, std::int32_t num) {
    SetString(file, 0, 10, name);
    std::memcpy(file.record() + 10, &num, 4);
  }
  static std::string Name(di::FileInstance& file) { return GetString(file, 0, 10); }
  static std::int32_t Num(di::FileInstance& file) {
    std::int32_t n = 0;
    std::memcpy(&n, file.record() + 10, 4);
    return n;
  }
  std::intptr_t AddSmall(di::FileInstance& file, std::string_view name, std::int32_t num) {
    SetSmall(file, name, num);
    Ok(file, di::OpAdd);
    return Ok(file, di::OpPointer).value;
  }

  // The names NEXT (or PREVIOUS) reads until 33.
  std::vector<std::string> ReadNames(di::FileInstance& file, std::int32_t code = di::OpNext) {
    std::vector<std::string> names;
    for (int guard = 0; guard < 1000; ++guard) {
      const Answer a = Do(file, code);
      if (a.error != 0) {
        EXPECT_EQ(a.error, di::ErrRecordNotAvailable);
        break;
      }
      names.push_back(Name(file));
    }
    return names;
  }

  static LgrTableDesc& State(di::FileInstance& file) { return *LgrTableDescOf(file.block()); }
  static std::string Memo(di::FileInstance& file, std::size_t memo) {
    const di::MemoBlock& m = file.memo(memo);
    std::string s(m.Buffer, m.MaxSize);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  static void SetMemo(di::FileInstance& file, std::size_t memo, std::string_view text) {
    di::MemoBlock& m = file.memo(memo);
    os::AssignBlankPadded(m.Buffer, m.MaxSize, text);
  }

  os::TestTempFolder folder_;
  LgrEngine engine1_;
  LgrEngine engine2_;
  di::FakeClock clock_;
  di::ScopedClock clock_scope_{&clock_};
  std::vector<std::unique_ptr<di::FileDeclaration>> declarations_;
  std::map<di::FileBlock*, LgrEngine*> engines_;
  std::vector<File> files_;  // after the engines: they go first
};

}  // namespace lgr::testing
