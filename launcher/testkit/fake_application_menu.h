#pragma once
// An application menu held in memory, for the import window's tests and
// screenshot. Test code only.

#include <map>

#include "launcher/import/application_menu_source.h"

namespace pegrl32::testkit {

class FakeApplicationMenu : public ApplicationMenuSource {
 public:
  // Groups by name (a std::map keeps them sorted); items as given.
  std::map<QString, std::vector<AppMenuItem>> menu;

  QStringList groups() override {
    QStringList names;
    for (const auto& [name, items] : menu) names.append(name);
    return names;
  }
  std::vector<AppMenuItem> items(const QString& group) override {
    auto it = menu.find(group);
    return it == menu.end() ? std::vector<AppMenuItem>{} : it->second;
  }
};

inline AppMenuItem menuItem(const QString& name, const QString& command,
                            const QString& startDir = {}, const QString& icon = {}) {
  AppMenuItem i;
  i.name = name;
  i.command = command;
  i.startDir = startDir;
  i.iconFile = icon;
  return i;
}

}  // namespace pegrl32::testkit
