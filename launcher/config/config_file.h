#pragma once
// The bar's configuration file: the only reader and writer of it. Every call
// goes through the os profile functions with `Settings.ConfigFile` as it is
// at the moment of the call, so a hand edit or a change of the file name is
// seen by the next read; no copy of the file is kept here.
//
// Reads never fail: a missing file, section or key reads as empty and gives
// the caller's default. Every write returns whether it landed. The first
// failed write to a file in a run also goes to the write-failure handler,
// with the path and the system's reason; the handler is armed again when
// `Settings.ConfigFile` changes.
//
// Values are written on one line: CR, LF and NUL inside a value become
// blanks. A section name that holds "[", "]" or a control character, or is
// empty after trimming, is refused as a failed write (not reported to the
// handler: it is the caller's input, not the file, that is wrong).
//
// REQUIRES: one thread at a time per ConfigFile (the bar's main thread).

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "launcher/config/settings.h"
#include "os/profile_batch.h"

namespace pegrl32 {

// The most lines a line section holds (keys 00 .. 115).
inline constexpr int kMaxSectionLines = 116;
// Help context of the "Section full" message.
inline constexpr int kSectionFullHelpContext = 31984;

struct AppendResult {
  enum Status { Appended, Full, Failed };
  Status status = Failed;
  QString key;          // the key that received the entry (Appended)
  QString message;      // the text to show the user (Full)
  int helpContext = 0;  // its help context (Full)
};

// One change of ConfigFile::applyEdits: the profile functions' own edit
// (set a key, delete a key, delete a section), its names and value in
// UTF-8 as the file holds them. A save of a large bar formats every value
// straight into its bytes and hands the list down without a copy.
using ConfigEdit = os::ProfileEdit;
// Takes the edits of a save as they are made (see applyEdits).
using ConfigEditSink = os::ProfileEditSink;
using ConfigEditSource = os::ProfileEditSource;

class ConfigFile {
 public:
  using WriteFailureHandler = std::function<void(const QString& path, const QString& reason)>;

  // `settings` must outlive this object; its configFile is read at each call.
  explicit ConfigFile(const Settings& settings);
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  void setWriteFailureHandler(WriteFailureHandler handler);
  const QString& path() const;

  // While `Settings.ConfigFile` is file, the file is left alone: reads give
  // the defaults of a missing file and writes touch nothing (false, not
  // reported to the handler). For a file that is not text, which the user
  // has been told of. An empty name (or another file) ends it.
  void refuse(const QString& file);
  bool refused() const;

  // The value of key in section, "" when missing; no length limit.
  QString readIniString(QStringView section, QStringView key) const;
  bool writeIniString(QStringView section, QStringView key, QStringView value);

  // [Options] readers as the bar uses them.
  // The profile integer narrowed to 16 bits (0 when it does not fit); beyond
  // max or below min: def when useDefault, else the bound.
  int readOptionInt(QStringView key, int def, int min, int max, bool useDefault) const;
  // The general numeric conversion ("&H" accepted), def when it fails.
  std::int32_t readOptionLong(QStringView key, std::int32_t def) const;
  bool readOptionBool(QStringView key, bool def) const;
  bool writeOption(QStringView key, QStringView value);
  bool writeOptionBool(QStringView key, bool value);

  // The values of a line section in file order (keys ignored; a line
  // without "=" is taken whole); empty when the section is missing.
  QStringList readSection(QStringView section) const;
  // Section names in file order that are neither reserved nor empty.
  QStringList listUserSections() const;

  bool deleteSection(QStringView section);
  bool deleteKey(QStringView section, QStringView key);
  // Writes land at once; kept for the callers that flush before a restart
  // or an edit by hand. Always true.
  bool flushConfig();

  // Replaces the whole section by these "key=value" lines, in this order;
  // the section keeps its place in the file.
  bool writeSectionLines(QStringView section, const QStringList& lines);
  // Replaces a line section by its non-empty entries numbered from 00.
  // More than kMaxSectionLines entries are refused (false, not reported).
  bool writeLineSection(QStringView section, const QStringList& entries);
  // Applies the edits in order in one atomic replace of the file: all land
  // or none does. A name the file cannot hold refuses the whole list
  // (false, not reported).
  bool applyEdits(const std::vector<ConfigEdit>& edits);
  // The same for the edits that `source` puts into its sink as it makes
  // them, so that a save of every key of a large bar builds no list; a
  // source that gives up (false) leaves the file as it was, unreported.
  bool applyEdits(const ConfigEditSource& source);

  // Puts entry under the first key 00 .. 115 whose value is empty or
  // missing; Full, with the message and help context for the caller to
  // report, when there is none.
  AppendResult appendToSection(QStringView section, QStringView entry);

 private:
  bool landed(int error);

  const Settings& settings_;
  WriteFailureHandler handler_;
  QString armedPath_;  // the file the handler is armed for
  QString refusedPath_;
  bool reported_ = false;
};

// Reserved section names, without regard to case: System_Ini, Options,
// Notes, Security, Version, (New Section), CommandHistory and Button_...
bool isReservedSection(QStringView name);

// True for a name the file can hold as a section: no "[", "]" or control
// character, not empty after trimming.
bool isValidSectionName(QStringView name);

// The [Button_NN] key of a mouse key: button 1 Left, 2 Right, else Middle;
// shift 0 nothing, 1 "Shift-", 2 "Alt-"; any other shift gives "".
QString mouseKeyName(int shiftState, int mouseButton);

// n formatted "0#": 00 .. 99, then 100 ...
QString lineKey(int n);
// "Button_" followed by n formatted "0#".
QString buttonSectionName(int n);

// The system's reason for an os error number, in words.
QString systemReason(int error);

}  // namespace pegrl32
