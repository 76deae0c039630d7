/*
 * Reads freedesktop key files and desktop entries, and turns an Exec line into a command.
 * KeyFile::parse keeps the raw value text per group and key; value and list resolve escapes only
 * when asked, and list first protects \; so it survives unescaping. readDesktopEntry loads a file,
 * rejects non-applications and empty Exec lines, then fills a DesktopEntry, picking Name through
 * localeKeySuffixes. splitExec breaks Exec into arguments, which expandExec or
 * expandExecWithoutTarget then rewrite by their field codes.
 */
#include "launcher/platform/desktop_entry.h"

#include <QFile>

namespace pegrl32 {

QString unescapeKeyFileValue(const QString& raw) {
  QString out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw[i];
    // A lone trailing backslash is copied as it stands, since no escape letter follows it.
    if (c != u'\\' || i + 1 >= raw.size()) {
      out += c;
      continue;
    }
    const QChar n = raw[++i];
    switch (n.unicode()) {
      case u's':
        out += u' ';
        break;
      case u'n':
        out += u'\n';
        break;
      case u't':
        out += u'\t';
        break;
      case u'r':
        out += u'\r';
        break;
      case u'\\':
        out += u'\\';
        break;
      // Unknown escape: both characters are kept, so \q stays \q.
      default:
        out += c;
        out += n;
        break;
    }
  }
  return out;
}

KeyFile KeyFile::parse(const QByteArray& bytes) {
  KeyFile file;
  Group* current = nullptr;
  // Lines are split on LF only; trimming also drops a CR left before it.
  for (const QByteArray& rawLine : bytes.split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      // operator[] creates the group when it is new; a repeated header reopens the same group,
      // whose existing keys keep their first values.
      current = &file.groups_[line.mid(1, line.size() - 2)];
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    // Key lines before any header are skipped; eq <= 0 skips both lines with no = and lines
    // starting with =.
    if (current == nullptr || eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    // A repeated key keeps its first value and its first place in order.
    if (current->values.count(key) != 0) continue;
    current->order.append(key);
    current->values[key] = line.mid(eq + 1).trimmed();
  }
  return file;
}

std::optional<KeyFile> KeyFile::load(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return parse(f.readAll());
}

std::optional<QString> KeyFile::value(const QString& group, const QString& key) const {
  auto g = groups_.find(group);
  if (g == groups_.end()) return std::nullopt;
  auto v = g->second.values.find(key);
  if (v == g->second.values.end()) return std::nullopt;
  return unescapeKeyFileValue(v->second);
}

QStringList KeyFile::list(const QString& group, const QString& key) const {
  QStringList items;
  auto g = groups_.find(group);
  if (g == groups_.end()) return items;
  auto v = g->second.values.find(key);
  if (v == g->second.values.end()) return items;
  // "\;" is split on after the other escapes are resolved, so it is kept
  // apart first.
  QString current;
  const QString& raw = v->second;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    // \; is copied with its backslash, so unescapeKeyFileValue keeps it as an unknown escape and
    // the replace turns it into a literal ;.
    if (raw[i] == u'\\' && i + 1 < raw.size() && raw[i + 1] == u';') {
      current += QStringLiteral("\\;");
      ++i;
      continue;
    }
    if (raw[i] == u';') {
      const QString item =
          unescapeKeyFileValue(current).replace(QStringLiteral("\\;"), QStringLiteral(";"));
      // Empty items, such as those from ;; or a trailing ;, are dropped.
      if (!item.isEmpty()) items.append(item);
      current.clear();
      continue;
    }
    current += raw[i];
  }
  // The text after the last separator is the final item.
  const QString item =
      unescapeKeyFileValue(current).replace(QStringLiteral("\\;"), QStringLiteral(";"));
  if (!item.isEmpty()) items.append(item);
  return items;
}

QStringList KeyFile::keys(const QString& group) const {
  auto g = groups_.find(group);
  return g == groups_.end() ? QStringList() : g->second.order;
}

namespace {

// A key-file boolean: "true" or "1".
bool isTrue(const std::optional<QString>& value) {
  return value && (*value == u"true" || *value == u"1");
}

}  // namespace

// Example: sr_RS.UTF-8@latin gives modifier latin, drops the encoding, splits into sr and RS, and
// yields sr_RS@latin, sr_RS, sr@latin, sr.
QStringList localeKeySuffixes(const QString& localeName) {
  QString rest = localeName;
  QString modifier;
  if (const qsizetype at = rest.indexOf(u'@'); at >= 0) {
    modifier = rest.mid(at + 1);
    rest.truncate(at);
  }
  if (const qsizetype dot = rest.indexOf(u'.'); dot >= 0) rest.truncate(dot);
  QString lang = rest;
  QString country;
  if (const qsizetype bar = rest.indexOf(u'_'); bar >= 0) {
    lang = rest.left(bar);
    country = rest.mid(bar + 1);
  }
  QStringList out;
  // A name with no language part, such as an empty name or one beginning with _, yields no
  // suffixes.
  if (lang.isEmpty()) return out;
  const QString withCountry = lang + u'_' + country;
  if (!country.isEmpty() && !modifier.isEmpty()) out.append(withCountry + u'@' + modifier);
  if (!country.isEmpty()) out.append(withCountry);
  if (!modifier.isEmpty()) out.append(lang + u'@' + modifier);
  out.append(lang);
  return out;
}

QStringList localeNamesFromEnvironment() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    // The first non-empty variable wins even when later ones are set; a LANGUAGE list such as
    // de:fr gives both, in order.
    if (!value.isEmpty()) return value.split(u':', Qt::SkipEmptyParts);
  }
  return {};
}

std::optional<DesktopEntry> readDesktopEntry(const QString& path, const QStringList& localeNames) {
  const std::optional<KeyFile> file = KeyFile::load(path);
  const QString group = QStringLiteral("Desktop Entry");
  if (!file || !file->hasGroup(group)) return std::nullopt;
  // A missing Type counts as Application; any other type is rejected.
  if (file->value(group, QStringLiteral("Type")).value_or(QStringLiteral("Application")) !=
      QStringLiteral("Application")) {
    return std::nullopt;
  }
  DesktopEntry e;
  e.exec = file->value(group, QStringLiteral("Exec")).value_or(QString());
  if (e.exec.trimmed().isEmpty()) return std::nullopt;
  e.name = file->value(group, QStringLiteral("Name")).value_or(QString());
  // The immediately called lambda lets return leave both loops at the first localized Name found;
  // locales are tried in the given order, each from most to least specific suffix.
  [&] {
    for (const QString& locale : localeNames) {
      for (const QString& suffix : localeKeySuffixes(locale)) {
        if (auto v = file->value(group, QStringLiteral("Name[") + suffix + u']')) {
          e.name = *v;
          return;
        }
      }
    }
  }();
  e.path = file->value(group, QStringLiteral("Path")).value_or(QString());
  e.mimeTypes = file->list(group, QStringLiteral("MimeType"));
  e.hidden = isTrue(file->value(group, QStringLiteral("Hidden")));
  e.categories = file->list(group, QStringLiteral("Categories"));
  e.icon = file->value(group, QStringLiteral("Icon")).value_or(QString());
  e.terminal = isTrue(file->value(group, QStringLiteral("Terminal")));
  e.tryExec = file->value(group, QStringLiteral("TryExec")).value_or(QString());
  e.noDisplay = isTrue(file->value(group, QStringLiteral("NoDisplay")));
  // onlyShowIn is set only when the key exists, so an absent key stays nullopt while a present but
  // empty key gives an empty list.
  if (file->value(group, QStringLiteral("OnlyShowIn"))) {
    e.onlyShowIn = file->list(group, QStringLiteral("OnlyShowIn"));
  }
  e.notShowIn = file->list(group, QStringLiteral("NotShowIn"));
  return e;
}

std::optional<QStringList> splitExec(const QString& exec) {
  QStringList out;
  QString current;
  bool inArgument = false;
  bool quoted = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (quoted) {
      if (c == u'\\' && i + 1 < exec.size()) {
        const QChar n = exec[i + 1];
        if (n == u'"' || n == u'`' || n == u'$' || n == u'\\') {
          current += n;
          ++i;
          continue;
        }
      }
      if (c == u'"') {
        quoted = false;
        continue;
      }
      current += c;
      continue;
    }
    if (c == u'"') {
      quoted = true;
      inArgument = true;
      continue;
    }
    if (c == u' ' || c == u'\t' || c == u'\n') {
      if (inArgument) out.append(current);
      current.clear();
      inArgument = false;
      continue;
    }
    current += c;
    inArgument = true;
  }
  // A quote still open at the end makes the whole line invalid.
  if (quoted) return std::nullopt;
  if (inArgument) out.append(current);
  // Empty or blank-only text gives no arguments and therefore nullopt.
  if (out.isEmpty()) return std::nullopt;
  return out;
}

namespace {

// One Exec argument with its field codes replaced: target for the file and
// URL codes when there is one (then *targetGiven is set), "%" for "%%",
// nothing for the others. nullopt when the argument was made only of
// dropped codes.
std::optional<QString> expandArgument(const QString& arg, const QString* target,
                                      bool* targetGiven) {
  QString expanded;
  bool keep = false;
  for (qsizetype i = 0; i < arg.size(); ++i) {
    // A % as the last character is copied literally.
    if (arg[i] != u'%' || i + 1 >= arg.size()) {
      expanded += arg[i];
      keep = true;
      continue;
    }
    const QChar code = arg[++i];
    switch (code.unicode()) {
      case u'%':
        expanded += u'%';
        keep = true;
        break;
      case u'f':
      case u'F':
      case u'u':
      case u'U':
        // Without a target, file and URL codes add nothing, so an argument made only of %f is
        // dropped entirely.
        if (target != nullptr) {
          expanded += *target;
          keep = true;
          *targetGiven = true;
        }
        break;
      default:
        break;  // other field codes are dropped
    }
  }
  // keep records whether anything was written; --file=%f without a target still yields --file=
  // because its literal text set keep.
  if (!keep) return std::nullopt;
  return expanded;
}

}  // namespace

QStringList expandExecWithoutTarget(const QStringList& execArguments) {
  QStringList out;
  // targetGiven is never read here, since no target is passed.
  bool unused = false;
  for (const QString& arg : execArguments) {
    if (std::optional<QString> a = expandArgument(arg, nullptr, &unused)) out.append(*a);
  }
  return out;
}

QStringList expandExec(const QStringList& execArguments, const QString& target,
                       const QStringList& extra) {
  QStringList out;
  bool targetGiven = false;
  for (const QString& arg : execArguments) {
    if (std::optional<QString> a = expandArgument(arg, &target, &targetGiven)) out.append(*a);
  }
  // When no file or URL code was found, the target is appended as its own argument, before extra.
  if (!targetGiven) out.append(target);
  out += extra;
  return out;
}

}  // namespace pegrl32
