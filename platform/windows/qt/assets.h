#pragma once
// The program's icons and pictures, drawn here for this project: the
// window icons "SITLOG.ICO" and "WINPYR.ICO", the logo "SITLOG01.GIF" and
// the tool-bar pictures. A name that is none of them is loaded as an image
// file (a page image the report engine wrote, for example).

#include <QIcon>
#include <QPixmap>
#include <string>

namespace windows::qt {

// The program's icon: shown by every window that names none.
inline constexpr char kProgramIcon[] = "SITLOG.ICO";

// The picture of `name` (case does not matter for the drawn ones); a null
// pixmap when there is no such picture or file.
QPixmap PictureFor(const std::string& name);
// A window or tool-bar icon; an empty icon for an unknown name.
QIcon IconFor(const std::string& name);

}  // namespace windows::qt
