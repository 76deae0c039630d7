/*
 * Runs one fuzz input the way the monitor reads a copied text: the bytes are cut to kClipTextBytes
 * with os::CutUtf8 and clipped, then parsed into CheckingSink. That sink accepts every location
 * and category but aborts the process on a blank or over-long field, and the parse's count must
 * match its own.
 */
#include "app/tools/clipboard_fuzz_entry.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/import/import_sink.h"
#include "app/import/location_extractor.h"
#include "app/tools/clipboard_parser.h"
#include "os/chartable.h"
#include "platform/runtime/text.h"

namespace sitlog {
namespace {

class CheckingSink : public ImportSink {
 public:
  Added Add(const ImportedLocation& l, std::int64_t* pointer, std::string*) override {
    if (l.location.empty() || l.location.size() > kLocationBytes ||
        l.description.size() > kDescriptionBytes || l.category.size() > kCategoryBytes ||
        l.site_info.size() > kSiteInfoBytes) {
      std::abort();
    }
    *pointer = ++added;
    return Added::kAdded;
  }
  bool SetSiteInfo(std::int64_t, std::string_view) override { return true; }
  bool EnsureCategory(std::string_view name) override {
    if (name.empty() || name.size() > kCategoryBytes) std::abort();
    return true;
  }
  std::optional<std::string> AskCategory(const ImportedLocation&, std::string_view) override {
    std::abort();  // the monitor never asks
  }
  int added = 0;
};

}  // namespace

int ClipboardFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string_view copied(reinterpret_cast<const char*>(data), size);
  const std::string text(runtime::Clip(os::CutUtf8(copied, kClipTextBytes)));
  CheckingSink sink;
  const ClipboardParse parse =
      ParseClipboardText(text, sink, "12/31/26 10:15PM", [](const std::string&) {});
  // A mismatch would mean the parser counted an add that the sink never made, or missed one.
  if (parse.added != sink.added) std::abort();
  return parse.added;
}

}  // namespace sitlog
