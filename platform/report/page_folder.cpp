/*
 * Makes and removes a temporary folder for a report's page files. Each made path is also recorded
 * in a KeptFolders slot of the current thread's context, so the slot's destructor removes any
 * folder still listed there. Make first removes any earlier folder, and Remove deletes the tree
 * and drops its path from the list, keeping the list and path_ in step. Without a current thread
 * context, nothing is recorded.
 */
#include "platform/report/page_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/runtime/thread_context.h"

namespace report {
namespace {

void RemoveTree(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports failure instead of throwing, which matters inside destructors.
  std::filesystem::remove_all(path, ec);  // nothing more to do when it fails
}

// The folders this thread's reports hold; what is left when the thread's
// slots go is removed.
struct KeptFolders {
  std::vector<std::string> paths;
  KeptFolders() = default;
  KeptFolders(const KeptFolders&) = delete;
  KeptFolders& operator=(const KeptFolders&) = delete;
  ~KeptFolders() {
    for (const std::string& p : paths) RemoveTree(p);
  }
};

KeptFolders* ThreadFolders() {
  runtime::ThreadContext* ctx = runtime::CurrentThread();
  return ctx ? &ctx->Slot<KeptFolders>() : nullptr;
}

}  // namespace

PageFolder::~PageFolder() { Remove(); }

std::string PageFolder::Make() {
  Remove();
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  // Falls back to /tmp when the system gives no temporary folder.
  if (ec) base = "/tmp";
  std::string pattern = (base / "sitlog-report-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place in pattern's buffer and creates the folder; on failure
  // the errno text is returned as the reason.
  if (::mkdtemp(pattern.data()) == nullptr) return std::strerror(errno);
  path_ = pattern;
  if (KeptFolders* kept = ThreadFolders()) kept->paths.push_back(path_);
  return "";
}

void PageFolder::Remove() {
  if (path_.empty()) return;
  RemoveTree(path_);
  if (runtime::ThreadContext* ctx = runtime::CurrentThread()) {
    if (KeptFolders* kept = ctx->FindSlot<KeptFolders>()) {
      kept->paths.erase(std::remove(kept->paths.begin(), kept->paths.end(), path_),
                        kept->paths.end());
    }
  }
  path_.clear();
}

std::string PageFolder::PageName(int number) const {
  char name[32];
  // Numbers are zero-padded to five digits, so 7 gives "/page00007.txt".
  std::snprintf(name, sizeof name, "/page%05d.txt", number);
  return path_ + name;
}

}  // namespace report
