#pragma once
// Splash and About: the program's logo, name and version. The splash opens
// over the frame as it starts and goes by itself after three seconds, at a
// click on it, or at the frame's first accepted event; About opens from
// Help > About on the frame's own thread and closes with its button.

#include <string>

#include "platform/windows/decl.h"

namespace sitlog {

inline constexpr char kSplashWindowLabel[] = "SPLASH$WINDOW";
inline constexpr char kAboutWindowLabel[] = "ABOUT$WINDOW";
// The version lines.
inline constexpr int kSplashVersion = 9;
inline constexpr int kAboutVersion = 15;
inline constexpr int kAboutOk = 8;
// Hundredths of a second the splash stays untouched.
inline constexpr int kSplashTime = 300;

const windows::WindowDecl& SplashWindowDecl();
const windows::WindowDecl& AboutWindowDecl();

// "Version " and the program's version without trailing blanks.
std::string VersionLine();

void Splash();
void About();

}  // namespace sitlog
