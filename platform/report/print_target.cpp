/*
 * Keeps the process's one print target behind a mutex. SetPrintTarget replaces the shared pointer,
 * and ThePrintTarget returns a copy of it, so a caller keeps its target alive while printing even
 * if another thread replaces it meanwhile.
 */
#include "platform/report/print_target.h"

namespace report {
namespace {

std::mutex& Mu() {
  static auto* mu = new std::mutex;  // used until the last thread ends
  return *mu;
}

std::shared_ptr<PrintTarget>& Installed() {
  static auto* target = new std::shared_ptr<PrintTarget>;
  return *target;
}

}  // namespace

void SetPrintTarget(std::shared_ptr<PrintTarget> target) {
  std::lock_guard lock(Mu());
  Installed() = std::move(target);
}

std::shared_ptr<PrintTarget> ThePrintTarget() {
  std::lock_guard lock(Mu());
  return Installed();
}

std::string RecordingPrintTarget::Print(const std::vector<Page>& pages,
                                        const PrinterSettings& settings) {
  std::lock_guard lock(mu_);
  // Each call stores a copy of the job, and the "" return counts every job as printed.
  jobs_.push_back({pages, settings});
  return "";
}

std::vector<RecordingPrintTarget::Job> RecordingPrintTarget::jobs() const {
  std::lock_guard lock(mu_);
  return jobs_;
}

}  // namespace report
