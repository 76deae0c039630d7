#pragma once
// The export writer's source, snippets and sinks over the program's files:
// the locations through ExportFileView in record order, the snippets of
// CatHTML by HTM:KeyCategoryHTML, and pages written through the text-file
// driver (one ADD per line, trailing blanks dropped, CR LF).
//
// REQUIRES: used on the export's procedure thread holding the run baton,
// with SITLOG and CatHTML open on it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/export/export_io.h"
#include "platform/records/view.h"

namespace sitlog {

// No export line is cut: every line the writer makes fits (the longest is
// a site information of 1000 bytes with each byte escaped).
inline constexpr std::uint32_t kExportLineWidth = 8192;
// Pages open read/write, others may read but not write.
inline constexpr std::intptr_t kExportOpenMode = 0x22;

class RecordLocationSource : public LocationSource {
 public:
  RecordLocationSource();
  ~RecordLocationSource() override;

  // Record order, empty filter, QUICKSCAN on; the total is BYTES(SITLOG).
  std::int64_t Open() override;
  // A read error other than the end shows standard warning `kRecordRetrievalError` (35).
  Read Next(ExportLocation* out, std::int64_t* bytes) override;
  // QUICKSCAN off, the view closed.
  void Close() override;

 private:
  records::View view_;
};

// Snippets read from CatHTML. A run reads each category's snippet of a
// kind once and keeps it: locations stored in no particular order open a
// section at almost every location, and each reading of the shared file
// costs its locks and a look at the file's header.
class RecordSnippets : public SnippetLookup {
 public:
  std::string Get(std::string_view category, SnippetKind kind) override;
  std::vector<Snippet> Scan(std::string_view category) override;

 private:
  std::string Read(std::string_view category, SnippetKind kind);

  std::map<std::pair<std::string, SnippetKind>, std::string> read_;
};

// Pages as text files of the run itself, each with a declaration of its
// own; a target that is one of the program's own files is refused before
// anything is removed. Opening failures show their box.
class FileSinks : public LineSinks {
 public:
  std::unique_ptr<LineSink> Open(const std::string& path, std::string* error) override;
};

}  // namespace sitlog
