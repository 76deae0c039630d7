/*
 * Starting the screen saver and ending the login session, both over D-Bus with the Qt bindings.
 * activate first asks the session bus's screen saver service and, only when that gives no true
 * reply, forces activation through a fresh X connection. logoff looks up the logind session that
 * owns this process's pid on the system bus and asks that session to terminate. Neither class
 * keeps state between calls.
 */
#include "launcher/platform/desktop_services.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

#include "launcher/platform/xcb_connection.h"

namespace pegrl32 {

bool DesktopScreenSaver::activate() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
                         QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (saver.isValid()) {
      const QDBusReply<bool> reply = saver.call(QStringLiteral("SetActive"), true);
      // An error reply or a false answer does not end the call; it falls through to the X server.
      if (reply.isValid() && reply.value()) return true;
    }
  }
  XcbConnection x;
  // Without a display connection neither path could start the screen saver.
  if (!x.ok()) return false;
  return x.check(xcb_force_screen_saver_checked(x.get(), XCB_SCREEN_SAVER_ACTIVE)) == 0;
}

Session::LogoffResult LogindSession::logoff() {
  QDBusConnection bus = QDBusConnection::systemBus();
  const QString service = QStringLiteral("org.freedesktop.login1");
  // No bus, no bus interface or no registered logind all give NotAvailable, before any call to
  // logind is made.
  if (!bus.isConnected() || bus.interface() == nullptr ||
      !bus.interface()->isServiceRegistered(service).value()) {
    return LogoffResult::NotAvailable;
  }
  QDBusInterface manager(service, QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), bus);
  const QDBusReply<QDBusObjectPath> session =
      manager.call(QStringLiteral("GetSessionByPID"), static_cast<uint>(::getpid()));
  // Any error from the lookup, such as a pid outside every session, counts as NotAvailable rather
  // than Failed.
  if (!session.isValid()) return LogoffResult::NotAvailable;
  QDBusInterface own(service, session.value().path(),
                     QStringLiteral("org.freedesktop.login1.Session"), bus);
  const QDBusMessage reply = own.call(QStringLiteral("Terminate"));
  // Only an error reply to Terminate counts as Failed; any other reply is taken as done.
  return reply.type() == QDBusMessage::ErrorMessage ? LogoffResult::Failed : LogoffResult::Done;
}

}  // namespace pegrl32
