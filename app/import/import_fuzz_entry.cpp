/*
 * Runs one fuzz input through the import's reading path. The bytes become the only file "in" of a
 * memory file layer, which is made current while LineReader hands each line to a
 * LocationExtractor. Every location the extractor stores goes to CheckingSink, which only counts
 * and aborts when a field is over its size. The HTML target also walks each line with NextHtmlItem
 * first and aborts when a scan fails to move forward. The text target takes its file kind and
 * category method from the first byte.
 */
#include "app/import/import_fuzz_entry.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/import/html_scanner.h"
#include "app/import/import_sink.h"
#include "app/import/line_reader.h"
#include "app/import/location_extractor.h"
#include "os/file_layer.h"
#include "os/memory_file_layer.h"

namespace sitlog {
namespace {

// Keeps nothing but a count, and checks every field against its size.
class CheckingSink : public ImportSink {
 public:
  Added Add(const ImportedLocation& l, std::int64_t* pointer, std::string*) override {
    if (l.location.size() > kLocationBytes || l.description.size() > kDescriptionBytes ||
        l.category.size() > kCategoryBytes || l.site_info.size() > kSiteInfoBytes) {
      std::abort();
    }
    *pointer = ++added;
    return Added::kAdded;
  }
  bool SetSiteInfo(std::int64_t pointer, std::string_view site_info) override {
    if (pointer < 1 || pointer > added || site_info.size() > kSiteInfoBytes) std::abort();
    return true;
  }
  bool EnsureCategory(std::string_view name) override {
    if (name.empty() || name.size() > kCategoryBytes) std::abort();
    return true;
  }
  std::optional<std::string> AskCategory(const ImportedLocation&, std::string_view guess) override {
    if (guess.size() > kCategoryBytes) std::abort();
    // The guess is answered as given, so the ask method never waits on anyone.
    return std::string(guess);
  }
  int added = 0;
};

// Every item of the line, each scan starting behind the last.
void ScanLine(std::string_view line) {
  std::size_t from = 0;
  for (;;) {
    const HtmlItem item = NextHtmlItem(line, from);
    if (item.kind == HtmlItem::Kind::kEnd) {
      (void)TextOpenAtEnd(line);
      return;
    }
    // Each item must end beyond where its scan began and within the line; otherwise this loop
    // would repeat forever or step past the line.
    if (item.next <= from || item.next > line.size()) std::abort();
    from = item.next;
  }
}

// The input as the only file of a layer in memory, made current while
// `read` runs.
template <typename Read>
void WithInputFile(const std::uint8_t* data, std::size_t size, Read read) {
  os::MemoryFileLayer layer;
  layer.SetContents("in", std::string(reinterpret_cast<const char*>(data), size));
  // The previous layer is returned, and it is put back once `read` has run.
  os::FileLayer* before = os::SetCurrentFileLayer(&layer);
  read("in");
  os::SetCurrentFileLayer(before);
}

int Extract(const std::uint8_t* data, std::size_t size, ImportKind kind, CategoryMethod method,
            bool scan) {
  CheckingSink sink;
  WithInputFile(data, size, [&](const std::string& path) {
    // Empty category and a message callback that discards its text, so no window is needed.
    LocationExtractor extractor(sink, kind, method, "", [](const std::string&) {});
    LineReader reader;
    if (reader.Open(path) != 0) std::abort();
    std::string line;
    std::int64_t bytes = 0;
    while (reader.Next(&line, &bytes) == LineReader::Read::kLine) {
      // Every line returned must have consumed at least one byte of input.
      if (bytes <= 0) std::abort();
      if (scan) ScanLine(line);
      extractor.HandleLine(line);
    }
    // Finish is called once, after the last line.
    extractor.Finish();
  });
  return sink.added;
}

}  // namespace

int ImportFuzzHtml(const std::uint8_t* data, std::size_t size) {
  return Extract(data, size, ImportKind::kHtml, CategoryMethod::kBestGuess, true);
}

int ImportFuzzText(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Example: a first byte of 3 chooses comma-delimited with asking; 0 chooses any text with best
  // guess.
  const ImportKind kind = (data[0] & 1) != 0 ? ImportKind::kCommaDelimited : ImportKind::kAnyText;
  const CategoryMethod method =
      (data[0] & 2) != 0 ? CategoryMethod::kAsk : CategoryMethod::kBestGuess;
  // The flag byte is not part of the file.
  return Extract(data + 1, size - 1, kind, method, false);
}

}  // namespace sitlog
