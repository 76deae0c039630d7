#pragma once
// A driver's self-description: DriverRegistration with its OperationList,
// and the SEND "REGISTER" query that hands out the registration's address.

#include <cstdint>
#include <span>
#include <string_view>

#include "drivers/driver_interface/blocks.h"

namespace di {

struct DriverFileState;

// The operation codes and field types a driver supports. The tag is
// "REGISTER", NUL-padded to 12 bytes.
struct OperationList {
  char tag[12];
  std::span<const std::uint8_t> operations;
  std::span<const std::uint8_t> field_types;
};

// True when `list` names operation `code` / field type `type`.
bool ListsOperation(const OperationList& list, std::int32_t code);
bool ListsFieldType(const OperationList& list, std::uint8_t type);

// The capability word and the limits beyond record and memo size are
// carried as they are and read by no part of the system.
struct DriverRegistration {
  char driver_name[21];  // NUL-padded
  char module_name[13];
  char notice[41];
  char description[31];
  DriverEntry* entry;
  std::uint32_t capability;
  std::uint8_t reserved;
  std::uint32_t max_record_size;
  std::uint32_t second_limit;
  std::uint32_t third_limit;
  std::uint8_t fourth_limit;
  std::uint16_t fifth_limit;
  std::uint32_t max_memo_size;
  std::uint32_t field_descriptor_size;
  std::uint32_t key_descriptor_size;
  std::uint32_t memo_descriptor_size;
  std::uint32_t state_size;
  std::uint8_t reserved2[12];
  const OperationList* operations;
};

// True when a SEND text is the "REGISTER" query: the whole text compared
// with "REGISTER" in collating order (blank-padded; case counts).
bool IsRegisterQuery(std::string_view send_text);

// Answers the "REGISTER" query for a driver: pushes the registration's
// address as unsigned decimal text and returns the address as the
// operation's value; on a file that is not open it sets PostFreeState so
// that the state built for this call goes again. No option changes.
std::intptr_t AnswerRegister(const DriverRegistration& registration, DriverFileState& state);

}  // namespace di
