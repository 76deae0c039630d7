/*
 * Starts openbox as the window manager for a test suite and polls for conditions on a real X
 * server. The process handle sits in a function-local static, which start fills and stop empties,
 * so the two calls pair around a suite. start fails the running test unless openbox both announces
 * itself and then lists a probe window among its clients.
 */
#include "launcher/testkit/x11_session.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <memory>

#include "launcher/platform/xcb_connection.h"

namespace pegrl32::testkit {
namespace {

std::unique_ptr<QProcess>& openbox() {
  static std::unique_ptr<QProcess> process;
  return process;
}

}  // namespace

bool waitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    if (done()) return true;
    QThread::msleep(20);
  }
  // One more check after the deadline, so a condition that became true during the last sleep still
  // counts.
  return done();
}

bool haveDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

void WindowManager::start() {
  std::unique_ptr<QProcess>& process = openbox();
  process = std::make_unique<QProcess>();
  process->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  ASSERT_TRUE(process->waitForStarted(10000)) << "openbox could not be started";
  XcbConnection x;
  ASSERT_TRUE(x.ok());
  ASSERT_TRUE(waitFor([&] { return x.windowManagerRunning(); })) << "openbox did not start";
  // Openbox announces itself before it manages new windows: map a probe
  // window (again, while it is not taken) until it shows in the client list.
  const xcb_window_t probe = xcb_generate_id(x.get());
  xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, probe, x.root(), 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  bool managed = false;
  // Up to 20 tries of 500 ms each. Unmapping before each map gives openbox a fresh map request to
  // act on.
  for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
    xcb_unmap_window(x.get(), probe);
    xcb_map_window(x.get(), probe);
    xcb_flush(x.get());
    managed = waitFor(
        [&] {
          const auto clients = x.cardinals(x.root(), x.atom("_NET_CLIENT_LIST"));
          return clients && std::find(clients->begin(), clients->end(), probe) != clients->end();
        },
        500);
  }
  // The probe is destroyed before the assertion, which would otherwise return early and leave it
  // behind.
  xcb_destroy_window(x.get(), probe);
  xcb_flush(x.get());
  ASSERT_TRUE(managed) << "openbox does not manage windows";
}

void WindowManager::stop() {
  std::unique_ptr<QProcess>& process = openbox();
  if (!process) return;
  process->terminate();
  // The process is killed only if it ignores terminate for five seconds; the second wait collects
  // it after the kill.
  if (!process->waitForFinished(5000)) process->kill();
  process->waitForFinished(5000);
  process.reset();
}

}  // namespace pegrl32::testkit
