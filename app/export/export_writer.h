#pragma once
// The export writer: turns the walk over the locations into an HTML page
// (a table, a simple list, or a frame set with its pages), a text file of
// fixed columns, or a comma-delimited file.
//
//   ExportWriter w(source, snippets, sinks, report);
//   StepResult r = w.Begin(settings);      // header, first read
//   while (r == StepResult::kMore) r = w.Step(1000);
//   w.Finish();                            // trailer, also after a cancel
//
// Field values are written as stored, except that in HTML "&", "<" and
// ">" are escaped, and '"' too inside attribute values (stored text is
// decoded, so each is escaped once). Snippets are the user's own HTML and
// stay raw. No line is ever cut.
//
// REQUIRES: one thread at a time; the interfaces outlive the writer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/export/export_io.h"
#include "app/export/export_settings.h"
#include "app/standard/process_work.h"

namespace sitlog {

class ExportWriter {
 public:
  // `report` is told of each line that did not reach its page ("Error
  // adding to <file>: <error text>"); the run goes on after it returns.
  ExportWriter(LocationSource& source, SnippetLookup& snippets, LineSinks& sinks,
               std::function<void(const std::string&)> report);
  ExportWriter(const ExportWriter&) = delete;
  ExportWriter& operator=(const ExportWriter&) = delete;
  ~ExportWriter();

  // Takes the snapshot, opens the export file, writes the header and
  // reads the first location. kFailed when the settings are refused
  // (problem() says why; no file was touched), the export file did not
  // open or the first read failed; kDone when there is no location.
  StepResult Begin(const ExportSettings& settings);
  // Writes locations until the bytes read reach `budget` or the walk
  // ends. kFailed when a frame page could not be opened or a read failed
  // (the walk ends there; Finish still closes the pages off).
  StepResult Step(std::int64_t budget);
  // Writes the trailer and closes every page. Runs once.
  void Finish();

  const std::string& problem() const { return problem_; }
  std::int64_t bytes_read() const { return bytes_read_; }
  std::int64_t bytes_total() const { return bytes_total_; }

 private:
  struct Page;

  StepResult ReadNext(std::int64_t* bytes);
  void WriteHeader();
  void WriteLocation(ExportLocation& l);
  void WriteHtmlTableLocation(ExportLocation& l);
  void WriteHtmlSimpleLocation(ExportLocation& l);
  void OpenTableSection(const ExportLocation& l);
  void CloseTableSection();  // between two sections
  void WriteHeading(Page* page_too, const std::string& category, const std::string& suffix);
  void WriteTrailer();
  void WriteIndex();

  // Lines to the export file, the open frame page, or both.
  void Out(std::string_view line);
  void ToPage(std::string_view line);
  void Both(std::string_view line);
  void SnippetBoth(const std::string& category, SnippetKind kind);
  bool OpenPage(const std::string& base_name);
  void ClosePage();
  void Add(Page& page, std::string_view line);
  void ClosePageOf(std::unique_ptr<Page>& page);

  LocationSource& source_;
  SnippetLookup& snippets_;
  LineSinks& sinks_;
  std::function<void(const std::string&)> report_;

  ExportSettings settings_;
  ExportType type_ = ExportType::kHtmlTable;
  std::string problem_;
  bool begun_ = false;
  bool source_open_ = false;
  bool finished_ = false;
  bool failed_ = false;
  bool read_failed_ = false;  // the walk ended on a read error

  std::unique_ptr<Page> out_;   // the export file
  std::unique_ptr<Page> page_;  // the frame page being written
  std::string stem_;
  std::string title_snippet_;  // "_Before All" "Replace Title"

  ExportLocation current_;
  bool have_current_ = false;
  std::int64_t bytes_read_ = 0;
  std::int64_t bytes_total_ = 0;

  std::string last_category_;
  bool section_open_ = false;
  int anchor_ = 0;
  int page_number_ = 0;
  std::vector<std::string> index_;
  std::vector<std::string> contents_;
};

}  // namespace sitlog
