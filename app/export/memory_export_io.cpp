/*
 * In-memory versions of the export writer's location source, snippet lookup and line sinks, each
 * keeping counters and failure switches that tests set and inspect. The source hands out a
 * vector's locations at a fixed byte size per record, and can fail at a chosen index or change the
 * list once the total is taken. Snippets are keyed by category and kind, both upper-cased. The
 * sinks record each page's bytes as the text-file driver writes lines, along with the order pages
 * were opened, which pages are still open, and injected open and add failures.
 */
#include "app/export/memory_export_io.h"

#include "os/chartable.h"

namespace sitlog {

std::string DriverLine(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return std::string(line) + "\r\n";
}

std::int64_t MemoryLocationSource::Open() {
  ++opens;
  next_ = 0;
  // The total is taken before before_first_read runs, so locations it adds are read but not
  // counted.
  const auto total = static_cast<std::int64_t>(locations_.size()) * record_bytes_;
  if (before_first_read) before_first_read(locations_);
  return total;
}

LocationSource::Read MemoryLocationSource::Next(ExportLocation* out, std::int64_t* bytes) {
  // Checked before the end test, so fail_at equal to the size fails in place of the end. The
  // failure repeats on every later call because next_ does not move.
  if (fail_at >= 0 && next_ == static_cast<std::size_t>(fail_at)) return Read::kError;
  if (next_ >= locations_.size()) return Read::kEnd;
  *out = locations_[next_++];
  *bytes = record_bytes_;
  return Read::kLocation;
}

void MemorySnippets::Put(std::string category, std::string kind, std::string text) {
  auto key = std::make_pair(os::Upper(category), os::Upper(kind));
  // A later Put whose keys differ only in case replaces the earlier entry, including the spelling
  // that Scan compares.
  by_key_[key] = Snippet{std::move(category), std::move(kind), std::move(text)};
}

std::string MemorySnippets::Get(std::string_view category, SnippetKind kind) {
  auto it = by_key_.find({os::Upper(category), os::Upper(SnippetKindName(kind))});
  return it == by_key_.end() ? "" : it->second.text;
}

std::vector<Snippet> MemorySnippets::Scan(std::string_view category) {
  std::vector<Snippet> out;
  // Starts at the first key for the upper-cased category, but stops at the first entry whose
  // stored category is not exactly the requested one.
  for (auto it = by_key_.lower_bound({os::Upper(category), ""}); it != by_key_.end(); ++it) {
    if (it->second.category != category) break;
    out.push_back(it->second);
  }
  return out;
}

namespace {

class MemorySink : public LineSink {
 public:
  MemorySink(MemorySinks& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
  std::string Add(std::string_view line) override {
    // adds counts lines across all pages. The failing line is not stored.
    if (++owner_.adds == owner_.fail_add_at) return "Disk Full";
    owner_.files[path_] += DriverLine(line);
    return "";
  }
  std::string Close() override {
    owner_.open_now.erase(path_);
    return "";
  }

 private:
  MemorySinks& owner_;
  std::string path_;
};

}  // namespace

std::unique_ptr<LineSink> MemorySinks::Open(const std::string& path, std::string* error) {
  // The path is recorded even when it is refused, and a refused path gets no entry in files.
  opened.push_back(path);
  if (fail_open.count(path) != 0) {
    *error = "Access Denied";
    return nullptr;
  }
  files[path] = "";
  open_now.insert(path);
  return std::make_unique<MemorySink>(*this, path);
}

}  // namespace sitlog
