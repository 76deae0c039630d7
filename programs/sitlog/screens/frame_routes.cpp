// The frame as it opens over the data folder.

#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {

void FrameRoute(Screens& s) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.Capture();
}

}  // namespace sitlog::screens
