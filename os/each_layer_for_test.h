#pragma once
// A test fixture run once on the real file layer and once on the memory
// layer, with a temporary folder for its files. Test code only.
//
//   class MyTest : public EachLayerTest {};
//   INSTANTIATE_TEST_SUITE_P(Layers, MyTest, EachLayer(), EachLayerName);

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "os/file_layer.h"
#include "os/memory_file_layer.h"
#include "os/test_temp_folder.h"

namespace os {

struct LayerCase {
  const char* name;
  std::function<std::unique_ptr<FileLayer>()> make;  // null: the real layer
};

inline auto EachLayer() {
  return ::testing::Values(LayerCase{"Linux", nullptr},
                           LayerCase{"Memory", [] { return std::make_unique<MemoryFileLayer>(); }});
}

inline std::string EachLayerName(const ::testing::TestParamInfo<LayerCase>& p) {
  return p.param.name;
}

class EachLayerTest : public ::testing::TestWithParam<LayerCase> {
 protected:
  // Fails when the folder could not be made; a derived SetUp calls this
  // first and returns on HasFatalFailure().
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    if (GetParam().make) {
      owned_ = GetParam().make();
      layer_ = owned_.get();
    } else {
      layer_ = FileLayer::Default();
    }
  }

  TestTempFolder folder_;
  std::unique_ptr<FileLayer> owned_;
  FileLayer* layer_ = nullptr;
};

}  // namespace os
