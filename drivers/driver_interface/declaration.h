#pragma once
// Declares a file (fields, groups, arrays, OVER, pictures, keys and memos)
// and builds its instances: each instance is one FileBlock with its own
// KeyBlocks, MemoBlocks, a cleared record buffer and blank memo buffers
// that live as long as the instance (a driver that finds a buffer in place
// uses it, so no memo buffer dies with a driver state).
//
// Offsets follow declaration order; an OVER field starts at the field it
// names and takes no bytes of its own; a GROUP's element size is the extent
// of its members; a DECIMAL of d digits takes d / 2 + 1 bytes.
//
// REQUIRES: a declaration outlives its instances (they share its layout and
// key components); it is not changed once an instance exists.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/layout.h"

namespace di {

// Optional parts of a field declaration.
struct FieldOptions {
  std::vector<std::uint32_t> dims;  // DIM(a, b, ...)
  std::string over;                 // OVER(name): a field declared earlier
  std::string picture;              // text types only
  bool has_picture = false;
};

inline FieldOptions Dim(std::vector<std::uint32_t> dims) {
  return {std::move(dims), {}, {}, false};
}
inline FieldOptions Over(std::string name) { return {{}, std::move(name), {}, false}; }
inline FieldOptions Picture(std::string picture) { return {{}, {}, std::move(picture), true}; }

class FileInstance;

class FileDeclaration {
 public:
  // `prefix` is the file's label prefix, for example "URL"; labels are
  // prefix + ":" + name in upper case. Entry 0 is the record group, labelled
  // prefix + ":RECORD".
  explicit FileDeclaration(std::string prefix);
  FileDeclaration(const FileDeclaration&) = delete;
  FileDeclaration& operator=(const FileDeclaration&) = delete;

  FileDeclaration& Driver(DriverEntry* entry);
  // A constant name text (fixed length, as given).
  FileDeclaration& Name(std::string name);
  // A name variable of `size` bytes, each instance its own, blank-padded.
  FileDeclaration& NameVariable(std::uint32_t size, std::string_view initial);
  FileDeclaration& Owner(std::string owner);
  FileDeclaration& Options(std::string options);
  FileDeclaration& Attributes(std::uint8_t attributes);

  // Fields; each returns its 1-based field number (the layout entry).
  int Field(std::uint8_t type, std::string_view name, std::uint32_t element_size,
            const FieldOptions& options = {});
  int String(std::string_view name, std::uint32_t length, const FieldOptions& options = {});
  int CString(std::string_view name, std::uint32_t size, const FieldOptions& options = {});
  int PString(std::string_view name, std::uint32_t size, const FieldOptions& options = {});
  int Byte(std::string_view name, const FieldOptions& options = {});
  int Short(std::string_view name, const FieldOptions& options = {});
  int UShort(std::string_view name, const FieldOptions& options = {});
  int Long(std::string_view name, const FieldOptions& options = {});
  int ULong(std::string_view name, const FieldOptions& options = {});
  int SReal(std::string_view name, const FieldOptions& options = {});
  int Real(std::string_view name, const FieldOptions& options = {});
  int Decimal(std::string_view name, std::uint8_t digits, std::uint8_t places,
              const FieldOptions& options = {});
  // GROUP ... End(). Dimensions repeat the whole group.
  int Group(std::string_view name, const FieldOptions& options = {});
  void End();

  // A key: components are signed 1-based field numbers (negative =
  // descending); flags are the KeyBlock flags. Returns its 0-based number.
  int Key(std::string_view name, std::vector<std::int32_t> components, std::uint32_t flags = 0);
  // A memo of `max_size` bytes. Returns its 0-based number.
  int Memo(std::string_view name, std::uint32_t max_size, std::uint8_t flags = 1);

  // The 1-based number of the field called `name` (with or without the
  // prefix, any case); 0 when there is none.
  int FieldNumber(std::string_view name) const;
  std::string LabelOf(std::string_view name) const;

  // REQUIRES: every GROUP is closed.
  const RecordLayout& layout() const;
  std::uint32_t record_size() const;

  // A new instance with its own blocks and buffers.
  // REQUIRES: every GROUP is closed.
  std::unique_ptr<FileInstance> NewInstance() const;

 private:
  friend class FileInstance;
  struct Frame {
    std::size_t entry;     // the GROUP's layout entry
    std::uint32_t cursor;  // where the next member starts
    bool over;
  };
  struct KeyDecl {
    std::string label;
    std::vector<std::int32_t> components;
    std::uint32_t flags;
  };
  struct MemoDecl {
    std::string label;
    std::uint32_t max_size;
    std::uint8_t flags;
  };

  std::string prefix_;
  DriverEntry* driver_ = nullptr;
  std::string name_;
  bool name_variable_ = false;
  std::uint32_t name_size_ = 0;
  std::string owner_;
  std::string options_;
  std::uint8_t attributes_ = 0;
  RecordLayout layout_;
  std::vector<Frame> frames_;
  std::vector<KeyDecl> keys_;
  std::vector<MemoDecl> memos_;
};

// One instance of a declared file. Destroying it frees the driver state
// still hanging at the block (through its virtual destructor) and
// withdraws the block from the transaction list.
class FileInstance {
 public:
  FileInstance(const FileInstance&) = delete;
  FileInstance& operator=(const FileInstance&) = delete;
  ~FileInstance();

  FileBlock& block() { return block_; }
  KeyBlock& key(std::size_t i) { return *keys_[i]; }
  MemoBlock& memo(std::size_t i) { return *memos_[i]; }
  char* record() { return record_.get(); }
  // The name variable's bytes (empty for a constant name).
  char* name_variable() { return name_variable_.get(); }
  // Sets the name variable, blank-padded; a name longer than the variable
  // makes it grow, never cut. REQUIRES: the name is a variable.
  void SetName(std::string_view name);

 private:
  friend class FileDeclaration;
  explicit FileInstance(const FileDeclaration& decl);

  FileBlock block_;
  std::unique_ptr<char[]> record_;
  std::unique_ptr<char[]> name_variable_;
  std::uint32_t name_size_ = 0;
  std::vector<std::unique_ptr<KeyBlock>> key_storage_;
  std::vector<KeyBlock*> keys_;
  std::vector<std::unique_ptr<MemoBlock>> memo_storage_;
  std::vector<MemoBlock*> memos_;
  std::vector<std::unique_ptr<char[]>> memo_buffers_;
};

}  // namespace di
