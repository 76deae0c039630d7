#pragma once
// Form and control chores of the setup windows, over Qt widgets.
// Comparisons ignore case. REQUIRES: the GUI thread.

#include <QString>

#include "launcher/config/settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace pegrl32 {

bool checkToBool(const QCheckBox* box);
// The check state that shows value.
int boolToCheck(bool value);

// Selects the box's whole text now.
void selectAllText(QLineEdit* box);
// Selects the whole text each time the box gets the focus, also when a
// click gave it the focus (the selection is made once the click is over).
void selectAllTextOnFocus(QLineEdit* box);

// Sets the status label's text when status bars are shown and it differs.
void showStatusText(const Confirmations& confirmations, const QString& text, QLabel* status);

// Places the status label along the form's bottom edge, as wide as the
// form's inner width less 8 pixels.
void placeStatusBar(QWidget* form, QLabel* status);

// Sizes the form to its contents, as adjustSize does, and fixes it at that
// size, so the window manager gives it no resize handle (a strip along its
// bottom edge): for a form whose size is its design.
void fixFormSize(QWidget* form);

// Turns a widget's drawing off and on.
void setRedraw(QWidget* widget, bool on);

// Keeps the window above others (or not); a shown window stays shown.
void setTopmost(QWidget* window, bool on);

// Moves the window to ((screen width - width) / 2, (screen height - height)
// / divisor) on its screen.
void centerForm(QWidget* window, int divisor);

// SelectComboItem results.
inline constexpr int kComboDone = 0;
inline constexpr int kComboAlreadyPresent = 65533;
inline constexpr int kComboAbsent = 65534;

enum class ComboMode { Select = 0, SelectOrAdd = 1, Remove = 2 };

// Finds text among the items (ignoring case). Select: selects it.
// SelectOrAdd: selects it and gives kComboAlreadyPresent, or adds and
// selects it. Remove: removes it and leaves nothing selected. An absent item
// gives kComboAbsent in Select and Remove.
int selectComboItem(QComboBox* combo, const QString& text, ComboMode mode);

}  // namespace pegrl32
