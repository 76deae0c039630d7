#pragma once
// For the tests of the skeleton and the file-open check: two small global
// files on the driver interface's probe driver, with their own per-thread
// use counters. The probe answers every operation (OPEN, CLOSE, CREATE,
// BUILD, SEND, NAME) and records what reached it; failures come from the
// record layer's statement interposer. Alpha reports itself as "URL_L".

#include <cstdint>

#include "app/data/files.h"
#include "drivers/driver_interface/probe_driver.h"

namespace sitlog::testing {

inline std::int32_t& AlphaUseCount() {
  thread_local std::int32_t count = 0;
  return count;
}
inline std::int32_t& BetaUseCount() {
  thread_local std::int32_t count = 0;
  return count;
}

// The driver entry of both files: the probe, unless a test puts a spy in
// front of it.
inline di::DriverEntry*& ProbeFilesEntry() {
  static di::DriverEntry* entry = &di::ProbeDriverEntry;
  return entry;
}
inline std::intptr_t ProbeFilesDispatch(std::int32_t code, di::FileBlock* block,
                                        const std::intptr_t* args) {
  return ProbeFilesEntry()(code, block, args);
}

inline const GlobalFile& Alpha() {
  static const GlobalFile* f = [] {
    auto* g = new GlobalFile("Alpha", "ALP", &ProbeFilesDispatch,
                             records::NameSource::Fixed("URL_L"), "ALP:Notes", &AlphaUseCount);
    g->declare().String("Name", 20);
    g->declare().Key("K_Name", {1}, di::KeyNoCase);
    g->declare().Memo("Notes", 16);
    return g;
  }();
  return *f;
}

inline const GlobalFile& Beta() {
  static const GlobalFile* f = [] {
    auto* g = new GlobalFile("Beta", "BET", &ProbeFilesDispatch,
                             records::NameSource::Fixed("URL_C"), "", &BetaUseCount);
    g->declare().String("Name", 10);
    return g;
  }();
  return *f;
}

}  // namespace sitlog::testing
