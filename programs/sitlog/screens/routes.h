#pragma once
// The route functions of sitlog_screens, one line each, grouped by the
// file that defines them (screens/<area>_routes.cpp); route_table.cpp
// names them.

#include "programs/sitlog/screens/screens.h"

namespace sitlog::screens {

void FrameRoute(Screens& s);                     // frame_routes.cpp
void FramePlacementRoute(Screens& s);            // frame_routes.cpp
void FrameDraggedUpRoute(Screens& s);            // frame_routes.cpp
void FrameMaximizedRestoredRoute(Screens& s);    // frame_routes.cpp
void FrameMaximizedLargeChildRoute(Screens& s);  // frame_routes.cpp
// A step the routes share: the frame, the splash gone, and the browse it
// opened. frame_routes.cpp
void WaitForFrameAndBrowse(Screens& s);
void WindowCascadeTileRoute(Screens& s);  // window_menu_routes.cpp
void MenuTitleMessageRoute(Screens& s);   // window_menu_routes.cpp
void ImportRoute(Screens& s);             // import_routes.cpp
// File > Import with the method radio `method_row` (by field number)
// chosen; for routes that go on from there. import_routes.cpp
void OpenImportWindow(Screens& s, int method_row);
void BrowseLocationsRoute(Screens& s);  // browse_routes.cpp
void SelectCategoryRoute(Screens& s);   // browse_routes.cpp
// A step the routes share: the browse the frame opened, its list filled,
// and the splash gone.
void WaitForFilledBrowse(Screens& s);       // browse_routes.cpp
void ClipboardMonitorRoute(Screens& s);     // clipboard_routes.cpp
void BrowseCategoriesRoute(Screens& s);     // category_routes.cpp
void LocationsOfCategoryRoute(Screens& s);  // category_routes.cpp
void CategoryFormRoute(Screens& s);         // category_routes.cpp
void CategoryHtmlFormRoute(Screens& s);     // category_routes.cpp

void PreviewGridRoute(Screens& s);  // report_routes.cpp
void PreviewZoomRoute(Screens& s);
void PreviewZoomMenuRoute(Screens& s);
void PreviewJumpRoute(Screens& s);
void PreviewDisplayRoute(Screens& s);
void ExportRoute(Screens& s);               // export_routes.cpp
void SplashRoute(Screens& s);               // splash_routes.cpp
void AboutRoute(Screens& s);                // splash_routes.cpp
void LocationFormRoute(Screens& s);         // forms_routes.cpp
void MergeRoute(Screens& s);                // merge_routes.cpp
void AskCategoryRoute(Screens& s);          // assign_routes.cpp
void CategoryFormImportRoute(Screens& s);   // assign_routes.cpp
void ReadmeViewerRoute(Screens& s);         // viewer_routes.cpp
void StaleBrowseRoute(Screens& s);          // first_session_routes.cpp
void ViewerScrollRoute(Screens& s);         // first_session_routes.cpp
void FormFocusRoute(Screens& s);            // first_session_routes.cpp
void UntouchedChildrenRoute(Screens& s);    // first_session_routes.cpp
void EnterPressesDefaultRoute(Screens& s);  // first_session_routes.cpp
void FormOverMaximizedRoute(Screens& s);    // first_session_routes.cpp

}  // namespace sitlog::screens
