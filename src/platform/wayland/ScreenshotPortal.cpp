/*
 * Asks the desktop portal for a screenshot over D-Bus and turns its asynchronous answer into a
 * plain return value. The method call only yields a request handle; the outcome comes later as a
 * Response signal, which PortalResponse stores and announces to a local event loop. The caller
 * gets the path of the picture file, and each failure ends in an exception.
 */
#include "platform/wayland/ScreenshotPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include "platform/Exceptions.h"
#include "platform/wayland/PortalRequest.h"

namespace {

[[noreturn]] void Fail(const std::string& why) {
  throw Exception("Cannot read the screen: " + why);
}

// The slot is found by this text at run time, so it must keep matching the parameters of
// PortalResponse::Response.
const char* const kResponseSlot = SLOT(Response(uint, QVariantMap));

}  // namespace

// The fields are filled before the signal goes out, so whoever wakes on Arrived finds the answer
// complete.
void PortalResponse::Response(uint code, const QVariantMap& values) {
  answered = true;
  response = code;
  results = values;
  emit Arrived();
}

// The time limit applies first to the call and then again to the wait for the signal, so with
// 30000 the whole can take close to 60 seconds.
std::string TakePortalScreenshot(bool interactive, int timeoutMs) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) Fail("there is no session bus, so the desktop portal cannot be reached.");
  // The request object's path follows from our bus name and the token; listen on it before asking,
  // so that a quick answer is not missed.
  const QString token = NewPortalToken();
  QString path = PortalObjectPath(bus, "request", token);
  PortalResponse receiver;
  ListenForResponse(path, &receiver, kResponseSlot);

  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, "org.freedesktop.portal.Screenshot", "Screenshot");
  QVariantMap options{{"handle_token", token}, {"interactive", interactive}, {"modal", true}};
  call << QString() << options;
  const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    // Fail throws and so ends the life of receiver; the listening has to stop first.
    StopListeningForResponse(path, &receiver, kResponseSlot);
    const QString error = reply.errorName();
    if (error == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        error == "org.freedesktop.DBus.Error.NameHasNoOwner")
      Fail("the desktop portal (xdg-desktop-portal) is not running on this session.");
    if (error == "org.freedesktop.DBus.Error.UnknownMethod" ||
        error == "org.freedesktop.DBus.Error.UnknownInterface")
      Fail("the desktop portal of this session offers no screenshots.");
    if (error == "org.freedesktop.DBus.Error.NoReply" ||
        error == "org.freedesktop.DBus.Error.Timeout")
      Fail("the desktop portal did not answer.");
    Fail("the desktop portal refused the screenshot (" + reply.errorMessage().toStdString() + ").");
  }
  // Older portals choose the path themselves.
  const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
  // From here path names the object really listened on, which the later stop call relies on.
  if (!handle.isEmpty() && handle != path) {
    StopListeningForResponse(path, &receiver, kResponseSlot);
    path = handle;
    ListenForResponse(path, &receiver, kResponseSlot);
  }
  // If the answer is already stored, Arrived has been emitted and would not end a loop started
  // now; only the timer would.
  if (!receiver.answered) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&receiver, &PortalResponse::Arrived, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // Clicks and keys for this program are held back during the wait, so the user cannot start
    // another action from inside this call.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  StopListeningForResponse(path, &receiver, kResponseSlot);
  if (!receiver.answered) Fail("the desktop portal did not answer in time.");
  if (receiver.response == 1) Fail("the screenshot was refused.");
  if (receiver.response != 0) Fail("the desktop portal could not take the screenshot.");
  // A missing "uri" entry gives an empty URL, which is not a local file and ends in the same
  // error.
  const QUrl uri(receiver.results.value("uri").toString());
  if (!uri.isLocalFile()) Fail("the desktop portal gave no picture file.");
  return uri.toLocalFile().toStdString();
}
