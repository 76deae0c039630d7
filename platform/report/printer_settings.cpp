/*
 * Holds the process's printer settings in a heap object that is never freed, and every read or
 * write copies the whole value under one mutex, so a reader never sees half an update.
 */
#include "platform/report/printer_settings.h"

#include <mutex>

namespace report {
namespace {

std::mutex& Mu() {
  static auto* mu = new std::mutex;  // used until the last thread ends
  return *mu;
}

PrinterSettings& Settings() {
  static auto* settings = new PrinterSettings;
  return *settings;
}

}  // namespace

PrinterSettings CurrentPrinterSettings() {
  std::lock_guard lock(Mu());
  return Settings();
}

void SetPrinterSettings(PrinterSettings settings) {
  std::lock_guard lock(Mu());
  Settings() = std::move(settings);
}

}  // namespace report
