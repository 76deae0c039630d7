#pragma once
// For the category forms' tests: SITLOG's Main with the built procedures
// over real LGR files, Browse > Categories opened, and the forms reached
// from it as a user reaches them. The location form is the browse tests'
// stub, which records what it was handed and writes as told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/browse/browse_fixture_for_test.h"
#include "app/browse/list_settings.h"
#include "app/data/globals.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "app/forms/update_cat_html.h"
#include "app/forms/update_categories.h"
#include "app/frame/built_procedures.h"
#include "app/frame/main_frame.h"
#include "app/standard/procedure_table.h"
#include "platform/records/dispatch.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog::testing {

class CategoryFormTest : public ::testing::Test {
 protected:
  using DriverWindow = windows::headless::DriverWindow;

  ~CategoryFormTest() override { InstallProcedures({}); }

  // Seeds `data`, starts Main (the location browse left out) and opens
  // the category browse. `adjust` changes the table first.
  void Start(const SampleData& data, const std::function<void(ProcedureTable&)>& adjust = {}) {
    d_.WithBaton([&] { Seed(data); });
    ProcedureTable table = BuiltProcedures();
    table[ProcedureId::kBrowseSITLOG] = {};
    table.update_sitlog = locations_.Procedure();
    if (adjust) adjust(table);
    InstallProcedures(std::move(table));
    d_.StartMain("Main", [] {
      ResetGlobals();
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    Settle();
    d_.Window("Siteloft").Menu(-8);
    Settle();
    browse_ = d_.Window("Browse Categories");
    ASSERT_TRUE(browse_.exists());
  }
  void Settle() { ASSERT_EQ(d_.Settle(), ""); }

  // Selects the category whose name starts with `letter` in the browse.
  void SelectCategory(const std::string& letter) {
    browse_.Key(browse_categories_field::kList, letter[0], letter);
    Settle();
  }
  // Clicks `button` of the browse (Insert, Change) and answers the form
  // that opens, or an invalid window when none does.
  DriverWindow OpenForm(int button) {
    browse_.Click(button);
    EXPECT_EQ(d_.Settle(), "");
    for (const char* caption : {"Category Will Be Added", "Category Will Be Changed"}) {
      if (DriverWindow w = d_.Window(caption); w.exists()) return w;
    }
    return DriverWindow(nullptr, 0);
  }
  std::string Dump(const GlobalFile& file) {
    std::string out;
    d_.WithBaton([&] { out = DumpFile(file); });
    return out;
  }
  // The captions of the boxes shown so far, in order.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& e : d_.Log()) out.push_back(e.request.caption);
    return out;
  }
  std::vector<std::string> BrowseColumn() const {
    std::vector<std::string> out;
    for (const auto& row : browse_.Cells(browse_categories_field::kList)) out.push_back(row.at(0));
    return out;
  }

  TestEnvironment env_;
  StubUpdate locations_;  // the stubs outlive the driver
  records::ScopedInterposer interposer_;
  windows::headless::HeadlessDriver d_;
  DriverWindow browse_{nullptr, 0};
};

}  // namespace sitlog::testing
