#pragma once
// The one order in which both drivers handle a call. A driver supplies how
// to build its state and how to run an operation; RunDriverCall does the
// rest: the code check, the threaded-file hook, popping the text arguments,
// the rules before and after, the text answer, the post flags and posting
// the error. It keeps the string stack balanced for every code and outcome:
// the texts a code takes are always popped, and a text-answering code
// always leaves exactly one text.

#include <cstdint>
#include <string>

#include "drivers/driver_interface/blocks.h"

namespace di {

struct KeyDescriptorHead;

// One call as the driver's RunOperation sees it.
struct OperationCall {
  std::int32_t code = 0;
  FileBlock* block = nullptr;
  KeyBlock* key = nullptr;                      // key operations: the first argument word
  KeyDescriptorHead* key_descriptor = nullptr;  // key->Handle
  const std::intptr_t* args = nullptr;          // the words after the KeyBlock
  std::string text1;                            // popped first (pushed last)
  std::string text2;
  std::intptr_t result = 0;  // the operation's value

  std::intptr_t Arg(int i) const { return args[i]; }
};

class DriverOperations {
 public:
  DriverOperations() = default;
  DriverOperations(const DriverOperations&) = delete;
  DriverOperations& operator=(const DriverOperations&) = delete;
  virtual ~DriverOperations() = default;

  // Builds the per-file state from the declaration and hangs it at
  // block.State. Returns 0, or an error code with block.State left null.
  virtual std::int32_t BuildState(FileBlock& block) = 0;

  // Runs an operation the rules let through (the driver's end-of-access
  // step included). Returns 0, -1 (skipped, nothing done) or an error code;
  // sets call.result. A text-answering code may push its one answer; no
  // other code may push or pop.
  virtual std::int32_t RunOperation(OperationCall& call) = 0;

  // Frees block.State and sets it to null. The default deletes the state
  // through its virtual destructor.
  virtual void FreeState(FileBlock& block);
};

// Handles one call in the shared order; the body of a driver's entry.
// REQUIRES: block is not null; args holds the code's argument words.
std::intptr_t RunDriverCall(DriverOperations& driver, std::int32_t code, FileBlock* block,
                            const std::intptr_t* args);

}  // namespace di
