/*
 * Checks through a scripted prompter that the request carries the merged filter list and the
 * caller's options, that a cancel gives the empty string, and how pipe-separated pairs turn into
 * Qt name filters.
 */
#include "launcher/platform/file_dialog.h"

#include <gtest/gtest.h>

#include "launcher/platform/qt_prompts.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/scripted_prompter.h"

namespace pegrl32 {
namespace {

FileDialogOptions configFileDialog() {
  FileDialogOptions o;
  o.filter = "Configuration Files|*.ini";
  o.filterIndex = 2;
  o.title = "Select Configuration File";
  o.defaultExt = "ini";
  o.mustExist = true;
  o.helpContext = 31995;
  return o;
}

TEST(FileDialog, AllFilesComesFirstAndIndexTwoIsTheCallersFirstFilter) {
  testkit::ScriptedPrompter prompter;
  prompter.expectFile("Select Configuration File", "/home/u/bar.ini", 31995);
  EXPECT_EQ(showFileDialog(prompter, configFileDialog()), "/home/u/bar.ini");

  ASSERT_EQ(prompter.prompts().size(), 1u);
  const FileDialogRequest& shown = prompter.prompts()[0].file;
  EXPECT_EQ(shown.filter, "All Files|*.*|Configuration Files|*.ini");
  const QStringList filters = qtNameFilters(shown.filter);
  EXPECT_EQ(filters, QStringList({"All Files (*)", "Configuration Files (*.ini)"}));
  // The index is 1-based: 2 minus 1 picks entry 1 of the converted list, the caller's own filter.
  EXPECT_EQ(filters[shown.filterIndex - 1], "Configuration Files (*.ini)");
  EXPECT_EQ(shown.defaultExt, "ini");
  EXPECT_TRUE(shown.mustExist);
  EXPECT_FALSE(shown.save);
}

TEST(FileDialog, CancelGivesNothing) {
  testkit::ScriptedPrompter prompter;
  // An empty answer from the prompter stands for a cancelled dialog.
  prompter.expectFile("Select Configuration File", "");
  EXPECT_EQ(showFileDialog(prompter, configFileDialog()), "");
}

TEST(FileDialog, QtFilters) {
  EXPECT_EQ(qtNameFilters("Program Files|*.bat;*.com;*.exe;*.pif"),
            QStringList({"Program Files (*.bat *.com *.exe *.pif)"}));
  // A trailing pipe leaves an empty last pair that gives no filter, and *.* becomes Qt's *.
  EXPECT_EQ(qtNameFilters("All Files|*.*|Pictures|*.bmp;*.ico|"),
            QStringList({"All Files (*)", "Pictures (*.bmp *.ico)"}));
  EXPECT_TRUE(qtNameFilters("").isEmpty());
}

}  // namespace
}  // namespace pegrl32
