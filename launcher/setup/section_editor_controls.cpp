#include "launcher/setup/section_editor_controls.h"

#include <QStringView>

namespace pegrl32 {
namespace {

constexpr char16_t kSection[] = u"Section being edited.";
constexpr char16_t kLineNo[] = u"The current line number being edited.";
constexpr char16_t kName[] = u"The name of the application to be launched.";
constexpr char16_t kCommand[] = u"The application to be launched.";
constexpr char16_t kParameters[] = u"Any additional information needed by your application.";
constexpr char16_t kStartDir[] = u"The directory from which the application will be launched.";
constexpr char16_t kX[] = u"Co-ordinate of the left side of the application's window.";
constexpr char16_t kY[] = u"Co-ordinate of the top of the application's window.";
constexpr char16_t kWidth[] = u"Width of the application's window.";
constexpr char16_t kHeight[] = u"Height of the application's window.";

// Own controls 15001-15012; the launch fields share 19002-19018 with the
// other setup windows.
constexpr EditorControl kControls[] = {
    {u"lblAll_10", 15001, kSection},
    {u"cmbSectionName", 15001, kSection},
    {u"lblAll_0", 15002, kLineNo},
    {u"lblLineNo", 15002, kLineNo},
    {u"spnLineNo", 15003, kLineNo},
    {u"btnAll_11", 15004, u"Insert a line in the current section."},
    {u"btnAll_12", 15005, u"Remove the current line from the current section."},
    {u"btnAll_2", 15006, u"Open the browse window to let you select a file."},
    {u"btnAll_5", 15007, u"Import an existing item from the application menu."},
    {u"btnAll_0", 15008, u"Close the current window."},
    {u"btnAll_4", 15009,
     u"Accept (save) changes, close this window, and edit Pegrail's configuration file."},
    {u"btnAll_15", 15010, u"Save changes to the current section."},
    {u"btnAll_13", 15011, u"Re-read the current section from the configuration file."},
    {u"btnAll_14", 15012, u"Erase the current section from the configuration file."},
    {u"lblAll_3", 19002, kName},
    {u"txtPrgmInfo_0", 19002, kName},
    {u"lblAll_7", 19003, kParameters},
    {u"txtPrgmInfo_10", 19003, kParameters},
    {u"lblAll_6", 19004, u"The initial launch size of the application."},
    {u"optSize_1", 19005,
     u"Application will be launched normally, without any special sizing operations."},
    {u"optSize_2", 19006, u"Application will be launched as an icon."},
    {u"optSize_3", 19007, u"Application will be launched full screen."},
    {u"optSize_4", 19008, u"Application will be started at a location and size of your choosing."},
    {u"lblSizePosition_0", 19009, kX},
    {u"txtSizePosition_0", 19009, kX},
    {u"lblSizePosition_1", 19010, kY},
    {u"txtSizePosition_1", 19010, kY},
    {u"lblSizePosition_2", 19011, kWidth},
    {u"txtSizePosition_2", 19011, kWidth},
    {u"lblSizePosition_3", 19012, kHeight},
    {u"txtSizePosition_3", 19012, kHeight},
    {u"lblAll_4", 19013, kCommand},
    {u"txtPrgmInfo_1", 19013, kCommand},
    {u"lblAll_5", 19014, kStartDir},
    {u"txtPrgmInfo_2", 19014, kStartDir},
    {u"fraLaunchType", 19015, u"Selects the initial properties of the application's window."},
    {u"optLaunchType_0", 19016,
     u"Application will be launched normally, without any special windowing operations."},
    {u"optLaunchType_1", 19017,
     u"Application will be launched hidden, it's main window will not be visible."},
    {u"optLaunchType_2", 19018, u"Application's window will remain 'on top' of all other windows."},
};

}  // namespace

std::span<const EditorControl> sectionEditorControls() { return kControls; }

const EditorControl* findEditorControl(std::span<const EditorControl> table, QStringView name) {
  for (const EditorControl& c : table) {
    if (QStringView(c.name) == name) return &c;
  }
  return nullptr;
}

}  // namespace pegrl32
