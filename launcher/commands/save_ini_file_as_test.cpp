/*
 * Drives the Save Ini File As command through the command rig. Each test scripts the dialog answer
 * and any warning box, runs the command, and checks the bytes of source and target and which file
 * Settings.configFile names afterwards. The last test covers the one-time write-failure report and
 * the section-full report.
 */
#include "launcher/commands/save_ini_file_as.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "launcher/commands/command_test_rig.h"
#include "launcher/commands/warn_user.h"

namespace pegrl32 {
namespace {

using testkit::CommandRig;

// A file that cannot be opened reads as "<missing>", which never equals the expected contents.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // ASSERT_TRUE in a void helper ends only this helper, not the calling test.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

LaunchEntry saveAs() {
  LaunchEntry e;
  e.command = QStringLiteral("Save Ini File As");
  return e;
}

// Every test starts with a.ini in the rig's folder, holding kSource and named as the configuration
// file.
class SaveIniFileAsTest : public ::testing::Test {
 protected:
  SaveIniFileAsTest() {
    source_ = rig_.path(QStringLiteral("a.ini"));
    rig_.state.settings.configFile = source_;
    writeFile(source_, kSource);
  }
  static constexpr char kSource[] = "[Options]\nVerbose=3\n";
  CommandRig rig_;
  QString source_;
};

TEST_F(SaveIniFileAsTest, LinkToTheCurrentFileIsTheSameFile) {
  const QString link = rig_.path(QStringLiteral("link.ini"));
  // The link has its own name, but stat follows it to the same device and inode, so the copy is
  // refused as SameFile.
  ASSERT_TRUE(QFile::link(source_, link));
  rig_.prompts.expectFile(QString(), link, 31999);
  rig_.prompts.expectMessage(QStringLiteral("Source and destination files are identical."),
                             Answer::Ok, 31981);
  // The reported warning makes the command return true, which runCommand is expected to pass on.
  EXPECT_TRUE(rig_.runner.runCommand(saveAs()));
  EXPECT_EQ(bytesOf(source_), QByteArray(kSource));
  EXPECT_EQ(rig_.state.settings.configFile, source_);
}

TEST_F(SaveIniFileAsTest, NameThatDiffersInCaseIsAnotherFile) {
  // Holds only where file names are case-sensitive: there A.ini is a new inode, so the copy goes
  // ahead.
  const QString upper = rig_.path(QStringLiteral("A.ini"));
  rig_.prompts.expectFile(QString(), upper, 31999);
  EXPECT_FALSE(rig_.runner.runCommand(saveAs()));
  EXPECT_EQ(bytesOf(upper), QByteArray(kSource));
  EXPECT_EQ(rig_.state.settings.configFile, upper);
}

TEST_F(SaveIniFileAsTest, ExistingTargetIsReplacedAndSourceStays) {
  const QString target = rig_.path(QStringLiteral("other.ini"));
  // The old target is longer than the source, so a copy that failed to truncate would leave a
  // tail; the byte comparison below would catch it.
  writeFile(target, "old contents that are longer than the source\n");
  rig_.prompts.expectFile(QString(), target, 31999);
  EXPECT_FALSE(rig_.runner.runCommand(saveAs()));
  EXPECT_EQ(bytesOf(target), QByteArray(kSource));
  EXPECT_EQ(bytesOf(source_), QByteArray(kSource));
  EXPECT_EQ(rig_.state.settings.configFile, QFileInfo(target).absoluteFilePath());
  // The configuration file now is the copy.
  EXPECT_TRUE(rig_.config.writeOption(u"Verbose", u"1"));
  EXPECT_EQ(bytesOf(source_), QByteArray(kSource));
  EXPECT_NE(bytesOf(target), QByteArray(kSource));
}

TEST_F(SaveIniFileAsTest, TargetInAMissingFolderFails) {
  // QSaveFile cannot open in a folder that does not exist, so the copy fails with warning 31979.
  const QString target = rig_.path(QStringLiteral("no such folder/b.ini"));
  rig_.prompts.expectFile(QString(), target, 31999);
  rig_.prompts.expectMessage(QStringLiteral("You must specify a complete destination file name."),
                             Answer::Ok, 31979);
  EXPECT_TRUE(rig_.runner.runCommand(saveAs()));
  EXPECT_EQ(bytesOf(source_), QByteArray(kSource));
  EXPECT_EQ(rig_.state.settings.configFile, source_);
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(SaveIniFileAsTest, CancelDoesNothing) {
  rig_.prompts.expectFile(QString(), QString(), 31999);
  EXPECT_FALSE(rig_.runner.runCommand(saveAs()));
  EXPECT_EQ(rig_.state.settings.configFile, source_);
  // Even after Cancel, the first recorded prompt is the file dialog and still shows the save
  // options that were asked for.
  const FileDialogRequest& dialog = rig_.prompts.prompts()[0].file;
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.filterIndex, 2);
  EXPECT_EQ(dialog.defaultExt, QStringLiteral("ini"));
  EXPECT_TRUE(dialog.filter.contains(QStringLiteral("Configuration Files|*.ini")));
}

TEST(WarnUserTest, FirstFailedWriteAndFullSectionAreReported) {
  CommandRig rig;
  // The folder "gone" does not exist, so every write to this file fails.
  rig.state.settings.configFile = rig.path(QStringLiteral("gone/PEGRL32.ini"));
  connectWriteFailures(rig.ctx);
  rig.prompts.expectMessage(QStringLiteral("Could not write the configuration file ") +
                                rig.state.settings.configFile + QStringLiteral(": "),
                            Answer::Ok);
  // The first failure reaches the handler and shows the scripted box. The second, to the same
  // path, finds reported_ already set and shows nothing.
  EXPECT_FALSE(rig.config.writeOption(u"Verbose", u"2"));
  EXPECT_FALSE(rig.config.writeOption(u"Verbose", u"1"));  // reported once

  CommandRig full;
  QByteArray text = "[Tools]\n";
  // 116 lines fill keys 00 to 115, so appendToSection finds no free key and returns Full.
  for (int i = 0; i < 116; ++i) text += lineKey(i).toUtf8() + "=x,prog\n";
  full.writeConfig(text);
  full.prompts.expectMessage(QStringLiteral("Section full. Unable to append entry to section: "
                                            "[Tools]"),
                             Answer::Ok, 31984);
  EXPECT_TRUE(reportAppend(full.ctx, full.config.appendToSection(u"Tools", u"y,prog")));
}

}  // namespace
}  // namespace pegrl32
