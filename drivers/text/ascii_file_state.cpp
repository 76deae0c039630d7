/*
 * Builds the text driver's per-file state from a declaration and manages its open file.
 * BuildAsciiState allocates the state, checks the record size, fills the common head, then walks
 * the layout into the field table and publishes it through the head's descriptor pointer and
 * count. Ownership passes to block.State only once every check has passed; any earlier return lets
 * the unique_ptr free the state.
 */
#include "drivers/text/ascii_file_state.h"

#include <new>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/layout.h"
#include "drivers/driver_interface/type_codes.h"

namespace text {

namespace {

constexpr std::uint32_t kMaxRecordSize = 65535;

// Fills the field table; answers `ErrInvalidFieldTypeDescriptor` (75) or
// `ErrUnsupportedDataTypeInFile` (79) when the layout does not suit a text file
// (the walk goes on to the end either way).
std::int32_t BuildFieldTable(const di::RecordLayout* layout, AsciiFileState& state) {
  if (layout == nullptr || !di::LayoutStartsWithGroup(*layout)) {
    return di::ErrInvalidFieldTypeDescriptor;
  }
  std::int32_t outcome = 0;
  for (const di::WalkedField& walked : di::WalkLayout(*layout)) {
    const di::LayoutEntry& entry = *walked.entry;
    AsciiFieldDescriptor field;
    field.type = entry.type;
    field.offset = entry.offset;
    field.label = entry.label;
    field.element_count = walked.element_count;
    field.size = walked.size;
    field.overlay = walked.overlay;
    field.index = walked.index;
    if (entry.type == di::TypeString) {
      field.string_size = entry.element_size;
      if (entry.has_picture) field.picture = entry.picture;
    }
    // Overlays, STRINGs and GROUPs pass. Any other stored type marks 79, but the walk still
    // records every field.
    if (!walked.overlay && entry.type != di::TypeString && entry.type != di::TypeGroup) {
      outcome = di::ErrUnsupportedDataTypeInFile;
    }
    state.fields.push_back(std::move(field));
  }
  return outcome;
}

}  // namespace

AsciiFileState::~AsciiFileState() {
  if (is_open()) di::RemoveTransactionFile(file);
}

void AsciiFileState::EnsureBuffer() {
  if (handle == nullptr) handle = std::make_unique<TextFileHandle>();
  // The buffer is given the raw handle pointer, so the handle must be created first.
  if (buffer == nullptr) buffer = std::make_unique<TextFileBuffer>(handle.get());
}

void AsciiFileState::CloseFile() {
  if (handle != nullptr) handle->Close();
  if (buffer != nullptr) buffer->Reset();
  // Closing the handle already released byte 0, so only the count is cleared.
  lock.Forget();
}

std::int32_t BuildAsciiState(di::FileBlock& block) {
  std::unique_ptr<AsciiFileState> state(new (std::nothrow) AsciiFileState);
  if (state == nullptr) return di::ErrInsufficientMemory;
  if (block.RecordSize > kMaxRecordSize) return di::ErrInvalidRecordDeclaration;
  di::InitStateHead(*state, block);
  if (std::int32_t outcome = BuildFieldTable(block.Layout, *state); outcome != 0) return outcome;
  // The pointer is taken after the walk, because a push_back could still move the vector's
  // storage.
  state->field_descriptors = state->fields.data();
  state->field_count = static_cast<std::int32_t>(state->fields.size());
  // Reached only after the table is built. Returning here frees the state and leaves block.State
  // untouched.
  if ((block.KeyCount > 0 && block.Keys != nullptr) || block.MemoCount > 0) {
    return di::ErrInvalidRecordDeclaration;
  }
  block.State = state.release();
  return 0;
}

}  // namespace text
