/*
 * Helpers every driver runs on its per-file state. They copy the declaration's name, owner,
 * options, attributes and record into the state head, and do the shared bookkeeping of OPEN, SHARE
 * and CREATE around the driver's own file work.
 */
#include "drivers/driver_interface/driver_state.h"

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/op_codes.h"

namespace di {

// Only these four file attributes carry over; any other bit of file_attributes is dropped.
std::uint8_t StateAttributeBits(std::uint8_t file_attributes) {
  std::uint8_t bits = 0;
  if (file_attributes & 0x02) bits |= StateAttr02;
  if (file_attributes & AttrCreate) bits |= StateAttrCreate;
  if (file_attributes & 0x08) bits |= StateAttr08;
  if (file_attributes & AttrOem) bits |= StateAttrOem;
  return bits;
}

void InitStateHead(DriverFileState& state, FileBlock& block) {
  state.name = NewCStringFromText(block.Name);
  state.owner = NewCStringFromText(block.Owner);
  state.options = NewCStringFromText(block.DriverOptions);
  state.attribute_bits = StateAttributeBits(block.Attributes);
  state.record = block.Record;
  state.record_size = block.RecordSize;
  state.file = &block;
}

std::int32_t OpenCommon(DriverFileState& state, std::intptr_t mode, std::uint32_t transaction_steps,
                        const std::function<std::int32_t()>& open_file) {
  // An empty name fails with ErrInvalidFilename without calling open_file.
  std::int32_t outcome = CStringView(state.name.get()).empty() ? ErrInvalidFilename : open_file();
  if (outcome != 0) {
    // On any failure the open mode, status bits and transaction enlistment stay as they were.
    state.post_flags |= PostFreeState;
    return outcome;
  }
  state.open_mode = mode;
  if (mode & (ShareDenyAll | ShareDenyWrite)) {
    state.status_bits |= StExclusive;
  } else {
    state.status_bits &= ~StExclusive;
  }
  if ((mode & kAccessMask) != 0) {
    state.status_bits |= StWrite;
  } else {
    state.status_bits &= ~StWrite;
  }
  // Enlisting comes last, so only a file that opened successfully joins the transaction frame.
  AddTransactionFile(state.file, transaction_steps);
  return 0;
}

std::int32_t CreateCommon(const DriverFileState& state) {
  return (state.attribute_bits & StateAttrCreate) ? 0 : ErrNoCreateAttribute;
}

}  // namespace di
