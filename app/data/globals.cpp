/*
 * Hands out the process's single heap-allocated SharedGlobals and each thread's ThreadGlobals,
 * taken from its context slot or from a thread_local.
 */
#include "app/data/globals.h"

#include "platform/runtime/thread_context.h"

namespace sitlog {

SharedGlobals& Globals() {
  static SharedGlobals* globals = new SharedGlobals;  // used until the last thread ends
  return *globals;
}

ThreadGlobals& ThisThreadGlobals() {
  if (runtime::ThreadContext* ctx = runtime::CurrentThread()) return ctx->Slot<ThreadGlobals>();
  thread_local ThreadGlobals globals;
  return globals;
}

void ResetGlobals() {
  Globals() = SharedGlobals{};
  // Only the request, response and category are reset. The use counts keep their values.
  ThreadGlobals& mine = ThisThreadGlobals();
  mine.CallRequest = 0;
  mine.CallResponse = 0;
  mine.SavedCategory = "";
}

}  // namespace sitlog
