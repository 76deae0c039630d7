// The splash over the frame as it starts, and the About window from
// Help > About.

#include "app/frame/main_frame.h"
#include "app/frame/splash_about.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {

void SplashRoute(Screens& s) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.WaitForWindow(kSplashWindowLabel);
  s.Capture();
}

void AboutRoute(Screens& s) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.ChooseMenu(kAboutItem);
  s.WaitForWindow(kAboutWindowLabel);
  s.Capture(kAboutWindowLabel);
}

}  // namespace sitlog::screens
