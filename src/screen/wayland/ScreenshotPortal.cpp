#include "screen/wayland/ScreenshotPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QTimer>
#include <QUrl>

#include "screen/wayland/PortalRequest.h"

namespace {

// The method call only hands back the request object; a running portal that takes longer is stuck
// (or stopped). One the bus has to start first may take the bus's whole activation time (25 s has
// been seen under load).
constexpr int kHandleTimeoutMs = 10000;
constexpr int kStartingHandleTimeoutMs = 30000;

std::string CannotRead(const std::string& why) {
  return "Cannot read the screen: " + why;
}

const char* const kResponseSlot = SLOT(Response(uint, QVariantMap));

// Asks the portal to drop a request that is no longer waited for (a picker the user still sees).
void CloseRequest(QDBusConnection& bus, const QString& path) {
  bus.asyncCall(QDBusMessage::createMethodCall(kPortalService, path,
                                               "org.freedesktop.portal.Request", "Close"));
}

// Whether the portal runs already. Asked of the bus itself, which answers at once; the call blocks
// without running the event loop.
bool PortalRunning(QDBusConnection& bus) {
  QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "NameHasOwner");
  ask << QString(kPortalService);
  const QDBusMessage reply = bus.call(ask, QDBus::Block);
  return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

}  // namespace

TPortalScreenshot::TPortalScreenshot(QObject* parent, Done done)
    : QObject(parent), done_(std::move(done)) {
  answerTimeout_.setSingleShot(true);
}

TPortalScreenshot::~TPortalScreenshot() {
  StopListening();
}

void TPortalScreenshot::Start(bool interactive, int timeoutMs, QObject* parent, Done done) {
  auto* request = new TPortalScreenshot(parent, std::move(done));
  request->answerTimeout_.setInterval(timeoutMs);
  request->Ask(interactive);
}

void TPortalScreenshot::Ask(bool interactive) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // Said from the event loop, as every other answer.
    QTimer::singleShot(0, this, [this] {
      Fail("there is no session bus, so the desktop portal cannot be reached.");
    });
    return;
  }
  gone_.setConnection(bus);
  gone_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  gone_.addWatchedService(kPortalService);
  connect(&gone_, &QDBusServiceWatcher::serviceUnregistered, this,
          [this] { Fail("the desktop portal left the session bus before it answered."); });
  connect(&answerTimeout_, &QTimer::timeout, this, [this] {
    QDBusConnection session = QDBusConnection::sessionBus();
    CloseRequest(session, path_);
    Fail("the desktop portal did not answer in time.");
  });
  // The request object's path follows from our bus name and the token; listen on it before asking,
  // so that a quick answer is not missed.
  const QString token = NewPortalToken();
  Listen(PortalObjectPath(bus, "request", token));
  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, "org.freedesktop.portal.Screenshot", "Screenshot");
  QVariantMap options{{"handle_token", token}, {"interactive", interactive}, {"modal", true}};
  call << QString() << options;
  const int handleTimeoutMs = PortalRunning(bus) ? kHandleTimeoutMs : kStartingHandleTimeoutMs;
  auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, handleTimeoutMs), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, &TPortalScreenshot::Taken);
}

void TPortalScreenshot::Taken(QDBusPendingCallWatcher* pending) {
  pending->deleteLater();
  if (!done_) return;  // ended already (the portal left the bus)
  const QDBusMessage reply = pending->reply();
  if (reply.type() == QDBusMessage::ErrorMessage) {
    const QString error = reply.errorName();
    if (error == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        error == "org.freedesktop.DBus.Error.NameHasNoOwner")
      return Fail("the desktop portal (xdg-desktop-portal) is not running on this session.");
    if (error == "org.freedesktop.DBus.Error.UnknownMethod" ||
        error == "org.freedesktop.DBus.Error.UnknownInterface")
      return Fail("the desktop portal of this session offers no screenshots.");
    if (error == "org.freedesktop.DBus.Error.NoReply" ||
        error == "org.freedesktop.DBus.Error.Timeout")
      return Fail("the desktop portal did not answer.");
    return Fail("the desktop portal refused the screenshot (" + reply.errorMessage().toStdString() +
                ").");
  }
  taken_ = true;
  // Older portals choose the path themselves.
  const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
  if (!handle.isEmpty() && handle != path_) {
    StopListening();
    Listen(handle);
  }
  if (answered_) return Answered();
  answerTimeout_.start();
}

void TPortalScreenshot::Response(uint code, const QVariantMap& values) {
  if (answered_ || !done_) return;
  answered_ = true;
  response_ = code;
  results_ = values;
  // An answer that overtook the call's reply waits for it: the reply may name another request.
  if (taken_) Answered();
}

void TPortalScreenshot::Answered() {
  if (response_ == 1) return Fail("the screenshot was refused.");
  if (response_ != 0) return Fail("the desktop portal could not take the screenshot.");
  const QUrl uri(results_.value("uri").toString());
  if (!uri.isLocalFile()) return Fail("the desktop portal gave no picture file.");
  Finish(uri.toLocalFile().toStdString(), {});
}

void TPortalScreenshot::Listen(const QString& path) {
  path_ = path;
  ListenForResponse(path_, this, kResponseSlot);
}

void TPortalScreenshot::StopListening() {
  if (!path_.isEmpty()) StopListeningForResponse(path_, this, kResponseSlot);
  path_.clear();
}

void TPortalScreenshot::Fail(const std::string& why) {
  Finish({}, CannotRead(why));
}

void TPortalScreenshot::Finish(const std::string& path, const std::string& error) {
  if (!done_) return;
  Done done = std::move(done_);
  done_ = nullptr;
  answerTimeout_.stop();
  gone_.disconnect(this);
  StopListening();
  deleteLater();
  done(path, error);
}
