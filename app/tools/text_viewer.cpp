/*
 * Runs a text viewer: a resizable view window whose list shows a file's lines, with printing and a
 * line search. TextViewer declares the window and binds its list to a LineRows over a line vector
 * it owns. It fills that vector through LoadTextFile in the before-redisplay hook, and disables
 * the list when nothing was opened or read. The Find button fills a SearchState that lives as long
 * as the viewer, and Find Next reuses those settings through RunFind, which searches from the
 * selected row and asks whether to wrap at either edge. The four member functions differ only in
 * file name, captions, progress text and whether bytes are shown.
 */
#include "app/tools/text_viewer.h"

#include <memory>
#include <vector>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/standard/procedure.h"
#include "app/standard/standard_warning.h"
#include "app/tools/find_text.h"
#include "app/tools/text_load.h"
#include "app/tools/viewer_print.h"
#include "app/tools/viewer_texts.h"
#include "os/chartable.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_model.h"

namespace sitlog {
namespace {

namespace event = windows::event;
namespace vf = view_window_field;
namespace sf = search_window_field;
using windows::ControlKind;
using windows::Prop;

// The line list as the view window's rows.
class LineRows : public windows::RowSource {
 public:
  // Holds a reference, so the rows follow whatever LoadTextFile later writes into the vector; the
  // vector must outlive this object.
  explicit LineRows(const std::vector<std::string>& lines) : lines_(lines) {}
  std::size_t RowCount() const override { return lines_.size(); }
  // There is one column, so the column index is ignored; `row` must be below RowCount.
  std::string Cell(std::size_t row, std::size_t) const override { return lines_[row]; }

 private:
  const std::vector<std::string>& lines_;
};

// The view window's designed size, and the smallest that keeps its
// buttons apart.
constexpr int kViewWidth = 320;
constexpr int kViewHeight = 200;
// At width 228 the Close button lands at x 172, just past Find Next's right edge at 116 + 52 =
// 168, so a narrower window would put Close over it.
constexpr int kViewMinWidth = 228;
constexpr int kViewMinHeight = 80;

// The list fills the window above the row of buttons, which stands at its
// bottom with "&Close" at the right: the user sees more lines in a larger
// window.
void LayOutViewWindow(windows::WindowModel& w) {
  // Sizes are read from the window itself, so the same code serves the restored size at open and
  // every later Sized event.
  const std::int64_t width = w.Get(0, Prop::kWidth);
  const std::int64_t height = w.Get(0, Prop::kHeight);
  // With no positive size there is nothing to lay out, and the subtractions below would give the
  // list a negative size.
  if (width <= 0 || height <= 0) return;
  const windows::WindowModel::HeldUpdates held(w);
  // At the designed 320 by 200 this gives a list of 312 by 170, buttons at y 180 and Close at x
  // 264, the same rectangles as in ViewWindowDecl.
  w.Set(vf::kList, Prop::kWidth, width - 8);
  w.Set(vf::kList, Prop::kHeight, height - 30);
  for (int button : {vf::kPrint, vf::kFind, vf::kFindNext, vf::kClose})
    w.Set(button, Prop::kYPos, height - 20);
  w.Set(vf::kClose, Prop::kXPos, width - 56);
}

// What the find window edits; kept for the viewer's life but the text,
// which starts empty at every Find.
struct SearchState {
  runtime::Text<79> text;
  std::uint8_t whole_word = 0;
  std::uint8_t match_case = 0;
  // Bound to the Direction option; starting as "Down" makes a first search run downward.
  runtime::Text<4> direction{"Down"};

  // Any direction text but "Up" gives a downward search; the two byte flags become bools.
  FindSettings Settings() const {
    return {std::string(text.clip()), whole_word != 0, match_case != 0,
            direction.clip() == "Up" ? FindDirection::kUp : FindDirection::kDown};
  }
};

// The find window: answers whether "Find" was pressed with a text.
bool AskFindSettings(const ViewerMember& m, SearchState* s) {
  // Only the text is reset; the whole word and match case checks and the direction keep their
  // previous answers.
  s->text = "";
  windows::WindowModel w(SearchWindowDecl(m));
  w.SetUse(sf::kText, windows::Use::Text(s->text));
  w.SetUse(sf::kWholeWord, windows::Use::Number(&s->whole_word));
  w.SetUse(sf::kMatchCase, windows::Use::Number(&s->match_case));
  w.SetUse(sf::kDirection, windows::Use::Text(s->direction));
  w.Open();
  bool find = false;
  // The loop runs until Accept returns zero; a close through anything but the two buttons leaves
  // `find` false, so it counts as Cancel.
  while (int e = w.Accept()) {
    if (e == event::OpenWindow) {
      w.Display();
      w.Select(sf::kText);
    } else if (e == event::Accepted && (w.Field() == sf::kFind || w.Field() == sf::kCancel)) {
      find = w.Field() == sf::kFind;
      runtime::Post(event::CloseWindow, 0, 0);
    }
  }
  w.Close();
  // Nothing to look for is no search.
  return find && !s->text.clip().empty();
}

// Searches from the selected line; at an edge asks whether to go on from
// the other end.
void RunFind(windows::WindowModel& w, const std::vector<std::string>& lines,
             const FindSettings& settings) {
  // The wait cursor covers the search and any edge questions, and is put back however the loop
  // below ends.
  w.Set(0, Prop::kCursor, static_cast<int>(windows::Cursor::kWait));
  const int count = static_cast<int>(lines.size());
  const bool down = settings.direction == FindDirection::kDown;
  // Rows are 1-based and FindText looks past `start`, so the selected line itself is skipped; an
  // empty list starts at 0.
  int start = count == 0 ? 0 : w.Choice(vf::kList);
  for (;;) {
    const FindResult r = FindText(lines, settings, start);
    if (r.found) {
      w.Set(vf::kList, Prop::kSelected, r.line);
      break;
    }
    // Any answer but Yes stops, leaving the selection where it was.
    if (StandardWarning(Warning::kViewedFileWrap, down ? "Down" : "Up") != windows::button::Yes)
      break;
    start = down ? 0 : count + 1;
  }
  w.Set(0, Prop::kCursor, static_cast<int>(windows::Cursor::kNormal));
}

}  // namespace

// Each member is a function-local static built on first call, so the returned reference stays
// valid for the program's life.
const ViewerMember& WhatsNewMember() {
  static const ViewerMember m{"WhatsNew", "whatsnew.txt", "What's New", "New in this Release",
                              true};
  return m;
}
const ViewerMember& ReadMeMember() {
  static const ViewerMember m{"ReadMe", "readme.txt", "Using Siteloft", "Using...", true};
  return m;
}
const ViewerMember& ExportHelpMember() {
  static const ViewerMember m{"ExportHelp", "Export.Txt", "Using Siteloft", "Help About Exporting",
                              false};
  return m;
}
const ViewerMember& ImportHelpMember() {
  static const ViewerMember m{"ImportHelp", "Export.Txt", "Using Siteloft", "Help About Exporting",
                              false};
  return m;
}

windows::WindowDecl ViewWindowDecl(const ViewerMember& m) {
  // The label is the member name upper-cased plus a suffix, so "ReadMe" gives "README$VIEWWINDOW"
  // and each viewer's window has a label of its own.
  return {
      .label = os::Upper(m.name) + "$VIEWWINDOW",
      .caption = m.caption,
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, kViewWidth, kViewHeight},
      .kind = windows::WindowKind::kMdiChild,
      .resizable = true,
      .min_width = kViewMinWidth,
      .min_height = kViewMinHeight,
      .controls =
          {
              // Every line of the text is in the list, which scrolls
              // through them by itself.
              {.field = vf::kList,
               .kind = ControlKind::kList,
               .rect = {4, 4, 312, 170},
               .format = "1020L(2)@s255@"},
              {.field = vf::kPrint,
               .kind = ControlKind::kButton,
               .text = "&Print",
               .rect = {4, 180, 52, 14}},
              {.field = vf::kFind,
               .kind = ControlKind::kButton,
               .text = "&Find...",
               .rect = {60, 180, 52, 14}},
              {.field = vf::kFindNext,
               .kind = ControlKind::kButton,
               .text = "Find Next",
               .rect = {116, 180, 52, 14},
               .attrs = windows::attr::Disabled},
              {.field = vf::kClose,
               .kind = ControlKind::kButton,
               .text = "&Close",
               .rect = {264, 180, 52, 14}},
          },
  };
}

windows::WindowDecl SearchWindowDecl(const ViewerMember& m) {
  return {
      .label = os::Upper(m.name) + "$ASC1:SEARCHWINDOW",
      .caption = "Searching Text...",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 220, 86},
      .kind = windows::WindowKind::kTopLevel,
      .controls =
          {
              {.field = sf::kPrompt,
               .kind = ControlKind::kPrompt,
               .text = "Find What:",
               .rect = {8, 9, 40, 10}},
              {.field = sf::kText,
               .kind = ControlKind::kEntry,
               .rect = {52, 8, 104, 11},
               .picture = "@s20"},
              {.field = sf::kWholeWord,
               .kind = ControlKind::kCheck,
               .text = "Match &Whole Word Only",
               .rect = {8, 28, 100, 10}},
              {.field = sf::kMatchCase,
               .kind = ControlKind::kCheck,
               .text = "Match &Case",
               .rect = {8, 42, 100, 10}},
              {.field = sf::kDirection,
               .kind = ControlKind::kOption,
               .text = "Direction",
               .rect = {112, 24, 44, 36}},
              {.field = sf::kUp,
               .kind = ControlKind::kRadio,
               .text = "Up",
               .rect = {118, 34, 34, 10},
               .parent = sf::kDirection},
              {.field = sf::kDown,
               .kind = ControlKind::kRadio,
               .text = "Down",
               .rect = {118, 46, 34, 10},
               .parent = sf::kDirection},
              {.field = sf::kFind,
               .kind = ControlKind::kButton,
               .text = "Find",
               .rect = {164, 7, 48, 14},
               .attrs = windows::attr::Default},
              {.field = sf::kCancel,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {164, 25, 48, 14}},
          },
  };
}

void TextViewer(const ViewerMember& m) {
  // The procedure takes the member's name, which is the section that the tests read window
  // positions back from ("ReadMe", "WhatsNew", "ExportHelp").
  Procedure p(m.name, {});
  // Each call makes its own file instance, so viewers open at the same time each read through
  // their own instance.
  const std::unique_ptr<records::FileInstance> file = ViewerFile().NewInstance();
  std::vector<std::string> lines;
  // `lines` is declared before `rows` so that it outlives the list binding that refers to it.
  LineRows rows(lines);
  // The path is located from the user-known name, while the bare name goes into the warnings.
  const TextLoad load{ViewerTextPath(m.file), m.file, m.upper_text, m.show_bytes};
  // Compared with the path on each redisplay; once they match, later redisplays skip LoadTextFile.
  std::string last_loaded;
  SearchState search;

  windows::WindowModel& w = p.DeclareWindow(ViewWindowDecl(m));
  w.SetFrom(vf::kList, &rows);
  p.OpenWindow();
  LayOutViewWindow(w);  // for the size the window was restored to
  // Find Next stays off until a search with a text has run, so there is always something to
  // repeat.
  w.Disable(vf::kFindNext);
  // Read once per window: a later redisplay finds the same name.
  p.SetBeforeRedisplay([&] {
    if (load.path == last_loaded) return;
    last_loaded = load.path;
    const LoadOutcome outcome = LoadTextFile(*file, load, &lines);
    // With no file or no text the list is disabled; a cancelled or failed read still enables the
    // list and shows the lines kept.
    if (outcome == LoadOutcome::kNotOpened || outcome == LoadOutcome::kEmpty) {
      w.Disable(vf::kList);
    } else {
      w.Enable(vf::kList);
    }
  });
  while (int e = w.Accept()) {
    // The layout is redone first, then the procedure handles the event like any other.
    if (e == event::Sized) LayOutViewWindow(w);
    p.TakeStandardEvent();
    if (e != event::Accepted) continue;
    switch (w.Field()) {
      case vf::kPrint: {
        w.Set(0, Prop::kCursor, static_cast<int>(windows::Cursor::kWait));
        // PrintViewerLines answers with an empty string when printing went through, and otherwise
        // with a problem text that is shown in a message.
        const std::string problem = PrintViewerLines(m.name, lines);
        w.Set(0, Prop::kCursor, static_cast<int>(windows::Cursor::kNormal));
        if (!problem.empty()) windows::Message(problem, "Print", windows::Icon::kExclamation);
        break;
      }
      case vf::kFind:
        // A Cancel, or Find with no text, turns Find Next off, so it is only offered after a
        // confirmed search.
        if (AskFindSettings(m, &search)) {
          w.Enable(vf::kFindNext);
          RunFind(w, lines, search.Settings());
        } else {
          w.Disable(vf::kFindNext);
        }
        break;
      case vf::kFindNext:
        // Reuses the settings kept in `search`, as they were left by the last Find.
        RunFind(w, lines, search.Settings());
        break;
      case vf::kClose:
        // Marks the run as cancelled and posts the close, which ends the Accept loop.
        p.LocalResponse = kResponseCancelled;
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
}

// The entry points differ only in the member they pass.
void WhatsNew() { TextViewer(WhatsNewMember()); }
void ReadMe() { TextViewer(ReadMeMember()); }
void ExportHelp() { TextViewer(ExportHelpMember()); }
void ImportHelp() { TextViewer(ImportHelpMember()); }

}  // namespace sitlog
