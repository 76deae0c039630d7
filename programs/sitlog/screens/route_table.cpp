// Every route of sitlog_screens: one line each, its function declared in
// routes.h and defined in screens/<area>_routes.cpp.

#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {

// Built once, on the first call, as a function-local static and returned by reference, so every
// caller sees the same vector in this order. screens_main.cpp prints it in this order for --list
// and matches a route name by exact comparison, taking the first entry that matches, so of two
// entries with one name only the first could run.
const std::vector<Route>& Routes() {
  // Each entry pairs the command-line name with the function that writes that route's script; a
  // route declared in routes.h but absent here cannot be run.
  static const std::vector<Route> routes = {
      {"frame", FrameRoute},
      {"frame-placement", FramePlacementRoute},
      {"frame-dragged-up", FrameDraggedUpRoute},
      {"frame-maximized-restored", FrameMaximizedRestoredRoute},
      {"frame-maximized-large-child", FrameMaximizedLargeChildRoute},
      {"window-cascade-tile", WindowCascadeTileRoute},
      {"menu-title-message", MenuTitleMessageRoute},
      {"import", ImportRoute},
      {"browse-locations", BrowseLocationsRoute},
      {"select-category", SelectCategoryRoute},
      {"clipboard-monitor", ClipboardMonitorRoute},
      {"browse-categories", BrowseCategoriesRoute},
      {"locations-of-category", LocationsOfCategoryRoute},
      {"category-form", CategoryFormRoute},
      {"category-html-form", CategoryHtmlFormRoute},
      {"preview-grid", PreviewGridRoute},
      {"preview-zoom", PreviewZoomRoute},
      {"preview-zoom-menu", PreviewZoomMenuRoute},
      {"preview-jump", PreviewJumpRoute},
      {"preview-display", PreviewDisplayRoute},
      {"export", ExportRoute},
      {"splash", SplashRoute},
      {"about", AboutRoute},
      {"location-form", LocationFormRoute},
      {"merge", MergeRoute},
      {"ask-category", AskCategoryRoute},
      {"category-form-import", CategoryFormImportRoute},
      {"readme-viewer", ReadmeViewerRoute},
      {"stale-browse", StaleBrowseRoute},
      {"viewer-scroll", ViewerScrollRoute},
      {"form-focus", FormFocusRoute},
      {"untouched-children", UntouchedChildrenRoute},
      {"enter-presses-default", EnterPressesDefaultRoute},
      {"form-over-maximized", FormOverMaximizedRoute},
  };
  return routes;
}

}  // namespace sitlog::screens
