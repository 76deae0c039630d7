/*
 * Turns one location's values into the text of the export files. It provides HTML escaping for
 * text and for attribute values, fixed-width ASCII lines and comma-delimited lines. The line
 * builders add the site information and the rating only when their flags ask for them.
 */
#include "app/export/export_text.h"

namespace sitlog {
namespace {

// '&' is escaped like any other character, so an existing "&lt;" would become "&amp;lt;". '"' is
// escaped only for attributes, because element text may hold it as it is.
std::string Escape(std::string_view value, bool attribute) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        if (attribute) {
          out += "&quot;";
        } else {
          out += c;
        }
        break;
      default:
        out += c;
    }
  }
  return out;
}

// `value` blank-padded to `width` bytes (never cut: values fit their
// fields).
void Column(std::string& line, std::string_view value, std::size_t width) {
  line += value;
  if (value.size() < width) line.append(width - value.size(), ' ');
}

// Example: a"b becomes "a""b", with the quote doubled and the whole value quoted.
std::string Quoted(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

}  // namespace

std::string HtmlText(std::string_view value) { return Escape(value, false); }
std::string HtmlAttribute(std::string_view value) { return Escape(value, true); }

std::string RatingText(std::int64_t rating) { return std::to_string(rating); }

std::string AsciiLine(const ExportLocation& l, bool site_info, bool ratings) {
  std::string line;
  Column(line, l.category, 30);
  line += ' ';
  // The category fills 30 bytes and one blank follows, so the location always starts 31 bytes into
  // the line.
  Column(line, l.location, 255);
  line += ' ';
  Column(line, l.description, 100);
  if (site_info) {
    line += ' ';
    Column(line, l.site_info, kAsciiSiteInfoWidth);
  }
  if (ratings) {
    line += ' ';
    // The rating is not padded, since nothing follows it.
    line += RatingText(l.rating);
  }
  return line;
}

std::string CommaDelimitedLine(const ExportLocation& l, bool site_info, bool ratings) {
  std::string line = Quoted(l.category) + "," + Quoted(l.location) + "," + Quoted(l.description);
  if (site_info) line += "," + Quoted(l.site_info);
  if (ratings) line += "," + RatingText(l.rating);
  return line;
}

}  // namespace sitlog
