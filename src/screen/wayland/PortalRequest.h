#pragma once
#include <QDBusConnection>
#include <QString>

// The desktop portal's service and object, and the request objects through which it answers.
inline constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// A token no other request of this process has used; a valid last element of an object path.
QString NewPortalToken();

// The path of the request (or session) object the portal makes for token: it follows from our
// name on the bus, so the caller can listen on it before asking and miss no quick answer.
QString PortalObjectPath(const QDBusConnection& bus, const char* kind, const QString& token);

// Starts and stops calling receiver's slot with the answer (the Response) of the request at path.
void ListenForResponse(const QString& path, QObject* receiver, const char* slot);
void StopListeningForResponse(const QString& path, QObject* receiver, const char* slot);
