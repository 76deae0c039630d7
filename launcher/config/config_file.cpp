/*
 * Wraps the os profile functions for the file that Settings.configFile names at each call. Reads
 * convert UTF-8 to QString and fall back to defaults. Writes check section and key names, flatten
 * values to one line and pass the os error to landed(), which reports only the first failure for
 * each file name. refuse() blocks every read and write while the refused name is current.
 * applyEdits streams edits through a checking sink into a single profile replace.
 */
#include "launcher/config/config_file.h"

#include <string>
#include <vector>

#include "launcher/config/text_fold.h"
#include "launcher/config/utf8_text.h"
#include "launcher/config/value_forms.h"
#include "os/error_numbers.h"
#include "os/profile.h"
#include "os/profile_document.h"

namespace pegrl32 {
namespace {

std::string utf8(QStringView text) { return utf8Of(text); }

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Control covers the codes below 0x20 and DEL only; codes from 0x80 up pass.
bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// A value is always one line: a line break or NUL would start a new key or
// section in the file.
void makeOneLine(std::string& text) {
  if (!os::HoldsLineBreak(text)) return;
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
}

std::string oneLine(QStringView value) {
  std::string text = utf8(value);
  makeOneLine(text);
  return text;
}

bool isValidKeyName(QStringView key) {
  // Example: " " trims to empty and is refused, while "a b" passes.
  if (key.trimmed().isEmpty()) return false;
  for (QChar c : key) {
    if (isControl(c) || c == u'=' || c == u'[' || c == u']') return false;
  }
  return true;
}

// isValidSectionName (or, with `key`, isValidKeyName) of UTF-8 bytes, for
// the edit lists that name every key of a bar. Control characters and the
// refused signs are single bytes in UTF-8, so bytes are checked as they
// are; a name without a printable ASCII character is trimmed by Qt.
bool isValidUtf8Name(std::string_view name, bool key) {
  // printable records whether any byte is printable ASCII; only names without one pay for the
  // UTF-8 decode and the Qt trim.
  bool printable = false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up belong to multibyte sequences and pass this check.
    if (c < 0x20 || c == 0x7F || c == '[' || c == ']' || (key && c == '=')) return false;
    printable = printable || (c > 0x20 && c < 0x7F);
  }
  return printable ||
         !QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed().isEmpty();
}

// Strips only blanks and tabs, unlike QString::trimmed, which strips every kind of whitespace.
QStringView trimmedBlanks(QStringView text) {
  while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t')) text = text.sliced(1);
  while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t')) text.chop(1);
  return text;
}

const QString kOptions = QStringLiteral("Options");

}  // namespace

ConfigFile::ConfigFile(const Settings& settings) : settings_(settings) {}

void ConfigFile::setWriteFailureHandler(WriteFailureHandler handler) {
  handler_ = std::move(handler);
}

const QString& ConfigFile::path() const { return settings_.configFile; }

bool ConfigFile::landed(int error) {
  // Re-arming: a new file name clears reported_, so that file's first failure is shown too.
  // Example: two failed writes to a.ini give one report; after configFile becomes b.ini, its first
  // failure is reported again.
  if (settings_.configFile != armedPath_) {
    armedPath_ = settings_.configFile;
    reported_ = false;
  }
  // Runs after the re-arm check, so a success also records the current path.
  if (error == 0) return true;
  if (!reported_) {
    reported_ = true;
    if (handler_) handler_(settings_.configFile, systemReason(error));
  }
  return false;
}

void ConfigFile::refuse(const QString& file) { refusedPath_ = file; }

bool ConfigFile::refused() const {
  // An empty refused path refuses nothing, so refuse("") ends a refusal.
  return !refusedPath_.isEmpty() && settings_.configFile == refusedPath_;
}

QString ConfigFile::readIniString(QStringView section, QStringView key) const {
  if (refused()) return {};
  return fromUtf8(os::ReadProfileString(utf8(path()), utf8(section), utf8(key), ""));
}

bool ConfigFile::writeIniString(QStringView section, QStringView key, QStringView value) {
  if (refused() || !isValidSectionName(section) || !isValidKeyName(key)) return false;
  return landed(os::WriteProfileString(utf8(path()), utf8(section), utf8(key), oneLine(value)));
}

int ConfigFile::readOptionInt(QStringView key, int def, int min, int max, bool useDefault) const {
  // After narrowing, out-of-range values are clamped or replaced by def. Example: with min 1 and
  // max 3, a stored 7 gives 3, or def when useDefault is set.
  const int v = profileInt16(readIniString(kOptions, key), static_cast<std::int16_t>(def));
  if (v > max) return useDefault ? def : max;
  if (v < min) return useDefault ? def : min;
  return v;
}

std::int32_t ConfigFile::readOptionLong(QStringView key, std::int32_t def) const {
  return numericLong(readIniString(kOptions, key)).value_or(def);
}

bool ConfigFile::readOptionBool(QStringView key, bool def) const {
  return readYesNo(readIniString(kOptions, key), def);
}

bool ConfigFile::writeOption(QStringView key, QStringView value) {
  return writeIniString(kOptions, key, value);
}

bool ConfigFile::writeOptionBool(QStringView key, bool value) {
  return writeOption(key, formatYesNo(value));
}

QStringList ConfigFile::readSection(QStringView section) const {
  QStringList values;
  if (refused()) return values;
  for (const std::string& line : os::ReadProfileSection(utf8(path()), utf8(section))) {
    const QString text = fromUtf8(line);
    const qsizetype eq = text.indexOf(u'=');
    // Example: "03=  x,prog " gives "x,prog", and a line "abc" without "=" gives "abc".
    values.append(eq < 0 ? text : trimmedBlanks(QStringView(text).sliced(eq + 1)).toString());
  }
  return values;
}

QStringList ConfigFile::listUserSections() const {
  QStringList names;
  if (refused()) return names;
  for (const std::string& name : os::ProfileSectionNames(utf8(path()))) {
    const QString text = fromUtf8(name);
    // Empty names and reserved names are skipped.
    if (!text.isEmpty() && !isReservedSection(text)) names.append(text);
  }
  return names;
}

bool ConfigFile::deleteSection(QStringView section) {
  if (refused() || !isValidSectionName(section)) return false;
  return landed(os::DeleteProfileSection(utf8(path()), utf8(section)));
}

bool ConfigFile::deleteKey(QStringView section, QStringView key) {
  if (refused() || !isValidSectionName(section) || !isValidKeyName(key)) return false;
  return landed(os::DeleteProfileKey(utf8(path()), utf8(section), utf8(key)));
}

// Every write already went straight to the os call, so nothing is pending here.
bool ConfigFile::flushConfig() { return true; }

bool ConfigFile::applyEdits(const std::vector<ConfigEdit>& edits) {
  return applyEdits(os::EditsOf(edits));
}

namespace {

// Passes on the edits whose names the file can hold, each value on one
// line; the first bad name gives the batch up.
class OneLineSink final : public ConfigEditSink {
 public:
  explicit OneLineSink(ConfigEditSink& next) : next_(next) {}
  bool refused() const { return refused_; }

  void Put(const os::ProfileEditView& e) override {
    // Once refused, later edits are dropped, so a single bad name refuses the whole batch.
    if (refused_) return;
    // A section delete carries no key, so only its section name is checked.
    refused_ =
        !names_.Section(e.section, [](std::string_view n) { return isValidUtf8Name(n, false); }) ||
        (e.kind != ConfigEdit::Kind::kDeleteSection &&
         !names_.Key(e.key, [](std::string_view n) { return isValidUtf8Name(n, true); }));
    if (refused_) return;
    if (!os::HoldsLineBreak(e.value)) {
      next_.Put(e);
      return;
    }
    // value_ is reused across edits, and only values with a break are copied. The forwarded edit
    // points into value_, so next_ must use it before the next Put.
    value_.assign(e.value);
    makeOneLine(value_);
    next_.Put({e.kind, e.section, e.key, value_});
  }

 private:
  ConfigEditSink& next_;
  bool refused_ = false;
  os::CheckedNames names_;
  std::string value_;
};

}  // namespace

bool ConfigFile::applyEdits(const ConfigEditSource& source) {
  if (refused()) return false;
  bool badName = false;
  const int error = os::ApplyProfileEdits(utf8(path()), [&](ConfigEditSink& sink) {
    OneLineSink checked(sink);
    // badName is set when the source gives up or the sink refused a name; returning false gives up
    // the batch.
    badName = !source(checked) || checked.refused();
    return !badName;
  });
  // A name the file cannot hold is the caller's fault, not the file's.
  if (badName) return false;
  return landed(error);
}

bool ConfigFile::writeSectionLines(QStringView section, const QStringList& lines) {
  if (refused() || !isValidSectionName(section)) return false;
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(lines.size()));
  // Each line is flattened whole, key part included.
  for (const QString& line : lines) out.push_back(oneLine(line));
  return landed(os::WriteProfileSection(utf8(path()), utf8(section), out));
}

bool ConfigFile::writeLineSection(QStringView section, const QStringList& entries) {
  QStringList lines;
  for (const QString& entry : entries) {
    if (entry.isEmpty()) continue;
    // Keys follow lines.size(), so skipped empty entries leave no gaps: {"a", "", "b"} gives 00=a
    // and 01=b.
    lines.append(lineKey(static_cast<int>(lines.size())) + u'=' + entry);
  }
  // Counted after empty entries are dropped, so 117 entries with one empty still fit.
  if (lines.size() > kMaxSectionLines) return false;
  return writeSectionLines(section, lines);
}

AppendResult ConfigFile::appendToSection(QStringView section, QStringView entry) {
  AppendResult result;
  if (!isValidSectionName(section)) return result;
  // First fit: a key whose value is empty counts as free even when it exists, so holes left by
  // deletes are reused before later keys.
  for (int n = 0; n < kMaxSectionLines; ++n) {
    const QString key = lineKey(n);
    if (!readIniString(section, key).isEmpty()) continue;
    if (writeIniString(section, key, entry)) {
      result.status = AppendResult::Appended;
      result.key = key;
    }
    // Returns at the first free key whether or not the write landed; a failed write stays Failed
    // and the next key is not tried.
    return result;
  }
  result.status = AppendResult::Full;
  result.message = QStringLiteral("Section full. Unable to append entry to section: [") +
                   section.toString() + u']';
  result.helpContext = kSectionFullHelpContext;
  return result;
}

bool isReservedSection(QStringView name) {
  for (const char16_t* reserved : {u"System_Ini", u"Options", u"Notes", u"Security", u"Version",
                                   u"(New Section)", u"CommandHistory"}) {
    if (sameText(name, QStringView(reserved))) return true;
  }
  return startsWithText(name, u"Button_");
}

bool isValidSectionName(QStringView name) {
  if (name.trimmed().isEmpty()) return false;
  for (QChar c : name) {
    if (isControl(c) || c == u'[' || c == u']') return false;
  }
  return true;
}

QString mouseKeyName(int shiftState, int mouseButton) {
  QString prefix;
  switch (shiftState) {
    case 0:
      break;
    case 1:
      prefix = QStringLiteral("Shift-");
      break;
    case 2:
      prefix = QStringLiteral("Alt-");
      break;
    default:
      return QString();
  }
  switch (mouseButton) {
    case 1:
      return prefix + QStringLiteral("Left");
    case 2:
      return prefix + QStringLiteral("Right");
    default:
      // Any button other than 1 or 2, including 0, gives Middle.
      return prefix + QStringLiteral("Middle");
  }
}

// Pads to at least two digits: 7 gives "07" and 115 gives "115".
QString lineKey(int n) { return QString::number(n).rightJustified(2, u'0'); }

QString buttonSectionName(int n) { return QStringLiteral("Button_") + lineKey(n); }

QString systemReason(int error) {
  switch (error) {
    case os::kErrFileNotFound:
      return QStringLiteral("the file was not found");
    case os::kErrPathNotFound:
      return QStringLiteral("the folder was not found");
    case os::kErrTooManyOpenFiles:
      return QStringLiteral("too many open files");
    case os::kErrAccessDenied:
      return QStringLiteral("access denied");
    case os::kErrNotEnoughMemory:
      return QStringLiteral("not enough memory");
    case os::kErrSharingViolation:
      return QStringLiteral("the file is in use");
    case os::kErrDiskFull:
      return QStringLiteral("the disk is full");
    case os::kErrFilenameTooLong:
      return QStringLiteral("the name is too long");
    default:
      // Numbers not listed above come out as "system error N".
      return QStringLiteral("system error %1").arg(error);
  }
}

}  // namespace pegrl32
