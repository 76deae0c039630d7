#pragma once
// Event numbers, key codes, message-box buttons and icons of SITLOG's
// windows. The numbers are those the procedures test and post.

#include <string>
#include <string_view>

namespace windows {

namespace event {
inline constexpr int Accepted = 0x01;
inline constexpr int NewSelection = 0x02;
inline constexpr int ScrollUp = 0x03;
inline constexpr int ScrollDown = 0x04;
inline constexpr int PageUp = 0x05;
inline constexpr int PageDown = 0x06;
inline constexpr int ScrollTop = 0x07;
inline constexpr int ScrollBottom = 0x08;
inline constexpr int AlertKey = 0x0F;
inline constexpr int ScrollDrag = 0x14;
inline constexpr int TabChanging = 0x15;
inline constexpr int Rejected = 0x1A;
inline constexpr int Selected = 0x101;
inline constexpr int CloseWindow = 0x201;
inline constexpr int OpenWindow = 0x203;
inline constexpr int GainFocus = 0x206;
inline constexpr int Timer = 0x20B;
inline constexpr int Completed = 0x225;
inline constexpr int Sized = 0x231;

// "Accepted", "CloseWindow", ... or the number in hex for another one.
std::string Name(int event);
}  // namespace event

// KEYCODE() values: the key's code plus the modifier bits; the mouse
// buttons have codes of their own.
namespace key {
inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;
inline constexpr int DoubleClick = 5;
inline constexpr int Enter = 0x0D;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int PgUp = 0x21;
inline constexpr int PgDn = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Up = 0x26;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int ShiftBit = 0x100;
inline constexpr int CtrlBit = 0x200;
inline constexpr int AltBit = 0x400;
inline constexpr int CtrlEnter = CtrlBit | Enter;
inline constexpr int CtrlHome = CtrlBit | Home;
inline constexpr int CtrlEnd = CtrlBit | End;
}  // namespace key

// MESSAGE buttons; the answer is the bit of the button chosen.
namespace button {
inline constexpr int Ok = 1;
inline constexpr int Yes = 2;
inline constexpr int No = 4;
inline constexpr int Abort = 8;
inline constexpr int Retry = 16;
inline constexpr int Ignore = 32;
inline constexpr int Cancel = 64;
inline constexpr int Help = 128;
}  // namespace button

enum class Icon { kNone, kExclamation, kQuestion, kHand, kAsterisk };

enum class Cursor { kNormal, kWait, kUpArrow };

}  // namespace windows
