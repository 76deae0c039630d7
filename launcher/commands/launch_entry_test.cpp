/*
 * Tests the launch-entry text form from a table: each text is parsed, compared field by field with
 * an expected entry, and written back. A wider set adds entries with fields their form drops, and
 * every built-in command. That set checks that normalize matches parse of format, that
 * normalizeInPlace agrees and keeps the window, and that the UTF-8 writers match QString's bytes.
 * Further cases pin down fitsTextForm and the built-in command table.
 */
#include "launcher/commands/launch_entry.h"

#include <gtest/gtest.h>

#include "launcher/commands/builtin_commands.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

// Sets every field the text form carries in one call; window stays 0. The ints are narrowed to
// int16 to fit the struct.
LaunchEntry makeEntry(QString name, QString command, QString startDir, int size, QString parameters,
                      int x, int y, int width, int height, int launchType, bool taskSwitch) {
  LaunchEntry e;
  e.name = std::move(name);
  e.command = std::move(command);
  e.startDir = std::move(startDir);
  e.size = static_cast<std::int16_t>(size);
  e.parameters = std::move(parameters);
  e.x = static_cast<std::int16_t>(x);
  e.y = static_cast<std::int16_t>(y);
  e.width = static_cast<std::int16_t>(width);
  e.height = static_cast<std::int16_t>(height);
  e.launchType = static_cast<std::int16_t>(launchType);
  e.taskSwitch = taskSwitch;
  return e;
}

// One line holding every field sameFields compares, for failure messages. window is not shown.
std::string describe(const LaunchEntry& e) {
  return QString("{%1|%2|%3|size %4|%5|%6,%7,%8,%9|type %10|%11}")
      .arg(e.name, e.command, e.startDir)
      .arg(e.size)
      .arg(e.parameters)
      .arg(e.x)
      .arg(e.y)
      .arg(e.width)
      .arg(e.height)
      .arg(e.launchType)
      .arg(e.taskSwitch ? "TS" : "")
      .toStdString();
}

// Parse and format are checked together, so written may differ from text, as with a short line
// that gains its default fields.
struct TextCase {
  const char* text;
  LaunchEntry parsed;
  const char* written;  // the text form of the parsed entry
};

// The cases cover a full program line, and a short line that writes back with defaults. Lowercase
// words are folded, and a missing command gives an empty entry. Optional built-ins appear with and
// without an argument, and Parameters may hold commas. Bad numbers read as 0 while 5.6 rounds to
// 6, and built-ins drop the fields their kind does not carry.
const TextCase kTextCases[] = {
    {"Notepad,notepad.exe,C:\\Temp,MAX,0,0,0,0,ON TOP,TASKSWITCH,readme.txt",
     makeEntry("Notepad", "notepad.exe", "C:\\Temp", 3, "readme.txt", 0, 0, 0, 0, 2, true),
     "Notepad,notepad.exe,C:\\Temp,MAX,0,0,0,0,ON TOP,TASKSWITCH,readme.txt"},
    {"Editor,edit.exe", makeEntry("Editor", "edit.exe", "", 1, "", 0, 0, 0, 0, 0, false),
     "Editor,edit.exe,,NORMAL,0,0,0,0,NONE,,"},
    {"x,prog.exe,,custom,10,20,300,200,hidden,taskswitch,a",
     makeEntry("x", "prog.exe", "", 4, "a", 10, 20, 300, 200, 1, true),
     "x,prog.exe,,CUSTOM,10,20,300,200,HIDDEN,TASKSWITCH,a"},
    {",,dir", LaunchEntry(), ""},
    {"", LaunchEntry(), ""},
    {"Go,Scroll By:,,,,,,,,,3", makeEntry("Go", "Scroll By:", "", 1, "3", 0, 0, 0, 0, 0, false),
     "Go,Scroll By:,,,,,,,,,3"},
    {"Go,Scroll By:", makeEntry("Go", "Scroll By:", "", 1, "", 0, 0, 0, 0, 0, false),
     "Go,Scroll By:"},
    // Parameters are the rest of the line: nothing after a comma is lost.
    {"Run,prog.exe,,NORMAL,,,,,NONE,,a,b",
     makeEntry("Run", "prog.exe", "", 1, "a,b", 0, 0, 0, 0, 0, false),
     "Run,prog.exe,,NORMAL,0,0,0,0,NONE,,a,b"},
    {"Run,prog.exe,,NORMAL,0,0,0,0,NONE,,-o a,b",
     makeEntry("Run", "prog.exe", "", 1, "-o a,b", 0, 0, 0, 0, 0, false),
     "Run,prog.exe,,NORMAL,0,0,0,0,NONE,,-o a,b"},
    {"P,prog.exe,,NORMAL,abc,99999,5.6,,NONE,,",
     makeEntry("P", "prog.exe", "", 1, "", 0, 0, 6, 0, 0, false),
     "P,prog.exe,,NORMAL,0,0,6,0,NONE,,"},
    {"Close,Exit Pegrail,C:\\x,MAX,1,2,3,4,HIDDEN,TASKSWITCH,y",
     makeEntry("Close", "Exit Pegrail", "", 1, "", 0, 0, 0, 0, 0, false), "Close,Exit Pegrail"},
    {"Shell,command line,,,,,,,,,Minimize",  // any case; no argument kept
     makeEntry("Shell", "command line", "", 1, "", 0, 0, 0, 0, 0, false), "Shell,command line"},
    {"B,Batch:,,,,,,,,,Games,Tools",
     makeEntry("B", "Batch:", "", 1, "Games,Tools", 0, 0, 0, 0, 0, false),
     "B,Batch:,,,,,,,,,Games,Tools"},
    {"Set,Configure Buttons,d,MAX,1,2,3,4,HIDDEN,,x",
     makeEntry("Set", "Configure Buttons", "", 1, "", 0, 0, 0, 0, 0, false),
     "Set,Configure Buttons,,NORMAL,0,0,0,0,NONE,,"},
    {"Set,Configure Button,d,MAX,1,2,3,4,HIDDEN,,7",
     makeEntry("Set", "Configure Button", "", 1, "7", 0, 0, 0, 0, 0, false),
     "Set,Configure Button,,NORMAL,0,0,0,0,NONE,,7"},
};

TEST(LaunchEntry, ParsesAndWritesTheTextForm) {
  for (const TextCase& c : kTextCases) {
    const LaunchEntry parsed = parseLaunchEntry(c.text);
    // sameFields leaves out window, which a fresh parse leaves at 0 anyway.
    EXPECT_TRUE(parsed.sameFields(c.parsed))
        << c.text << "\n  got " << describe(parsed) << "\n want " << describe(c.parsed);
    // Writing the parsed entry gives the written form. For example, "Editor,edit.exe" comes back
    // with NORMAL, four zeros and NONE.
    EXPECT_EQ(formatLaunchEntry(parsed), c.written) << c.text;
  }
}

TEST(LaunchEntry, ParseKeepsTheWindow) {
  // A nonzero window shows that reparsing an existing entry keeps its memory-only handle.
  LaunchEntry e;
  e.window = 42;
  parseLaunchEntry("Editor,edit.exe", e);
  EXPECT_EQ(e.window, 42u);
  EXPECT_EQ(e.command, "edit.exe");
}

// Entries as the windows build them, with fields the text form may not carry.
std::vector<LaunchEntry> roundTripEntries() {
  std::vector<LaunchEntry> entries;
  // The parsed cases are already normalized, so for them the round trip must give the entry back
  // unchanged.
  for (const TextCase& c : kTextCases) entries.push_back(parseLaunchEntry(c.text));
  // The added entries carry fields their form drops. They include built-in names in another case,
  // an argument with a comma, out-of-range size and launch type, the int16 limits as coordinates,
  // padded blanks, and an empty command with left-over fields.
  entries.push_back(makeEntry("Close", "EXIT PEGRAIL", "dir", 3, "p", 1, 2, 3, 4, 2, true));
  entries.push_back(makeEntry("Go", "Page To:", "dir", 2, "4,5", 1, 2, 3, 4, 1, true));
  entries.push_back(makeEntry("Go", "Load Ini File:", "dir", 2, "", 1, 2, 3, 4, 1, true));
  entries.push_back(makeEntry("Set", "Configure Button", "dir", 3, "2", 1, 2, 3, 4, 2, true));
  entries.push_back(makeEntry("Set", "configure buttons", "dir", 3, "2", 1, 2, 3, 4, 2, true));
  entries.push_back(makeEntry("Odd", "prog", "d", 9, "a, b", -5, 7, 32767, -32768, 7, false));
  entries.push_back(makeEntry("&Mail", "mail client", " d ", 4, " p ", 0, 0, 0, 0, 2, true));
  entries.push_back(makeEntry("", "", "dir", 3, "p", 1, 2, 3, 4, 2, true));
  // Each built-in gets every field set and an argument holding a comma, so each kind's dropped
  // fields are exercised.
  for (const BuiltinCommandSpec& spec : builtinCommands()) {
    entries.push_back(
        makeEntry("N", QString::fromUtf16(spec.name), "d", 2, "arg,x", 1, 2, 3, 4, 1, true));
  }
  return entries;
}

TEST(LaunchEntry, NormalizeEqualsParseOfFormat) {
  for (const LaunchEntry& e : roundTripEntries()) {
    // The round-trip rule holds only for fitting entries. Here commas appear only in Parameters or
    // in fields their command never writes.
    ASSERT_TRUE(fitsTextForm(e)) << describe(e);
    const LaunchEntry reread = parseLaunchEntry(formatLaunchEntry(e));
    EXPECT_TRUE(normalize(e).sameFields(reread))
        << describe(e) << "\n  normalized " << describe(normalize(e)) << "\n  reread "
        << describe(reread);
    LaunchEntry inPlace = e;
    // A window of 9 shows that normalizeInPlace keeps it, while normalize(e) carries e's own
    // window.
    inPlace.window = 9;
    normalizeInPlace(inPlace);
    EXPECT_TRUE(inPlace.sameFields(normalize(e)) && inPlace.window == 9) << describe(e);
  }
}

TEST(LaunchEntry, Utf8FormIsTheTextFormsBytes) {
  std::vector<LaunchEntry> entries = roundTripEntries();
  // Letters beyond ASCII, a pair of surrogates, a lone one, and a field
  // that turns non-ASCII half-way.
  entries.push_back(makeEntry(QString::fromUtf8("Caf\u00e9 \U0001F600"),
                              QString::fromUtf8("/opt/\u00fcber/run"),
                              QString::fromUtf8("\u65e5\u672c"), 4, QString::fromUtf8("--x \u00e9"),
                              -1, 0, 640, 480, 1, true));
  // A lone high surrogate: the hand-written UTF-8 path must encode it exactly as toUtf8 does.
  entries.push_back(
      makeEntry(QString(QChar(0xD800)) + "x", "prog", "d", 1, "p", 0, 0, 0, 0, 0, false));
  entries.push_back(makeEntry(QString::fromUtf8("\u00e9"), QString::fromUtf8("Scroll To:"), "", 1,
                              QString::fromUtf8("\u00e9"), 0, 0, 0, 0, 0, false));
  // A program with a size the text form has no word for.
  entries.push_back(makeEntry("Big", "prog", "d", 9, "p", 1, 2, 3, 4, 1, false));
  for (const LaunchEntry& e : entries) {
    // QString::toUtf8 is the reference that both UTF-8 writers are checked against.
    const QByteArray text = formatLaunchEntry(e).toUtf8();
    EXPECT_EQ(launchEntryUtf8(e),
              std::string(text.constData(), static_cast<std::size_t>(text.size())))
        << describe(e);
    // A leading "x" shows that appendNormalizedEntryUtf8 appends to text rather than replacing it.
    std::string normalized = "x";
    appendNormalizedEntryUtf8(normalized, e);
    EXPECT_EQ(normalized, "x" + launchEntryUtf8(normalize(e))) << describe(e);
  }
}

TEST(LaunchEntry, FitsTextFormRefusesCommasBeforeParameters) {
  struct Case {
    LaunchEntry entry;
    bool fits;
  } cases[] = {
      {makeEntry("a,b", "prog", "", 1, "", 0, 0, 0, 0, 0, false), false},
      {makeEntry("a", "my,prog", "", 1, "", 0, 0, 0, 0, 0, false), false},
      {makeEntry("a", "prog", "c,d", 1, "", 0, 0, 0, 0, 0, false), false},
      {makeEntry("a", "Configure Button", "c,d", 1, "3", 0, 0, 0, 0, 0, false), false},
      {makeEntry("a", "prog", "d", 1, "x,y,z", 0, 0, 0, 0, 0, false), true},
      // Fields a built-in command does not write may hold anything.
      {makeEntry("a", "Batch:", "c,d", 1, "x,y", 0, 0, 0, 0, 0, false), true},
      {makeEntry("a", "Minimize", "c,d", 1, "x,y", 0, 0, 0, 0, 0, false), true},
      {makeEntry("a,b", "", "", 1, "", 0, 0, 0, 0, 0, false), true},  // written as ""
  };
  for (const Case& c : cases) EXPECT_EQ(fitsTextForm(c.entry), c.fits) << describe(c.entry);
}

TEST(BuiltinCommands, TableKnowsEveryCommandAndItsArgument) {
  // The count is fixed, so adding or removing a built-in must change it here.
  EXPECT_EQ(builtinCommands().size(), 31u);
  struct Case {
    const char16_t* name;
    ArgumentKind kind;
  } cases[] = {
      {u"screensaver", ArgumentKind::None},
      {u"MOVE PEGRAIL FIXED VERTICAL", ArgumentKind::None},
      {u"scroll to:", ArgumentKind::Optional},
      {u"Move Pegrail:", ArgumentKind::Optional},
      {u"Configure Buttons", ArgumentKind::FullNone},
      {u"Configure Button", ArgumentKind::FullArgument},
  };
  // Lookups ignore case, as the lowercase and uppercase names show, but not colons or blanks.
  for (const Case& c : cases) {
    const BuiltinCommandSpec* spec = findBuiltinCommand(c.name);
    ASSERT_NE(spec, nullptr) << QString::fromUtf16(c.name).toStdString();
    EXPECT_EQ(spec->argument, c.kind);
  }
  // An unknown name gives nullptr, which kindOf treats as a program written in full.
  EXPECT_EQ(findBuiltinCommand(u"notepad.exe"), nullptr);
  EXPECT_EQ(findBuiltinCommand(u"Scroll To"), nullptr);  // the colon is part of the name
  EXPECT_EQ(findBuiltinCommand(u" Minimize"), nullptr);  // blanks are part of the field
}

}  // namespace
}  // namespace pegrl32
