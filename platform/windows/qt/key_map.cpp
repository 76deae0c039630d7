/*
 * Turns a Qt key event into the program's integer key code, and separately into the text it typed.
 * KeyCodeOf picks a base code from the letter, digit and function-key ranges, from a table of
 * named keys, or from the printable character itself. It then ORs in the Shift, Ctrl and Alt bits.
 * CharacterOf drops the text when Ctrl or Alt is held.
 */
#include "platform/windows/qt/key_map.h"

#include "platform/windows/events.h"

namespace windows::qt {

int KeyCodeOf(const QKeyEvent& event) {
  const int k = event.key();
  int code = 0;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    // Qt numbers Key_A to Key_Z in a row, so K gives 'K' whether or not Shift is held; Shift shows
    // only as its bit.
    code = 'A' + (k - Qt::Key_A);
  } else if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    code = '0' + (k - Qt::Key_0);
  } else if (k >= Qt::Key_F1 && k <= Qt::Key_F24) {
    // Function keys get consecutive codes from 0x70: F3 gives 0x70 + 2 = 0x72.
    code = 0x70 + (k - Qt::Key_F1);
  } else {
    switch (k) {
      case Qt::Key_Backspace:
        code = 0x08;
        break;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        code = 0x09;
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        code = key::Enter;
        break;
      case Qt::Key_Escape:
        code = key::Escape;
        break;
      case Qt::Key_Space:
        code = key::Space;
        break;
      case Qt::Key_PageUp:
        code = key::PgUp;
        break;
      case Qt::Key_PageDown:
        code = key::PgDn;
        break;
      case Qt::Key_End:
        code = key::End;
        break;
      case Qt::Key_Home:
        code = key::Home;
        break;
      case Qt::Key_Left:
        code = 0x25;
        break;
      case Qt::Key_Up:
        code = key::Up;
        break;
      case Qt::Key_Right:
        code = 0x27;
        break;
      case Qt::Key_Down:
        code = key::Down;
        break;
      case Qt::Key_Insert:
        code = key::Insert;
        break;
      case Qt::Key_Delete:
        code = key::Delete;
        break;
      default: {
        // Punctuation and letters beyond A-Z: the character itself.
        const QString text = event.text();
        // Only one printable ASCII character (0x21 to 0x7E) counts, uppercased so either case
        // gives one code.
        if (text.size() == 1 && text.at(0).unicode() >= 0x21 && text.at(0).unicode() < 0x7F) {
          code = text.at(0).toUpper().unicode();
        }
        break;
      }
    }
  }
  // Returning here keeps a lone Shift, Ctrl or Alt at 0 instead of a bare modifier bit.
  if (code == 0) return 0;
  const Qt::KeyboardModifiers m = event.modifiers();
  if (m & Qt::ShiftModifier) code |= key::ShiftBit;
  if (m & Qt::ControlModifier) code |= key::CtrlBit;
  if (m & Qt::AltModifier) code |= key::AltBit;
  return code;
}

std::string CharacterOf(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return {};
  const QString text = event.text();
  // Only the first character is tested: control characters below 0x20 and DEL give nothing,
  // otherwise the whole text goes out as UTF-8.
  if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F) return {};
  return text.toStdString();
}

}  // namespace windows::qt
