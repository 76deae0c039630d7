#include "bench/common/kept_input.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace bench {

std::string KeptInput(const std::string& parent, const std::string& name, std::uint64_t fingerprint,
                      const std::function<bool(const std::string&)>& make, bool* made) {
  namespace fs = std::filesystem;
  if (made != nullptr) *made = false;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fingerprint));
  const fs::path kept = fs::path(parent) / "kept_inputs" / (name + "-" + hex);
  std::error_code err;
  if (fs::is_directory(kept, err)) return kept.string();
  // A folder of this process's own: two runs at once never fill one.
  const fs::path part = kept.string() + ".part" + std::to_string(::getpid());
  fs::remove_all(part, err);
  if (!fs::create_directories(part, err) || !make(part.string())) {
    fs::remove_all(part, err);
    return {};
  }
  fs::rename(part, kept, err);
  if (err) {
    // Another run finished the same input first: keep its folder.
    fs::remove_all(part, err);
    if (!fs::is_directory(kept, err)) return {};
  } else if (made != nullptr) {
    *made = true;
  }
  return kept.string();
}

}  // namespace bench
