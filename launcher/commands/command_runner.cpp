/*
 * Turns a launch entry into action. run first rewrites a few command spellings, then hands the
 * entry either to runBuiltin, which maps each table command onto a call to the bar, help, screen
 * saver or session, or to runProgram, which tries the process starter, then the shell opener, then
 * the configured file viewer. Sections run line by line back through run, and a list of folded
 * names stops a section from re-entering itself. Every public entry point holds an Outermost
 * guard, which counts nesting in depth_, shows the busy pointer once, and runs deferred_ (reloads
 * and exit) only after the outermost command has finished.
 */
#include "launcher/commands/command_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <utility>

#include "launcher/commands/builtin_commands.h"
#include "launcher/commands/logoff.h"
#include "launcher/commands/prompt_parameters.h"
#include "launcher/commands/save_ini_file_as.h"
#include "launcher/commands/task_window.h"
#include "launcher/commands/warn_user.h"
#include "launcher/config/paths.h"
#include "launcher/config/strings.h"
#include "launcher/config/text_fold.h"
#include "launcher/config/value_forms.h"
#include "launcher/platform/command_tokenizer.h"
#include "launcher/platform/window_watch.h"

namespace pegrl32 {
namespace {

// Help contexts of the help file, one per message the runner shows.
constexpr int kTutorialContext = 20000;
constexpr int kEditIniFileHelp = 31970;
constexpr int kNoFileHelp = 31982;
constexpr int kOpenFailedHelp = 31978;
constexpr int kFileNotFoundHelp = 31977;
constexpr int kNoAssociationHelp = 31976;
constexpr int kViewerFailedHelp = 31975;

// Where "Move Pegrail:" puts the bar; 0 for an unknown word.
int locationOf(const QString& where) {
  // The index plus one is the location, so the order here fixes the numbers: "Top" is 1 and "Left"
  // is 4. Matching ignores case, and any other word, such as "Sideways", yields 0.
  static const char16_t* const kWords[] = {u"Top",
                                           u"Right",
                                           u"Bottom",
                                           u"Left",
                                           u"Float Horizontal",
                                           u"Float Vertical",
                                           u"Fixed Horizontal",
                                           u"Fixed Vertical"};
  for (int i = 0; i < 8; ++i) {
    if (sameText(where, QStringView(kWords[i]))) return i + 1;
  }
  return 0;
}

// Falls back to def when profileInteger does not read the text as a number, e.g. "x" with def 1
// gives 1.
int integerOr(const QString& text, int def) { return profileInteger(text).value_or(def); }

// Builds the watch plan for a started process. The rectangle is set only for size 4, the hidden
// and on-top flags come from the launch type, and keep decides whether the found window is
// recorded.
WatchPlan planFor(int size, const QRect& rect, int launchType, bool keep) {
  WatchPlan plan;
  plan.startState = size;
  if (size == 4) plan.rect = rect;
  plan.hide = launchType == LaunchHidden;
  plan.onTop = launchType == LaunchOnTop;
  plan.keepWindow = keep;
  return plan;
}

}  // namespace

// Scope guard held by every public entry point. Through depth_, nested runs from rewrites and
// batches share one busy period and one flush of deferred_.
class CommandRunner::Outermost {
 public:
  explicit Outermost(CommandRunner& r) : r_(r) {
    // Only the first level turns the hourglass on.
    if (r_.depth_++ == 0) r_.ctx_.busy.setBusy(true);
  }
  ~Outermost() {
    // Inner levels just unwind. The outermost one clears the pointer before running the deferred
    // calls, so running() is already false while the bar reloads or exits.
    if (--r_.depth_ != 0) return;
    r_.ctx_.busy.setBusy(false);
    // The queue is moved out and emptied first, so a deferred call that runs a command and queues
    // new work does not touch the vector being iterated.
    std::vector<std::function<void()>> calls = std::move(r_.deferred_);
    r_.deferred_.clear();
    for (auto& call : calls) call();
  }
  Outermost(const Outermost&) = delete;
  Outermost& operator=(const Outermost&) = delete;

 private:
  CommandRunner& r_;
};

CommandRunner::CommandRunner(CommandContext& ctx) : ctx_(ctx) {}

bool CommandRunner::runCommand(const LaunchEntry& entry, const QStringList& dropped,
                               EntryHandle stored) {
  Outermost guard(*this);
  return run(entry, dropped, stored);
}

bool CommandRunner::runSection(const QString& section) {
  Outermost guard(*this);
  return runSectionNested(section);
}

void CommandRunner::runStartup() {
  Outermost guard(*this);
  // Saved and restored rather than cleared, so a nested runStartup leaves the outer one still
  // marked.
  const bool was = inStartup_;
  inStartup_ = true;
  runSectionNested(QStringLiteral("Startup"));
  inStartup_ = was;
}

// Takes the entry by value, so the prefix rewrites below change only this copy and never the
// caller's entry. Each rewrite recurses without a new guard.
bool CommandRunner::run(LaunchEntry entry, const QStringList& dropped, EntryHandle stored) {
  const QString cmd = entry.command.trimmed();
  // Text that is blank after trimming is a warning rather than a start.
  if (cmd.isEmpty()) {
    return warnUser(ctx_, QStringLiteral("No file specified on command line."), kNoFileHelp);
  }
  // Prefix tests ignore case. "/I a b.ini" becomes Load Ini File: with parameters "a b.ini", blank
  // included, and any former parameters are replaced.
  if (startsWithText(cmd, u"/I ")) {
    entry.command = QStringLiteral("Load Ini File:");
    entry.parameters = cmd.mid(3);
    return run(std::move(entry), dropped, stored);
  }
  // The 13 characters of "MOVE PEGRAIL " are cut off, so "move pegrail left" runs Move Pegrail:
  // with "left".
  if (startsWithText(cmd, u"MOVE PEGRAIL ")) {
    entry.command = QStringLiteral("Move Pegrail:");
    entry.parameters = cmd.mid(13);
    return run(std::move(entry), dropped, stored);
  }
  if (sameText(cmd, u"Enter Program") || sameText(cmd, u"Select Program")) {
    entry.command = QStringLiteral("Command Line");
    return run(std::move(entry), dropped, stored);
  }
  // Names the table knows go to runBuiltin with the trimmed text. Dropped names and the stored
  // handle are not passed on.
  if (findBuiltinCommand(cmd) != nullptr) return runBuiltin(entry, cmd);
  return runProgram(entry, dropped, stored);
}

bool CommandRunner::runBuiltin(const LaunchEntry& entry, const QString& cmd) {
  // Cannot be null: run calls this only after the same lookup has succeeded.
  const BuiltinCommandSpec* spec = findBuiltinCommand(cmd);
  BarHost& host = ctx_.host;
  const QString& arg = entry.parameters;
  switch (spec->command) {
    case BuiltinCommand::ConfigureButton: {
      // Clamps the button number into 1..numButtons: with 12 buttons, "9999" opens 12, and "0" or
      // a non-number opens 1. The max keeps the upper bound at least 1, so the clamp range stays
      // valid when there are no buttons.
      const int last = std::max(1, ctx_.state.barLayout.numButtons);
      host.openButtonSetup(std::clamp(integerOr(arg, 1), 1, last));
      return false;
    }
    case BuiltinCommand::ConfigureButtons:
      host.openButtonSetup(1);
      return false;
    // All four share one host call that tells them apart by the command. A non-number scrolls or
    // pages by or to 0.
    case BuiltinCommand::ScrollTo:
    case BuiltinCommand::ScrollBy:
    case BuiltinCommand::PageTo:
    case BuiltinCommand::PageBy:
      host.pageScrollTo(spec->command, integerOr(arg, 0));
      return false;
    // Loads are queued rather than done here, so the button table is not rebuilt under a running
    // command. The argument is the file name as written.
    case BuiltinCommand::LoadIniFile:
      requestLoad(arg, ctx_.state.confirmations.confirmBarRestart);
      return false;
    case BuiltinCommand::RestartPegrail:
      requestLoad(QStringLiteral("Current"), ctx_.state.confirmations.confirmBarRestart);
      return false;
    case BuiltinCommand::Batch: {
      QString section = arg;
      // An empty argument lets the user pick a section. Cancelling gives an empty name, and
      // nothing runs. A nested batch's warning result is passed up.
      if (section.isEmpty()) section = host.chooseSection().value_or(QString());
      if (section.isEmpty()) return false;
      return runSectionNested(section);
    }
    case BuiltinCommand::EditSection:
      host.openSectionEditor(arg);
      return false;
    case BuiltinCommand::MovePegrail:
      moveBar(arg);
      return false;
    case BuiltinCommand::MovePegrailTop:
    case BuiltinCommand::MovePegrailBottom:
    case BuiltinCommand::MovePegrailLeft:
    case BuiltinCommand::MovePegrailRight:
    case BuiltinCommand::MovePegrailFloatHorizontal:
    case BuiltinCommand::MovePegrailFloatVertical:
    case BuiltinCommand::MovePegrailFixedHorizontal:
    case BuiltinCommand::MovePegrailFixedVertical:
      // These names begin with "Move Pegrail ", so dropping 13 characters leaves the location
      // word, e.g. "Fixed Vertical".
      moveBar(cmd.mid(13));  // after "Move Pegrail "
      return false;
    case BuiltinCommand::ScreenSaver:
      ctx_.screenSaver.activate();
      return false;
    case BuiltinCommand::SaveIniFileAs:
      return saveIniFileAs(ctx_);
    case BuiltinCommand::Minimize:
      host.minimize();
      return false;
    case BuiltinCommand::AboutPegrail:
      host.openAbout();
      return false;
    case BuiltinCommand::CommandLine:
      // Only the parameter Minimize, in any case and with blanks trimmed, asks for a minimized
      // command line.
      host.openCommandLine(sameText(arg.trimmed(), u"Minimize"));
      return false;
    case BuiltinCommand::ConfigurePegrail:
      host.openOptions();
      return false;
    case BuiltinCommand::EditIniFile:
      editIniFile();
      return false;
    case BuiltinCommand::Logoff:
      // Passes whether a logoff needs confirming. The result is never reported as a warning.
      logoffWindows(ctx_, 0, ctx_.state.confirmations.confirmWinExit, QString());
      return false;
    case BuiltinCommand::ExitPegrail: {
      BarHost* h = &host;
      // Exit is queued like a reload and after any load already queued, so a batch finishes its
      // remaining lines before the bar goes away.
      deferred_.push_back([h] { h->exit(); });
      return false;
    }
    case BuiltinCommand::PegrailHelp:
      ctx_.help.showContents();
      return false;
    case BuiltinCommand::PegrailTutorial:
      ctx_.help.showContext(kTutorialContext);
      return false;
    case BuiltinCommand::Menu:
      // The bar opens its menu itself; from a batch or the run dialog it is
      // nothing to start.
      return false;
  }
  return false;
}

void CommandRunner::requestLoad(const QString& file, bool confirm) {
  BarHost* h = &ctx_.host;
  // Captured now, because the queued call runs after runStartup has restored the flag. File and
  // confirm are captured by value into the call.
  const bool fromStartup = inStartup_;
  deferred_.push_back(
      [h, file, confirm, fromStartup] { h->loadConfigFile(file, confirm, fromStartup); });
}

void CommandRunner::moveBar(const QString& where) {
  const int location = locationOf(where.trimmed());
  // An unknown word shows the move menu and changes nothing.
  if (location == 0) {
    ctx_.host.showMoveMenu();
    return;
  }
  // The location is written before placeBar, which receives the old value. Moving from 1 to Left
  // records "place 1", and a move to the current place calls nothing.
  int& current = ctx_.state.barLayout.location;
  const int previous = current;
  current = location;
  if (location != previous) ctx_.host.placeBar(previous);
}

void CommandRunner::editIniFile() {
  // Flushes pending configuration first, so the editor opens the file as the bar holds it now.
  ctx_.config.flushConfig();
  // applicationDirPath needs an application object; without one, the folder passed is empty.
  const QString programFolder =
      QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath() : QString();
  ctx_.opener.open(ctx_.state.settings.configFile, {}, programFolder);
  MessageRequest ask;
  ask.text = QStringLiteral(
      "Press OK to Restart Pegrail once you have finished editing your configuration file.");
  ask.title = QString::fromUtf16(kApplicationTitle);
  ask.icon = MessageIcon::Information;
  ask.buttons = MessageButtons::OkCancel;
  ask.helpContext = kEditIniFileHelp;
  // OK queues a reload of the current file without the restart confirmation. Cancel leaves
  // everything as it is.
  if (ctx_.prompts.messageBox(ask) == Answer::Ok) requestLoad(QStringLiteral("Current"), false);
}

bool CommandRunner::runSectionNested(const QString& section) {
  // Names are folded, so [Loop] and [loop] count as the same running section.
  const QString folded = foldedText(section);
  // A re-entered section warns and is skipped, and the caller's loop carries on with its next
  // line.
  if (runningSections_.contains(folded)) {
    return warnUser(
        ctx_, QStringLiteral("Section [") + section + QStringLiteral("] is already running."), 0);
  }
  runningSections_.append(folded);
  bool warned = false;
  for (const QString& line : ctx_.config.readSection(section)) {
    // run comes first in the expression, so every line runs even after an earlier warning. Each
    // line is a fresh entry with no dropped names and no stored handle.
    warned = run(parseLaunchEntry(line), {}, {}) || warned;
  }
  // Removed after the loop, so the same section may run again later.
  runningSections_.removeOne(folded);
  return warned;
}

void CommandRunner::setStoredWindow(EntryHandle stored, std::uint64_t word) {
  // A null handle means there is no bar entry to update. A handle whose entry is gone resolves to
  // null and is skipped.
  if (stored.isNull()) return;
  if (LaunchEntry* e = ctx_.host.entry(stored)) e->window = word;
}

bool CommandRunner::runProgram(const LaunchEntry& entry, const QStringList& dropped,
                               EntryHandle stored) {
  // Task switch: the window of the instance started last, while it is the
  // same window of the same program.
  if (entry.taskSwitch && entry.window != 0) {
    // The stored word packs the window and the process id. Both must still match, so a window id
    // reused by another process is not activated.
    const TaskWindow kept = TaskWindow::fromWord(entry.window);
    if (ctx_.windows.stillThere(kept.window, kept.pid)) {
      ctx_.windows.activate(kept.window);
      return false;
    }
    // The kept window is stale, so the word is cleared and the program starts afresh.
    setStoredWindow(stored, 0);
  }

  // Ampersands are dropped from the name for prompt titles, e.g. "E&ntry" becomes "Entry".
  const QString title = removeAll(entry.name, QStringLiteral("&"));
  const QString program = promptParameters(ctx_.prompts, entry.command, title);
  const QString arguments = promptParameters(ctx_.prompts, entry.parameters, title);
  // Sizes 1 to 3 are kept as they are. Size 4 is handled when the plan is built, and any other
  // value falls back to 1.
  const int style = entry.size >= 1 && entry.size <= 3 ? entry.size : 1;

  // The bar's folder follows StartDir and stays there; the child gets it.
  if (!entry.startDir.isEmpty()) QDir::setCurrent(entry.startDir);
  // The child's folder is always the bar's current one, whether or not StartDir was set.
  const QString folder = QDir::currentPath();

  // The existence check lets an unquoted path with blanks, such as ".../a b/notes.txt", stay one
  // program.
  QStringList argv = splitProgramText(program, [](const QString& p) { return fileExists(p); });
  if (argv.isEmpty()) {
    return warnUser(ctx_, QStringLiteral("No file specified on command line."), kNoFileHelp);
  }
  // Argument text is split into words. Dropped names are appended whole, one argument each, even
  // when they hold blanks or "/?".
  argv += splitCommandText(arguments);
  argv += dropped;

  const bool keep = entry.taskSwitch;
  // Size 4 is passed through with the entry's rectangle; other sizes use the clamped style.
  const WatchPlan plan =
      planFor(entry.size == 4 ? 4 : style, QRect(entry.x, entry.y, entry.width, entry.height),
              entry.launchType, keep);
  // The watch reports later, from the event loop: the found window goes
  // into the stored entry only if the bar still has it then.
  BarHost* host = &ctx_.host;
  // Captures the handle, not the entry, because the watch reports from the event loop, possibly
  // after the table was rebuilt. The entry is looked up again then, and it is written only when
  // TaskSwitch is set and the entry still exists.
  auto watchStarted = [this, host, stored, keep](pid_t pid, const WatchPlan& p) {
    ctx_.watch.watch(pid, p, [host, stored, keep, pid](WindowId w) {
      if (!keep || stored.isNull()) return;
      if (LaunchEntry* e = host->entry(stored)) e->window = TaskWindow{w, pid}.toWord();
    });
  };

  const StartResult started = ctx_.starter.start(argv, folder);
  if (started.started()) {
    watchStarted(started.pid, plan);
    return false;
  }

  // Second try: the first word goes to the shell opener with the rest as arguments. An opened
  // result without a process id (pid 0) is not watched.
  const OpenResult opened = ctx_.opener.open(argv.front(), argv.mid(1), folder);
  if (opened.opened()) {
    if (opened.pid > 0) watchStarted(opened.pid, plan);
    return false;
  }
  // A failed open shows the opener's own reason text.
  if (opened.status == OpenResult::Failed) return warnUser(ctx_, opened.reason, kOpenFailedHelp);

  // Any other open result falls through to the file viewer, which needs the document to exist and
  // the viewer switch to read YES in any case.
  const QString& document = argv.front();
  if (!fileExists(document)) {
    return warnUser(ctx_,
                    QStringLiteral("Cannot find file ") + document +
                        QStringLiteral(" (or one of its components); check to ensure the path "
                                       "and filename are correct and that all required "
                                       "libraries are available."),
                    kFileNotFoundHelp);
  }
  const LaunchEntry& viewer = ctx_.state.fileViewer;
  if (!sameText(viewer.name, u"YES")) {
    return warnUser(ctx_, QStringLiteral("No application is associated with this file."),
                    kNoAssociationHelp);
  }
  // The viewer's command is split the same way. The document and then the dropped names follow it;
  // the entry's own parameters are not passed.
  QStringList viewerArgv =
      splitProgramText(viewer.command, [](const QString& p) { return fileExists(p); });
  StartResult viewed;
  if (!viewerArgv.isEmpty()) {
    viewerArgv.append(document);
    viewerArgv += dropped;
    viewed = ctx_.starter.start(viewerArgv, folder);
  }
  // An empty viewer command leaves viewed unstarted and also ends in this warning.
  if (!viewed.started()) {
    return warnUser(ctx_, QStringLiteral("Unable to start file with default file viewer."),
                    kViewerFailedHelp);
  }
  // The viewer's window takes the viewer entry's own size and rectangle with a normal launch, but
  // keep still follows the clicked entry.
  const int viewerStyle = viewer.size >= 1 && viewer.size <= 4 ? viewer.size : 1;
  watchStarted(viewed.pid,
               planFor(viewerStyle, QRect(viewer.x, viewer.y, viewer.width, viewer.height),
                       LaunchNormal, keep));
  return false;
}

}  // namespace pegrl32
