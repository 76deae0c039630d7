#pragma once
// The sample program's procedures: windows of its own that show what the
// backend does, a frame with the standard actions and two MDI children (a
// list with tabs and a form with most kinds of control) over rows kept in
// memory.

namespace windows::qt::sample {

// Main: opens the frame and starts the two children on threads of their own.
void SampleMain();

}  // namespace windows::qt::sample
