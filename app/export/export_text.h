#pragma once
// The text forms of one location's values in the export files.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/export/export_io.h"

namespace sitlog {

// "&", "<" and ">" as entities. Stored text holds no entities (the import
// decodes them), so a title's "&" is written once as "&amp;".
std::string HtmlText(std::string_view value);
// The same, and '"' too: for values inside a quoted attribute.
std::string HtmlAttribute(std::string_view value);

// A rating as a whole number: "7", "10", "-3".
std::string RatingText(std::int64_t rating);

// Fixed columns: category (30 bytes), location (255), description (100),
// then the site information (1000) and the rating when asked for, each
// after one blank. The rating therefore stands at column 1390 when the
// site information is written.
std::string AsciiLine(const ExportLocation& l, bool site_info, bool ratings);
inline constexpr std::size_t kAsciiSiteInfoWidth = 1000;

// Quoted fields separated by commas, quotes inside doubled (RFC 4180);
// the rating, when asked for, unquoted at the end.
std::string CommaDelimitedLine(const ExportLocation& l, bool site_info, bool ratings);

}  // namespace sitlog
