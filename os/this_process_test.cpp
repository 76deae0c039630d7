#include "os/this_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "os/child_checks_for_test.h"

namespace os {
namespace {

// A child forked after the parent learned its id, and one of that child's
// own children, each answer with their own id.
TEST(ThisProcessTest, AForkedChildAnswersWithItsOwnId) {
  EXPECT_EQ(ThisProcess(), ::getpid());
  const int failed = FailedChildChecks([] {
    int bits = ThisProcess() == ::getpid() ? 0 : 1;
    bits |= FailedChildChecks([] { return ThisProcess() == ::getpid() ? 0 : 1; }) == 0 ? 0 : 2;
    return bits;
  });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ThisProcess(), ::getpid());
}

}  // namespace
}  // namespace os
