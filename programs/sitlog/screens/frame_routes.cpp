// The frame as it opens over the data folder.

#include "app/frame/splash_about.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {

void FrameRoute(Screens& s) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.WaitUntilGone(kSplashWindowLabel);
  s.Capture();
}

}  // namespace sitlog::screens
