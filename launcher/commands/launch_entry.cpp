#include "launcher/commands/launch_entry.h"

#include <QStringList>

#include "launcher/commands/builtin_commands.h"
#include "launcher/config/text_fold.h"
#include "launcher/config/value_forms.h"

namespace pegrl32 {
namespace {

constexpr int kFieldsBeforeParameters = 10;

void resetFields(LaunchEntry& entry) {
  const std::uint64_t window = entry.window;
  entry = LaunchEntry();
  entry.window = window;
}

ArgumentKind kindOf(const QString& command) {
  const BuiltinCommandSpec* spec = findBuiltinCommand(command);
  return spec == nullptr ? ArgumentKind::FullArgument : spec->argument;
}

bool isProgram(const QString& command) { return findBuiltinCommand(command) == nullptr; }

// Splits at the first ten commas; the eleventh field is the rest of the text.
QStringList fieldsOf(const QString& text) {
  QStringList fields;
  qsizetype start = 0;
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
  return 1;
}

QString sizeWord(std::int16_t size) {
  switch (size) {
    case 3: return QStringLiteral("MAX");
    case 2: return QStringLiteral("MIN");
    case 4: return QStringLiteral("CUSTOM");
    default: return QStringLiteral("NORMAL");
  }
}

std::int16_t launchTypeFromWord(const QString& word) {
  if (sameText(word, u"HIDDEN")) return 1;
  if (sameText(word, u"ON TOP")) return 2;
  return 0;
}

QString launchTypeWord(std::int16_t type) {
  switch (type) {
    case 0: return QStringLiteral("NONE");
    case 1: return QStringLiteral("HIDDEN");
    case 2: return QStringLiteral("ON TOP");
    default: return QString();
  }
}

std::int16_t number(const QString& field) {
  if (field.isEmpty()) return 0;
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
  if (f[1].isEmpty()) return;
  entry.command = f[1];
  entry.name = f[0];
  switch (kindOf(entry.command)) {
    case ArgumentKind::None:
    case ArgumentKind::FullNone:
      return;
    case ArgumentKind::Optional:
      entry.parameters = f[10];
      return;
    case ArgumentKind::FullArgument:
      if (!isProgram(entry.command)) {
        entry.parameters = f[10];
        return;
      }
      break;
  }
  entry.startDir = f[2];
  entry.size = sizeFromWord(f[3]);
  entry.x = number(f[4]);
  entry.y = number(f[5]);
  entry.width = number(f[6]);
  entry.height = number(f[7]);
  entry.launchType = launchTypeFromWord(f[8]);
  entry.taskSwitch = sameText(f[9], u"TASKSWITCH");
  entry.parameters = f[10];
}

LaunchEntry parseLaunchEntry(const QString& text) {
  LaunchEntry entry;
  parseLaunchEntry(text, entry);
  return entry;
}

QString formatLaunchEntry(const LaunchEntry& e) {
  if (e.command.isEmpty()) return QString();
  const QString head = e.name + u',' + e.command;
  switch (kindOf(e.command)) {
    case ArgumentKind::None:
      return head;
    case ArgumentKind::Optional:
      return e.parameters.isEmpty() ? head : head + QStringLiteral(",,,,,,,,,") + e.parameters;
    case ArgumentKind::FullNone:
    case ArgumentKind::FullArgument:
      break;
  }
  // Built in one buffer: a save formats every entry of the bar.
  QString text;
  text.reserve(head.size() + e.startDir.size() + e.parameters.size() + 64);
  text.append(head).append(u',').append(e.startDir).append(u',').append(sizeWord(e.size));
  for (const std::int16_t n : {e.x, e.y, e.width, e.height}) {
    text.append(u',').append(QString::number(n));
  }
  text.append(u',').append(launchTypeWord(e.launchType)).append(u',');
  if (e.taskSwitch) text.append(u"TASKSWITCH");
  return text.append(u',').append(e.parameters);
}

LaunchEntry normalize(const LaunchEntry& e) {
  LaunchEntry n;
  n.window = e.window;
  if (e.command.isEmpty()) return n;
  n.name = e.name;
  n.command = e.command;
  switch (kindOf(e.command)) {
    case ArgumentKind::None:
    case ArgumentKind::FullNone:
      return n;
    case ArgumentKind::Optional:
      n.parameters = e.parameters;
      return n;
    case ArgumentKind::FullArgument:
      n.parameters = e.parameters;
      if (!isProgram(e.command)) return n;
      break;
  }
  n.startDir = e.startDir;
  n.size = (e.size >= 2 && e.size <= 4) ? e.size : 1;
  n.x = e.x;
  n.y = e.y;
  n.width = e.width;
  n.height = e.height;
  n.launchType = (e.launchType == 1 || e.launchType == 2) ? e.launchType : 0;
  n.taskSwitch = e.taskSwitch;
  return n;
}

bool fitsTextForm(const LaunchEntry& e) {
  if (e.command.isEmpty()) return true;  // written as the empty text
  if (e.name.contains(u',') || e.command.contains(u',')) return false;
  const ArgumentKind kind = kindOf(e.command);
  const bool fullForm = kind == ArgumentKind::FullNone || kind == ArgumentKind::FullArgument;
  return !(fullForm && e.startDir.contains(u','));
}

}  // namespace pegrl32
