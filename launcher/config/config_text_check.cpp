/*
 * Decides whether bytes, or the bytes of a file, are UTF-8 text without NUL, and words the first
 * problem for the user with a byte number counted from 1.
 */
#include "launcher/config/config_text_check.h"

#include <QFile>
#include <QFileInfo>
#include <cstddef>

#include "os/windows_1252.h"

namespace pegrl32 {

std::optional<QString> textProblem(std::string_view bytes) {
  const std::size_t nul = bytes.find('\0');
  // Only the bytes before the first NUL are checked as UTF-8. With no NUL, substr(0, npos) keeps
  // the whole string.
  const std::size_t text = os::ValidUtf8Prefix(bytes.substr(0, nul));
  // When the valid prefix reaches the NUL, the encoding is fine and the NUL itself is reported
  // below.
  if (text < bytes.size() && text < nul) {
    return QStringLiteral(
               "byte %1 is not UTF-8 text, so it is not a text file in the encoding the bar reads")
        .arg(text + 1);
  }
  if (nul != std::string_view::npos) {
    return QStringLiteral("it holds a NUL byte (byte %1), so it is not a text file").arg(nul + 1);
  }
  return std::nullopt;
}

std::optional<QString> configTextProblem(const QString& path) {
  if (!QFileInfo::exists(path)) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return QStringLiteral("it cannot be opened (%1)").arg(file.errorString());
  }
  const QByteArray bytes = file.readAll();
  // An error after readAll leaves the content unreliable, so only the error is reported.
  if (file.error() != QFileDevice::NoError) {
    return QStringLiteral("it cannot be read (%1)").arg(file.errorString());
  }
  return textProblem(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace pegrl32
