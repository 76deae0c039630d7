/*
 * Reads the shared MIME database from each XDG data folder into glob, parent and content-rule
 * tables, then answers a file's type. The order is folder, then name pattern, then content rules,
 * then a text check. typeByName chooses among matching globs, typeOf falls back to magic_ and
 * looksLikeText, and broaderTypes walks parents_ and then adds the generic fallbacks.
 */
#include "launcher/platform/mime_types.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace pegrl32 {
namespace {

// A pattern with no wildcard is compared exactly. A single leading star with no other wildcard
// becomes a suffix test, so "*.txt" matches "notes.TXT" when case does not matter. Any other
// pattern goes through a Qt wildcard expression, which must match the whole name.
bool globMatches(const QString& pattern, const QString& name, bool caseSensitive) {
  const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const bool wild = pattern.contains(u'*') || pattern.contains(u'?') || pattern.contains(u'[');
  if (!wild) return name.compare(pattern, cs) == 0;
  if (pattern.startsWith(QStringLiteral("*")) && !pattern.mid(1).contains(u'*') &&
      !pattern.contains(u'?') && !pattern.contains(u'[')) {
    return name.endsWith(pattern.mid(1), cs);
  }
  QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
  if (!caseSensitive) re.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
  return re.match(name).hasMatch();
}

// Text as the desktop tells it: UTF-8 with no control character other
// than the white space of text and backspace. sample is the whole file
// when whole is set, else its beginning, whose last character may be cut.
bool looksLikeText(const QByteArray& sample, bool whole) {
  // Bytes 0x08 to 0x0D pass. Any other byte below 0x20, or 0x7F, marks the sample as binary before
  // decoding is tried.
  for (const char c : sample) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && (u < 0x08 || u > 0x0D)) || u == 0x7F) return false;
  }
  // A stateful decoder keeps a cut character for a next call that never
  // comes; a stateless one counts it as an error.
  QStringDecoder utf8(QStringDecoder::Utf8,
                      whole ? QStringDecoder::Flag::Stateless : QStringDecoder::Flag::Default);
  const QString decoded = utf8.decode(sample);  // decoding happens here, not at decode()
  // Only whether the decoder met an invalid sequence matters; the decoded text is not used.
  return !utf8.hasError();
}

}  // namespace

// loaded_ turns true as soon as any globs2 file opens; subclasses and magic files do not set it.
MimeTypes::MimeTypes(const XdgDirs& dirs) {
  // Folders of higher precedence come first; their lines are read first.
  for (const QString& base : dirs.allDataDirs()) {
    QFile globs(base + QStringLiteral("/mime/globs2"));
    if (globs.open(QIODevice::ReadOnly)) {
      loaded_ = true;
      // Each line has the form weight:type:pattern with optional comma-separated flags, so
      // "50:text/x-c:*.c" has weight 50. A "cs" flag makes the pattern case-sensitive.
      for (const QByteArray& raw : globs.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList f = line.split(u':');
        if (f.size() < 3) continue;
        const bool cs = f.size() >= 4 && f[3].split(u',').contains(QStringLiteral("cs"));
        globs_.push_back({f[0].toInt(), f[1], f[2], cs});
      }
    }
    QFile subclasses(base + QStringLiteral("/mime/subclasses"));
    if (subclasses.open(QIODevice::ReadOnly)) {
      for (const QByteArray& raw : subclasses.readAll().split('\n')) {
        // The form is "child parent". A child may have several parents, and the multimap keeps
        // them in file order.
        const QStringList f = QString::fromUtf8(raw).trimmed().split(u' ', Qt::SkipEmptyParts);
        if (f.size() == 2) parents_.emplace(f[0], f[1]);
      }
    }
    QFile magic(base + QStringLiteral("/mime/magic"));
    if (magic.open(QIODevice::ReadOnly)) magic_.addRules(magic.readAll());
  }
}

// The highest weight wins and a tie goes to the longer pattern. On a full tie the earlier glob
// stays, so the folder read first decides. An empty string means no pattern matched.
QString MimeTypes::typeByName(const QString& fileName) const {
  const Glob* best = nullptr;
  for (const Glob& g : globs_) {
    if (!globMatches(g.pattern, fileName, g.caseSensitive)) continue;
    if (best == nullptr || g.weight > best->weight ||
        (g.weight == best->weight && g.pattern.size() > best->pattern.size())) {
      best = &g;
    }
  }
  return best == nullptr ? QString() : best->type;
}

QString MimeTypes::typeOf(const QString& path) const {
  const QFileInfo info(path);
  if (info.isDir()) return QStringLiteral("inode/directory");
  const QString byName = typeByName(info.fileName());
  if (!byName.isEmpty()) return byName;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("application/octet-stream");
  constexpr qsizetype kTextSample = 4096;
  // One read serves both the content rules and the text check. It takes at least 4096 bytes, or
  // more if the rules need them.
  const QByteArray head = f.read(std::max(kTextSample, magic_.bytesNeeded()));
  const QString byContent = magic_.typeOf(head);
  if (!byContent.isEmpty()) return byContent;
  // The sample counts as the whole file only when the read reached the end and fits within 4096
  // bytes. Only then is a cut last character an error.
  const bool whole = f.atEnd();
  if (!looksLikeText(head.left(kTextSample), whole && head.size() <= kTextSample)) {
    return QStringLiteral("application/octet-stream");
  }
  return QStringLiteral("text/plain");
}

// out grows while it is scanned, so grandparents follow all direct parents. contains keeps each
// type once, even around a cycle.
QStringList MimeTypes::broaderTypes(const QString& type) const {
  QStringList out{type};
  for (qsizetype i = 0; i < out.size(); ++i) {
    auto [from, to] = parents_.equal_range(out[i]);
    for (auto it = from; it != to; ++it) {
      if (!out.contains(it->second)) out.append(it->second);
    }
  }
  if (type.startsWith(QStringLiteral("text/")) && !out.contains(QStringLiteral("text/plain"))) {
    out.append(QStringLiteral("text/plain"));
  }
  if (!type.startsWith(QStringLiteral("inode/")) &&
      !type.startsWith(QStringLiteral("x-scheme-handler/")) &&
      !out.contains(QStringLiteral("application/octet-stream"))) {
    out.append(QStringLiteral("application/octet-stream"));
  }
  return out;
}

}  // namespace pegrl32
