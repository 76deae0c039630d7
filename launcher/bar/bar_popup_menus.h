#pragma once
// The bar's popup menus: built from the menu models, placed beside their
// button, shown through the Prompts port, and their choice carried out.

#include <vector>

#include "launcher/bar/bar_menus.h"
#include "launcher/platform/prompts.h"

namespace pegrl32 {

class Bar;

class BarPopupMenus : public PopupMenus {
 public:
  // bar must outlive this object.
  explicit BarPopupMenus(Bar& bar) : bar_(bar) {}

  void popup(MenuKind kind, int button, std::optional<QRect> at) override;
  std::optional<QString> chooseSection() override;

 private:
  std::optional<int> show(std::vector<MenuItem> items, std::optional<QRect> at);

  Bar& bar_;
};

}  // namespace pegrl32
