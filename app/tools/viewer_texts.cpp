/*
 * Resolves a viewer text name to a path: the name as given when it exists from the current folder,
 * else the same name in the texts folder, which is a test-set override or "<executable
 * folder>/texts". The override is a static string guarded by its own mutex, so it may be set and
 * read from different threads.
 */
#include "app/tools/viewer_texts.h"

#include <filesystem>
#include <mutex>

#include "os/paths.h"

namespace sitlog {
namespace {

std::mutex& FolderMutex() {
  // Never deleted, so the mutex stays usable while statics are destroyed at exit.
  static auto* mu = new std::mutex;
  return *mu;
}
std::string& FolderOverride() {
  static auto* folder = new std::string;
  return *folder;
}

}  // namespace

std::string ViewerTextsFolder() {
  {
    std::lock_guard lock(FolderMutex());
    // Copied out under the lock, so a later set cannot change what the caller holds.
    if (!FolderOverride().empty()) return FolderOverride();
  }
  const std::string exe = os::ExecutableDirectory();
  return exe.empty() ? std::string() : exe + "/texts";
}

void SetViewerTextsFolder(std::string folder) {
  std::lock_guard lock(FolderMutex());
  FolderOverride() = std::move(folder);
}

std::string ViewerTextPath(std::string_view name) {
  std::error_code ec;
  // With `ec`, an error reading the file system counts as not found instead of throwing.
  if (std::filesystem::exists(std::filesystem::path(name), ec)) return std::string(name);
  const std::string folder = ViewerTextsFolder();
  if (folder.empty()) return std::string(name);
  std::string beside = folder + "/" + std::string(name);
  if (std::filesystem::exists(beside, ec)) return beside;
  return std::string(name);
}

}  // namespace sitlog
