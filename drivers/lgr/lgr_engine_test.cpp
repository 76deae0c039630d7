/*
 * Checks that a table description keeps the engine that was current on its thread when it was
 * built, that a scoped engine reaches only its own thread and ends with its scope, and that the
 * shared file list finds entries by file identity, with the newest added at the front.
 */
#include "drivers/lgr/lgr_engine.h"

#include <gtest/gtest.h>

#include <thread>

#include "drivers/driver_interface/declaration.h"
#include "drivers/lgr/table_desc.h"

namespace lgr {
namespace {

TEST(LgrEngineTest, DescriptionsTakeTheThreadsCurrentEngine) {
  LgrEngine station;
  di::FileDeclaration decl("T");
  decl.Long("A");
  auto a = decl.NewInstance();
  auto b = decl.NewInstance();
  ASSERT_EQ(0, LgrBuildTableDesc(a->block()));
  {
    LgrScopedEngine scope(station);
    EXPECT_EQ(&station, &LgrCurrentEngine());
    ASSERT_EQ(0, LgrBuildTableDesc(b->block()));
    LgrEngine* other_thread = nullptr;
    // A new thread reads the default engine: the scope set here does not reach other threads.
    std::thread([&] { other_thread = &LgrCurrentEngine(); }).join();
    EXPECT_EQ(&LgrDefaultEngine(), other_thread);
  }
  // `a` was built before the scope, so it keeps the default engine.
  EXPECT_EQ(&LgrDefaultEngine(), LgrTableDescOf(a->block())->engine);
  EXPECT_EQ(&station, LgrTableDescOf(b->block())->engine);
  EXPECT_EQ(kDefaultControlFilePath, station.transactions().control_path);
}

TEST(LgrSharedFileListTest, FindsByIdentityNewestFirst) {
  LgrSharedFileList list;
  auto first = std::make_unique<LgrSharedFile>();
  first->id = os::FileId{1, 10};
  first->path = "/a/x.LGR";
  LgrSharedFile* x = list.Add(std::move(first));
  auto second = std::make_unique<LgrSharedFile>();
  second->id = os::FileId{1, 11};
  LgrSharedFile* y = list.Add(std::move(second));
  EXPECT_EQ(x, list.Find(os::FileId{1, 10}));
  // `y` was added last and sits first.
  EXPECT_EQ(y, list.nodes().front().get());
  EXPECT_EQ(nullptr, list.Find(os::FileId{2, 10}));
  EXPECT_NE(nullptr, list.Remove(x));
  EXPECT_EQ(nullptr, list.Find(os::FileId{1, 10}));
  EXPECT_EQ(1u, list.size());
}

}  // namespace
}  // namespace lgr
