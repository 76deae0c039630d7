/*
 * Builds file declarations and their instances, and keeps a process-wide map from each instance's
 * FileBlock to its FileDecl so DeclOfBlock can find the declaration behind a block from any
 * thread. A FileInstance registers its block when it is built. It erases that entry before its
 * inner instance is destroyed, so the map never names a freed block. NameSource holds either fixed
 * text or a read function. With a shared name the declaration gets a name variable, and
 * RefreshName fills it.
 */
#include "platform/records/file_decl.h"

#include <map>
#include <mutex>

#include "drivers/driver_interface/driver_state.h"

namespace records {
namespace {

struct BlockRegistry {
  std::mutex mutex;
  std::map<const di::FileBlock*, const FileDecl*> owners;
};

BlockRegistry& Registry() {
  // Because this is never freed, instances destroyed late, including at thread exit, can still
  // reach it.
  static BlockRegistry* registry = new BlockRegistry;  // never destroyed: used at thread exit
  return *registry;
}

}  // namespace

NameSource NameSource::Fixed(std::string name) {
  NameSource source;
  source.fixed_ = std::move(name);
  return source;
}

NameSource NameSource::Shared(std::function<std::string()> read) {
  NameSource source;
  source.read_ = std::move(read);
  return source;
}

FileDecl::FileDecl(std::string label, std::string prefix, di::DriverEntry* driver,
                   std::uint8_t attributes, NameSource name)
    : label_(std::move(label)),
      attributes_(attributes),
      name_(std::move(name)),
      decl_(std::move(prefix)) {
  decl_.Driver(driver).Attributes(attributes);
  // A shared name starts as an empty variable of kNameVariableSize. A fixed name is written into
  // the declaration once.
  if (name_.shared()) {
    decl_.NameVariable(kNameVariableSize, "");
  } else {
    decl_.Name(name_.fixed());
  }
}

std::unique_ptr<FileInstance> FileDecl::NewInstance() const {
  return std::make_unique<FileInstance>(*this);
}

FileInstance::FileInstance(const FileDecl& decl)
    : decl_(decl), inner_(decl.declaration().NewInstance()) {
  BlockRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Keyed by block address, so each instance has its own entry.
  r.owners[&inner_->block()] = &decl_;
}

FileInstance::~FileInstance() {
  {
    BlockRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The entry is erased under the lock before inner_ is reset, so a concurrent DeclOfBlock
    // cannot find a block that is being freed.
    r.owners.erase(&inner_->block());
  }
  inner_.reset();
}

bool FileInstance::is_open() {
  const di::DriverFileState* state = block().State;
  // A null State means the driver holds nothing for this block, which counts as not open.
  return state != nullptr && (state->status_bits & di::StOpen) != 0;
}

void FileInstance::RefreshName() {
  // A fixed name is already in the declaration, so there is nothing to copy.
  if (decl_.name().shared()) inner_->SetName(decl_.name().Read());
}

const FileDecl* DeclOfBlock(const di::FileBlock* block) {
  BlockRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.owners.find(block);
  return it == r.owners.end() ? nullptr : it->second;
}

}  // namespace records
