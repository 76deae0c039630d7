/*
 * Registers a factory for the import window role; each time the registry calls it, it builds an
 * ImportWindow whose ports reach the bar through callbacks evaluated when the window asks.
 */
#include "launcher/import/import_windows.h"

#include "launcher/bar/bar_window.h"
#include "launcher/bar/icon_library.h"
#include "launcher/import/import_window.h"

namespace pegrl32 {

void registerImportWindow(Bar& bar, ApplicationMenuSource& source) {
  // bar and source are captured by reference, so both must outlive this factory in the registry.
  bar.registry().registerFactory(WindowRole::Import, [&bar, &source](auto closed) {
    ImportPorts ports{
        bar.context(),
        bar.registry(),
        source,
        [](const QString& file, int index) { return iconImage(file, index, 32); },
        [&bar] { return bar.drawing().buttonWidth(); },
        [&bar] { return bar.screen(); },
    };
    return std::make_unique<ImportWindow>(ports, std::move(closed));
  });
}

}  // namespace pegrl32
