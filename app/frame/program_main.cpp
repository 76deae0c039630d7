/*
 * Builds the runtime's Program for SITLOG and runs it. The clock and GUI loop come from the
 * options, and Main is the main procedure. Three modules set up in order: a wait hook that yields
 * the run baton between lock attempts, the record layer's filter evaluator, and the reset of
 * globals with installation of the procedure table. The drivers module puts the earlier wait hook
 * back when it shuts down.
 */
#include "app/frame/program_main.h"

#include "app/data/globals.h"
#include "app/frame/main_frame.h"
#include "drivers/driver_interface/clock.h"
#include "platform/records/filter_evaluator.h"
#include "platform/runtime/runtime.h"

namespace sitlog {
namespace {

// A driver waiting between two attempts of a timed lock gives up the run
// baton, so the thread holding the lock can go on.
class BatonWaitHook final : public di::WaitHook {
 public:
  void WaitBetweenAttempts() override { runtime::BatonYieldingWait(); }
};

}  // namespace

runtime::Program SitlogProgram(const ProgramOptions& options) {
  runtime::Program program;
  program.runtime.clock = options.clock;
  program.backend = options.gui;
  program.main_name = "Main";
  program.main = Main;

  // Shared by the set_up and shut_down lambdas, so the hook replaced at set-up is the one restored
  // at shutdown.
  auto previous_hook = std::make_shared<di::WaitHook*>(nullptr);
  program.modules.push_back({
      .name = "drivers",
      .set_up =
          [previous_hook] {
            // Static, so the hook outlives the module and any driver still holding the pointer.
            static BatonWaitHook hook;
            *previous_hook = di::SetWaitHook(&hook);
          },
      .shut_down = [previous_hook] { di::SetWaitHook(*previous_hook); },
  });
  program.modules.push_back({
      .name = "records",
      .set_up = [] { records::RegisterFilterEvaluator(); },
      .shut_down = {},
  });
  // A copy held by the lambda, so set-up does not depend on options still being alive.
  ProcedureTable procedures = options.procedures;
  program.modules.push_back({
      .name = "sitlog",
      .set_up =
          [procedures] {
            ResetGlobals();
            InstallProcedures(procedures);
          },
      .shut_down = {},
  });
  return program;
}

int ProgramMain(const ProgramOptions& options) {
  return runtime::RunProgram(SitlogProgram(options));
}

}  // namespace sitlog
