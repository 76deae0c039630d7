#pragma once
// The setup windows' scenes of pegrl32_scene: the configuration each
// starts the bar on and how it opens its window. Test code only.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "launcher/testkit/bar_rig.h"

namespace pegrl32 {

struct SetupScene {
  QByteArray fixture;
  std::function<void(testkit::BarRig&)> open;
};

// The scene of that name, or nullopt.
std::optional<SetupScene> findSetupScene(const QString& name);

}  // namespace pegrl32
