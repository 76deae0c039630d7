#pragma once
// Each control of a setup window carries its F1 help context; F1 shows the
// context of the focused control.

class QWidget;

namespace pegrl32 {

void setHelpContext(QWidget* control, int context);
// The context of widget or of its nearest parent that carries one; 0 when
// none does.
int helpContextOf(const QWidget* widget);

}  // namespace pegrl32
