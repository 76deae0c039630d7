/*
 * Tests ConfigFile through the ConfigFileTest fixture, which supplies config_, its settings_
 * (whose configFile a test may point elsewhere), and helpers that set, read back and check for the
 * file's bytes. The cases pin down how reads and writes treat letter case, where new keys and
 * sections go, hand-written text, links and file modes, read-only files, edits by other writers,
 * odd values and names, and failed writes. Failure cases install a FailingFileLayer as the current
 * file layer and put the previous one back after the write under test. Failures are counted
 * through setWriteFailureHandler.
 */
#include "launcher/config/config_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "launcher/testkit/config_fixture.h"
#include "os/failing_file_layer.h"

namespace pegrl32 {
namespace {

using testkit::ConfigFileTest;

// Reads of a missing file give empty results and do not create it. The first write creates it.
// Section and key lookups then ignore case.
TEST_F(ConfigFileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
  EXPECT_EQ(config_.readIniString(u"Options", u"Verbose"), "");
  EXPECT_TRUE(config_.readSection(u"Startup").isEmpty());
  EXPECT_TRUE(config_.listUserSections().isEmpty());
  EXPECT_FALSE(configExists());
  EXPECT_TRUE(config_.writeOption(u"Verbose", u"2"));
  EXPECT_EQ(config_.readIniString(u"options", u"VERBOSE"), "2");
}

// The update keeps the existing line and its spelling. Only the value changes, so "Verbose" stays
// as written even though the write says "VERBOSE".
TEST_F(ConfigFileTest, KeyInAnotherCaseUpdatesTheOneLine) {
  writeConfig("[Options]\nVerbose=2\nLocation=3\n");
  EXPECT_TRUE(config_.writeOption(u"VERBOSE", u"1"));
  EXPECT_EQ(configBytes(), "[Options]\nVerbose=1\nLocation=3\n");
  EXPECT_TRUE(config_.writeIniString(u"OPTIONS", u"location", u"4"));
  EXPECT_EQ(configBytes(), "[Options]\nVerbose=1\nLocation=4\n");
}

// A new key goes right after the last key of its section, before the blank line that follows it. A
// new section goes after every existing one.
TEST_F(ConfigFileTest, NewKeysAndSectionsGoAtTheEnd) {
  writeConfig("[Options]\nVerbose=2\n\n[Startup]\n00=a\n");
  EXPECT_TRUE(config_.writeOption(u"Location", u"3"));
  EXPECT_TRUE(config_.writeIniString(u"Button_01", u"Left", u"x,notepad"));
  const QByteArray bytes = configBytes();
  EXPECT_TRUE(bytes.startsWith("[Options]\nVerbose=2\nLocation=3\n")) << bytes.toStdString();
  EXPECT_LT(bytes.indexOf("[Startup]"), bytes.indexOf("[Button_01]"));
  EXPECT_TRUE(bytes.endsWith("[Button_01]\nLeft=x,notepad\n")) << bytes.toStdString();
}

// The existing [Tools] block is rewritten where it stands and keeps its header spelling. Empty
// entries are dropped and keys are renumbered in list order: {"b", "", "a", "c"} becomes 00=b,
// 01=a, 02=c.
TEST_F(ConfigFileTest, RewrittenSectionKeepsItsPlaceRenumberedFrom00) {
  writeConfig("[A]\nx=1\n[Tools]\n05=b\n01=a\n[B]\ny=2\n");
  EXPECT_TRUE(config_.writeLineSection(u"tools", {"b", "", "a", "c"}));
  EXPECT_EQ(configBytes(), "[A]\nx=1\n[Tools]\n00=b\n01=a\n02=c\n[B]\ny=2\n");
  EXPECT_EQ(config_.readSection(u"Tools"), QStringList({"b", "a", "c"}));
}

// Comments, blank lines, unknown sections and spacing around '=' must all survive. Only the one
// changed line differs afterwards, and even "Verbose = 2" keeps its spaces.
TEST_F(ConfigFileTest, HandEditsSurviveAWriteByteForByte) {
  const QByteArray before =
      "; my bar\n"
      "\n"
      "[Unknown]\n"
      "  odd key =  spaced value  \n"
      "# another comment\n"
      "[Options]\n"
      "Verbose = 2\n"
      "Mystery=keep me\n";
  writeConfig(before);
  // Reading trims the spaces around both the key and the value.
  EXPECT_EQ(config_.readIniString(u"Unknown", u"odd key"), "spaced value");
  EXPECT_TRUE(config_.writeOption(u"Mystery", u"kept"));
  QByteArray expected = before;
  expected.replace("Mystery=keep me", "Mystery=kept");
  EXPECT_EQ(configBytes(), expected);
}

// Writing through a symbolic link must leave the link in place. The new bytes land in its target,
// and the target keeps mode 0640.
TEST_F(ConfigFileTest, WriteThroughSymbolicLinkKeepsLinkAndMode) {
  const QString target = folder() + "/real.ini";
  QFile real(target);
  ASSERT_TRUE(real.open(QIODevice::WriteOnly));
  real.write("[Options]\nVerbose=2\n");
  real.close();
  ASSERT_EQ(::chmod(target.toUtf8().constData(), 0640), 0);
  ASSERT_TRUE(QFile::link(target, settings_.configFile));

  EXPECT_TRUE(config_.writeOption(u"Verbose", u"1"));
  EXPECT_TRUE(QFileInfo(settings_.configFile).isSymLink());
  QFile readBack(target);
  ASSERT_TRUE(readBack.open(QIODevice::ReadOnly));
  EXPECT_EQ(readBack.readAll(), "[Options]\nVerbose=1\n");
  struct stat st {};
  ASSERT_EQ(::stat(target.toUtf8().constData(), &st), 0);
  // The 07777 mask keeps the permission and special bits and drops the file-type bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A configuration file its user made read-only stays as it is: every kind
// of write says it did not land, and neither the bytes nor the mode change.
TEST_F(ConfigFileTest, AReadOnlyFileIsNotRewritten) {
  const QByteArray before = "[Options]\nVerbose=2\n\n[Tools]\n00=a\n";
  const QByteArray path = settings_.configFile.toUtf8();
  // Each kind of write is paired with a label for SCOPED_TRACE, so a failure names the write that
  // changed the file.
  const std::vector<std::pair<const char*, std::function<bool()>>> writes = {
      {"option", [&] { return config_.writeOption(u"Verbose", u"1"); }},
      {"new key", [&] { return config_.writeIniString(u"Button_01", u"Left", u"x"); }},
      {"section", [&] { return config_.writeLineSection(u"Tools", {"b"}); }},
      {"delete key", [&] { return config_.deleteKey(u"Options", u"Verbose"); }},
      {"delete section", [&] { return config_.deleteSection(u"Tools"); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    // The file is reset before it is made read-only, since writeConfig needs it writable.
    writeConfig(before);
    ASSERT_EQ(::chmod(path.constData(), 0444), 0);
    EXPECT_FALSE(write());
    EXPECT_EQ(configBytes(), before);
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    // Write permission is restored so the next iteration's writeConfig can replace the file.
    ASSERT_EQ(::chmod(path.constData(), 0644), 0);
  }
}

// A reader must notice a change even when the file's size and time stamp both match what it saw
// before.
TEST_F(ConfigFileTest, SameSizeEditInTheSameSecondIsSeen) {
  writeConfig("[Options]\nViewer=aaaa\n");
  EXPECT_EQ(config_.readIniString(u"Options", u"Viewer"), "aaaa");
  struct stat before {};
  const QByteArray path = settings_.configFile.toUtf8();
  ASSERT_EQ(::stat(path.constData(), &before), 0);

  // Another writer edits the file in place, same size, and its time stamp
  // ends up where it was (a coarse clock, or an editor that keeps it).
  {
    QFile file(settings_.configFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Offset 17 is just past "[Options]\nViewer=" (9 + 1 + 7 bytes), so the four a's become b's.
    ASSERT_TRUE(file.seek(17));
    ASSERT_EQ(file.write("bbbb"), 4);
  }
  // Restores the access and modification times taken before the edit, so the stamp looks
  // untouched.
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);

  EXPECT_EQ(config_.readIniString(u"Options", u"Viewer"), "bbbb");
}

// Long values and sections must come back whole. Entry 0 is "Entry 0," (8 characters) plus 400
// p's, and 116 such entries of about 410 characters make the section about 47 KB.
TEST_F(ConfigFileTest, LongValuesAndSectionsComeBackWhole) {
  const QString longValue(5000, u'v');
  EXPECT_TRUE(config_.writeOption(u"Viewer", longValue));
  EXPECT_EQ(config_.readIniString(u"Options", u"Viewer"), longValue);

  QStringList entries;
  for (int i = 0; i < 116; ++i) entries.append(QString("Entry %1,").arg(i) + QString(400, u'p'));
  EXPECT_TRUE(config_.writeLineSection(u"Big", entries));  // about 47 KB
  EXPECT_EQ(config_.readSection(u"Big"), entries);
}

TEST_F(ConfigFileTest, LineBreaksInAValueAreWrittenOnOneLine) {
  // CR, LF and NUL each become one space, so "\r\n" gives two spaces and "[Evil]" cannot start a
  // line of its own.
  EXPECT_TRUE(config_.writeOption(u"Viewer", QString("a\r\n[Evil]\nb") + QChar(0) + "c"));
  EXPECT_EQ(configBytes(), "[Options]\nViewer=a  [Evil] b c\n");
  EXPECT_TRUE(config_.writeLineSection(u"Tools", {"x\ny"}));
  EXPECT_EQ(config_.readSection(u"Tools"), QStringList({"x y"}));
  // No [Evil] section appears, and [Options] is left out as a reserved name.
  EXPECT_EQ(config_.listUserSections(), QStringList({"Tools"}));
}

// Empty, blank, bracketed, multi-line and tab-holding section names are refused by all three
// writers.
TEST_F(ConfigFileTest, BadSectionNamesAreRefusedAsFailedWrites) {
  int reports = 0;
  config_.setWriteFailureHandler([&](const QString&, const QString&) { ++reports; });
  for (const QString& name : {QString(""), QString("  "), QString("a]b"), QString("[x"),
                              QString("x\n[Options]"), QString("tab\there")}) {
    EXPECT_FALSE(config_.writeIniString(name, u"k", u"v")) << name.toStdString();
    EXPECT_FALSE(config_.writeLineSection(name, {"v"})) << name.toStdString();
    EXPECT_EQ(config_.appendToSection(name, u"v").status, AppendResult::Failed);
  }
  // A refused name creates no file and is not reported to the failure handler.
  EXPECT_FALSE(configExists());
  EXPECT_EQ(reports, 0);
}

// config_ follows settings_.configFile, as this test relies on. Three failed writes to one path
// give a single report carrying that path and a non-empty reason.
TEST_F(ConfigFileTest, FailingWriteReachesTheHandlerOncePerFile) {
  std::vector<std::pair<QString, QString>> reports;
  config_.setWriteFailureHandler(
      [&](const QString& path, const QString& reason) { reports.emplace_back(path, reason); });
  const QString gone = folder() + "/gone/PEGRL32.ini";  // its folder does not exist
  settings_.configFile = gone;
  EXPECT_FALSE(config_.writeOption(u"Verbose", u"1"));
  EXPECT_FALSE(config_.writeOptionBool(u"ShowToolTips", true));
  EXPECT_FALSE(config_.deleteSection(u"Startup"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, gone);
  EXPECT_FALSE(reports[0].second.isEmpty());

  // Another file arms the handler again.
  settings_.configFile = folder() + "/gone2/other.ini";
  EXPECT_FALSE(config_.writeOption(u"Verbose", u"1"));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].first, settings_.configFile);
}

TEST_F(ConfigFileTest, FailingFileLayerWriteIsReportedAndFileKept) {
  writeConfig("[Options]\nVerbose=2\n");
  os::FailingFileLayer failing;
  os::FileLayer* previous = os::SetCurrentFileLayer(&failing);
  // Arms the layer so write calls fail with kErrDiskFull.
  failing.FailFrom(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
  QString reason;
  config_.setWriteFailureHandler([&](const QString&, const QString& r) { reason = r; });
  const bool landed = config_.writeOption(u"Verbose", u"1");
  // The previous layer goes back right after the write, before the checks read the file.
  os::SetCurrentFileLayer(previous);
  EXPECT_FALSE(landed);
  // The reason reported is the system text for the injected error, and the file keeps its old
  // bytes.
  EXPECT_EQ(reason, systemReason(os::kErrDiskFull));
  EXPECT_EQ(configBytes(), "[Options]\nVerbose=2\n");
}

// The three edits delete [Button_03], set Num_Buttons to 2 and delete Left from [Button_02]. Under
// a failing write none of them lands and one report is made.
TEST_F(ConfigFileTest, EditListIsOneWriteThatLandsWholeOrNotAtAll) {
  const QByteArray before =
      "[Options]\nNum_Buttons=3\n[Button_02]\nLeft=a,b\n[Button_03]\nLeft=c,d\n";
  const std::vector<ConfigEdit> edits = {
      {ConfigEdit::Kind::kDeleteSection, "Button_03", {}, {}},
      {ConfigEdit::Kind::kSetValue, "Options", "Num_Buttons", "2"},
      {ConfigEdit::Kind::kDeleteKey, "Button_02", "Left", {}},
  };
  writeConfig(before);
  os::FailingFileLayer failing;
  os::FileLayer* previous = os::SetCurrentFileLayer(&failing);
  failing.FailFrom(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
  int reports = 0;
  config_.setWriteFailureHandler([&](const QString&, const QString&) { ++reports; });
  EXPECT_FALSE(config_.applyEdits(edits));
  os::SetCurrentFileLayer(previous);
  EXPECT_EQ(configBytes(), before);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(config_.applyEdits(edits));
  // Deleting a section's last key leaves its header in place.
  EXPECT_EQ(configBytes(), "[Options]\nNum_Buttons=2\n[Button_02]\n");
  // A name the file cannot hold refuses the list, unreported.
  EXPECT_FALSE(config_.applyEdits({{ConfigEdit::Kind::kSetValue, "a]b", "k", "v"}}));
  EXPECT_EQ(reports, 1);
}

// Each case pairs a section and key with whether a write should land. applyEdits and
// writeIniString must agree on every case.
TEST_F(ConfigFileTest, EditListNamesAreCheckedAsTheSingleWritesCheckThem) {
  struct Case {
    const char* section;
    const char* key;
    bool landed;
  } cases[] = {
      {"a]b", "k", false},   {"[a", "k", false},       {"a\x01", "k", false},
      {"a\x7f", "k", false}, {"  \t", "k", false},     {"\xe3\x80\x80", "k", false},
      {"S", "k=v", false},   {"S", "[k", false},       {"S", "k\tk", false},
      {"S", " ", false},     {"S", "\xc2\xa0", false}, {"\xc3\xa9t\xc3\xa9", "\xc3\xa9", true},
      {" S ", " k ", true},
  };
  for (const Case& c : cases) {
    writeConfig("[S]\nk=1\n");
    const QString section = QString::fromUtf8(c.section);
    const QString key = QString::fromUtf8(c.key);
    EXPECT_EQ(config_.applyEdits({{ConfigEdit::Kind::kSetValue, c.section, c.key, "v\r\nw"}}),
              c.landed)
        << c.section << "|" << c.key;
    // The single write judges the names alike.
    writeConfig("[S]\nk=1\n");
    EXPECT_EQ(config_.writeIniString(section, key, u"v\r\nw"), c.landed)
        << c.section << "|" << c.key;
    if (c.landed) {
      // The CR and LF in the value each read back as a space.
      EXPECT_EQ(config_.readIniString(section, key), "v  w");
    }
  }
}

// Values come back in file order with their keys ignored, so duplicates are kept. A line with no
// '=' is its whole value, only the first '=' splits, and spaces are trimmed.
TEST_F(ConfigFileTest, LineSectionsReadValuesInFileOrder) {
  writeConfig("[Tools]\n05=b\n01=a\nx\n01=a=b\n03 = spaced \n");
  EXPECT_EQ(config_.readSection(u"TOOLS"), QStringList({"b", "a", "x", "a=b", "spaced"}));
  EXPECT_TRUE(config_.readSection(u"Missing").isEmpty());
}

// The first key with an empty value, 03, is reused rather than adding 05. A new section starts at
// 00.
TEST_F(ConfigFileTest, AppendFillsTheFirstEmptyKey) {
  writeConfig("[Tools]\n00=a\n01=b\n02=c\n03=\n04=e\n");
  const AppendResult r = config_.appendToSection(u"Tools", u"d,notepad");
  EXPECT_EQ(r.status, AppendResult::Appended);
  EXPECT_EQ(r.key, "03");
  EXPECT_EQ(config_.readSection(u"Tools"), QStringList({"a", "b", "c", "d,notepad", "e"}));
  EXPECT_EQ(config_.appendToSection(u"New", u"x").key, "00");
}

// Filling a section with kMaxSectionLines entries makes the next append report Full, with its
// message and help context 31984.
TEST_F(ConfigFileTest, AppendToAFullSectionGivesTheMessage) {
  QStringList entries;
  for (int i = 0; i < kMaxSectionLines; ++i) entries.append(QString::number(i));
  ASSERT_TRUE(config_.writeLineSection(u"Full", entries));
  const AppendResult r = config_.appendToSection(u"Full", u"x");
  EXPECT_EQ(r.status, AppendResult::Full);
  EXPECT_EQ(r.message, "Section full. Unable to append entry to section: [Full]");
  EXPECT_EQ(r.helpContext, 31984);
  entries.append("one too many");
  // Writing one entry more than the limit is refused.
  EXPECT_FALSE(config_.writeLineSection(u"Full", entries));
}

// Reserved names are dropped whatever their case. The rest keep their order in the file.
TEST_F(ConfigFileTest, UserSectionsLeaveOutReservedNames) {
  writeConfig(
      "[Options]\n[Button_01]\n[button_7]\n[Startup]\n[Tools]\n[CommandHistory]\n[NOTES]\n"
      "[Games]\n");
  EXPECT_EQ(config_.listUserSections(), QStringList({"Startup", "Tools", "Games"}));
}

// The cases show a "Button_" prefix in any case is reserved, even with nothing after it. "Buttons"
// and "My Options" are not reserved.
TEST(ConfigNames, ReservedSections) {
  struct Case {
    const char16_t* name;
    bool reserved;
  } cases[] = {
      {u"button_7", true},      {u"OPTIONS", true},        {u"System_Ini", true},
      {u"notes", true},         {u"Security", true},       {u"VERSION", true},
      {u"(new section)", true}, {u"commandhistory", true}, {u"Button_", true},
      {u"Startup", false},      {u"startup", false},       {u"Buttons", false},
      {u"Tools", false},        {u"My Options", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isReservedSection(c.name), c.reserved) << QString::fromUtf16(c.name).toStdString();
  }
}

// Shift 0 adds nothing, 1 adds "Shift-" and 2 adds "Alt-". Buttons 1 and 2 are Left and Right,
// while 3 and 4 both give Middle. Shift 3 or -1 gives an empty name.
TEST(ConfigNames, MouseKeyName) {
  struct Case {
    int shift, button;
    const char* key;
  } cases[] = {
      {0, 1, "Left"},       {0, 2, "Right"},    {0, 3, "Middle"}, {1, 2, "Shift-Right"},
      {2, 4, "Alt-Middle"}, {2, 1, "Alt-Left"}, {3, 1, ""},       {-1, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(mouseKeyName(c.shift, c.button), c.key);
}

// Numbers below 10 get a leading zero. Numbers of three digits are written as they are.
TEST(ConfigNames, KeysAreFormattedWithTwoDigits) {
  EXPECT_EQ(lineKey(0), "00");
  EXPECT_EQ(lineKey(7), "07");
  EXPECT_EQ(lineKey(115), "115");
  EXPECT_EQ(buttonSectionName(3), "Button_03");
  EXPECT_EQ(buttonSectionName(100), "Button_100");
}

}  // namespace
}  // namespace pegrl32
