#pragma once
// The form the window model's tests open: a sheet with two tabs (an entry,
// a spin box, a list with a two-column format), a drop list, an option
// with two radios, a check box and a button.

#include "platform/windows/decl.h"

namespace windows::testing {

inline constexpr const char* kFormat = "80L|M~Name~@s20@20R~No~@N3@";

inline WindowDecl FormDecl() {
  WindowDecl d;
  d.label = "FORM$WINDOW";
  d.caption = "Form";
  d.rect = {{}, {}, 200, 120};
  d.resizable = true;
  d.min_width = 100;
  d.controls = {
      {.field = 1, .kind = ControlKind::kSheet, .rect = {4, 4, 190, 100}},
      {.field = 2, .kind = ControlKind::kTab, .text = "General", .parent = 1},
      {.field = 3, .kind = ControlKind::kPrompt, .text = "&Name:", .parent = 2},
      {.field = 4,
       .kind = ControlKind::kEntry,
       .rect = {50, 20, 100, 12},
       .picture = "@s10",
       .parent = 2},
      {.field = 5,
       .kind = ControlKind::kSpinBox,
       .rect = {50, 40, 30, 12},
       .picture = "@N2",
       .parent = 2},
      {.field = 6, .kind = ControlKind::kTab, .text = "More", .parent = 1},
      {.field = 7,
       .kind = ControlKind::kList,
       .rect = {8, 20, 150, 72},
       .format = kFormat,
       .attrs = attr::Immediate,
       .parent = 6},
      {.field = 8, .kind = ControlKind::kDropList, .format = "80L@s20@", .drop = 5},
      {.field = 9, .kind = ControlKind::kOption, .text = "Kind"},
      {.field = 10, .kind = ControlKind::kRadio, .text = "&Table", .parent = 9},
      {.field = 11, .kind = ControlKind::kRadio, .text = "&Simple", .parent = 9},
      {.field = 12, .kind = ControlKind::kCheck, .text = "Ratings"},
      {.field = 13, .kind = ControlKind::kButton, .text = "&OK"},
  };
  return d;
}

}  // namespace windows::testing
