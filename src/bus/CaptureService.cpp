#include "bus/CaptureService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <algorithm>

namespace {

QString Joined(const std::vector<std::string>& kinds) {
  QStringList names;
  for (const std::string& kind : kinds) names << QString::fromStdString(kind);
  return names.join(QStringLiteral(", "));
}

}  // namespace

// The object on the bus. It answers every call itself, so that a caller always hears why a call
// was refused; an accepted request goes to the program once the answer is sent.
class TCaptureService::TObject : public QDBusVirtualObject {
 public:
  TObject(const TBusAddress& address, std::vector<std::string> kinds, THandler onCapture,
          TActivateHandler onActivate, TOpenHandler onOpen)
      : Interface(QString::fromStdString(address.Interface)),
        Kinds(std::move(kinds)),
        OnCapture(std::move(onCapture)),
        OnActivate(std::move(onActivate)),
        OnOpen(std::move(onOpen)) {}

  QString introspect(const QString&) const override {
    return QStringLiteral(
               "<interface name=\"%1\"><method name=\"Capture\">"
               "<arg name=\"kind\" type=\"s\" direction=\"in\"/></method>"
               "<method name=\"Activate\">"
               "<arg name=\"token\" type=\"s\" direction=\"in\"/></method>"
               "<method name=\"Open\"><arg name=\"path\" type=\"ay\" direction=\"in\"/>"
               "<arg name=\"token\" type=\"s\" direction=\"in\"/></method></interface>")
        .arg(Interface);
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    // Introspection and the bus's standard interfaces stay with Qt.
    if (!message.interface().isEmpty() && message.interface() != Interface) return false;
    QDBusConnection bus(connection);
    if (message.member() == QLatin1String("Activate")) return Activate(message, bus);
    if (message.member() == QLatin1String("Open")) return Open(message, bus);
    if (message.member() != QLatin1String("Capture")) {
      bus.send(message.createErrorReply(QDBusError::UnknownMethod,
                                        QStringLiteral("No method %1").arg(message.member())));
      return true;
    }
    const QList<QVariant> arguments = message.arguments();
    const QString kind = message.signature() == QLatin1String("s") ? arguments[0].toString() : "";
    const auto found = std::find(Kinds.begin(), Kinds.end(), kind.toStdString());
    if (message.signature() != QLatin1String("s") || found == Kinds.end()) {
      bus.send(message.createErrorReply(
          QDBusError::InvalidArgs,
          QStringLiteral("Capture takes one of these kinds: %1").arg(Joined(Kinds))));
      return true;
    }
    // The caller has its answer before the program looks at the request. Qt hands the call to this
    // object's thread, from the event loop, in the order the calls came: the program sees a flood
    // of requests where it stands in its event queue.
    if (message.isReplyRequired()) bus.send(message.createReply());
    OnCapture(size_t(found - Kinds.begin()));
    return true;
  }

 private:
  bool Activate(const QDBusMessage& message, QDBusConnection& bus) {
    const QString signature = message.signature();
    if (!signature.isEmpty() && signature != QLatin1String("s")) {
      bus.send(message.createErrorReply(
          QDBusError::InvalidArgs,
          QStringLiteral("Activate takes the activation token (a string), or nothing")));
      return true;
    }
    const std::string token =
        signature.isEmpty() ? std::string() : message.arguments()[0].toString().toStdString();
    if (message.isReplyRequired()) bus.send(message.createReply());
    OnActivate(token);
    return true;
  }

  // Only an absolute path is taken: the caller's working folder is not this program's. The path is
  // only ever opened as a file.
  bool Open(const QDBusMessage& message, QDBusConnection& bus) {
    const QByteArray path = message.signature() == QLatin1String("ays")
                                ? message.arguments()[0].toByteArray()
                                : QByteArray();
    if (!path.startsWith('/') || path.contains('\0')) {
      bus.send(message.createErrorReply(
          QDBusError::InvalidArgs,
          QStringLiteral("Open takes the absolute path of a file and the activation token")));
      return true;
    }
    const std::string refusal =
        OnOpen(path.toStdString(), message.arguments()[1].toString().toStdString());
    if (!refusal.empty())
      bus.send(message.createErrorReply(QDBusError::Failed, QString::fromStdString(refusal)));
    else if (message.isReplyRequired())
      bus.send(message.createReply());
    return true;
  }

  QString Interface;
  std::vector<std::string> Kinds;
  THandler OnCapture;
  TActivateHandler OnActivate;
  TOpenHandler OnOpen;
};

TCaptureService::TCaptureService(const TBusAddress& address) : Address(address) {}

std::unique_ptr<TCaptureService> TCaptureService::Offer(const TBusAddress& address,
                                                        std::vector<std::string> kinds,
                                                        THandler onCapture,
                                                        TActivateHandler onActivate,
                                                        TOpenHandler onOpen) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return nullptr;
  std::unique_ptr<TCaptureService> service(new TCaptureService(address));
  service->Object = std::make_unique<TObject>(address, std::move(kinds), std::move(onCapture),
                                              std::move(onActivate), std::move(onOpen));
  // The object is there before the name, so that the first call after the name finds it.
  if (!bus.registerVirtualObject(QString::fromStdString(address.Path), service->Object.get()))
    return nullptr;
  const auto reply = bus.interface()->registerService(
      QString::fromStdString(address.Service), QDBusConnectionInterface::QueueService,
      QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid()) {
    bus.unregisterObject(QString::fromStdString(address.Path));
    return nullptr;
  }
  return service;
}

TCaptureService::~TCaptureService() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The name first: a caller from now on starts a program of its own rather than reaching an
  // object that is about to go.
  if (bus.isConnected() && bus.interface())
    bus.interface()->unregisterService(QString::fromStdString(Address.Service));
  bus.unregisterObject(QString::fromStdString(Address.Path));
}
