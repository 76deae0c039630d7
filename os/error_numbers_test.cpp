#include "os/error_numbers.h"

#include <gtest/gtest.h>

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
      {EIO, kErrGeneric},
      {EINVAL, kErrGeneric},
      {EAGAIN, kErrGeneric},
      {EXDEV, kErrGeneric},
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
    EXPECT_NE(kErrSharingViolation, n) << "a share conflict is never an errno";
  }
}

TEST(ErrorNumbersTest, MissingFileIsTwoAndMissingFolderThree) {
  TestTempFolder folder;
  ASSERT_FALSE(folder.path().empty());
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
    EXPECT_EQ(c.expected, FileLayer::Default()->Open(c.path, Access::kRead, Share::kDenyNone, &f));
    EXPECT_EQ(c.expected, FileLayer::Default()->Remove(c.path));
  }
  std::unique_ptr<File> f;
  EXPECT_EQ(kErrPathNotFound,
            FileLayer::Default()->CreateOrEmpty(folder / "nofolder/new.dat", Share::kDenyNone, &f));
}

}  // namespace
}  // namespace os
