// What a table operation leaves on disk when it ends: the file cut at its
// page-area end whichever operation attached the table, and a CREATE whose
// commit fails reporting it and leaving the table it would replace whole.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "drivers/driver_interface/error_state.h"
#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "drivers/lgr/header.h"
#include "os/error_numbers.h"
#include "os/failing_file_layer.h"

namespace lgr::testing {
namespace {

// Reads the whole file as bytes; a path that cannot be opened yields an empty string, which the
// caller below then reports as -1.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes past the page area that the header on disk describes (negative:
// the file is shorter than its page area).
std::int64_t BytesBehindPageArea(const std::string& path) {
  const std::string bytes = ReadAll(path);
  // A file too short for a header, or whose header does not decode, also gives -1, so both the `>
  // 0` precondition and the `== 0` result check fail on it.
  if (bytes.size() < kHeaderBytes) return -1;
  LgrFileHeader header;
  if (LgrDecodeHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()), &header) != 0) {
    return -1;
  }
  // For example, a page area ending at byte 8192 with 700 stray bytes after it gives 700.
  return static_cast<std::int64_t>(bytes.size()) -
         static_cast<std::int64_t>(LgrPageAreaEnd(header));
}

// Adds 700 bytes after the file's last byte without touching the header, so the file now runs past
// the page area its header describes.
void AppendStrayBytes(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << std::string(700, 'x');
}

class TableCloseTest : public DispatchFixture {
 public:
  std::string PathOf(const std::string& name) { return folder_ / name; }
  // A file holding tables A (with records) and B.
  void MakeFile(const std::string& name) {
    di::FileInstance& a = Instance(DeclareSmall(), name + "\\!A");
    Create(a);
    Open(a);
    for (int i = 0; i < 30; ++i) AddSmall(a, "n" + std::to_string(i), i);
    Close(a);
    Create(Instance(DeclareSmall(), name + "\\!B"));
  }
};

TEST_F(TableCloseTest, EveryOperationThatAttachesLeavesTheFileCutAtItsPageAreaEnd) {
  struct Case {
    const char* operation;
    std::function<void(TableCloseTest&, const std::string&)> run;
  };
  const std::vector<Case> cases = {
      {"CREATE", [](TableCloseTest& f,
                    const std::string& n) { f.Create(f.Instance(f.DeclareSmall(), n + "\\!C")); }},
      {"REMOVE",
       [](TableCloseTest& f, const std::string& n) {
         f.Ok(f.Instance(f.DeclareSmall(), n + "\\!B"), di::OpRemove);
       }},
      {"COPY",
       [](TableCloseTest& f, const std::string& n) {
         f.Ok(f.Instance(f.DeclareSmall(), n + "\\!A"), di::OpCopy, {}, {f.PathOf(n) + "\\!D"});
       }},
      {"RENAME",
       [](TableCloseTest& f, const std::string& n) {
         f.Ok(f.Instance(f.DeclareSmall(), n + "\\!A"), di::OpRename, {}, {f.PathOf(n) + "\\!E"});
       }},
      {"BUILD",
       [](TableCloseTest& f, const std::string& n) {
         f.Ok(f.Instance(f.DeclareSmall(), n + "\\!A"), di::OpBuild);
       }},
      {"failed OPEN",
       [](TableCloseTest& f, const std::string& n) {
         // A declaration with one STRING(3) field that differs from table A's stored layout, so
         // OPEN fails with `ErrInvalidRecordDeclaration`; the case checks that the file is cut
         // even when the attach ends in an error.
         auto decl = std::make_unique<di::FileDeclaration>("T");
         decl->Driver(&LgrDispatch).NameVariable(255, "");
         decl->String("OTHER", 3);
         f.declarations_.push_back(std::move(decl));
         f.Fails(f.Instance(*f.declarations_.back(), n + "\\!A"), di::OpOpen,
                 di::ErrInvalidRecordDeclaration, {0x42});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // Each case gets its own file, numbered by its position in `cases`, so one case's leftovers
    // cannot hide another's cut.
    const std::string name = std::string("cut_") + std::to_string(&c - cases.data()) + ".lgr";
    MakeFile(name);
    AppendStrayBytes(PathOf(name));
    // The precondition proves the stray bytes are there, so a zero afterwards can only come from
    // the operation cutting them off.
    ASSERT_GT(BytesBehindPageArea(PathOf(name)), 0);
    c.run(*this, name);
    EXPECT_EQ(0, BytesBehindPageArea(PathOf(name)));
  }
}

TEST_F(TableCloseTest, CreateWhoseCommitFailsAnswersTheErrorAndKeepsTheOldTable) {
  os::FailingFileLayer failing;
  LgrEngine engine(&failing);
  di::FileDeclaration& decl = DeclareSmall();
  di::FileInstance& table = Instance(decl, "full.lgr", &engine);
  Create(table);
  Open(table);
  for (int i = 0; i < 40; ++i) AddSmall(table, "n" + std::to_string(i), i);
  Close(table);
  const std::string before = ReadAll(PathOf("full.lgr"));

  // Makes writes fail with disk-full until `Clear`, so the CREATE below cannot commit its
  // replacement of the 40-record table.
  failing.FailFrom(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
  Fails(table, di::OpCreate, os::kErrDiskFull);
  failing.Clear();
  // The file must be byte-identical to its state before the failed CREATE, and OPEN must still see
  // all 40 records.
  EXPECT_EQ(before, ReadAll(PathOf("full.lgr")));
  Open(table);
  EXPECT_EQ(40, Ok(table, di::OpRecords).value);
  Close(table);

  // A new file on a full disk: CREATE says so, and nothing opens.
  di::FileInstance& fresh = Instance(decl, "fresh.lgr", &engine);
  failing.FailFrom(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
  Fails(fresh, di::OpCreate, os::kErrDiskFull);
  failing.Clear();
  // A CREATE of a new file whose commit fails must not leave a partly written file behind, so a
  // later OPEN reports it as missing.
  EXPECT_FALSE(std::filesystem::exists(PathOf("fresh.lgr")));  // nothing made stays
  Fails(fresh, di::OpOpen, di::ErrFileNotFound, {0x42});
}

TEST_F(TableCloseTest, CreateThroughALinkToAMissingFileSaysSoAndMakesNothing) {
  const std::string link = PathOf("link.lgr");
  // The link's target does not exist: OPEN sees no file, while CREATE refuses to write through the
  // dangling link rather than create its target.
  ASSERT_EQ(::symlink(PathOf("gone.lgr").c_str(), link.c_str()), 0);
  di::FileInstance& table = Instance(DeclareSmall(), "link.lgr");
  Fails(table, di::OpOpen, di::ErrFileNotFound, {0x42});
  Fails(table, di::OpCreate, di::ErrDriverOwnError);
  const di::ErrorState& error = di::ThisThreadRecordAccess().error;
  // The driver's own error carries a message naming the link and, as its code text, the number of
  // `kErrLinkToNothing`.
  EXPECT_EQ(error.driver_message, "Link to a missing file: " + link);
  EXPECT_EQ(error.driver_code_text, std::to_string(os::kErrLinkToNothing));
  EXPECT_FALSE(std::filesystem::exists(PathOf("gone.lgr")));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
}  // namespace lgr::testing
