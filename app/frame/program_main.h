#pragma once
// ProgramMain: SITLOG's start and end. The runtime starts, then the
// modules in order (the drivers' wait between lock attempts gives up the
// run baton; the record layer's filter evaluator; the program's start
// values and its procedure table), then the window system runs on the
// calling thread while Main runs on a procedure thread of its own.
//
// When Main returns, every window still open is asked to close, each
// procedure ends through its closing routine, the threads are joined, the
// modules shut down in reverse order and the exit code is 0. A halt on any
// thread ends the program with a non-zero code.

#include "app/frame/built_procedures.h"
#include "app/standard/procedure_table.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/program_frame.h"

namespace sitlog {

struct ProgramOptions {
  ProcedureTable procedures = BuiltProcedures();
  // The window system's loop (the Qt backend); nullptr: none, the program
  // ends when its threads have ended. The window backend itself is
  // installed by the caller (windows::InstallBackend).
  runtime::WindowBackend* gui = nullptr;
  // The runtime's clock; nullptr: the system clock. Not owned.
  runtime::Clock* clock = nullptr;
};

// The program as the runtime runs it.
runtime::Program SitlogProgram(const ProgramOptions& options);

// Runs SITLOG and returns its exit code.
// REQUIRES: called on the process's main thread (the GUI thread), with no
// runtime existing.
int ProgramMain(const ProgramOptions& options = {});

}  // namespace sitlog
