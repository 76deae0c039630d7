/*
 * Adapts the records Filter to the driver interface's filter hook. Prepare compiles the text once,
 * resolving each name against the file block and then against the calling thread's bindings. It
 * wraps the result so that each Evaluate reruns Passes over the bytes as they stand. Registration
 * hands the interface an evaluator kept for the whole process.
 */
#include "platform/records/filter_evaluator.h"

#include "platform/records/bind.h"
#include "platform/records/filter.h"

namespace records {
namespace {

class PreparedRecordFilter : public di::PreparedFilter {
 public:
  explicit PreparedRecordFilter(std::unique_ptr<Filter> filter) : filter_(std::move(filter)) {}
  di::FilterResult Evaluate() override {
    return filter_->Passes() ? di::FilterResult::kTrue : di::FilterResult::kFalse;
  }

 private:
  std::unique_ptr<Filter> filter_;
};

}  // namespace

std::unique_ptr<di::PreparedFilter> RecordFilterEvaluator::Prepare(di::FileBlock* block,
                                                                   std::string_view filter) {
  // The block pointer is captured by value; when it is null only the thread's bound names can
  // resolve.
  auto resolve = [block](std::string_view name) -> std::optional<BoundValue> {
    if (block != nullptr) {
      if (auto in_file = LookupInFile(*block, name)) return in_file;
    }
    return LookupBound(name);
  };
  std::unique_ptr<Filter> compiled = Filter::Compile(filter, resolve);
  // No why string is passed here, so a text that does not compile yields null with no message.
  if (!compiled) return nullptr;
  return std::make_unique<PreparedRecordFilter>(std::move(compiled));
}

void RegisterFilterEvaluator() {
  static RecordFilterEvaluator* evaluator = new RecordFilterEvaluator;  // lives for the process
  di::SetFilterEvaluator(evaluator);
}

}  // namespace records
