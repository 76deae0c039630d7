#pragma once
// The engine's fixture window: the location browse's list settings (five
// sorts, the Category tab bounded by CAT:Category) in the location
// browse's window, run by the bare procedure skeleton, with no update
// procedure and none of the browse's own handlers.

namespace bench {

inline constexpr const char* kEngineWindowCaption = "Engine Fixture";

// Runs the window until it closes. REQUIRES: on a procedure thread.
void EngineWindow();

}  // namespace bench
