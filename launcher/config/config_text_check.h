#pragma once
// Whether a configuration file is text the bar may read and write: UTF-8
// without NUL bytes. A file that is not (a picture or program given by
// mistake, a file of another encoding) must be left as it is, since the
// bar's first writes would append keys to it.

#include <QString>
#include <optional>
#include <string_view>

namespace pegrl32 {

// Why these bytes are not UTF-8 text, naming the first offending byte (from
// 1); nullopt for text. A byte-order mark is text.
std::optional<QString> textProblem(std::string_view bytes);

// The same for the file at path; nullopt also for a missing file (it reads
// as an empty one). A file that exists but cannot be read gives the
// system's reason.
std::optional<QString> configTextProblem(const QString& path);

}  // namespace pegrl32
