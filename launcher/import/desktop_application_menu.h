#pragma once
// The application menu of the desktop: the desktop entries under
// applications/ of every XDG data folder, grouped by main category. It
// reads files only; it never runs anything.
//
// The listing rules:
// - the folders are walked data home first; an entry's desktop-file id is
//   its path below applications/ with "/" as "-", and the first file of an
//   id wins (a user's file overrides or hides a system one);
// - an entry is left out when it does not parse as an application, is
//   Hidden or NoDisplay, is not shown in the current desktops (OnlyShowIn,
//   NotShowIn), or when its TryExec program, the first word of its Exec or
//   (for Terminal=true) the terminal is not found;
// - Name is localized for the locale names given.
//
// REQUIRES: one thread at a time.

#include <functional>
#include <map>
#include <memory>

#include "launcher/import/application_menu_source.h"
#include "launcher/platform/xdg_dirs.h"

namespace pegrl32 {

// The file a program name stands for ("" when none): a name with a "/" as
// it stands, else the first executable of that name in PATH.
using ProgramLookup = std::function<QString(const QString& program)>;
ProgramLookup defaultProgramLookup();

// One entry the listing keeps.
struct ListedApplication {
  QString id;     // desktop-file id, "org.example.App.desktop"
  QString group;  // menuGroupOf its categories
  AppMenuItem item;
};

struct ApplicationMenuPlaces {
  XdgDirs dirs;
  QStringList currentDesktops;  // XDG_CURRENT_DESKTOP, split at ":"
  QStringList localeNames;      // localeNamesFromEnvironment()
  ProgramLookup lookup = defaultProgramLookup();

  // The places of the running session.
  static ApplicationMenuPlaces fromEnvironment();
};

// Every entry kept by the rules above, sorted by id.
std::vector<ListedApplication> listApplications(const ApplicationMenuPlaces& places);

class DesktopApplicationMenu : public ApplicationMenuSource {
 public:
  explicit DesktopApplicationMenu(ApplicationMenuPlaces places) : places_(std::move(places)) {}

  QStringList groups() override;
  std::vector<AppMenuItem> items(const QString& group) override;

 private:
  ApplicationMenuPlaces places_;
  std::map<QString, std::vector<AppMenuItem>> groups_;
};

}  // namespace pegrl32
