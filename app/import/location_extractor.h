#pragma once
// The location extractor: reads an import file one whole line at a time
// and hands every location it finds to an ImportSink.
//
//   LocationExtractor x(sink, ImportKind::kHtml, CategoryMethod::kBestGuess, "", report);
//   while (reader.Next(&line, &bytes) == LineReader::Read::kLine) x.HandleLine(line);
//   x.Finish();
//
//  - HTML: every anchor gives a location, its text the description and
//    the text behind "</a>" the site information; the nearest heading
//    before it is the category guess. In a bookmark file (a line holds
//    "<!DOCTYPE" and "-BOOKMARK") the <DL> nesting decides instead: a
//    heading names the list that follows it, and </DL> brings back the
//    enclosing list's name (after the outermost list's end, a location
//    belongs to no folder); a <DD> note (over several lines up to the next
//    line that begins with "<") becomes the site information of the
//    location added just before it. An anchor's text or a heading that
//    runs over several lines is read whole, each line break and the blanks
//    around it as one blank.
//  - Comma-delimited: "location","description"[,"site information"].
//  - Any text: locations that start with a scheme (http://, https://,
//    ftp://, telnet://, news://, gopher://) or an "a href=" value.
// Texts are cut to their fields on character boundaries. Locations that
// are blank, hold no ":" (HTML), or begin with "#" are passed over, as are
// those already stored. A location longer than its field is passed over
// and counted (never stored cut: a cut location is another location). A
// location the sink fails to store is reported ("<error text> adding
// location") and the run goes on when the report returns; a sink that
// stops ends the run (stopped()).
//
// REQUIRES: one thread at a time; the sink outlives the extractor.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/import/html_scanner.h"
#include "app/import/import_settings.h"
#include "app/import/import_sink.h"

namespace sitlog {

// Field sizes of the location and category records.
inline constexpr std::size_t kLocationBytes = 255;
inline constexpr std::size_t kDescriptionBytes = 100;
inline constexpr std::size_t kCategoryBytes = 30;
inline constexpr std::size_t kSiteInfoBytes = 1000;

class LocationExtractor {
 public:
  LocationExtractor(ImportSink& sink, ImportKind kind, CategoryMethod method,
                    std::string selected_category, std::function<void(const std::string&)> report);
  LocationExtractor(const LocationExtractor&) = delete;
  LocationExtractor& operator=(const LocationExtractor&) = delete;

  // Handles one whole line (without its line end).
  void HandleLine(std::string_view line);
  // Ends the input: a <DD> note still open is stored.
  void Finish();

  // The category of `l` by the run's method; the guess
  // becomes it. A name is looked up (and added when missing) the first
  // time the run uses it; a blank name never is.
  std::string AssignCategory(const ImportedLocation& l);

  const std::string& guess() const { return guess_; }
  bool is_bookmark_file() const { return bookmark_file_; }
  std::int64_t last_pointer() const { return last_pointer_; }
  // The sink could not go on: nothing more is read.
  bool stopped() const { return stopped_; }
  // Locations passed over because they do not fit their field.
  std::int64_t too_long() const { return too_long_; }

 private:
  void HandleHtmlLine(std::string_view line);
  void HandleHtml(std::string_view line);
  // Handles a line held back because a text ran on behind its end.
  void HandleHeldLine();
  // Counts a location that does not fit its field; true when it does not.
  bool TooLong(std::string_view location);
  void HandleCommaDelimited(std::string_view line);
  void HandleAnyText(std::string_view line);
  bool TakeNoteLine(std::string_view line);  // true: the line was a note's continuation
  void EndNote();
  void SetGuess(std::string_view name);
  // Keyword, category and ADD; the new record's pointer or 0.
  std::int64_t Store(ImportedLocation& l);

  ImportSink& sink_;
  ImportKind kind_;
  CategoryMethod method_;
  std::string selected_;
  std::function<void(const std::string&)> report_;

  std::string guess_;
  bool bookmark_file_ = false;
  std::int64_t last_pointer_ = 0;
  std::set<std::string> looked_up_;
  bool stopped_ = false;
  std::int64_t too_long_ = 0;

  // A line whose anchor text or heading runs on into the next lines,
  // gathered until its end tag.
  bool held_ = false;
  OpenText held_open_ = OpenText::kNone;
  std::string held_line_;

  // Bookmark files: the names of the lists the line stands in, and the
  // heading that names the next list.
  std::vector<std::string> lists_;
  std::string next_list_name_;
  bool have_next_list_name_ = false;

  // A <DD> note being gathered, and the location it belongs to.
  bool note_open_ = false;
  std::int64_t note_pointer_ = 0;
  std::string note_;
};

}  // namespace sitlog
