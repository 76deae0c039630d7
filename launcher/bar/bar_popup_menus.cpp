/*
 * Carries out the bar's popup menus. The private show step turns menu items into a request, places
 * it beside the given rectangle (using the bar's location, frame and screen) and shows it through
 * the prompts port. popup then turns the chosen id into an action for each menu kind: moving the
 * bar, running a main-menu command, running a button's entry or opening its setup. chooseSection
 * lists the configuration's user sections and returns the chosen name. Every call reaches the bar
 * through a reference that must outlive this object.
 */
#include "launcher/bar/bar_popup_menus.h"

#include <QGuiApplication>
#include <QScreen>

#include "launcher/bar/bar_window.h"
#include "launcher/bar/button_setup_hooks.h"
#include "launcher/bar/menu_models.h"
#include "launcher/bar/menu_placement.h"
#include "launcher/commands/warn_user.h"

namespace pegrl32 {
namespace {

constexpr int kNoSectionsHelp = 31992;

}  // namespace

std::optional<int> BarPopupMenus::show(std::vector<MenuItem> items, std::optional<QRect> at) {
  MenuRequest request;
  request.items = std::move(items);
  if (at) {
    // The bar's own screen is preferred, with the primary screen as fallback. If there is no
    // screen at all, placement gets an empty rectangle.
    const QScreen* s = bar_.screen() != nullptr ? bar_.screen() : QGuiApplication::primaryScreen();
    placeMenu(request, bar_.context().state.barLayout.location, bar_.frameGeometry(), *at,
              s != nullptr ? s->geometry() : QRect());
  }
  // Returns the chosen item's id, or nullopt when the menu closes without a choice.
  return bar_.context().prompts.popupMenu(request);
}

void BarPopupMenus::popup(MenuKind kind, int button, std::optional<QRect> at) {
  CommandContext& ctx = bar_.context();
  switch (kind) {
    case MenuKind::ButtonEdit:
      // This works only while button setup has registered its hooks; otherwise nothing is shown.
      // Without a rectangle, (−1, −1) is passed.
      if (ButtonSetupHooks* hooks = bar_.registry().buttonSetup()) {
        hooks->showButtonMenu(at ? at->topLeft() : QPoint(-1, -1));
      }
      return;
    case MenuKind::Sections:
      chooseSection();
      return;
    case MenuKind::Move: {
      const int previous = ctx.state.barLayout.location;
      const std::optional<int> chosen = show(moveMenu(previous), at);
      // Choosing the current location writes nothing, so the configuration file stays
      // byte-for-byte the same.
      if (!chosen || *chosen == previous) return;
      ctx.state.barLayout.location = *chosen;
      ctx.config.writeOption(u"Location", QString::number(*chosen));
      // The old location lets placement work out where the bar comes from.
      bar_.placeBar(previous);
      return;
    }
    case MenuKind::Main: {
      const std::vector<MenuItem> items = mainMenu();
      const std::optional<int> chosen = show(items, at);
      if (!chosen) return;
      // The id is matched back to its item so its caption can name the command. The loop does not
      // stop at the first match.
      for (const MenuItem& m : items) {
        if (m.id != *chosen) continue;
        LaunchEntry e;
        e.command = commandOfCaption(m.caption);
        bar_.runner().runCommand(e);
      }
      return;
    }
    case MenuKind::Button: {
      // Button numbers run from 1 to size − 1, because slot 0 of the table is not a button.
      if (button < 1 || static_cast<std::size_t>(button) >= bar_.buttons().size()) return;
      std::vector<MenuItem> items =
          buttonMenu(bar_.buttons()[button], bar_.configInMenus(), bar_.mouseKeysInMenus());
      // A menu with no shown item is not opened at all.
      if (!anyShownItem(items)) return;
      const std::optional<int> chosen = show(std::move(items), at);
      if (!chosen) return;
      // Id 1 is the Configure Button item, which runs the command with the button number as its
      // parameter.
      if (*chosen == 1) {
        LaunchEntry e;
        e.command = QStringLiteral("Configure Button");
        e.parameters = QString::number(button);
        bar_.runner().runCommand(e);
        return;
      }
      // The other ids encode mouse × 10 + shift. For example, 30 means mouse key 3 with shift
      // state 0, which is the button's Middle entry.
      const int mouse = *chosen / 10;
      const int shift = *chosen % 10;
      if (mouse < 1 || mouse > kMouseKeys || shift >= kShiftStates) return;
      // The table may be rebuilt meanwhile: the entry is taken by its handle.
      const EntryHandle handle = bar_.handleOf(button, shift, mouse);
      if (LaunchEntry* e = bar_.entry(handle)) {
        // The entry is copied before it runs, so the command is not read from the table while the
        // runner works.
        const LaunchEntry entry = *e;
        bar_.runner().runCommand(entry, {}, handle);
      }
      return;
    }
  }
}

// The chosen id is 1-based into the section list, and anything outside 1 to size gives nullopt.
std::optional<QString> BarPopupMenus::chooseSection() {
  CommandContext& ctx = bar_.context();
  const QStringList sections = ctx.config.listUserSections();
  if (sections.isEmpty()) {
    warnUser(ctx, QStringLiteral("No Sections available to run in the current configuration file."),
             kNoSectionsHelp);
    return std::nullopt;
  }
  const std::optional<int> chosen = show(sectionsMenu(sections), std::nullopt);
  // The list is re-read on every call. An empty list warns with its own help context and shows no
  // menu.
  if (!chosen || *chosen < 1 || *chosen > sections.size()) return std::nullopt;
  return sections[*chosen - 1].trimmed();
}

}  // namespace pegrl32
