#pragma once
// The freedesktop key-file form (desktop entries and mimeapps.list) and the
// Exec line of a desktop entry. Written once here; the application-menu
// import reads desktop entries through it too.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace pegrl32 {

// Groups of "key=value" lines. Comments ("#") and blank lines are skipped,
// blanks around "=" are dropped, a key that comes twice keeps its first
// value. Values are stored with their escapes (\s \n \t \r \\) resolved.
class KeyFile {
 public:
  static KeyFile parse(const QByteArray& bytes);
  // nullopt when the file cannot be read.
  static std::optional<KeyFile> load(const QString& path);

  bool hasGroup(const QString& group) const { return groups_.count(group) != 0; }
  // The value, or nullopt when the group or key is missing.
  std::optional<QString> value(const QString& group, const QString& key) const;
  // A list value split at ";" ("\;" is a literal ";"); empty items dropped.
  QStringList list(const QString& group, const QString& key) const;
  // The keys of a group in file order.
  QStringList keys(const QString& group) const;

 private:
  struct Group {
    QStringList order;
    std::map<QString, QString> values;
  };
  std::map<QString, Group> groups_;
};

// The escapes of a key-file value resolved; an unknown escape stays as it is.
QString unescapeKeyFileValue(const QString& raw);

struct DesktopEntry {
  QString name;  // Name, localized for the locale names given
  QString exec;  // the Exec value, escapes resolved
  QString path;  // Path=: the working folder, "" when not given
  QStringList mimeTypes;
  bool hidden = false;  // Hidden=true: the entry counts as deleted
  QStringList categories;
  QString icon;  // a theme name or an absolute file
  bool terminal = false;
  QString tryExec;  // "" when not given
  bool noDisplay = false;
  // OnlyShowIn: nullopt when the key is missing (shown everywhere).
  std::optional<QStringList> onlyShowIn;
  QStringList notShowIn;
};

// The [Desktop Entry] of an application; nullopt when the file cannot be
// read or is not an application with an Exec line. localeNames: locale
// names such as "de_DE.UTF-8", most wanted first (localeNamesOf); Name
// takes the first localized value found, else the plain Name.
std::optional<DesktopEntry> readDesktopEntry(const QString& path,
                                             const QStringList& localeNames = {});

// The key suffixes tried for one locale name lang_COUNTRY.ENCODING@MODIFIER,
// in the order of the Desktop Entry Specification: lang_COUNTRY@MODIFIER,
// lang_COUNTRY, lang@MODIFIER, lang (the encoding is never part of a key;
// forms whose parts are missing are left out).
QStringList localeKeySuffixes(const QString& localeName);

// The locale names of the messages as the C library's gettext picks them:
// the first one set of LANGUAGE (a ":" list), LC_ALL, LC_MESSAGES, LANG.
QStringList localeNamesFromEnvironment();

// Splits an Exec value into arguments: blanks separate, double quotes
// group, and inside quotes a backslash makes the next ", `, $ or \ literal.
// nullopt for an unterminated quote or an empty line.
std::optional<QStringList> splitExec(const QString& exec);

// The command line to start for target: %f, %F, %u and %U give target as
// one argument (never split again, also when it holds blanks), "%%" gives
// "%", every other field code is dropped. When the line has no file or URL
// code, target is added at the end. extra follows, each one argument.
QStringList expandExec(const QStringList& execArguments, const QString& target,
                       const QStringList& extra = {});

// The command line with no file at all: "%%" gives "%", every other field
// code is dropped, and an argument made only of dropped codes goes; nothing
// is added.
QStringList expandExecWithoutTarget(const QStringList& execArguments);

}  // namespace pegrl32
