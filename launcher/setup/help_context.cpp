/*
 * Keeps help contexts as a dynamic widget property; lookup climbs parents to the first widget
 * carrying it, even one set to 0.
 */
#include "launcher/setup/help_context.h"

#include <QVariant>
#include <QWidget>

namespace pegrl32 {
namespace {
constexpr char kProperty[] = "helpContext";
}

void setHelpContext(QWidget* control, int context) { control->setProperty(kProperty, context); }

int helpContextOf(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    const QVariant v = widget->property(kProperty);
    if (v.isValid()) return v.toInt();
  }
  return 0;
}

}  // namespace pegrl32
