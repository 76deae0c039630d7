#include "drivers/driver_interface/call_skeleton.h"

#include "drivers/driver_interface/check.h"
#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/driver_interface/operation_rules.h"

namespace di {

void DriverOperations::FreeState(FileBlock& block) {
  delete block.State;
  block.State = nullptr;
}

namespace {

void Post(std::int32_t outcome, FileBlock* block) {
  if (outcome == 0 || outcome == -1) return;
  SetErrorCode(outcome);
  SetErrorFile(block);
}

std::int32_t Run(DriverOperations& driver, OperationCall& call, const StringStack& strings,
                 std::size_t depth, bool answers_text) {
  FileBlock& block = *call.block;
  if (block.State == nullptr) {
    const std::int32_t built = driver.BuildState(block);
    if (built != 0) {
      DI_CHECK(block.State == nullptr);
      return built;
    }
    DI_CHECK(block.State != nullptr);
  }
  if (call.key != nullptr) call.key_descriptor = call.key->Handle;
  const std::int32_t checked =
      PreCheckOperation(block.State, call.key_descriptor, call.code, call.text1);
  if (checked != 0) return checked;
  const std::int32_t outcome = driver.RunOperation(call);
  const std::size_t pushed = strings.Depth() - depth;
  DI_CHECK(strings.Depth() >= depth && pushed <= (answers_text ? 1u : 0u));
  return outcome;
}

}  // namespace

std::intptr_t RunDriverCall(DriverOperations& driver, std::int32_t code, FileBlock* block,
                            const std::intptr_t* args) {
  DI_CHECK(block != nullptr);
  // An unknown code is refused before anything is looked at; the view
  // handler query builds no state and changes nothing.
  if (!IsOpCodeInRange(code)) {
    Post(ErrUnsupportedFileDriverFunction, block);
    return 0;
  }
  if (code == OpViewHandler) return 0;

  // The threaded-file hook, then the text arguments.
  if (code == OpSend || code == OpOpen || code == OpShare) PrepareThreadedFile(block);
  OperationCall call;
  call.code = code;
  call.block = block;
  call.args = args;
  // The thread's string stack, looked up once for the call.
  StringStack& strings = ThisThreadRecordAccess().strings;
  const int texts = TextArgumentCount(code);
  if (texts >= 1) call.text1 = strings.Pop();
  if (texts >= 2) call.text2 = strings.Pop();
  const std::size_t depth = strings.Depth();
  const bool answers_text = AnswersText(code);

  // State, key, the rules before, the operation itself.
  if (IsKeyOperation(code)) {
    call.key = reinterpret_cast<KeyBlock*>(args[0]);
    call.args = args + 1;
  }
  const std::int32_t outcome = Run(driver, call, strings, depth, answers_text);

  // The text answer, the rules after, the post flags, the error.
  if (answers_text && strings.Depth() == depth) strings.Push({});
  if (DriverFileState* state = block->State) {
    PostOperation(state, call.key_descriptor, code, outcome);
    state->last_error = outcome == -1 ? 0 : outcome;
    const PostFlags flags = state->post_flags;
    if (flags & PostClearError) ClearError();
    if (flags & PostRememberCode) state->last_sequential_code = code;
    if (flags & PostFreeState) driver.FreeState(*block);
  }
  Post(outcome, block);

  // BOF and EOF answer 1 after any failure or skip.
  if (code == OpBof || code == OpEof) return outcome != 0 ? 1 : call.result;
  return call.result;
}

}  // namespace di
