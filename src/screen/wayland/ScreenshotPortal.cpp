#include "screen/wayland/ScreenshotPortal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include "core/Exceptions.h"
#include "screen/wayland/PortalRequest.h"

namespace {

// The method call only hands back the request object; a running portal that takes longer is stuck
// (or stopped). One the bus has to start first may take the bus's whole activation time (25 s has
// been seen under load).
constexpr int kHandleTimeoutMs = 10000;
constexpr int kStartingHandleTimeoutMs = 30000;

[[noreturn]] void Fail(const std::string& why) {
  throw Exception("Cannot read the screen: " + why);
}

const char* const kResponseSlot = SLOT(Response(uint, QVariantMap));

// The waits for the portal run the event loop, so that the program keeps answering (repaints,
// keys, the session bus) however long the portal takes; the capture's gate stays shut meanwhile.
// A wait ends early when the portal leaves the session bus.
class TPortalWait {
 public:
  explicit TPortalWait(const QDBusConnection& bus)
      : gone_(kPortalService, bus, QDBusServiceWatcher::WatchForUnregistration) {
    QObject::connect(&gone_, &QDBusServiceWatcher::serviceUnregistered, &loop_, [this] {
      left_ = true;
      loop_.quit();
    });
  }
  // Runs the event loop until done() or the portal leaves. Whatever quits Loop() only makes it
  // look again: a signal queued by an earlier wait (a call watcher's "finished" for a reply that
  // was already in) must not end a later one.
  template <typename Done>
  void Until(const Done& done) {
    while (!done() && !left_) loop_.exec();
  }
  QEventLoop* Loop() { return &loop_; }
  bool PortalLeft() const { return left_; }

 private:
  QEventLoop loop_;
  QDBusServiceWatcher gone_;
  bool left_ = false;
};

// Asks the portal to drop a request that is no longer waited for (a picker the user still sees).
void CloseRequest(QDBusConnection& bus, const QString& path) {
  bus.asyncCall(QDBusMessage::createMethodCall(kPortalService, path,
                                               "org.freedesktop.portal.Request", "Close"));
}

}  // namespace

void PortalResponse::Response(uint code, const QVariantMap& values) {
  answered = true;
  response = code;
  results = values;
  emit Arrived();
}

std::string TakePortalScreenshot(bool interactive, int timeoutMs) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) Fail("there is no session bus, so the desktop portal cannot be reached.");
  TPortalWait wait(bus);
  // The request object's path follows from our bus name and the token; listen on it before asking,
  // so that a quick answer is not missed.
  const QString token = NewPortalToken();
  QString path = PortalObjectPath(bus, "request", token);
  PortalResponse receiver;
  ListenForResponse(path, &receiver, kResponseSlot);
  struct StopListening {
    QString& path;
    PortalResponse& receiver;
    ~StopListening() { StopListeningForResponse(path, &receiver, kResponseSlot); }
  } stopListening{path, receiver};

  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, "org.freedesktop.portal.Screenshot", "Screenshot");
  QVariantMap options{{"handle_token", token}, {"interactive", interactive}, {"modal", true}};
  call << QString() << options;
  const bool running = bus.interface() && bus.interface()->isServiceRegistered(kPortalService);
  QDBusPendingCallWatcher pending(
      bus.asyncCall(call, running ? kHandleTimeoutMs : kStartingHandleTimeoutMs));
  QObject::connect(&pending, &QDBusPendingCallWatcher::finished, wait.Loop(), &QEventLoop::quit);
  wait.Until([&] { return pending.isFinished(); });
  if (!pending.isFinished())
    Fail(wait.PortalLeft() ? "the desktop portal left the session bus before it answered."
                           : "the desktop portal did not answer.");
  const QDBusMessage reply = pending.reply();
  if (reply.type() == QDBusMessage::ErrorMessage) {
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
  if (!handle.isEmpty() && handle != path) {
    StopListeningForResponse(path, &receiver, kResponseSlot);
    path = handle;
    ListenForResponse(path, &receiver, kResponseSlot);
  }
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, wait.Loop(), &QEventLoop::quit);
  QObject::connect(&receiver, &PortalResponse::Arrived, wait.Loop(), &QEventLoop::quit);
  timer.start(timeoutMs);
  wait.Until([&] { return receiver.answered || !timer.isActive(); });
  if (!receiver.answered) {
    if (wait.PortalLeft()) Fail("the desktop portal left the session bus before it answered.");
    CloseRequest(bus, path);
    Fail("the desktop portal did not answer in time.");
  }
  if (receiver.response == 1) Fail("the screenshot was refused.");
  if (receiver.response != 0) Fail("the desktop portal could not take the screenshot.");
  const QUrl uri(receiver.results.value("uri").toString());
  if (!uri.isLocalFile()) Fail("the desktop portal gave no picture file.");
  return uri.toLocalFile().toStdString();
}
