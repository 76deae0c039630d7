#pragma once
// For tests that a box of one procedure leaves the other threads' windows
// usable: starts a thread with a window "Other" whose button (field 1)
// counts its clicks.

#include <atomic>

#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/window_model.h"

namespace sitlog::testing {

// REQUIRES: on a procedure thread holding the run baton; `clicks` outlives
// the window.
inline void StartOtherWindow(std::atomic<int>& clicks) {
  runtime::Start(
      "Other",
      [&clicks] {
        windows::WindowModel w({.label = "Other",
                                .caption = "Other",
                                .rect = {{}, {}, 80, 40},
                                .controls = {{.field = 1, .text = "Go"}}});
        w.Open();
        while (int e = w.Accept()) {
          if (e == windows::event::Accepted) ++clicks;
        }
      },
      25000);
}

}  // namespace sitlog::testing
