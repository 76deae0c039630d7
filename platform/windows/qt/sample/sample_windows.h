#pragma once
// The sample program's procedures: a frame with the program's menus and two
// MDI children laid out like the location browse and the location form,
// over rows kept in memory.

namespace windows::qt::sample {

// Main: opens the frame and starts the two children on threads of their own.
void SampleMain();

}  // namespace windows::qt::sample
