#include "bus/CaptureRequest.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

namespace {

// Long enough for a copy busy with a large picture; the call itself only queues the request.
constexpr int kAnswerTimeoutMs = 20000;

TCaptureRequestResult Call(const TBusAddress& address, const char* method,
                           const QVariantList& arguments, std::string& problem) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return TCaptureRequestResult::NoProgram;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromStdString(address.Service), QString::fromStdString(address.Path),
      QString::fromStdString(address.Interface), QString::fromLatin1(method));
  call.setArguments(arguments);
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

}  // namespace

TCaptureRequestResult RequestCapture(const TBusAddress& address, const std::string& kind,
                                     std::string& problem) {
  return Call(address, "Capture", {QString::fromStdString(kind)}, problem);
}

TCaptureRequestResult RequestActivation(const TBusAddress& address, const std::string& token,
                                        std::string& problem) {
  return Call(address, "Activate", {QString::fromStdString(token)}, problem);
}

TCaptureRequestResult RequestOpen(const TBusAddress& address, const std::string& path,
                                  const std::string& token, std::string& problem) {
  return Call(address, "Open", {QByteArray::fromStdString(path), QString::fromStdString(token)},
              problem);
}
