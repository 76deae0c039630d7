// OPEN failures and the file operations CREATE, REMOVE, COPY and RENAME.
#include <filesystem>

#include "drivers/text/driver_fixture.h"

namespace text::testing {
namespace {

class TextDriverFilesTest : public DriverFixture {};

// A blank name fails OPEN with 45 before any state is built, so State stays null.
TEST_F(TextDriverFilesTest, OpenFailures) {
  File blank = NewFile("");
  Fails(*blank, di::OpOpen, 45, {0x22});
  EXPECT_EQ(blank->block().State, nullptr);
  File missing = NewFile("missing.txt");
  Fails(*missing, di::OpOpen, 2, {0x22});
  File no_folder = NewFile("no/missing.txt");
  Fails(*no_folder, di::OpShare, 3, {0x42});
  // A failed SHARE leaves no transaction steps behind.
  EXPECT_EQ(di::TransactionSteps(&no_folder->block()), 0u);
}

TEST_F(TextDriverFilesTest, CreateNeedsTheAttributeAndEmptiesAnExistingFile) {
  // Declare(10, "", 0) gives a declaration without the attribute CREATE needs: it fails with 54
  // and makes no file.
  File without = Instance(Declare(10, "", 0), "new.txt");
  Fails(*without, di::OpCreate, 54);
  EXPECT_FALSE(std::filesystem::exists(Path("new.txt")));

  WriteFile("old.txt", "content\r\n");
  File file = NewFile("old.txt");
  // CREATE on an existing file that is not open empties it and still builds no state.
  Do(*file, di::OpCreate);
  EXPECT_EQ(ReadFile("old.txt"), "");
  EXPECT_EQ(file->block().State, nullptr);
  Open(*file);
  // Once the file is open, CREATE fails with 52.
  Fails(*file, di::OpCreate, 52);
}

TEST_F(TextDriverFilesTest, RemoveCopyAndRename) {
  File missing = NewFile("missing.txt");
  Fails(*missing, di::OpRemove, 2);

  WriteFile("a.txt", "a\r\n");
  File file = NewFile("a.txt");
  Do(*file, di::OpCopy, {}, {Path("b.txt")});
  EXPECT_EQ(ReadFile("b.txt"), "a\r\n");
  Do(*file, di::OpRename, {}, {Path("c.txt")});
  EXPECT_FALSE(std::filesystem::exists(Path("a.txt")));
  EXPECT_EQ(ReadFile("c.txt"), "a\r\n");

  // Never onto an existing file.
  File c = NewFile("c.txt");
  WriteFile("b.txt", "keep");
  // Both refusals answer 5, and neither the target nor the source changes.
  Fails(*c, di::OpCopy, 5, {}, {Path("b.txt")});
  Fails(*c, di::OpRename, 5, {}, {Path("b.txt")});
  EXPECT_EQ(ReadFile("b.txt"), "keep");
  EXPECT_EQ(ReadFile("c.txt"), "a\r\n");
  Do(*c, di::OpRemove);
  EXPECT_FALSE(std::filesystem::exists(Path("c.txt")));
}

TEST_F(TextDriverFilesTest, AFileAnotherBlockHoldsCannotBeChanged) {
  // Whichever of the two modes the holder opened with, every file operation from another block is
  // refused with 5.
  for (std::intptr_t mode : {0x10, 0x42}) {
    WriteFile("held.txt", "a\r\n");
    File holder = NewFile("held.txt");
    Open(*holder, mode);
    File other = NewFile("held.txt");
    Fails(*other, di::OpCreate, 5);
    Fails(*other, di::OpRemove, 5);
    Fails(*other, di::OpCopy, 5, {}, {Path("copy.txt")});
    Fails(*other, di::OpRename, 5, {}, {Path("renamed.txt")});
    EXPECT_EQ(ReadFile("held.txt"), "a\r\n") << mode;
    EXPECT_FALSE(std::filesystem::exists(Path("renamed.txt")));
    // Removes the copy target so the next round starts without it.
    std::filesystem::remove(Path("copy.txt"));
  }
}

}  // namespace
}  // namespace text::testing
