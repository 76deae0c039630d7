/*
 * Tests LineTableModel against a configuration file that each test writes, covering load, moving,
 * adding and removing around the current line, and the comma check. It also checks the text that
 * save and wipe leave in the file.
 */
#include "launcher/setup/line_table_model.h"

#include <gtest/gtest.h>

#include "launcher/config/config_file.h"
#include "launcher/testkit/config_fixture.h"

namespace pegrl32 {
namespace {

class LineTableModelTest : public testkit::ConfigFileTest {
 protected:
  LineTableModel model_{config_};
};

TEST_F(LineTableModelTest, KeysAreIgnoredAndLinesAreSavedFromZero) {
  writeConfig("[Games]\n05=Chess,chess\n12=Go,gnugo,/games\n40=Mines,mines\n[Other]\n00=x,y\n");
  model_.load("Games");
  ASSERT_EQ(model_.count(), 3);
  EXPECT_EQ(model_.entry(0).name, "Chess");
  EXPECT_EQ(model_.entry(1).startDir, "/games");
  EXPECT_EQ(model_.entry(2).command, "mines");
  EXPECT_FALSE(model_.changed());
  EXPECT_TRUE(model_.save());
  EXPECT_EQ(config_.readIniString(u"Games", u"00"), "Chess,chess,,NORMAL,0,0,0,0,NONE,,");
  EXPECT_EQ(config_.readIniString(u"Games", u"02"), "Mines,mines,,NORMAL,0,0,0,0,NONE,,");
  EXPECT_EQ(config_.readIniString(u"Games", u"40"), "");
  EXPECT_EQ(config_.readSection(u"Other"), QStringList({"x,y"}));
}

// A missing section loads as one blank line, and saving it writes a header with no lines under it.
TEST_F(LineTableModelTest, AMissingSectionIsOneEmptyLineAndSavesEmpty) {
  writeConfig("[Options]\nVerbose=1\n");
  model_.load("New");
  ASSERT_EQ(model_.count(), 1);
  EXPECT_TRUE(model_.entry(0).isEmpty());
  EXPECT_TRUE(model_.save());
  EXPECT_TRUE(configBytes().contains("[New]"));
  EXPECT_TRUE(config_.readSection(u"New").isEmpty());
}

// A section already at kMaxSectionLines refuses the add, keeps its count, and is still marked
// changed.
TEST_F(LineTableModelTest, AddStopsAtTheLineLimitAndStillCountsAsAChange) {
  QByteArray text = "[Full]\n";
  for (int i = 0; i < kMaxSectionLines; ++i) text += QByteArray::number(i) + "=n,c\n";
  writeConfig(text);
  model_.load("Full");
  ASSERT_EQ(model_.count(), kMaxSectionLines);
  EXPECT_EQ(model_.addLine(), LineTableModel::AddResult::Full);
  EXPECT_EQ(model_.count(), kMaxSectionLines);
  EXPECT_TRUE(model_.changed());
}

TEST_F(LineTableModelTest, AddAndRemoveWorkAroundTheCurrentLine) {
  writeConfig("[S]\n00=a,a\n01=b,b\n02=c,c\n");
  model_.load("S");
  model_.setCurrent(1);
  EXPECT_EQ(model_.addLine(), LineTableModel::AddResult::Added);
  EXPECT_EQ(model_.current(), 2);
  EXPECT_TRUE(model_.entry(2).isEmpty());
  EXPECT_EQ(model_.entry(3).name, "c");
  // Line 0 removed: the former line 1 is current.
  model_.setCurrent(0);
  EXPECT_EQ(model_.removeLine(), LineTableModel::RemoveResult::Removed);
  EXPECT_EQ(model_.current(), 0);
  EXPECT_EQ(model_.entry(0).name, "b");
  // Elsewhere it steps one line back.
  model_.setCurrent(2);
  model_.removeLine();
  EXPECT_EQ(model_.current(), 1);
  EXPECT_EQ(model_.count(), 2);
}

TEST_F(LineTableModelTest, TheOnlyLineIsNotRemovedAndWipeForgetsTheSection) {
  writeConfig("[S]\n00=a,a\n[T]\n00=t,t\n");
  model_.load("S");
  // The single line stays, yet the section is marked changed.
  EXPECT_EQ(model_.removeLine(), LineTableModel::RemoveResult::OnlyLine);
  EXPECT_EQ(model_.count(), 1);
  EXPECT_TRUE(model_.changed());
  EXPECT_TRUE(model_.wipe());
  EXPECT_FALSE(model_.hasSection());
  EXPECT_FALSE(model_.changed());
  // After wipe there is no section, so save gives false and the file keeps only section T.
  EXPECT_FALSE(model_.save()) << "nothing left to write";
  EXPECT_EQ(configBytes(), "[T]\n00=t,t\n");
}

TEST_F(LineTableModelTest, AnEmptiedCommandDropsItsLineAtSave) {
  writeConfig("[S]\n00=a,a\n01=b,b\n02=c,c\n");
  model_.load("S");
  model_.setCurrent(1);
  model_.currentEntry().command.clear();
  model_.markChanged();
  EXPECT_TRUE(model_.save());
  EXPECT_FALSE(model_.changed());
  EXPECT_EQ(config_.readSection(u"S"),
            QStringList({"a,a,,NORMAL,0,0,0,0,NONE,,", "c,c,,NORMAL,0,0,0,0,NONE,,"}));
  EXPECT_EQ(config_.readIniString(u"S", u"01"), "c,c,,NORMAL,0,0,0,0,NONE,,");
}

TEST_F(LineTableModelTest, ResetDiscardsTheEdits) {
  writeConfig("[S]\n00=a,a\n");
  model_.load("S");
  model_.currentEntry().name = "edited";
  model_.addLine();
  // reset reloads from the file, dropping both the renamed entry and the added line.
  model_.reset();
  EXPECT_EQ(model_.count(), 1);
  EXPECT_EQ(model_.entry(0).name, "a");
  EXPECT_FALSE(model_.changed());
}

TEST_F(LineTableModelTest, ALineWithACommaIsFound) {
  writeConfig("[S]\n00=a,a\n01=b,b\n");
  model_.load("S");
  EXPECT_EQ(model_.lineWithComma(), -1);
  model_.setCurrent(1);
  model_.currentEntry().startDir = "/x,y";
  EXPECT_EQ(model_.lineWithComma(), 1);
  model_.currentEntry().startDir.clear();
  model_.currentEntry().parameters = "a,b";  // the rest of the line may
  EXPECT_EQ(model_.lineWithComma(), -1);
}

}  // namespace
}  // namespace pegrl32
