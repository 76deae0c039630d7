/*
 * Checks History in memory (order, case-folded duplicates, capacity limits, blanks), then its
 * round trip through a temporary config file from the ConfigFileTest fixture. Cases run from a
 * table so each gets a fresh History.
 */
#include "launcher/commands/history.h"

#include <gtest/gtest.h>

#include "launcher/config/config_file.h"
#include "launcher/testkit/config_fixture.h"

namespace pegrl32 {
namespace {

// Flattens the list newest first, so a whole history compares as one QStringList.
QStringList entriesOf(const History& h) {
  QStringList list;
  for (int i = 0; i < h.listCount(); ++i) list.append(h.list(i));
  return list;
}

TEST(History, AddsNewestFirstWithinItsCapacity) {
  struct Case {
    const char* name;
    int capacity;
    QStringList added;
    int capacityAfter;  // -1 keeps it
    QStringList expected;
  } cases[] = {
      {"duplicate moves up in its new form", 10, {"a", "b", "A"}, -1, {"A", "b"}},
      {"full list drops the oldest", 3, {"1", "2", "3", "4"}, -1, {"4", "3", "2"}},
      {"capacity 0 adds nothing", 0, {"a"}, -1, {}},
      {"lowering keeps the newest", 10, {"1", "2", "3", "4"}, 2, {"4", "3"}},
      {"blanks are ignored", 10, {"", "a", ""}, -1, {"a"}},
      {"out of range capacity is ignored", 10, {"a", "b"}, 30001, {"b", "a"}},
      {"Latin letters fold too", 10, {"café", "CAFÉ"}, -1, {"CAFÉ"}},
  };
  // A fresh History per case matters: a left-over list would leak into the next case.
  for (const Case& c : cases) {
    History h;
    // The default capacity is 0, which refuses every add, so each case sets its capacity first.
    h.setMaxLength(c.capacity);
    for (const QString& text : c.added) h.add(text);
    // This is applied after the adds. The lowering case then shows that setMaxLength keeps the
    // newest, and 30001 shows that an out-of-range value leaves the capacity at 10.
    if (c.capacityAfter >= 0) h.setMaxLength(c.capacityAfter);
    EXPECT_EQ(entriesOf(h), c.expected) << c.name;
    // One past the end must give the empty string, for an empty list too.
    EXPECT_EQ(h.list(h.listCount()), "") << c.name;
  }
}

TEST(History, BlanksCanBeAllowed) {
  History h;
  h.setMaxLength(5);
  // noBlanks starts true, so it must be switched off before an empty text is accepted.
  h.setNoBlanks(false);
  h.add("");
  EXPECT_EQ(h.listCount(), 1);
  h.clear();
  EXPECT_EQ(h.listCount(), 0);
  EXPECT_EQ(h.list(0), "");
}

using HistoryFileTest = testkit::ConfigFileTest;

TEST_F(HistoryFileTest, SaveWritesOldestFirstAndLoadKeepsTheOrder) {
  // Other sections must survive the save unchanged, which the startsWith check proves.
  writeConfig("[Options]\nVerbose=3\n[Tools]\n00=x\n");
  History h;
  h.setMaxLength(10);
  for (const char* text : {"oldest", "middle", "newest"}) h.add(text);
  ASSERT_TRUE(h.save(config_));
  const QByteArray bytes = configBytes();
  EXPECT_TRUE(bytes.startsWith("[Options]\nVerbose=3\n[Tools]\n00=x\n")) << bytes.toStdString();
  // The history section is appended at the end with keys counting down, so the oldest entry comes
  // first.
  EXPECT_TRUE(bytes.endsWith("[CommandHistory]\n02=oldest\n01=middle\n00=newest\n"))
      << bytes.toStdString();

  History loaded;
  loaded.setMaxLength(10);
  loaded.load(config_);
  EXPECT_EQ(entriesOf(loaded), QStringList({"newest", "middle", "oldest"}));
}

TEST_F(HistoryFileTest, SmallerCapacityLoadsTheNewestEntries) {
  QByteArray text = "[CommandHistory]\n";
  // Keys count down 09..00 while values count up e0..e9, the layout save produces for ten entries.
  for (int i = 9; i >= 0; --i)
    text += QByteArray("0") + QByteArray::number(i) + "=e" + QByteArray::number(9 - i) + "\n";
  writeConfig(text);  // e0 oldest .. e9 newest, written with capacity 10
  History h;
  h.setMaxLength(5);
  h.load(config_);
  // Capacity 5 reads only the last five lines, so e9, the last, ends on top.
  EXPECT_EQ(entriesOf(h), QStringList({"e9", "e8", "e7", "e6", "e5"}));
}

TEST_F(HistoryFileTest, LoadSkipsEmptyLinesAndCapacityZeroLoadsNothing) {
  // Capacity 3 reads the last three lines: "", b, c. The empty one is skipped, so only two entries
  // load.
  writeConfig("[CommandHistory]\n03=a\n02=\n01=b\n00=c\n");
  History h;
  h.setMaxLength(3);
  h.load(config_);
  EXPECT_EQ(entriesOf(h), QStringList({"c", "b"}));  // the empty line is not replaced
  History none;
  // A default History has capacity 0, so load returns before reading the section.
  none.load(config_);
  EXPECT_EQ(none.listCount(), 0);
}

}  // namespace
}  // namespace pegrl32
