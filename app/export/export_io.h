#pragma once
// What the export writer reads and writes through, so that it stays free
// of record statements and windows: a source of locations, a lookup of
// category snippets, and sinks that take lines.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sitlog {

// One location as the export writes it; texts without trailing blanks.
struct ExportLocation {
  std::string location;
  std::string description;
  std::string category;
  std::int64_t rating = 0;
  std::string keyword;
  std::string site_info;
};

class LocationSource {
 public:
  enum class Read { kLocation, kEnd, kError };

  LocationSource() = default;
  LocationSource(const LocationSource&) = delete;
  LocationSource& operator=(const LocationSource&) = delete;
  virtual ~LocationSource() = default;
  // Prepares the walk in record order; returns the bytes it will read in
  // all (taken now, before the first read).
  virtual std::int64_t Open() = 0;
  // The next location and the bytes its read took. kError: a read failed
  // (already reported to the user); the walk ends there.
  virtual Read Next(ExportLocation* out, std::int64_t* bytes) = 0;
  // Ends the walk. Runs once after Open, however the run ended.
  virtual void Close() = 0;
};

// The kinds of category snippets.
enum class SnippetKind {
  kReplaceTitle,
  kBeforeCategory,
  kBeforeCategoryTitle,
  kAfterCategoryTitle,
  kAfterCategory,
};
// "Replace Title", "Before Category", ... as the snippets are stored.
std::string_view SnippetKindName(SnippetKind kind);

struct Snippet {
  std::string category;
  std::string kind;  // the stored kind text
  std::string text;  // without trailing blanks; may hold line breaks
};

class SnippetLookup {
 public:
  SnippetLookup() = default;
  SnippetLookup(const SnippetLookup&) = delete;
  SnippetLookup& operator=(const SnippetLookup&) = delete;
  virtual ~SnippetLookup() = default;
  // The snippet of `category` and `kind` (the key ignores case), "" when
  // there is none.
  virtual std::string Get(std::string_view category, SnippetKind kind) = 0;
  // The snippets read in key order from `category` on, up to the first
  // whose category is not exactly `category` (case counts here).
  virtual std::vector<Snippet> Scan(std::string_view category) = 0;
};

// One page being written.
class LineSink {
 public:
  LineSink() = default;
  LineSink(const LineSink&) = delete;
  LineSink& operator=(const LineSink&) = delete;
  virtual ~LineSink() = default;
  // Adds one line (without its line end). Returns "" or the error text.
  virtual std::string Add(std::string_view line) = 0;
  // Ends the page. Returns "" or the error text of lines that did not
  // reach the file.
  virtual std::string Close() = 0;
};

class LineSinks {
 public:
  LineSinks() = default;
  LineSinks(const LineSinks&) = delete;
  LineSinks& operator=(const LineSinks&) = delete;
  virtual ~LineSinks() = default;
  // Opens page `path` empty, replacing what was there. Returns the sink,
  // or null with *error set (the user has been told).
  virtual std::unique_ptr<LineSink> Open(const std::string& path, std::string* error) = 0;
};

}  // namespace sitlog
