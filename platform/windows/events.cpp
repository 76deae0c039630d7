/*
 * Gives the event numbers of events.h their names for traces and tests. A number without a name
 * comes back as uppercase hex with an "h" after it.
 */
#include "platform/windows/events.h"

#include <cstdio>

namespace windows::event {

std::string Name(int e) {
  switch (e) {
    case Accepted:
      return "Accepted";
    case NewSelection:
      return "NewSelection";
    case ScrollUp:
      return "ScrollUp";
    case ScrollDown:
      return "ScrollDown";
    case PageUp:
      return "PageUp";
    case PageDown:
      return "PageDown";
    case ScrollTop:
      return "ScrollTop";
    case ScrollBottom:
      return "ScrollBottom";
    case AlertKey:
      return "AlertKey";
    case ScrollDrag:
      return "ScrollDrag";
    case TabChanging:
      return "TabChanging";
    case Rejected:
      return "Rejected";
    case Selected:
      return "Selected";
    case CloseWindow:
      return "CloseWindow";
    case OpenWindow:
      return "OpenWindow";
    case GainFocus:
      return "GainFocus";
    case Timer:
      return "Timer";
    case Completed:
      return "Completed";
    case Sized:
      return "Sized";
    default:
      break;
  }
  char buf[16];
  // 0x20 gives "20h". A negative number is cast to unsigned, so it prints as at most eight digits,
  // and the result fits the buffer.
  std::snprintf(buf, sizeof buf, "%Xh", static_cast<unsigned>(e));
  return buf;
}

}  // namespace windows::event
