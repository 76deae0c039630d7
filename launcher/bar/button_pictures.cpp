/*
 * Turns each button's Icon value into a picture. Special names are drawn from the clock and the
 * system figures. Any other name is resolved against the program folder and loaded through the
 * icon library. A bare name that is no file there becomes a theme name. loadButtonPicture and
 * loadAll both go through loadPicture; loadAll also shares one IconFileCache across its pass and
 * gathers its failures into a single warning. Both passes skip button 0.
 */
#include "launcher/bar/button_pictures.h"

#include <QDir>
#include <QFileInfo>

#include "launcher/bar/icon_library.h"
#include "launcher/bar/special_icons.h"
#include "launcher/commands/warn_user.h"
#include "launcher/platform/clock.h"

namespace pegrl32 {
namespace {

// Help contexts for warnUser: one for the combined warning from loadAll, one for a single failed
// picture.
constexpr int kPaintIconsHelp = 31991;
constexpr int kLoadPictureHelp = 31993;

}  // namespace

PictureLoader::PictureLoader(CommandContext& ctx, Clock& clock, SystemFigures& figures,
                             std::function<QString()> programDir)
    : ctx_(ctx), clock_(clock), figures_(figures), programDir_(std::move(programDir)) {}

QImage PictureLoader::loadButtonPicture(const QString& file, int index, const PictureStyle& style,
                                        bool warn) {
  return loadPicture(file, index, style, warn, nullptr);
}

QImage PictureLoader::loadPicture(const QString& file, int index, const PictureStyle& style,
                                  bool warn, IconFileCache* cache) {
  // A special name that specialIcon cannot resolve falls through and is loaded like any other file
  // name.
  if (isSpecialIconName(file)) {
    // Drawn from the clock and the system's figures: the disk is not touched.
    if (auto icon = specialIcon(file, clock_.localNow(), figures_)) {
      return drawSpecialIcon(*icon, style.size, style.text, style.face);
    }
  }
  // Relative names are the program folder's alone (the current folder
  // moves with every command); a bare name that is no file there names an
  // icon of the theme.
  QString path = file;
  bool themeName = false;
  if (QDir::isRelativePath(file)) {
    path = QDir(programDir_()).filePath(file);
    // Only a non-empty name with no slash that is no file in the program folder counts as a theme
    // name, so "sub/x.png" or "" stays a path and fails as a file.
    themeName = !file.isEmpty() && !file.contains(u'/') && !QFileInfo::exists(path);
  }
  const IconFileKind kind = themeName ? IconFileKind::ThemeName : iconFileKind(path);
  // ".ico" files and pictures hold one picture, whatever the index.
  const bool single = kind == IconFileKind::Picture || kind == IconFileKind::IconFile;
  // A theme name goes to the library as written, not joined to the folder; for single pictures the
  // index is forced to 0, so "tool.ico" with index 5 still loads.
  const QImage image =
      iconImage(themeName ? file : path, kind, single ? 0 : index, style.size, cache);
  if (image.isNull() && warn) {
    warnUser(ctx_, QStringLiteral("Error loading specified picture."), kLoadPictureHelp);
  }
  return image;
}

std::vector<int> PictureLoader::loadAll(ButtonTable& buttons, const PictureStyle& style) {
  std::vector<int> failed;
  QString lines;
  IconFileCache libraries;  // buttons often take many icons from one library
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    BarButton& b = buttons[i];
    // Cleared first, so a button whose Icon is now empty, or whose load fails, keeps no stale
    // picture.
    b.picture = QImage();
    if (b.icon.file.isEmpty()) continue;
    b.picture = loadPicture(b.icon.file, b.icon.index, style, false, &libraries);
    if (b.picture.isNull()) {
      failed.push_back(static_cast<int>(i));
      // One CRLF-ended line per failure in the form Icon=file,index,tooltip, written with no
      // escaping.
      lines += QStringLiteral("Icon=") + b.icon.file + u',' + QString::number(b.icon.index) + u',' +
               b.icon.toolTip + QStringLiteral("\r\n");
    }
  }
  if (!lines.isEmpty()) {
    warnUser(ctx_,
             QStringLiteral("Could not load some images. Please edit the following lines in ") +
                 ctx_.state.settings.configFile + QStringLiteral("\r\n\r\n") + lines,
             kPaintIconsHelp);
  }
  return failed;
}

std::vector<int> PictureLoader::redrawLive(ButtonTable& buttons, const PictureStyle& style) {
  std::vector<int> redrawn;
  const QDateTime now = clock_.localNow();
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    BarButton& b = buttons[i];
    // Only live special names are redrawn, all from one shared now, so every redrawn picture shows
    // the same instant.
    if (!isLiveSpecialIcon(b.icon.file)) continue;
    if (auto icon = specialIcon(b.icon.file, now, figures_)) {
      b.picture = drawSpecialIcon(*icon, style.size, style.text, style.face);
      redrawn.push_back(static_cast<int>(i));
    }
  }
  return redrawn;
}

}  // namespace pegrl32
