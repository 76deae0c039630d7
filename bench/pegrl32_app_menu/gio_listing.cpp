/*
 * Times GIO's listing in a child process, with the XDG and language variables set there before GIO
 * is first used. It keeps the id and name of each entry that `g_app_info_should_show` passes.
 */
#include "gio_listing.h"

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>

namespace bench {

std::optional<Listing> listWithGio(const std::string& dataHome, const std::string& dataDirs,
                                   const std::string& desktop, const std::string& language) {
  return listInChild([&] {
    // The variables are set only in the forked child, so the parent's environment stays as it was.
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    setenv("XDG_DATA_DIRS", dataDirs.c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", desktop.c_str(), 1);
    setenv("LANGUAGE", language.c_str(), 1);
    // No desktop-file cache or monitor of the session's own.
    setenv("GIO_USE_VFS", "local", 1);
    Listing listing;
    const auto t0 = std::chrono::steady_clock::now();
    GList* all = g_app_info_get_all();
    for (GList* l = all; l != nullptr; l = l->next) {
      auto* info = static_cast<GAppInfo*>(l->data);
      if (!g_app_info_should_show(info)) continue;
      const char* id = g_app_info_get_id(info);
      const char* name = g_app_info_get_name(info);
      // A null id or name is stored as an empty string.
      listing.apps.emplace_back(id != nullptr ? id : "", name != nullptr ? name : "");
    }
    listing.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The list is freed after the clock stops, so freeing is not timed.
    g_list_free_full(all, g_object_unref);
    return listing;
  });
}

}  // namespace bench
