#pragma once
// A declared file (FileDecl) and one instance of it (FileInstance).
//
// A FileDecl is made once at start-up and never changed after its first
// instance: label, driver, attributes, where its disk name comes from, and
// the layout, keys and memos declared with the driver interface's builder.
// An instance is one FileBlock with its own KeyBlocks, MemoBlocks, record
// and memo buffers. Files with AttrThread get one instance per thread
// (thread_files.h); others are owned by the procedure that declares them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/declaration.h"

namespace records {

class FileInstance;

// Where a file's disk name comes from: fixed text, or a shared variable
// read at the moment of each OPEN.
class NameSource {
 public:
  static NameSource Fixed(std::string name);
  // `read` answers the variable's value; it runs on the opening thread.
  static NameSource Shared(std::function<std::string()> read);

  bool shared() const { return static_cast<bool>(read_); }
  const std::string& fixed() const { return fixed_; }
  std::string Read() const { return read_ ? read_() : fixed_; }

 private:
  std::string fixed_;
  std::function<std::string()> read_;
};

// Starting size of the name variable of a file whose name is shared; a
// longer name read at OPEN makes it grow.
inline constexpr std::uint32_t kNameVariableSize = 255;

class FileDecl {
 public:
  // `label` names the file in messages ("SITLOG"); `prefix` begins its
  // field labels ("URL").
  FileDecl(std::string label, std::string prefix, di::DriverEntry* driver, std::uint8_t attributes,
           NameSource name);
  FileDecl(const FileDecl&) = delete;
  FileDecl& operator=(const FileDecl&) = delete;

  // Fields, keys and memos are declared here.
  // REQUIRES: no instance exists yet.
  di::FileDeclaration& declare() { return decl_; }
  const di::FileDeclaration& declaration() const { return decl_; }

  const std::string& label() const { return label_; }
  std::uint8_t attributes() const { return attributes_; }
  bool threaded() const { return (attributes_ & di::AttrThread) != 0; }
  const NameSource& name() const { return name_; }

  // A new instance. For a file without AttrThread the caller owns it for
  // as long as its procedure runs; threaded files get theirs through
  // ThisThreadFiles().
  std::unique_ptr<FileInstance> NewInstance() const;

 private:
  std::string label_;
  std::uint8_t attributes_;
  NameSource name_;
  di::FileDeclaration decl_;
};

class FileInstance {
 public:
  explicit FileInstance(const FileDecl& decl);
  FileInstance(const FileInstance&) = delete;
  FileInstance& operator=(const FileInstance&) = delete;
  // Frees the driver state still hanging at the block; does not CLOSE
  // (ThreadFiles closes open instances first).
  ~FileInstance();

  const FileDecl& decl() const { return decl_; }
  di::FileBlock& block() { return inner_->block(); }
  di::KeyBlock& key(std::size_t i) { return inner_->key(i); }
  di::MemoBlock& memo(std::size_t i) { return inner_->memo(i); }
  char* record() { return inner_->record(); }
  std::uint32_t record_size() { return block().RecordSize; }
  // Whether the driver has the file open on this instance.
  bool is_open();
  // Copies the name source's value into the name variable (shared names).
  void RefreshName();

 private:
  const FileDecl& decl_;
  std::unique_ptr<di::FileInstance> inner_;
};

// The FileDecl whose instance owns `block`, or null (a block made by other
// means). Thread-safe.
const FileDecl* DeclOfBlock(const di::FileBlock* block);

}  // namespace records
