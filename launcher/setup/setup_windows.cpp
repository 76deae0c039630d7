/*
 * Gives the bar's registry one factory per setup-window role. Each factory holds the bar, and some
 * the icon source, by reference and builds its window only when asked, passing on the registry's
 * closed callback. The options and button setup factories first look for the other role's window.
 * When it is open they warn, raise it and return null instead of a window. The icon chooser finds
 * button setup through the registry at each call, so it reaches whichever button setup window is
 * open then, or gets null.
 */
#include "launcher/setup/setup_windows.h"

#include "launcher/bar/bar_window.h"
#include "launcher/commands/warn_user.h"
#include "launcher/setup/bar_options.h"
#include "launcher/setup/button_setup_window.h"
#include "launcher/setup/icon_chooser.h"
#include "launcher/setup/icon_receiver.h"
#include "launcher/setup/options_dialog.h"
#include "launcher/setup/run_dialog.h"
#include "launcher/setup/section_editor.h"

namespace pegrl32 {
namespace {

// True (after warning and raising it) when other is open.
bool refusedBeside(Bar& bar, WindowRole other) {
  RegisteredWindow* open = bar.registry().window(other);
  if (open == nullptr) return false;
  warnUser(bar.context(), QStringLiteral("Cannot load both configuration forms simultaneously."),
           kBothSetupWindowsHelp);
  // Brings the open window to the front with a default request, so the user sees which form is
  // blocking.
  open->raise(OpenRequest{});
  return true;
}

// The options dialog with the bar's side that it owns.
class BarOptionsDialog : public OptionsDialog {
 public:
  // The base class is built before options_, while the parameter still owns the BarOptions. The
  // dereference is valid, and options_ then takes ownership and keeps the object alive as long as
  // the dialog.
  BarOptionsDialog(Bar& bar, std::unique_ptr<BarOptions> options, WindowRegistry::ClosedFn closed)
      : OptionsDialog(SetupPorts{bar.context(), bar.runner(), bar.registry()}, *options,
                      std::move(closed)),
        options_(std::move(options)) {}

 private:
  // Owns the BarOptions that the base dialog was given by reference.
  std::unique_ptr<BarOptions> options_;
};

}  // namespace

void registerSetupWindows(Bar& bar, IconSource& icons) {
  WindowRegistry& registry = bar.registry();
  registry.registerFactory(WindowRole::IconChooser, [&bar, &icons, &registry](auto closed) {
    IconChooserPorts ports{
        icons,
        bar.context().help,
        [&registry] {
          // Looked up at each call; the result is null when no button setup is open or when the
          // window is not an IconReceiver.
          return dynamic_cast<IconReceiver*>(registry.window(WindowRole::ButtonSetup));
        },
        [&bar] { return bar.context().state.barLayout.buttonSize; },
        [&bar] { return bar.drawing().buttonWidth(); },
        [&bar] { return bar.screen(); },
    };
    return std::make_unique<IconChooser>(ports, std::move(closed));
  });
  registry.registerFactory(
      WindowRole::Options,
      [&bar](WindowRegistry::ClosedFn closed) -> std::unique_ptr<RegisteredWindow> {
        // Null tells the registry no window was made; refusedBeside has already warned and raised
        // the other window.
        if (refusedBeside(bar, WindowRole::ButtonSetup)) return nullptr;
        return std::make_unique<BarOptionsDialog>(bar, std::make_unique<BarOptions>(bar),
                                                  std::move(closed));
      });
  registry.registerFactory(
      WindowRole::ButtonSetup,
      [&bar, &icons](WindowRegistry::ClosedFn closed) -> std::unique_ptr<RegisteredWindow> {
        if (refusedBeside(bar, WindowRole::Options)) return nullptr;
        return std::make_unique<ButtonSetupWindow>(bar, icons, std::move(closed));
      });
  registry.registerFactory(WindowRole::CommandLine, [&bar](auto closed) {
    return std::make_unique<RunDialog>(SetupPorts{bar.context(), bar.runner(), bar.registry()},
                                       std::move(closed), [&bar] { bar.activateWindow(); });
  });
  registry.registerFactory(WindowRole::SectionEditor, [&bar](auto closed) {
    return std::make_unique<SectionEditor>(
        SectionEditorPorts{bar.context(), bar.runner(), bar.registry()}, std::move(closed));
  });
}

}  // namespace pegrl32
