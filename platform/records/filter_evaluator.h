#pragma once
// This library's filter evaluator as the driver interface sees it: the one
// a filtered index build uses to prepare its filter text for a file and to
// test each record it copies into the file's record buffer.

#include <memory>
#include <string_view>

#include "drivers/driver_interface/hooks.h"

namespace records {

class RecordFilterEvaluator : public di::FilterEvaluator {
 public:
  // Names resolve to the fields and memos of `block` first, then to the
  // names bound on the calling thread. Returns null when the text does not
  // compile (nothing is posted: the caller posts its own error).
  std::unique_ptr<di::PreparedFilter> Prepare(di::FileBlock* block,
                                              std::string_view filter) override;
};

// Registers the evaluator with the driver interface (once per process;
// calling again does nothing). Called by the program's start-up.
void RegisterFilterEvaluator();

}  // namespace records
