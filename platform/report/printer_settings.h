#pragma once
// The printer settings of the process: one plain value, set by the print
// set-up and read when a print starts.
//
// REQUIRES: safe from any thread.

#include <string>

#include "platform/report/layout.h"

namespace report {

struct PrinterSettings {
  std::string printer{};  // "" for the system's default printer
  Paper paper = kLetter;
  bool landscape = false;
  int copies = 1;
  std::string pdf_file{};  // not empty: the output goes to this PDF file
  friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;
};

PrinterSettings CurrentPrinterSettings();
void SetPrinterSettings(PrinterSettings settings);

}  // namespace report
