/*
 * Tests "/I" parsing, the search order and prompts of locateConfigFile, and InstanceLock's single
 * holder per display. The fixture makes three temporary folders, for the program folder, the
 * current folder and the config home, and moves the current folder for each test. ScriptedPrompter
 * answers the expected prompts in order and records them.
 */
#include "launcher/bar/config_location.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "launcher/testkit/printers.h"
#include "launcher/testkit/scripted_prompter.h"

namespace pegrl32 {
namespace {

using testkit::ScriptedPrompter;

// Makes the parent folders, then an empty file; opening for writing creates it, and it closes when
// f goes out of scope.
void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(ConfigLocation, SlashIReadsTheWholeName) {
  struct Case {
    QStringList arguments;
    std::optional<QString> name;
  } cases[] = {
      {{"/I", "dir with blank/a.ini"}, QString("dir with blank/a.ini")},
      {{"-x", "/i", "work.ini", "-y"}, QString("work.ini")},
      {{"/i dir with blank/a.ini"}, QString("dir with blank/a.ini")},
      {{"/I"}, QString()},
      {{"-x", "a.ini"}, std::nullopt},
      {{}, std::nullopt},
  };
  // Lower-case "/i" is covered, and so is a lone trailing "/I", which gives an empty name rather
  // than nullopt.
  for (const Case& c : cases)
    EXPECT_EQ(configFileArgument(c.arguments), c.name) << c.arguments.join('|').toStdString();
}

class LocateConfigFile : public ::testing::Test {
 protected:
  // Relative names resolve against current_, which is what the loader's "as written" try reads.
  void SetUp() override { QDir::setCurrent(current_.path()); }
  void TearDown() override { QDir::setCurrent(start_); }

  QString program(const QString& name) const { return program_.filePath(name); }
  QString locate(const std::optional<QString>& named) {
    return locateConfigFile(named, {program_.path(), home_.path()}, prompts_);
  }

  QString start_ = QDir::currentPath();
  QTemporaryDir program_, current_, home_;
  ScriptedPrompter prompts_;
};

TEST_F(LocateConfigFile, SearchOrder) {
  touch(program("work.ini"));
  touch(current_.filePath("work.ini"));
  touch(current_.filePath("only here.ini"));
  // work.ini exists in both folders; the program folder's copy comes first.
  EXPECT_EQ(locate(QString("work.ini")), program("work.ini"));
  // Found only through the current folder, and returned as an absolute path.
  EXPECT_EQ(locate(QString("only here.ini")), current_.filePath("only here.ini"));

  // Neither try succeeds: pegrl32.ini beside the program, then the user's.
  touch(home_.filePath("pegrl32/pegrl32.ini"));
  // Neither named try exists; only the config home has pegrl32.ini, so that one is taken.
  EXPECT_EQ(locate(QString("missing.ini")), home_.filePath("pegrl32/pegrl32.ini"));
  touch(program("pegrl32.ini"));
  EXPECT_EQ(locate(QString("missing.ini")), program("pegrl32.ini"));
  EXPECT_EQ(locate(std::nullopt), program("pegrl32.ini"));
  // Every search above found a file, so nothing was asked.
  EXPECT_TRUE(prompts_.prompts().empty());
}

TEST_F(LocateConfigFile, NoFileAsksThenEnds) {
  // Yes, then a file from the dialog.
  touch(current_.filePath("chosen.ini"));
  prompts_.expectMessage("Do you want to try and find it yourself?", Answer::Yes, 31968)
      .expectFile("Select Configuration File", current_.filePath("chosen.ini"), 31995);
  EXPECT_EQ(locate(QString("missing.ini")), current_.filePath("chosen.ini"));
  const FileDialogRequest& dialog = prompts_.prompts().back().file;
  EXPECT_EQ(dialog.defaultExt, "ini");
  EXPECT_TRUE(dialog.mustExist);
  EXPECT_EQ(dialog.filterIndex, 2);

  // Yes, then a cancelled dialog; and No: the end message.
  prompts_.expectMessage("find it yourself", Answer::Yes, 31968)
      .expectFile("Select Configuration File", "", 31995)
      .expectMessage("The application will now end.", Answer::Ok);
  // A cancelled dialog leads to the end message, then "".
  EXPECT_EQ(locate(std::nullopt), QString());
  prompts_.expectMessage("find it yourself", Answer::No, 31968)
      .expectMessage("It should be in the same directory as the executable.", Answer::Ok);
  EXPECT_EQ(locate(std::nullopt), QString());
  EXPECT_EQ(prompts_.prompts().back().message.icon, MessageIcon::Critical);
  EXPECT_EQ(prompts_.prompts().back().message.title, "Rookstep");
}

TEST(InstanceLock, OnePerUserAndDisplay) {
  QTemporaryDir folder;
  auto first = InstanceLock::acquire(folder.path(), ":0");
  ASSERT_NE(first, nullptr);
  // flock locks belong to each open file, so a second acquire fails even from the same process.
  EXPECT_EQ(InstanceLock::acquire(folder.path(), ":0"), nullptr);
  EXPECT_NE(InstanceLock::acquire(folder.path(), ":1"), nullptr);
  first.reset();
  EXPECT_NE(InstanceLock::acquire(folder.path(), ":0"), nullptr);
}

}  // namespace
}  // namespace pegrl32
