#include "platform/dbus/CaptureRequest.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

namespace {

// Long enough for a copy busy with a large picture; the call itself only queues the capture.
constexpr int kAnswerTimeoutMs = 20000;

}  // namespace

TCaptureRequestResult RequestCapture(const TBusAddress& address, const std::string& kind,
                                     std::string& problem) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return TCaptureRequestResult::NoProgram;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromStdString(address.Service), QString::fromStdString(address.Path),
      QString::fromStdString(address.Interface), QStringLiteral("Capture"));
  call << QString::fromStdString(kind);
  // The bus must not start anything: without a running copy, this process becomes the program.
  call.setAutoStartService(false);
  const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage) return TCaptureRequestResult::Delivered;
  // Nobody holds the name (the bus says ServiceUnknown, or NameHasNoOwner when it was released
  // while the call went out).
  if (QDBusError(reply).type() == QDBusError::ServiceUnknown ||
      reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
    return TCaptureRequestResult::NoProgram;
  problem = reply.errorName().toStdString() + ": " + reply.errorMessage().toStdString();
  return TCaptureRequestResult::Failed;
}
