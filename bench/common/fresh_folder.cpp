/*
 * Makes a uniquely named folder under a parent, creating the parent first, and answers its
 * absolute path or an empty string.
 */
#include "bench/common/fresh_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace bench {

std::string FreshFolder(const std::string& parent, const std::string& stem) {
  std::error_code err;
  std::filesystem::create_directories(parent, err);
  std::string pattern = parent + "/" + stem + ".XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return std::filesystem::absolute(pattern, err).string();
}

}  // namespace bench
