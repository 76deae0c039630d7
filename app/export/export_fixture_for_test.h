#pragma once
// The export tests' fixture: the snippets, locations and settings the
// golden files were worked out from, and a runner of the writer over the
// in-memory source, lookup and sinks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/data/sample_data_for_test.h"
#include "app/export/export_writer.h"
#include "app/export/memory_export_io.h"

namespace sitlog::testing {

// The snippets the golden files were worked out from.
inline std::vector<SampleSnippet> FixtureSnippets() {
  return {
      {"_Before All", "Replace Title", "My Links"},
      {"_Before All", "Before Category", "<!-- head -->"},
      {"_Before All", "After Category", "<!-- head2 -->"},
      {"_After All", "Before Category", "<p>Bye</p>"},
      {"News", "Before Category", "<!-- bc news -->"},
      {"News", "Replace Title", "Latest News"},
      {"News", "After Category", "<!-- ac news -->"},
      {"Mail", "Before Category Title", "<!-- bct mail -->"},
      {"Mail", "After Category Title", "<!-- act mail -->"},
  };
}

inline void PutFixtureSnippets(MemorySnippets& s) {
  for (const SampleSnippet& snippet : FixtureSnippets()) {
    s.Put(snippet.category, snippet.type_of_html, snippet.html);
  }
}

inline std::vector<ExportLocation> FixtureLocations() {
  return {
      {"http://a.example/", "Alpha", "News", 7, "http", "Daily news"},
      {"http://b.example/", "", "News", 0, "http", ""},
      {"mailto:x@y.z", "Mail X", "Mail", 10, "mailto:", ""},
  };
}

// The fixture's snippets and `locations` as records to seed.
inline SampleData FixtureData(const std::vector<ExportLocation>& locations) {
  SampleData data;
  data.snippets = FixtureSnippets();
  for (const ExportLocation& l : locations) {
    data.locations.push_back({l.location, l.description, l.category, static_cast<int>(l.rating),
                              l.keyword, l.site_info});
  }
  return data;
}

inline ExportSettings FixtureSettings(std::string_view type) {
  ExportSettings s;
  s.name = "SITLEXP.HTM";
  s.type = std::string(type);
  s.categories = "All";
  s.site_info = true;
  s.ratings = true;
  s.date_text = "January 1, 2000";
  return s;
}

inline std::string Golden(const std::string& name) {
  // ctest names the source tree; __FILE__ may be relative to the compile
  // folder when a compiler cache rewrote paths.
  const char* root = std::getenv("SITELOFT_SOURCE_DIR");
  const std::filesystem::path folder = root != nullptr
                                           ? std::filesystem::path(root) / "app" / "export"
                                           : std::filesystem::path(__FILE__).parent_path();
  const std::filesystem::path path = folder / "golden" / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One whole run; the response as the process would give it.
struct WriterRun {
  MemorySinks sinks;
  std::vector<std::string> reports;
  StepResult begin = StepResult::kFailed;
  StepResult last = StepResult::kFailed;
  int steps = 0;
  std::string problem;

  std::int32_t response() const {
    if (begin != StepResult::kMore) return 2;
    return last == StepResult::kDone ? 1 : 2;
  }
  const std::string& file(const std::string& path) { return sinks.files[path]; }
};

inline void RunWriter(WriterRun& run, const ExportSettings& settings, LocationSource& source,
                      SnippetLookup& snippets, std::int64_t budget = 1000) {
  ExportWriter w(source, snippets, run.sinks,
                 [&](const std::string& text) { run.reports.push_back(text); });
  run.begin = w.Begin(settings);
  run.last = run.begin;
  while (run.last == StepResult::kMore) {
    run.last = w.Step(budget);
    ++run.steps;
  }
  w.Finish();
  run.problem = w.problem();
}

inline void RunWriter(WriterRun& run, const ExportSettings& settings,
                      std::vector<ExportLocation> locations) {
  MemoryLocationSource source(std::move(locations));
  MemorySnippets snippets;
  PutFixtureSnippets(snippets);
  RunWriter(run, settings, source, snippets);
}

}  // namespace sitlog::testing
