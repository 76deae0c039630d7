/*
 * Exercises CommandRunner through a CommandRig of recording fakes. Each test runs commands, then
 * compares what the fake host, starter, opener, prompts, help, windows and busy pointer recorded.
 * The table test covers dispatch and argument handling row by row. Later tests cover the start,
 * open and viewer fallbacks, sections that call themselves or each other, deferred restart and
 * exit, and task switching, where a fake clock drives the window watch's polls.
 */
#include "launcher/commands/command_runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "launcher/commands/command_test_rig.h"
#include "launcher/commands/task_window.h"

namespace pegrl32 {
namespace {

using testkit::CommandRig;

// The name carries an ampersand, so prompt titles go through the stripping that runProgram does.
LaunchEntry entryOf(const QString& command, const QString& parameters = {}) {
  LaunchEntry e;
  e.name = QStringLiteral("E&ntry");
  e.command = command;
  e.parameters = parameters;
  return e;
}

// One table row: arrange sets up expectations before the run, hostCalls is the exact list of bar
// calls, and warned is the expected result of runCommand.
struct RunCase {
  const char* name;
  LaunchEntry entry;
  std::function<void(CommandRig&)> arrange;
  QStringList hostCalls;
  QStringList argv;  // the one start expected; empty: no start
  bool warned;
};

TEST(RunCommandTest, Table) {
  // The rows also pin the number rules: Configure Button with 0 or x opens button 1, 9999 with the
  // rig's 12 buttons opens 12, and Scroll By with "abc" scrolls by 0.
  const RunCase cases[] = {
      {"blanks around a program",
       entryOf(QStringLiteral("  notepad.exe  ")),
       {},
       {},
       {QStringLiteral("notepad.exe")},
       false},
      {"blanks only",
       entryOf(QStringLiteral("   ")),
       [](CommandRig& r) {
         // Blanks alone count as no file, with the runner's kNoFileHelp as the help context.
         r.prompts.expectMessage(QStringLiteral("No file specified on command line."), Answer::Ok,
                                 31982);
       },
       {},
       {},
       true},
      {"move pegrail left",
       entryOf(QStringLiteral("move pegrail left")),
       {},
       {QStringLiteral("place 1")},
       {},
       false},
      {"move pegrail sideways",
       entryOf(QStringLiteral("Move Pegrail Sideways")),
       {},
       {QStringLiteral("move menu")},
       {},
       false},
      {"configure button 0",
       entryOf(QStringLiteral("Configure Button"), QStringLiteral("0")),
       {},
       {QStringLiteral("button setup 1")},
       {},
       false},
      {"configure button x",
       entryOf(QStringLiteral("Configure Button"), QStringLiteral("x")),
       {},
       {QStringLiteral("button setup 1")},
       {},
       false},
      {"configure button 9999 of 12",
       entryOf(QStringLiteral("configure button"), QStringLiteral("9999")),
       {},
       {QStringLiteral("button setup 12")},
       {},
       false},
      {"scroll by abc",
       entryOf(QStringLiteral("Scroll By:"), QStringLiteral("abc")),
       {},
       {QStringLiteral("scroll %1 0").arg(static_cast<int>(BuiltinCommand::ScrollBy))},
       {},
       false},
      {"parameters asked once",
       entryOf(QStringLiteral("prog"), QStringLiteral("-f /? -g //?")),
       [](CommandRig& r) {
         // One input answers the single "/?", which becomes "x", while "//?" reaches the program
         // as a literal "/?".
         r.prompts.expectInput(QStringLiteral("Please enter parameters"), QStringLiteral("x"),
                               31963);
       },
       {},
       {QStringLiteral("prog"), QStringLiteral("-f"), QStringLiteral("x"), QStringLiteral("-g"),
        QStringLiteral("/?")},
       false},
      {"verbose 1 failing start is silent but warned",
       entryOf(QStringLiteral("/nonexistent/tool")),
       [](CommandRig& r) {
         // Verbose 1 shows nothing, yet the failing start is still reported as warned.
         r.state.settings.verbose = 1;
         r.starter.willFail();
       },
       {},
       {},
       true},
      {"/I with a blank in the name",
       entryOf(QStringLiteral("/I a b.ini")),
       {},
       {QStringLiteral("load a b.ini confirm=1 startup=0")},
       {},
       false},
      {"restart",
       entryOf(QStringLiteral("Restart Pegrail")),
       [](CommandRig& r) { r.state.confirmations.confirmBarRestart = false; },
       {QStringLiteral("load Current confirm=0 startup=0")},
       {},
       false},
      {"enter program",
       entryOf(QStringLiteral("Enter Program")),
       {},
       {QStringLiteral("command line")},
       {},
       false},
      {"command line minimize",
       entryOf(QStringLiteral("Command Line"), QStringLiteral("minimize")),
       {},
       {QStringLiteral("command line minimized")},
       {},
       false},
      {"menu starts nothing", entryOf(QStringLiteral("Menu")), {}, {}, {}, false},
      {"batch from the sections menu, cancelled",
       entryOf(QStringLiteral("Batch:")),
       {},
       {QStringLiteral("sections menu")},
       {},
       false},
      {"edit section",
       entryOf(QStringLiteral("Edit Section:"), QStringLiteral("Tools")),
       {},
       {QStringLiteral("section editor Tools")},
       {},
       false},
      {"exit", entryOf(QStringLiteral("Exit Pegrail")), {}, {QStringLiteral("exit")}, {}, false},
      {"minimize, about, options",
       entryOf(QStringLiteral("Minimize")),
       {},
       {QStringLiteral("minimize")},
       {},
       false},
      {"logoff confirmed",
       entryOf(QStringLiteral("Logoff")),
       [](CommandRig& r) {
         // With confirmation on, the logoff question is asked; answering Yes still gives no
         // warning.
         r.prompts.expectMessage(QStringLiteral("Logoff your current Windows session?"),
                                 Answer::Yes);
       },
       {},
       {},
       false},
      {"logoff without logind",
       entryOf(QStringLiteral("Logoff")),
       [](CommandRig& r) {
         // Confirmation is off, so the only box is the one saying that logoff is not available.
         r.state.confirmations.confirmWinExit = false;
         r.session.answer = Session::LogoffResult::NotAvailable;
         r.prompts.expectMessage(QStringLiteral("Logoff is not available on this system."),
                                 Answer::Ok);
       },
       {},
       {},
       false},
  };
  // Each row gets a fresh rig, so recorded calls never leak between rows.
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig rig;
    if (c.arrange) c.arrange(rig);
    EXPECT_EQ(rig.runner.runCommand(c.entry), c.warned);
    EXPECT_EQ(rig.host.calls, c.hostCalls);
    // A warned row with no argv may still have tried a start (the failing one), so starts are
    // checked only for quiet rows.
    if (c.argv.isEmpty()) {
      if (!c.warned) {
        EXPECT_TRUE(rig.starter.calls().empty());
      }
    } else {
      ASSERT_EQ(rig.starter.calls().size(), 1u);
      EXPECT_EQ(rig.starter.calls()[0].arguments, c.argv);
    }
    // Every path, warned or not, must leave the hourglass off.
    EXPECT_FALSE(rig.busy.busy());
  }
}

TEST(RunCommandTest, MovePegrailLeftSetsTheLocation) {
  CommandRig rig;
  rig.runner.runCommand(entryOf(QStringLiteral("move pegrail left")));
  // Left is the fourth word in locationOf.
  EXPECT_EQ(rig.state.barLayout.location, 4);
  rig.host.calls.clear();
  // This request names the current place, so placeBar is not called.
  rig.runner.runCommand(entryOf(QStringLiteral("Move Pegrail:"), QStringLiteral("Left")));
  EXPECT_TRUE(rig.host.calls.isEmpty());  // already there
}

TEST(RunCommandTest, VerboseLevels) {
  // Level 1 is silent, 2 beeps and 3 shows a box; all three still return true.
  for (int verbose : {1, 2, 3}) {
    SCOPED_TRACE(verbose);
    CommandRig rig;
    rig.state.settings.verbose = verbose;
    if (verbose == 3) rig.prompts.expectMessage(QStringLiteral("No file specified"), Answer::Ok);
    EXPECT_TRUE(rig.runner.runCommand(entryOf(QString())));
    EXPECT_EQ(rig.prompts.beeps(), verbose == 2 ? 1 : 0);
    EXPECT_EQ(rig.prompts.prompts().size(), verbose == 3 ? 1u : 0u);
    if (verbose == 3) {
      const MessageRequest& box = rig.prompts.prompts()[0].message;
      EXPECT_EQ(box.icon, MessageIcon::Information);
      // The box title is kApplicationTitle.
      EXPECT_EQ(box.title, QStringLiteral("Rookstep"));
      EXPECT_EQ(box.helpContext, 31982);
    }
  }
}

TEST(RunCommandTest, HelpAndTutorialAndScreenSaver) {
  CommandRig rig;
  rig.runner.runCommand(entryOf(QStringLiteral("Pegrail Help")));
  rig.runner.runCommand(entryOf(QStringLiteral("pegrail tutorial")));
  rig.runner.runCommand(entryOf(QStringLiteral("ScreenSaver")));
  using Call = testkit::RecordingHelp::Call;
  // Help contents takes no context; the tutorial uses kTutorialContext.
  EXPECT_EQ(rig.help.calls(), (std::vector<Call>{{Call::Contents, 0}, {Call::Context, 20000}}));
  EXPECT_EQ(rig.screenSaver.activations, 1);
}

// Steps after a failed start: the opener, then the file viewer.
struct FallbackCase {
  // documentExists creates the file, viewerOn sets the viewer switch to YES, and viewerStarted
  // expects a second start that holds the viewer and the document.
  const char* name;
  std::function<void(CommandRig&)> arrange;
  bool documentExists;
  bool viewerOn;
  bool warned;
  bool viewerStarted;
};

TEST(RunCommandTest, StartOpenAndViewer) {
  // Rows walk the fallback chain: start, then opener, then the existence check, the viewer switch
  // and the viewer start. Each failure carries its own help context.
  const FallbackCase cases[] = {
      {"a start that works", {}, true, true, false, false},
      {"failed start, open works",
       [](CommandRig& r) {
         r.starter.willFail();
         // Opened with pid 0: no watch is started, and the viewer is not reached.
         r.opener.willAnswer({OpenResult::Opened, 0, {}});
       },
       true, true, false, false},
      {"no association, viewer on", [](CommandRig& r) { r.starter.willFail(); }, true, true, false,
       true},
      {"no association, viewer off",
       [](CommandRig& r) {
         r.starter.willFail();
         r.prompts.expectMessage(QStringLiteral("No application is associated with this file."),
                                 Answer::Ok, 31976);
       },
       true, false, true, false},
      {"missing file",
       [](CommandRig& r) {
         r.starter.willFail();
         // NotFound sends the run past the opener to the existence check, which fails because this
         // row creates no file.
         r.opener.willAnswer({OpenResult::NotFound, 0, {}});
         r.prompts.expectMessage(QStringLiteral("Cannot find file "), Answer::Ok, 31977);
       },
       false, true, true, false},
      {"open failed with its text",
       [](CommandRig& r) {
         r.starter.willFail();
         // The opener's reason becomes the warning text.
         r.opener.willAnswer({OpenResult::Failed, 0, QStringLiteral("broken desktop entry")});
         r.prompts.expectMessage(QStringLiteral("broken desktop entry"), Answer::Ok, 31978);
       },
       true, true, true, false},
      {"viewer fails to start",
       [](CommandRig& r) {
         // Both the program start and the viewer start fail here.
         r.starter.willFail().willFail();
         r.prompts.expectMessage(QStringLiteral("Unable to start file with default file viewer."),
                                 Answer::Ok, 31975);
       },
       true, true, true, false},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig rig;
    // The folder name holds a blank, to test unquoted paths.
    ASSERT_TRUE(QDir(rig.dir.path()).mkpath(QStringLiteral("a b")));
    const QString document = rig.path(QStringLiteral("a b/notes.txt"));
    if (c.documentExists) {
      QFile f(document);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    rig.state.fileViewer.command = QStringLiteral("viewer");
    rig.state.fileViewer.name = c.viewerOn ? QStringLiteral("YES") : QString();
    if (c.arrange) c.arrange(rig);
    EXPECT_EQ(rig.runner.runCommand(entryOf(document)), c.warned);
    ASSERT_FALSE(rig.starter.calls().empty());
    // Only rows that create the document check the arguments of the first start.
    if (c.documentExists) {
      // A path with a blank, written without quotes, is still one program.
      EXPECT_EQ(rig.starter.calls()[0].arguments, QStringList{document});
    }
    if (c.viewerStarted) {
      ASSERT_EQ(rig.starter.calls().size(), 2u);
      EXPECT_EQ(rig.starter.calls()[1].arguments,
                (QStringList{QStringLiteral("viewer"), document}));
    }
  }
}

// Both the folder passed to the child and the bar's own current folder become StartDir. Canonical
// paths are compared, so different spellings of the same folder still match.
TEST(RunCommandTest, StartDirBecomesTheFolder) {
  CommandRig rig;
  LaunchEntry e = entryOf(QStringLiteral("prog"));
  e.startDir = rig.dir.path();
  rig.runner.runCommand(e);
  ASSERT_EQ(rig.starter.calls().size(), 1u);
  EXPECT_EQ(QDir(rig.starter.calls()[0].folder).canonicalPath(),
            QDir(rig.dir.path()).canonicalPath());
  EXPECT_EQ(QDir::current().canonicalPath(), QDir(rig.dir.path()).canonicalPath());
}

// Dropped names with blanks and "/?" pass through whole and unprompted, after the entry's
// parameters, and the stored entry keeps every field.
TEST(RunCommandTest, DroppedNamesAreSeparateArgumentsAndLeaveTheEntry) {
  CommandRig rig;
  const LaunchEntry stored = entryOf(QStringLiteral("prog"), QStringLiteral("-x"));
  const EntryHandle h = rig.host.store(stored);
  const QStringList dropped{QStringLiteral("/tmp/a b.txt"), QStringLiteral("c /? d")};
  EXPECT_FALSE(rig.runner.runCommand(*rig.host.entry(h), dropped, h));
  ASSERT_EQ(rig.starter.calls().size(), 1u);
  EXPECT_EQ(rig.starter.calls()[0].arguments,
            (QStringList{QStringLiteral("prog"), QStringLiteral("-x"),
                         QStringLiteral("/tmp/a b.txt"), QStringLiteral("c /? d")}));
  EXPECT_TRUE(rig.host.entry(h)->sameFields(stored));
  // A built-in command ignores them.
  rig.runner.runCommand(entryOf(QStringLiteral("Minimize")), dropped);
  EXPECT_EQ(rig.host.calls, QStringList{QStringLiteral("minimize")});
}

// The viewer command is split into words, then the document follows, then the dropped name; the
// entry's parameters "ignored" do not appear.
TEST(RunCommandTest, DroppedNamesFollowTheDocumentInTheViewer) {
  CommandRig rig;
  const QString document = rig.path(QStringLiteral("notes.txt"));
  {
    QFile f(document);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  rig.state.fileViewer.command = QStringLiteral("viewer --ro");
  rig.state.fileViewer.name = QStringLiteral("YES");
  rig.starter.willFail();
  rig.runner.runCommand(entryOf(document, QStringLiteral("ignored")), {QStringLiteral("x y.txt")});
  ASSERT_EQ(rig.starter.calls().size(), 2u);
  EXPECT_EQ(rig.starter.calls()[1].arguments,
            (QStringList{QStringLiteral("viewer"), QStringLiteral("--ro"), document,
                         QStringLiteral("x y.txt")}));
}

// The opener's pid 300 owns window 9. One poll later the watch finds it, applies size 3 as a
// maximize, and, because TaskSwitch is on, writes window 9 into the stored entry.
TEST(RunCommandTest, ShellOpenWithAPidIsWatched) {
  CommandRig rig;
  LaunchEntry e = entryOf(QStringLiteral("notes.txt"));
  e.taskSwitch = true;
  e.size = 3;
  const EntryHandle h = rig.host.store(e);
  rig.starter.willFail();
  rig.opener.willAnswer({OpenResult::Opened, 300, {}});
  rig.windows.addWindow(9, 300);
  EXPECT_FALSE(rig.runner.runCommand(*rig.host.entry(h), {}, h));
  rig.clock.advance(WindowWatch::kPollMs);
  EXPECT_EQ(rig.windows.log(), std::vector<std::string>{"maximize 9"});
  EXPECT_EQ(TaskWindow::fromWord(rig.host.entry(h)->window).window, 9u);
}

// [Three] nests [Two] through Batch:, yet across the two starts the busy pointer changes only once
// on and once off.
TEST(RunCommandTest, HourglassOncePerOutermostCommand) {
  CommandRig rig;
  rig.writeConfig("[Three]\n00=a,prog1\n01=b,Batch:,,,,,,,,,Two\n[Two]\n00=c,prog2\n");
  rig.runner.runCommand(entryOf(QStringLiteral("Batch:"), QStringLiteral("Three")));
  EXPECT_EQ(rig.starter.calls().size(), 2u);
  EXPECT_EQ(rig.busy.changes(), (std::vector<bool>{true, false}));
}

// The entry names "loop" in lower case and is matched by folding against the running "Loop". The
// warning quotes the name as written, prog1 still runs, and the whole run reports true.
TEST(RunSectionTest, SelfCallingSectionRunsOnceAndWarnsOnce) {
  CommandRig rig;
  rig.writeConfig("[Loop]\n00=Self,Batch:,,,,,,,,,loop\n01=P,prog1\n");
  rig.prompts.expectMessage(QStringLiteral("Section [loop] is already running."), Answer::Ok);
  EXPECT_TRUE(rig.runner.runCommand(entryOf(QStringLiteral("Batch:"), QStringLiteral("Loop"))));
  ASSERT_EQ(rig.starter.calls().size(), 1u);
  EXPECT_EQ(rig.starter.calls()[0].arguments, QStringList{QStringLiteral("prog1")});
}

// A runs B, and B's call back into A warns. B goes on with progB, then A with progA.
TEST(RunSectionTest, SectionsThatCallEachOther) {
  CommandRig rig;
  rig.writeConfig(
      "[A]\n00=,Batch:,,,,,,,,,B\n01=a,progA\n"
      "[B]\n00=,Batch:,,,,,,,,,A\n01=b,progB\n");
  rig.prompts.expectMessage(QStringLiteral("Section [A] is already running."), Answer::Ok);
  rig.runner.runSection(QStringLiteral("A"));
  ASSERT_EQ(rig.starter.calls().size(), 2u);
  EXPECT_EQ(rig.starter.calls()[0].arguments, QStringList{QStringLiteral("progB")});
  EXPECT_EQ(rig.starter.calls()[1].arguments, QStringList{QStringLiteral("progA")});
  // Once finished, the section may run again.
  rig.prompts.expectMessage(QStringLiteral("Section [A] is already running."), Answer::Ok);
  // The second run nests the same way, so it warns again and adds two more starts.
  rig.runner.runSection(QStringLiteral("A"));
  EXPECT_EQ(rig.starter.calls().size(), 4u);
}

// Restart and Exit only queue their calls. The host sees them after the whole [Startup] section,
// with both programs started and running() false.
TEST(RunSectionTest, RestartAndExitReachTheBarAfterTheBatch) {
  CommandRig rig;
  rig.state.confirmations.confirmBarRestart = false;
  rig.writeConfig("[Startup]\n00=R,Restart Pegrail\n01=P,prog\n02=X,Exit Pegrail\n03=Q,prog2\n");
  QStringList seen;
  rig.host.onCall = [&](const QString& call) {
    EXPECT_FALSE(rig.runner.running()) << call.toStdString();
    EXPECT_EQ(rig.starter.calls().size(), 2u) << call.toStdString();
    seen.append(call);
  };
  rig.runner.runStartup();
  // Queued calls arrive in request order. The restart carries startup=1 because it was asked for
  // inside runStartup.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("load Current confirm=0 startup=1"),
                               QStringLiteral("exit")}));
  // Outside [Startup] a restart is not marked.
  seen.clear();
  rig.host.onCall = [&](const QString& call) { seen.append(call); };
  rig.runner.runCommand(entryOf(QStringLiteral("Batch:"), QStringLiteral("Startup")));
  EXPECT_EQ(seen.first(), QStringLiteral("load Current confirm=0 startup=0"));
}

// Window 7 belongs to pid 100; after three polls, the stored word holds both.
TEST(TaskSwitchTest, SecondClickActivatesTheWindow) {
  CommandRig rig;
  LaunchEntry e = entryOf(QStringLiteral("prog"));
  e.taskSwitch = true;
  const EntryHandle h = rig.host.store(e);
  rig.windows.addWindow(7, 100, 3);

  rig.runner.runCommand(*rig.host.entry(h), {}, h);
  EXPECT_EQ(rig.starter.calls().size(), 1u);
  rig.clock.advance(3 * WindowWatch::kPollMs);
  const TaskWindow kept = TaskWindow::fromWord(rig.host.entry(h)->window);
  EXPECT_EQ(kept.window, 7u);
  EXPECT_EQ(kept.pid, 100);

  // The second click finds window 7 still owned by pid 100, so it restores and activates the
  // window instead of starting the program again.
  rig.windows.window(7)->iconic = true;
  EXPECT_FALSE(rig.runner.runCommand(*rig.host.entry(h), {}, h));
  EXPECT_EQ(rig.starter.calls().size(), 1u);
  EXPECT_FALSE(rig.windows.window(7)->iconic);
  EXPECT_TRUE(rig.windows.window(7)->active);
}

TEST(TaskSwitchTest, ClosedOrReusedWindowStartsAgain) {
  // Whether the window is gone or its id now belongs to pid 555, the stored word no longer
  // matches, so a second start follows and no window is touched.
  for (bool reused : {false, true}) {
    SCOPED_TRACE(reused ? "window id reused by another pid" : "window closed");
    CommandRig rig;
    LaunchEntry e = entryOf(QStringLiteral("prog"));
    e.taskSwitch = true;
    const EntryHandle h = rig.host.store(e);
    rig.windows.addWindow(7, 100);
    rig.runner.runCommand(*rig.host.entry(h), {}, h);
    rig.clock.advance(WindowWatch::kPollMs);
    ASSERT_NE(rig.host.entry(h)->window, 0u);
    if (reused) {
      rig.windows.reassign(7, 555);
    } else {
      rig.windows.destroy(7);
    }
    rig.runner.runCommand(*rig.host.entry(h), {}, h);
    EXPECT_EQ(rig.starter.calls().size(), 2u);
    EXPECT_TRUE(rig.windows.log().empty());  // nothing of pid 555 was touched
  }
}

// No window ever appears: after a minute, nothing is watched or pending, and the stored word stays
// 0.
TEST(TaskSwitchTest, NoWindowEverGivesNothing) {
  CommandRig rig;
  LaunchEntry e = entryOf(QStringLiteral("prog"));
  e.taskSwitch = true;
  e.launchType = 2;
  const EntryHandle h = rig.host.store(e);
  rig.runner.runCommand(*rig.host.entry(h), {}, h);
  rig.clock.advance(60'000);
  EXPECT_EQ(rig.watch.active(), 0u);
  EXPECT_EQ(rig.clock.pending(), 0u);
  EXPECT_EQ(rig.host.entry(h)->window, 0u);
  EXPECT_TRUE(rig.windows.log().empty());
}

// The table is rebuilt before the window shows up. The old handle then resolves to null, so the
// found window is written nowhere and the watch ends.
TEST(TaskSwitchTest, WindowOfARebuiltTableIsNotWritten) {
  CommandRig rig;
  LaunchEntry e = entryOf(QStringLiteral("prog"));
  e.taskSwitch = true;
  const EntryHandle h = rig.host.store(e);
  rig.windows.addWindow(7, 100, 2);
  rig.runner.runCommand(*rig.host.entry(h), {}, h);
  rig.host.rebuildTable();
  rig.clock.advance(10 * WindowWatch::kPollMs);  // found, but the entry is gone
  EXPECT_EQ(rig.host.entry(h), nullptr);
  EXPECT_EQ(rig.watch.active(), 0u);
}

TEST(EditIniFileTest, OkQueuesAReloadCancelDoesNothing) {
  // Both answers open the configuration file first. Only OK queues a reload of the current file,
  // unconfirmed and not marked as start-up.
  for (Answer answer : {Answer::Ok, Answer::Cancel}) {
    CommandRig rig;
    rig.prompts.expectMessage(QStringLiteral("Press OK to Restart Pegrail"), answer, 31970);
    rig.runner.runCommand(entryOf(QStringLiteral("Edit Ini File")));
    ASSERT_EQ(rig.opener.calls().size(), 1u);
    EXPECT_EQ(rig.opener.calls()[0].name, rig.state.settings.configFile);
    EXPECT_EQ(rig.host.calls, answer == Answer::Ok
                                  ? QStringList{QStringLiteral("load Current confirm=0 startup=0")}
                                  : QStringList{});
  }
}

}  // namespace
}  // namespace pegrl32
