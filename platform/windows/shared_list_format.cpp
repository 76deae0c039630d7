#include "platform/windows/shared_list_format.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace windows {
namespace {

// Looked up by the text as it is given, without a copy of it.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

struct Kept {
  std::mutex mu;
  std::unordered_map<std::string, std::shared_ptr<const ListFormat>, TextHash, std::equal_to<>>
      formats;
};

Kept& TheKept() {
  static Kept* kept = new Kept();  // never destroyed: threads may outlive statics
  return *kept;
}

}  // namespace

std::shared_ptr<const ListFormat> SharedListFormat(std::string_view text) {
  Kept& kept = TheKept();
  {
    std::lock_guard lock(kept.mu);
    auto it = kept.formats.find(text);
    if (it != kept.formats.end()) return it->second;
  }
  std::optional<ListFormat> parsed = ListFormat::Parse(text);
  if (!parsed) return nullptr;
  // Written before it is shared: Write() then only reads, from any thread.
  parsed->Write();
  auto format = std::make_shared<const ListFormat>(std::move(*parsed));
  std::lock_guard lock(kept.mu);
  // Texts come from the declarations and from what users resized; a long
  // run of resizes must not grow the table without end.
  if (kept.formats.size() >= kSharedListFormatsKept) kept.formats.clear();
  kept.formats.try_emplace(std::string(text), format);
  return format;
}

}  // namespace windows
