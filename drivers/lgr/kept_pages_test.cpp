// The pages of a file whose last table closed serve the next open of the
// same file only while nothing has changed it: after another station's
// commit, or any write to the file since the close, the next open reads its
// pages from the disk again and sees what the disk holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "drivers/lgr/wrapping_layer_for_test.h"
#include "os/file_layer.h"

namespace lgr::testing {
namespace {

// The real layer with its shared view and file versions passed on,
// counting the reads of the page area (past the 512-byte header).
class PageReadCountLayer : public WrappingLayer {
 public:
  int page_reads = 0;

 private:
  class CountedFile : public os::ForwardingFile {
   public:
    CountedFile(std::unique_ptr<os::File> inner, PageReadCountLayer* layer)
        : os::ForwardingFile(std::move(inner)), layer_(layer) {}
    os::OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
      if (offset >= kHeaderBytes) ++layer_->page_reads;
      return inner()->ReadAt(offset, buf, n, got);
    }
    const std::uint8_t* SharedHead(std::size_t n) override { return inner()->SharedHead(n); }
    bool Version(os::FileVersion* out) override { return inner()->Version(out); }

   private:
    PageReadCountLayer* layer_;
  };

  std::unique_ptr<os::File> WrapFile(std::unique_ptr<os::File> file) override {
    return std::make_unique<CountedFile>(std::move(file), this);
  }
};

class KeptPagesTest : public DispatchFixture {
 public:
  // Opens `file`, reads B by its number and closes; the page reads it took
  // and the NUM it read.
  std::pair<int, std::int32_t> ReadB(di::FileInstance& file, std::intptr_t b) {
    const int before = layer_.page_reads;
    Open(file);
    Ok(file, di::OpGet, {b});
    const std::int32_t num = Num(file);
    Close(file);
    return {layer_.page_reads - before, num};
  }

  PageReadCountLayer layer_;
  LgrEngine watched_engine_{&layer_};
};

TEST_F(KeptPagesTest, AnOpenUsesTheClosedFilesPagesOnlyWhileNothingChangedTheFile) {
  enum class Meanwhile { kNothing, kOtherStationCommits, kFileWrittenOutside };
  struct Case {
    const char* name;
    Meanwhile meanwhile;
    bool pages_read;
    std::int32_t num;
  } cases[] = {
      {"nothing", Meanwhile::kNothing, false, 2},
      {"another station's commit", Meanwhile::kOtherStationCommits, true, 7},
      {"a write that leaves the header", Meanwhile::kFileWrittenOutside, true, 2},
  };
  di::FileDeclaration& decl = DeclareSmall();
  int file_number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "kept" + std::to_string(++file_number);
    di::FileInstance& one = Instance(decl, name, &watched_engine_);
    Create(one);
    Open(one);
    AddSmall(one, "A", 1);
    const std::intptr_t b = AddSmall(one, "B", 2);
    Close(one);
    EXPECT_EQ(ReadB(one, b).second, 2);  // its pages stay behind the close
    switch (c.meanwhile) {
      case Meanwhile::kNothing:
        break;
      case Meanwhile::kOtherStationCommits: {
        di::FileInstance& two = Instance(decl, name, &engine2_);
        Open(two);
        Ok(two, di::OpGet, {b});
        SetSmall(two, "B", 7);
        Ok(two, di::OpPut);
        Close(two);
        break;
      }
      case Meanwhile::kFileWrittenOutside:
        LengthenOutside(name + ".LGR", 256);
        break;
    }
    const auto [reads, num] = ReadB(one, b);
    EXPECT_EQ(c.pages_read, reads > 0) << reads << " page reads";
    EXPECT_EQ(c.num, num);
  }
}

}  // namespace
}  // namespace lgr::testing
