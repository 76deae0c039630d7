#pragma once
// The route functions of sitlog_screens, one line each, grouped by the
// file that defines them (screens/<area>_routes.cpp); route_table.cpp
// names them.

#include "programs/sitlog/screens/screens.h"

namespace sitlog::screens {

void FrameRoute(Screens& s);  // frame_routes.cpp
void ImportRoute(Screens& s);  // import_routes.cpp
void ExportRoute(Screens& s);  // export_routes.cpp
void SplashRoute(Screens& s);  // splash_routes.cpp
void AboutRoute(Screens& s);   // splash_routes.cpp

}  // namespace sitlog::screens
