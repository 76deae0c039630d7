#include "launcher/setup/setup_windows.h"

#include "launcher/bar/bar_window.h"
#include "launcher/setup/icon_chooser.h"
#include "launcher/setup/icon_receiver.h"

namespace pegrl32 {

void registerSetupWindows(Bar& bar, IconSource& icons) {
  WindowRegistry& registry = bar.registry();
  registry.registerFactory(WindowRole::IconChooser, [&bar, &icons, &registry](auto closed) {
    IconChooserPorts ports{
        icons,
        bar.context().help,
        [&registry] {
          return dynamic_cast<IconReceiver*>(registry.window(WindowRole::ButtonSetup));
        },
        [&bar] { return bar.context().state.barLayout.buttonSize; },
        [&bar] { return bar.drawing().buttonWidth(); },
        [&bar] { return bar.screen(); },
    };
    return std::make_unique<IconChooser>(ports, std::move(closed));
  });
}

}  // namespace pegrl32
