/*
 * Tests the errno-to-number table: each listed errno maps to its Windows-style number, no errno
 * below 200 ever yields 33, 80 or the sharing violation 32, and the real file layer reports a
 * missing file as 2 but a missing folder, a file standing where a folder should be, or a symbolic
 * link loop as 3.
 */
#include "os/error_numbers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "os/file_layer.h"
#include "os/test_temp_folder.h"

namespace os {
namespace {

TEST(ErrorNumbersTest, ErrnoTable) {
  struct Case {
    int err;
    int expected;
  };
  // No path is passed, so ENOENT gives 2 here and no folder check is made; 0 passes through as
  // success.
  const Case cases[] = {
      {0, 0},
      {ENOENT, kErrFileNotFound},
      {ENOTDIR, kErrPathNotFound},
      {EMFILE, kErrTooManyOpenFiles},
      {ENFILE, kErrTooManyOpenFiles},
      {EACCES, kErrAccessDenied},
      {EPERM, kErrAccessDenied},
      {EROFS, kErrAccessDenied},
      {EISDIR, kErrAccessDenied},
      {ENOMEM, kErrNotEnoughMemory},
      {ENOSPC, kErrDiskFull},
      {EDQUOT, kErrDiskFull},
      {EEXIST, kErrAlreadyExists},
      {ENAMETOOLONG, kErrFilenameTooLong},
      {ELOOP, kErrPathNotFound},
      {ENXIO, kErrPathNotFound},
      {ENODEV, kErrPathNotFound},
      {ETXTBSY, kErrAccessDenied},
      {EBUSY, kErrAccessDenied},
      {EAGAIN, kErrAccessDenied},
      {EDEADLK, kErrAccessDenied},
      {EXDEV, kErrAccessDenied},
      {EMLINK, kErrAccessDenied},
      {ENOTEMPTY, kErrAccessDenied},
      {ENOLCK, kErrNotEnoughMemory},
      {EFBIG, kErrDiskFull},
      {EIO, kErrGeneric},
      {EINVAL, kErrGeneric},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ErrorNumberFromErrno(c.err)) << "errno " << c.err;
  }
}

TEST(ErrorNumbersTest, NeverANumberWithADriverMeaning) {
  // 33 reads as "end of list" and 80 as "unsupported" to the drivers.
  for (int err = 0; err < 200; ++err) {
    int n = ErrorNumberFromErrno(err);
    EXPECT_NE(33, n);
    EXPECT_NE(80, n);
    // 32 never comes out of the table, since the drivers post a sharing violation as 5.
    EXPECT_NE(kErrSharingViolation, n) << "a share conflict is never an errno";
  }
}

TEST(ErrorNumbersTest, MissingFileIsTwoAndMissingFolderThree) {
  TestTempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  // A regular file, so a path that goes through it fails with ENOTDIR, which the table maps to 3.
  WriteWholeFile(folder / "plain", "x");
  struct Case {
    std::string path;
    int expected;
  };
  const Case cases[] = {
      {folder / "missing.dat", kErrFileNotFound},
      {folder / "nofolder/missing.dat", kErrPathNotFound},
      {folder / "nofolder/deeper/missing.dat", kErrPathNotFound},
      {folder / "plain/missing.dat", kErrPathNotFound},  // a file where a folder should be
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<File> f;
    // Open and Remove must give the same number for each case.
    EXPECT_EQ(c.expected, FileLayer::Default()->Open(c.path, Access::kRead, Share::kDenyNone, &f));
    EXPECT_EQ(c.expected, FileLayer::Default()->Remove(c.path));
  }
  std::unique_ptr<File> f;
  // Creating inside a missing folder gives 3 as well, not 2.
  EXPECT_EQ(kErrPathNotFound,
            FileLayer::Default()->CreateOrEmpty(folder / "nofolder/new.dat", Share::kDenyNone, &f));
}

TEST(ErrorNumbersTest, SymbolicLinkLoopIsPathNotFound) {
  TestTempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string loop = folder / "loop.dat";
  // The link names itself, so resolving it fails with ELOOP, which the table maps to 3.
  ASSERT_EQ(0, ::symlink(loop.c_str(), loop.c_str()));
  std::unique_ptr<File> f;
  EXPECT_EQ(kErrPathNotFound,
            FileLayer::Default()->Open(loop, Access::kRead, Share::kDenyNone, &f));
  EXPECT_EQ(kErrPathNotFound,
            FileLayer::Default()->CreateOrOpen(loop, Access::kReadWrite, Share::kDenyNone, &f));
  // A loop met partway along the path also gives 3.
  EXPECT_EQ(kErrPathNotFound,
            FileLayer::Default()->Open(folder / "loop.dat/x", Access::kRead, Share::kDenyNone, &f));
}

}  // namespace
}  // namespace os
