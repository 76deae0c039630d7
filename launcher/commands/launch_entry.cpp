/*
 * Reads and writes the comma-separated text form of a LaunchEntry. For each command it decides how
 * many fields are carried: findBuiltinCommand gives a built-in's ArgumentKind, and any other
 * command is a program written in full. One templated appender serves both QString and UTF-8
 * output, so the two stay identical. normalize clears exactly the fields the chosen form drops,
 * which is what makes parse(format(e)) equal normalize(e).
 */
#include "launcher/commands/launch_entry.h"

#include <QStringList>

#include "launcher/commands/builtin_commands.h"
#include "launcher/config/text_fold.h"
#include "launcher/config/utf8_text.h"
#include "launcher/config/value_forms.h"

namespace pegrl32 {
namespace {

// Name through TaskSwitch are the ten fields ended by a comma; Parameters, at index 10, takes the
// rest.
constexpr int kFieldsBeforeParameters = 10;

void resetFields(LaunchEntry& entry) {
  // window is memory-only state, so a reparse of the same entry must not lose it.
  const std::uint64_t window = entry.window;
  entry = LaunchEntry();
  entry.window = window;
}

// How the command's entry is written; a program (no built-in command) is
// written in full with its argument.
ArgumentKind kindOf(const BuiltinCommandSpec* spec) {
  return spec == nullptr ? ArgumentKind::FullArgument : spec->argument;
}

ArgumentKind kindOf(const QString& command) { return kindOf(findBuiltinCommand(command)); }

// Splits at the first ten commas; the eleventh field is the rest of the text.
QStringList fieldsOf(const QString& text) {
  QStringList fields;
  qsizetype start = 0;
  // "Go,Scroll By:,,,,,,,,,3" gives ten fields plus "3". "a,b" gives "a", then the rest "b".
  while (fields.size() < kFieldsBeforeParameters) {
    const qsizetype comma = text.indexOf(u',', start);
    if (comma < 0) break;
    fields.append(text.mid(start, comma - start));
    start = comma + 1;
  }
  fields.append(text.mid(start));
  while (fields.size() <= kFieldsBeforeParameters) fields.append(QString());
  return fields;
}

std::int16_t sizeFromWord(const QString& word) {
  if (sameText(word, u"MAX")) return 3;
  if (sameText(word, u"MIN")) return 2;
  if (sameText(word, u"CUSTOM")) return 4;
  // Any other word, NORMAL or empty included, gives normal size.
  return 1;
}

QLatin1StringView sizeWord(std::int16_t size) {
  switch (size) {
    case 3:
      return QLatin1StringView("MAX");
    case 2:
      return QLatin1StringView("MIN");
    case 4:
      return QLatin1StringView("CUSTOM");
    default:
      return QLatin1StringView("NORMAL");
  }
}

std::int16_t launchTypeFromWord(const QString& word) {
  if (sameText(word, u"HIDDEN")) return 1;
  if (sameText(word, u"ON TOP")) return 2;
  return 0;
}

QLatin1StringView launchTypeWord(std::int16_t type) {
  switch (type) {
    case 0:
      return QLatin1StringView("NONE");
    case 1:
      return QLatin1StringView("HIDDEN");
    case 2:
      return QLatin1StringView("ON TOP");
    default:
      // An out-of-range type writes an empty field, which launchTypeFromWord reads back as 0, the
      // value normalize gives.
      return QLatin1StringView();
  }
}

std::int16_t number(const QString& field) {
  if (field.isEmpty()) return 0;
  // Anything that is not a number reads as 0. The tests show "5.6" becoming 6, and "99999", beyond
  // int16, becoming 0.
  return roundedInt16(field).value_or(0);
}

}  // namespace

bool LaunchEntry::sameFields(const LaunchEntry& o) const {
  return name == o.name && command == o.command && startDir == o.startDir && size == o.size &&
         parameters == o.parameters && x == o.x && y == o.y && width == o.width &&
         height == o.height && launchType == o.launchType && taskSwitch == o.taskSwitch;
}

void parseLaunchEntry(const QString& text, LaunchEntry& entry) {
  resetFields(entry);
  if (text.isEmpty()) return;
  const QStringList f = fieldsOf(text);
  // No command means an empty entry, whatever else the line holds: ",,dir" parses to defaults with
  // no name.
  if (f[1].isEmpty()) return;
  entry.command = f[1];
  entry.name = f[0];
  const BuiltinCommandSpec* spec = findBuiltinCommand(entry.command);
  // A built-in reads only the fields its kind writes. "Close,Exit Pegrail,C:\x,MAX,..." keeps just
  // the name and command.
  switch (kindOf(spec)) {
    case ArgumentKind::None:
    case ArgumentKind::FullNone:
      return;
    case ArgumentKind::Optional:
      entry.parameters = f[10];
      return;
    case ArgumentKind::FullArgument:
      // A built-in with a full argument keeps only Parameters. Its StartDir through TaskSwitch
      // stay default, matching what normalize keeps.
      if (spec != nullptr) {
        entry.parameters = f[10];
        return;
      }
      break;
  }
  // Only a program reaches the field reads below.
  entry.startDir = f[2];
  entry.size = sizeFromWord(f[3]);
  entry.x = number(f[4]);
  entry.y = number(f[5]);
  entry.width = number(f[6]);
  entry.height = number(f[7]);
  entry.launchType = launchTypeFromWord(f[8]);
  // Any other text, empty included, is false.
  entry.taskSwitch = sameText(f[9], u"TASKSWITCH");
  entry.parameters = f[10];
}

LaunchEntry parseLaunchEntry(const QString& text) {
  LaunchEntry entry;
  parseLaunchEntry(text, entry);
  return entry;
}

namespace {

// The text form appended to out: a QString for the windows, UTF-8 bytes for
// a save, which formats every entry of the bar.
template <typename Text>
void appendLaunchEntry(Text& out, const LaunchEntry& e, ArgumentKind kind) {
  // Without a command nothing is written, not even the name.
  if (e.command.isEmpty()) return;
  appendText(out, e.name);
  appendText(out, ',');
  appendText(out, e.command);
  switch (kind) {
    case ArgumentKind::None:
      return;
    case ArgumentKind::Optional:
      // With no argument, only Name,Command is written. Otherwise nine commas move the argument to
      // index 10, where parse reads Parameters.
      if (e.parameters.isEmpty()) return;
      appendText(out, QLatin1StringView(",,,,,,,,,"));
      appendText(out, e.parameters);
      return;
    case ArgumentKind::FullNone:
    case ArgumentKind::FullArgument:
      break;
  }
  appendText(out, ',');
  appendText(out, e.startDir);
  appendText(out, ',');
  appendText(out, sizeWord(e.size));
  // The four numbers are written even when size is not CUSTOM, e.g. NORMAL,0,0,0,0.
  for (const std::int16_t n : {e.x, e.y, e.width, e.height}) {
    appendText(out, ',');
    appendText(out, std::int64_t{n});
  }
  appendText(out, ',');
  appendText(out, launchTypeWord(e.launchType));
  appendText(out, ',');
  // false leaves the field empty, which parse reads back as false.
  if (e.taskSwitch) appendText(out, QLatin1StringView("TASKSWITCH"));
  appendText(out, ',');
  appendText(out, e.parameters);
}

// Room for the fields and the ten commas, numbers and words between them.
qsizetype textSizeHint(const LaunchEntry& e) {
  // Only a reserve hint: a short guess costs a reallocation, never a wrong text.
  return e.name.size() + e.command.size() + e.startDir.size() + e.parameters.size() + 64;
}

}  // namespace

QString formatLaunchEntry(const LaunchEntry& e) {
  if (e.command.isEmpty()) return QString();
  QString text;
  text.reserve(textSizeHint(e));
  appendLaunchEntry(text, e, kindOf(e.command));
  return text;
}

std::string launchEntryUtf8(const LaunchEntry& e) {
  std::string text;
  if (e.command.isEmpty()) return text;
  text.reserve(static_cast<std::size_t>(textSizeHint(e)));
  appendLaunchEntry(text, e, kindOf(e.command));
  return text;
}

void appendNormalizedEntryUtf8(std::string& text, const LaunchEntry& e) {
  if (e.command.isEmpty()) return;
  text.reserve(text.size() + static_cast<std::size_t>(textSizeHint(e)));
  // The command is looked up once, and a program's entry, which normalize
  // keeps but for two words, is formatted without a copy.
  const BuiltinCommandSpec* spec = findBuiltinCommand(e.command);
  const ArgumentKind kind = kindOf(spec);
  // For a program, the only thing normalize changes that sizeWord does not already hide is an
  // out-of-range launch type. An in-range one can therefore skip the copy. Built-ins always pass
  // through normalize, so fields their form omits are dropped.
  if (spec == nullptr && (e.launchType == 0 || e.launchType == 1 || e.launchType == 2)) {
    // (Any size outside 2..4 is written NORMAL, as normalize makes it.)
    appendLaunchEntry(text, e, kind);
  } else {
    appendLaunchEntry(text, normalize(e), kind);
  }
}

LaunchEntry normalize(const LaunchEntry& e) {
  LaunchEntry n;
  n.window = e.window;
  // window is copied first, so even an empty result keeps it.
  if (e.command.isEmpty()) return n;
  n.name = e.name;
  n.command = e.command;
  const BuiltinCommandSpec* spec = findBuiltinCommand(e.command);
  switch (kindOf(spec)) {
    case ArgumentKind::None:
    case ArgumentKind::FullNone:
      return n;
    case ArgumentKind::Optional:
      n.parameters = e.parameters;
      return n;
    case ArgumentKind::FullArgument:
      n.parameters = e.parameters;
      // A built-in with a full argument writes every field, but only its argument is kept. The
      // others go out as defaults, as parse would read them.
      if (spec != nullptr) return n;
      break;
  }
  n.startDir = e.startDir;
  // A size of 9 becomes 1, the value NORMAL parses to.
  n.size = (e.size >= 2 && e.size <= 4) ? e.size : 1;
  n.x = e.x;
  n.y = e.y;
  n.width = e.width;
  n.height = e.height;
  n.launchType = (e.launchType == 1 || e.launchType == 2) ? e.launchType : 0;
  n.taskSwitch = e.taskSwitch;
  return n;
}

void normalizeInPlace(LaunchEntry& e) {
  // A program's entry keeps every field but for two words out of range:
  // no copy.
  if (!e.command.isEmpty() && findBuiltinCommand(e.command) == nullptr) {
    if (e.size < 2 || e.size > 4) e.size = 1;
    if (e.launchType != 1 && e.launchType != 2) e.launchType = 0;
    return;
  }
  // Built-ins and empty entries take the full path; normalize keeps window too.
  e = normalize(e);
}

bool fitsTextForm(const LaunchEntry& e) {
  if (e.command.isEmpty()) return true;  // written as the empty text
  // Name and Command are written in every non-empty form, so a comma in either shifts every later
  // field.
  if (e.name.contains(u',') || e.command.contains(u',')) return false;
  const ArgumentKind kind = kindOf(e.command);
  const bool fullForm = kind == ArgumentKind::FullNone || kind == ArgumentKind::FullArgument;
  // Only the full forms write StartDir, so a None or Optional built-in may hold commas there.
  return !(fullForm && e.startDir.contains(u','));
}

}  // namespace pegrl32
