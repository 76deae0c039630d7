/*
 * Runs a program's life: its modules are set up in order, then its main runs while a window
 * backend's Run loop blocks the calling thread, then the modules are shut down in reverse order,
 * and the runtime's exit code is returned. NoWindowBackend stands in when the program has no
 * backend and blocks until Quit.
 */
#include "platform/runtime/program_frame.h"

#include <cstddef>

namespace runtime {

void NoWindowBackend::Run() {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [this] { return quit_; });
}

void NoWindowBackend::Quit() {
  std::lock_guard lock(mu_);
  quit_ = true;
  cv_.notify_all();
}

int RunProgram(const Program& program) {
  // Declared before rt, so it outlives the runtime and the hook that points at it.
  NoWindowBackend no_windows;
  WindowBackend* backend = program.backend ? program.backend : &no_windows;
  int code = 0;
  {
    Runtime rt(program.runtime);
    // Counts finished set-ups, so after a halt in module k only modules 0 to k-1 are shut down.
    std::size_t set_up = 0;
    bool halted = false;
    rt.baton().Acquire();
    try {
      for (; set_up < program.modules.size(); ++set_up) {
        if (program.modules[set_up].set_up) program.modules[set_up].set_up();
      }
    } catch (const HaltUnwind&) {
      halted = true;
    }
    rt.baton().Release();

    if (!halted) {
      // Quit, called from this hook, is what lets backend->Run below return.
      rt.SetAllEndedHook([backend] { backend->Quit(); });
      rt.StartMain(program.main_name, [&rt, &program] {
        if (program.main) program.main();
        rt.CloseRemainingThreads();
      });
      backend->Run();
      rt.WaitUntilAllEnded();
    }

    rt.baton().Acquire();
    try {
      while (set_up > 0) {
        --set_up;
        if (program.modules[set_up].shut_down) program.modules[set_up].shut_down();
      }
    } catch (const HaltUnwind&) {
      // A halt while shutting down ends the rest of the shut-down.
    }
    rt.baton().Release();
    code = rt.exit_code();
  }
  return code;
}

}  // namespace runtime
