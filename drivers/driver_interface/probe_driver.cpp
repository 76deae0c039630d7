/*
 * Provides a test driver that records each operation reaching it and answers from canned per-code
 * results. `ProbeDriverEntry` hands every call to `RunDriverCall` with the calling thread's probe.
 * That call path then uses `BuildState` to make a `ProbeState` with one descriptor per key, and
 * `RunOperation` to record and answer. OPEN, SHARE, CREATE, CLOSE and SEND "REGISTER" go through
 * the shared handling. A process-wide counter of live states lets tests detect leaked states.
 */
#include "drivers/driver_interface/probe_driver.h"

#include <array>
#include <atomic>

#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/op_codes.h"

namespace di {
namespace {

// The count is atomic because states on every thread share it; the fixture expects it back at 0
// after each test.
std::atomic<int> g_live_states{0};

// Lists codes 1 to 81 in order: `ops[0]` is 1 and `ops[80]` is 81.
constexpr std::array<std::uint8_t, 81> kProbeOperations = [] {
  std::array<std::uint8_t, 81> ops{};
  for (std::size_t i = 0; i < ops.size(); ++i) ops[i] = static_cast<std::uint8_t>(i + 1);
  return ops;
}();
constexpr std::uint8_t kProbeTypes[] = {1, 2, 3, 6, 7, 8, 9, 10, 18, 19, 20, 22};

const OperationList kProbeList{"REGISTER", kProbeOperations, kProbeTypes};

// Fields follow `DriverRegistration` in order; the state size is `sizeof(ProbeState)`, and the
// list is `kProbeList`.
const DriverRegistration kProbeRegistration{"PROBE",
                                            "PROBE",
                                            "test driver",
                                            "Probe Driver",
                                            &ProbeDriverEntry,
                                            0,
                                            0,
                                            65535,
                                            65534,
                                            65535,
                                            255,
                                            0,
                                            0,
                                            41,
                                            41,
                                            40,
                                            static_cast<std::uint32_t>(sizeof(ProbeState)),
                                            {},
                                            &kProbeList};

}  // namespace

ProbeState::ProbeState() { g_live_states.fetch_add(1); }
ProbeState::~ProbeState() {
  g_live_states.fetch_sub(1);
  // The cast restores the array type `BuildState` allocated with `new[]`, so `delete[]` matches
  // it.
  delete[] static_cast<ProbeKeyDescriptor*>(key_descriptors);
}
int ProbeState::live_count() { return g_live_states.load(); }

ProbeDriver& ProbeDriver::ThisThread() {
  // Each thread gets its own probe, made on first use, so tests on separate threads never share
  // answers or records.
  thread_local ProbeDriver probe;
  return probe;
}

// The build counter is zeroed too; live states are left as they are.
void ProbeDriver::Reset() {
  answers_.clear();
  calls_.clear();
  build_outcome_ = 0;
  builds_ = 0;
}

// A failed build is still counted, returns before allocating anything, and leaves `block.State`
// untouched.
std::int32_t ProbeDriver::BuildState(FileBlock& block) {
  ++builds_;
  if (build_outcome_ != 0) return build_outcome_;
  auto* state = new ProbeState;
  InitStateHead(*state, block);
  if (block.KeyCount != 0 && block.Keys != nullptr) {
    auto* keys = new ProbeKeyDescriptor[block.KeyCount];
    for (std::size_t i = 0; i < block.KeyCount; ++i) {
      const KeyBlock& kb = *block.Keys[i];
      // A `KeyIndex` key without components becomes a dynamic index, so the rule table's
      // index-built check applies to it.
      if ((kb.Flags & KeyIndex) != 0 && kb.ComponentCount == 0)
        keys[i].flags |= KeyDescDynamicIndex;
      // The handle points into the state's array and dangles once the state is destroyed.
      block.Keys[i]->Handle = &keys[i];
    }
    state->key_descriptors = keys;
    state->key_count = block.KeyCount;
  }
  block.State = state;
  return 0;
}

std::int32_t ProbeDriver::RunOperation(OperationCall& call) {
  ProbeCall record;
  record.code = call.code;
  const int words = ArgumentWordCount(call.code);
  // With a key, the record starts one word before `args`, so the key block's word is included.
  const std::intptr_t* first = call.key != nullptr ? call.args - 1 : call.args;
  // A null argument pointer records no words, whatever the code's word count.
  for (int i = 0; i < words && first != nullptr; ++i) record.args.push_back(first[i]);
  record.text1 = call.text1;
  record.text2 = call.text2;
  calls_.push_back(record);

  DriverFileState& state = *call.block->State;
  const auto it = answers_.find(call.code);
  // A code without a canned answer behaves as outcome 0, result 0, no text.
  const ProbeAnswer answer = it == answers_.end() ? ProbeAnswer{} : it->second;

  // SEND "REGISTER" is answered before any canned answer, and always returns 0.
  if (call.code == OpSend && IsRegisterQuery(call.text1)) {
    call.result = AnswerRegister(kProbeRegistration, state);
    return 0;
  }
  std::int32_t outcome = answer.outcome;
  switch (call.code) {
    case OpOpen:
    case OpShare:
      // The canned outcome reaches `OpenCommon` only through the callback, not as a direct result.
      outcome = OpenCommon(state, call.Arg(0), StepLock | StepUnlock,
                           [&answer] { return answer.outcome; });
      break;
    case OpCreate:
      outcome = CreateCommon(state);
      // The canned outcome for CREATE applies only when the attribute check passed.
      if (outcome == 0) outcome = answer.outcome;
      break;
    case OpClose:
      // Only a successful CLOSE removes the transaction file.
      if (outcome == 0) RemoveTransactionFile(call.block);
      break;
    default:
      break;
  }
  // The canned result is stored even when the outcome is an error or -1.
  call.result = answer.result;
  if (answer.text && AnswersText(call.code)) PushString(*answer.text);
  return outcome;
}

std::intptr_t ProbeDriverEntry(std::int32_t code, FileBlock* block, const std::intptr_t* args) {
  return RunDriverCall(ProbeDriver::ThisThread(), code, block, args);
}

const DriverRegistration& ProbeRegistration() { return kProbeRegistration; }

}  // namespace di
