#pragma once
// A driver for tests of the call skeleton and of the layers above the
// drivers. It runs the shared call order, records what reached it (code,
// argument words, texts popped) and answers with canned results. OPEN and
// SHARE go through the common handling, CREATE through its attribute
// check, SEND "REGISTER" through the common answer.
//
// REQUIRES: one probe per thread (ProbeDriver::ThisThread()); the entry
// ProbeDriverEntry dispatches to the calling thread's probe.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "drivers/driver_interface/call_skeleton.h"
#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/registration.h"

namespace di {

// What one operation answers.
struct ProbeAnswer {
  std::int32_t outcome = 0;         // 0, -1 or an error code
  std::intptr_t result = 0;         // the operation's value
  std::optional<std::string> text;  // pushed for a text-answering code
};

// One operation that reached the probe (after the rules let it through).
struct ProbeCall {
  std::int32_t code = 0;
  std::vector<std::intptr_t> args;  // argument words, the KeyBlock included
  std::string text1;
  std::string text2;
};

// The probe's state, with a count of live states to catch leaks.
struct ProbeState : DriverFileState {
  ProbeState();
  ~ProbeState() override;
  static int live_count();
};

// Its key descriptors: the head only.
struct ProbeKeyDescriptor : KeyDescriptorHead {};

class ProbeDriver : public DriverOperations {
 public:
  static ProbeDriver& ThisThread();

  // Canned answers: per code; codes without one answer 0.
  void SetAnswer(std::int32_t code, ProbeAnswer answer) { answers_[code] = std::move(answer); }
  // The outcome of building the state (0: build it).
  void SetBuildOutcome(std::int32_t outcome) { build_outcome_ = outcome; }
  // Forgets answers, calls and the build outcome.
  void Reset();

  const std::vector<ProbeCall>& calls() const { return calls_; }
  int builds() const { return builds_; }

  std::int32_t BuildState(FileBlock& block) override;
  std::int32_t RunOperation(OperationCall& call) override;

 private:
  std::map<std::int32_t, ProbeAnswer> answers_;
  std::vector<ProbeCall> calls_;
  std::int32_t build_outcome_ = 0;
  int builds_ = 0;
};

// The probe's entry, for FileBlock.Dispatch.
std::intptr_t ProbeDriverEntry(std::int32_t code, FileBlock* block, const std::intptr_t* args);

// The probe's registration ("PROBE"); it lists every operation 1 to 81.
const DriverRegistration& ProbeRegistration();

}  // namespace di
