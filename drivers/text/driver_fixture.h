#pragma once
// The fixture of the driver's tests: text files declared with one
// STRING(n) field and a 255-byte name variable, called through the entry;
// after every statement it checks ErrorCode, the message and that the
// string stack is as deep as before.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/text/ascii_file_state.h"
#include "drivers/text/text_driver.h"
#include "os/chartable.h"
#include "os/test_temp_folder.h"

namespace text::testing {

struct Answer {
  std::intptr_t value = 0;
  std::string text;
};

using File = std::unique_ptr<di::FileInstance>;

class DriverFixture : public ::testing::Test {
 protected:
  void SetUp() override { di::ClearError(); }

  di::FileDeclaration& Declare(std::uint32_t size = 10, const std::string& options = "",
                               std::uint8_t attributes = di::AttrCreate) {
    auto decl = std::make_unique<di::FileDeclaration>("TXT");
    decl->Driver(&TextDispatch).NameVariable(255, "").Attributes(attributes);
    if (!options.empty()) decl->Options(options);
    decl->String("LINE", size);
    declarations_.push_back(std::move(decl));
    return *declarations_.back();
  }

  // An instance of `decl` named `name` (a file of the scratch folder unless
  // it starts with "/" or is empty).
  File Instance(di::FileDeclaration& decl, const std::string& name) {
    File file = decl.NewInstance();
    file->SetName(name.empty() || name[0] == '/' ? name : folder_ / name);
    return file;
  }
  // A declaration of STRING(size) and one instance of it.
  File NewFile(const std::string& name, std::uint32_t size = 10) {
    return Instance(Declare(size), name);
  }

  // One statement: texts are pushed in order (the last is text 1).
  Answer Do(di::FileInstance& file, std::int32_t code, std::vector<std::intptr_t> args = {},
            std::vector<std::string> texts = {}, std::int32_t error = 0) {
    di::ClearError();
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
    EXPECT_EQ(di::ErrorCode(), error) << "op " << code;
    EXPECT_EQ(di::ErrorMessage(), error == 0 ? std::string() : di::ErrorMessageFor(error))
        << "op " << code;
    return answer;
  }
  Answer Fails(di::FileInstance& file, std::int32_t code, std::int32_t error,
               std::vector<std::intptr_t> args = {}, std::vector<std::string> texts = {}) {
    return Do(file, code, std::move(args), std::move(texts), error);
  }

  void Open(di::FileInstance& file, std::intptr_t mode = 0x22) { Do(file, di::OpOpen, {mode}); }
  void Close(di::FileInstance& file) { Do(file, di::OpClose); }
  std::string Send(di::FileInstance& file, const std::string& text) {
    return Do(file, di::OpSend, {}, {text}).text;
  }
  void Add(di::FileInstance& file, std::string_view line) {
    SetRecord(file, line);
    Do(file, di::OpAdd);
  }

  static void SetRecord(di::FileInstance& file, std::string_view text) {
    os::AssignBlankPadded(file.record(), file.block().RecordSize, text);
  }
  static std::string Record(di::FileInstance& file) {
    return std::string(file.record(), file.block().RecordSize);
  }
  static std::string Trimmed(di::FileInstance& file) {
    std::string record = Record(file);
    record.erase(record.find_last_not_of(' ') + 1);
    return record;
  }
  static AsciiFileState& State(di::FileInstance& file) { return AsciiState(file.block()); }

  // Reads every line from the start: the records (trimmed), as NEXT gives
  // them until 33.
  std::vector<std::string> ReadAll(di::FileInstance& file) {
    std::vector<std::string> lines;
    Do(file, di::OpSet);
    for (int guard = 0; guard < 10000; ++guard) {
      di::ClearError();
      std::intptr_t none = 0;
      file.block().Dispatch(di::OpNext, &file.block(), &none);
      if (di::ErrorCode() != 0) {
        EXPECT_EQ(di::ErrorCode(), di::ErrRecordNotAvailable);
        break;
      }
      lines.push_back(Trimmed(file));
    }
    di::ClearError();
    return lines;
  }

  std::string Path(const std::string& name) const { return folder_ / name; }
  void WriteFile(const std::string& name, const std::string& bytes) {
    os::WriteWholeFile(Path(name), bytes);
  }
  std::string ReadFile(const std::string& name) const { return os::ReadWholeFile(Path(name)); }

  os::TestTempFolder folder_;
  std::vector<std::unique_ptr<di::FileDeclaration>> declarations_;
};

}  // namespace text::testing
