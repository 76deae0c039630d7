#include "launcher/platform/desktop_entry.h"

#include <QFile>

namespace pegrl32 {

QString unescapeKeyFileValue(const QString& raw) {
  QString out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw[i];
    if (c != u'\\' || i + 1 >= raw.size()) {
      out += c;
      continue;
    }
    const QChar n = raw[++i];
    switch (n.unicode()) {
      case u's': out += u' '; break;
      case u'n': out += u'\n'; break;
      case u't': out += u'\t'; break;
      case u'r': out += u'\r'; break;
      case u'\\': out += u'\\'; break;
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
  for (const QByteArray& rawLine : bytes.split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      current = &file.groups_[line.mid(1, line.size() - 2)];
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (current == nullptr || eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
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
    if (raw[i] == u'\\' && i + 1 < raw.size() && raw[i + 1] == u';') {
      current += QStringLiteral("\\;");
      ++i;
      continue;
    }
    if (raw[i] == u';') {
      const QString item = unescapeKeyFileValue(current).replace(QStringLiteral("\\;"), QStringLiteral(";"));
      if (!item.isEmpty()) items.append(item);
      current.clear();
      continue;
    }
    current += raw[i];
  }
  const QString item = unescapeKeyFileValue(current).replace(QStringLiteral("\\;"), QStringLiteral(";"));
  if (!item.isEmpty()) items.append(item);
  return items;
}

QStringList KeyFile::keys(const QString& group) const {
  auto g = groups_.find(group);
  return g == groups_.end() ? QStringList() : g->second.order;
}

std::optional<DesktopEntry> readDesktopEntry(const QString& path) {
  const std::optional<KeyFile> file = KeyFile::load(path);
  const QString group = QStringLiteral("Desktop Entry");
  if (!file || !file->hasGroup(group)) return std::nullopt;
  if (file->value(group, QStringLiteral("Type")).value_or(QStringLiteral("Application")) !=
      QStringLiteral("Application")) {
    return std::nullopt;
  }
  DesktopEntry e;
  e.exec = file->value(group, QStringLiteral("Exec")).value_or(QString());
  if (e.exec.trimmed().isEmpty()) return std::nullopt;
  e.name = file->value(group, QStringLiteral("Name")).value_or(QString());
  e.path = file->value(group, QStringLiteral("Path")).value_or(QString());
  e.mimeTypes = file->list(group, QStringLiteral("MimeType"));
  e.hidden = file->value(group, QStringLiteral("Hidden")).value_or(QString()) ==
             QStringLiteral("true");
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
  if (quoted) return std::nullopt;
  if (inArgument) out.append(current);
  if (out.isEmpty()) return std::nullopt;
  return out;
}

QStringList expandExec(const QStringList& execArguments, const QString& target,
                       const QStringList& extra) {
  QStringList out;
  bool targetGiven = false;
  for (const QString& arg : execArguments) {
    QString expanded;
    bool keep = false;  // an argument made only of dropped codes goes
    for (qsizetype i = 0; i < arg.size(); ++i) {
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
          expanded += target;
          keep = true;
          targetGiven = true;
          break;
        default:
          break;  // other field codes are dropped
      }
    }
    if (keep) out.append(expanded);
  }
  if (!targetGiven) out.append(target);
  out += extra;
  return out;
}

}  // namespace pegrl32
