/*
 * Defines the engine's shared-file list, its construction and teardown, and which engine the
 * calling thread sees: a thread-local pointer that LgrScopedEngine sets and restores, falling back
 * to one process-wide default.
 */
#include "drivers/lgr/lgr_engine.h"

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/transaction_check.h"

namespace lgr {
namespace {

// Null means LgrCurrentEngine answers the default engine.
thread_local LgrEngine* current_engine = nullptr;

}  // namespace

LgrSharedFile::LgrSharedFile() = default;
LgrSharedFile::~LgrSharedFile() = default;

// Linear scan; Add pushes to the front, so the newest matching node wins.
LgrSharedFile* LgrSharedFileList::Find(const os::FileId& id) {
  for (auto& node : nodes_) {
    if (node->id == id) return node.get();
  }
  return nullptr;
}

bool LgrSharedFileList::HoldsPath(const std::string& path) const {
  for (const auto& node : nodes_) {
    if (node->path == path) return true;
  }
  return false;
}

LgrSharedFile* LgrSharedFileList::Add(std::unique_ptr<LgrSharedFile> node) {
  nodes_.push_front(std::move(node));
  return nodes_.front().get();
}

// Answers null and changes nothing when `node` is not in the list.
std::unique_ptr<LgrSharedFile> LgrSharedFileList::Remove(LgrSharedFile* node) {
  for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
    if (it->get() == node) {
      std::unique_ptr<LgrSharedFile> out = std::move(*it);
      nodes_.erase(it);
      return out;
    }
  }
  return nullptr;
}

LgrEngine::LgrEngine(os::FileLayer* layer)
    : layer_(layer), control_check_(std::make_unique<LgrControlFileCheck>(*this)) {}
LgrEngine::~LgrEngine() { LgrDropTakenPages(&kept_pages_.pages); }

os::FileLayer& LgrEngine::layer() const {
  return layer_ != nullptr ? *layer_ : *os::CurrentFileLayer();
}

LgrEngine& LgrDefaultEngine() {
  // Never deleted, so it stays valid for every caller until exit.
  static LgrEngine* engine = new LgrEngine;  // lives until exit, like the process
  return *engine;
}

LgrEngine& LgrCurrentEngine() {
  return current_engine != nullptr ? *current_engine : LgrDefaultEngine();
}

// Saving the previous pointer lets nested scopes unwind in reverse order.
LgrScopedEngine::LgrScopedEngine(LgrEngine& engine) : previous_(current_engine) {
  current_engine = &engine;
}

LgrScopedEngine::~LgrScopedEngine() { current_engine = previous_; }

}  // namespace lgr
