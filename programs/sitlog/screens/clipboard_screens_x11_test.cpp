// The clipboard monitor's screenshot after it added a copied URL.

#include <gtest/gtest.h>

#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

TEST(MonitorClipboardX11, AddedACopiedUrl) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  ExpectPicture(TakeScreenshot("clipboard-monitor"), QSize(445, 157), "clipboard-monitor");
}

}  // namespace
}  // namespace sitlog::screens
