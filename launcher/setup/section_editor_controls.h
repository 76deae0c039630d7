#pragma once
// The section editor's controls as data: object name, F1 help id and
// status-bar text of each.

#include <QStringView>
#include <span>

namespace pegrl32 {

struct EditorControl {
  const char16_t* name;
  int helpId;
  const char16_t* status;
};

std::span<const EditorControl> sectionEditorControls();
// The entry of the control named name, or null.
const EditorControl* findEditorControl(std::span<const EditorControl> table, QStringView name);

}  // namespace pegrl32
