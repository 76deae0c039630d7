#pragma once
// The file dialog's filter text "Name|pattern|Name|pattern..." as the
// entries of a Qt file dialog: "Name (pattern)", with ";" between several
// patterns becoming blanks and "*.*" becoming "*" (every file, also one
// without a dot). Patterns match names without regard to case.

#include <QString>
#include <QStringList>
#include <string_view>

namespace windows::qt {

QStringList QtNameFilters(std::string_view filter);

// Whether `name` matches one of the patterns of a Qt name filter entry
// ("HTML files (*.htm)"), without regard to case.
bool MatchesNameFilter(const QString& entry, const QString& name);

}  // namespace windows::qt
