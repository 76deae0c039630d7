#pragma once
// In-memory stand-ins for the export writer's source, snippets and sinks,
// for tests: locations in a vector, snippets in a list kept in key order,
// pages as byte strings written as the text-file driver writes them
// (trailing blanks dropped, CR LF).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/export/export_io.h"

namespace sitlog {

class MemoryLocationSource : public LocationSource {
 public:
  // Each location reads as `record_bytes` bytes; the total is their sum
  // at Open.
  explicit MemoryLocationSource(std::vector<ExportLocation> locations,
                                std::int64_t record_bytes = 397)
      : locations_(std::move(locations)), record_bytes_(record_bytes) {}

  // Runs after the total is taken and before the first read (another
  // thread adding a location meanwhile).
  std::function<void(std::vector<ExportLocation>&)> before_first_read;
  // Reading location `n` (0-based) fails.
  int fail_at = -1;

  std::int64_t Open() override;
  Read Next(ExportLocation* out, std::int64_t* bytes) override;
  void Close() override { ++closes; }

  int opens = 0;
  int closes = 0;

 private:
  std::vector<ExportLocation> locations_;
  std::int64_t record_bytes_;
  std::size_t next_ = 0;
};

class MemorySnippets : public SnippetLookup {
 public:
  void Put(std::string category, std::string kind, std::string text);

  std::string Get(std::string_view category, SnippetKind kind) override;
  std::vector<Snippet> Scan(std::string_view category) override;

 private:
  // Keyed as the category HTML key orders them: both parts without case.
  std::map<std::pair<std::string, std::string>, Snippet> by_key_;
};

class MemorySinks : public LineSinks {
 public:
  std::unique_ptr<LineSink> Open(const std::string& path, std::string* error) override;

  // The bytes of each page written, by path; the order pages were opened.
  std::map<std::string, std::string> files;
  std::vector<std::string> opened;
  // Pages that refuse to open, and the n-th line added overall (1-based)
  // that fails.
  std::set<std::string> fail_open;
  int fail_add_at = 0;
  int adds = 0;
  std::set<std::string> open_now;  // pages open and not yet closed
};

// A page written as the text-file driver writes a line.
std::string DriverLine(std::string_view line);

}  // namespace sitlog
