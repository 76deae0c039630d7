#pragma once
// Where printed pages go: the process's print target, installed by the
// program (the Qt renderer's printer) or by a test (a recorder). Without
// one, a print fails with "No printer is installed".

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/report/display_list.h"
#include "platform/report/printer_settings.h"

namespace report {

class PrintTarget {
 public:
  PrintTarget() = default;
  PrintTarget(const PrintTarget&) = delete;
  PrintTarget& operator=(const PrintTarget&) = delete;
  virtual ~PrintTarget() = default;

  // Prints `pages` in order as one job. Returns "" or why it failed.
  // REQUIRES: safe from any procedure thread.
  virtual std::string Print(const std::vector<Page>& pages, const PrinterSettings& settings) = 0;
};

// Installs the target (nullptr removes it). Safe from any thread.
void SetPrintTarget(std::shared_ptr<PrintTarget> target);
std::shared_ptr<PrintTarget> ThePrintTarget();

// Keeps every job it is given, for tests.
class RecordingPrintTarget final : public PrintTarget {
 public:
  struct Job {
    std::vector<Page> pages;
    PrinterSettings settings;
  };
  std::string Print(const std::vector<Page>& pages, const PrinterSettings& settings) override;
  std::vector<Job> jobs() const;

 private:
  mutable std::mutex mu_;
  std::vector<Job> jobs_;
};

}  // namespace report
