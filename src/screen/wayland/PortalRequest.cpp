/*
 * Builds the tokens and object paths of portal requests and connects slots to their Response
 * signals.
 */
#include "screen/wayland/PortalRequest.h"

#include <QCoreApplication>
#include <atomic>

QString NewPortalToken() {
  static std::atomic<int> counter{0};
  return QString("tolvane%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

namespace {
const char* const kRequest = "org.freedesktop.portal.Request";
}

void ListenForResponse(const QString& path, QObject* receiver, const char* slot) {
  QDBusConnection::sessionBus().connect(kPortalService, path, kRequest, "Response", receiver, slot);
}

// Takes the same path, receiver and slot as ListenForResponse, or the connection stays.
void StopListeningForResponse(const QString& path, QObject* receiver, const char* slot) {
  QDBusConnection::sessionBus().disconnect(kPortalService, path, kRequest, "Response", receiver,
                                           slot);
}

QString PortalObjectPath(const QDBusConnection& bus, const char* kind, const QString& token) {
  // Path elements allow no colon or dot: the bus name ":1.42" becomes "1_42".
  QString sender = bus.baseService().mid(1);
  sender.replace('.', '_');
  return QString("%1/%2/%3/%4").arg(kPortalPath, kind, sender, token);
}
