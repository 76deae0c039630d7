#pragma once
// A small declared file on the probe driver, shared by the tests of the
// call skeleton and the operation rules.

#include <gtest/gtest.h>

#include <memory>

#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/probe_driver.h"

namespace di {

class ProbeFileTest : public ::testing::Test {
 protected:
  ProbeFileTest() : decl_("PRB") {
    decl_.Driver(&ProbeDriverEntry).Name("PROBE.DAT").Attributes(AttrCreate);
    const int name = decl_.String("NAME", 20);
    decl_.Long("NUMBER");
    decl_.Key("K_NAME", {name}, KeyNoCase);
    decl_.Key("DYNAMIC", {}, KeyIndex);
    decl_.Memo("NOTES", 100);
  }

  void SetUp() override {
    ProbeDriver::ThisThread().Reset();
    ClearError();
    ThisThreadRecordAccess().strings.Clear();
    file_ = decl_.NewInstance();
  }

  void TearDown() override {
    file_.reset();
    EXPECT_EQ(ProbeState::live_count(), 0);
  }

  FileBlock* block() { return &file_->block(); }
  KeyBlock* key() { return &file_->key(0); }
  KeyBlock* dynamic_index() { return &file_->key(1); }
  ProbeDriver& probe() { return ProbeDriver::ThisThread(); }

  template <typename... Args>
  std::intptr_t Call(std::int32_t code, Args... args) {
    return FileStatementCall(code, block(), args...);
  }

  // Opens the file through the probe with `mode`.
  void Open(std::intptr_t mode) {
    Call(OpOpen, mode);
    ASSERT_EQ(ErrorCode(), 0);
    ASSERT_NE(block()->State, nullptr);
  }

  FileDeclaration decl_;
  std::unique_ptr<FileInstance> file_;
};

}  // namespace di
