#pragma once
// The peer of bench_pegrl32_app_menu: GIO's own application listing
// (g_app_info_get_all filtered by g_app_info_should_show) over a tree of
// desktop entries. No Qt header here or in its source: the bench holds the
// launcher's listing rules to this known implementation without the
// launcher linking GLib.

#include <optional>
#include <string>

#include "child_listing.h"

namespace bench {

// Runs the listing in a child process, so that GIO starts without any
// cache each time, with XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CURRENT_DESKTOP
// and LANGUAGE set to the values given. nullopt when the child fails.
std::optional<Listing> listWithGio(const std::string& dataHome, const std::string& dataDirs,
                                   const std::string& desktop, const std::string& language);

}  // namespace bench
