/*
 * Keeps a list of shortcuts bound in one desktop portal session. A change to the list schedules a
 * Bind, which drops the old session and sends CreateSession; Response takes that answer, stores
 * the session handle and sends BindShortcuts with the whole list, and a second Response ends the
 * exchange. One request at most is awaited at a time: request_ holds its path, and
 * creatingSession_ tells which of the two answers is due. Presses arrive separately, as Activated
 * signals, and reach the callback only when they belong to the current session.
 */
#include "screen/wayland/GlobalShortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "screen/wayland/PortalRequest.h"

namespace {

const char* const kInterface = "org.freedesktop.portal.GlobalShortcuts";

// One element of the portal's a(sa{sv}) list of shortcuts.
struct ShortcutEntry {
  QString id;
  QVariantMap properties;
};

}  // namespace

Q_DECLARE_METATYPE(ShortcutEntry)

namespace {

// The fields must be written in the order of the (sa{sv}) structure, id first, since D-Bus matches
// arguments by signature.
QDBusArgument& operator<<(QDBusArgument& out, const ShortcutEntry& entry) {
  out.beginStructure();
  out << entry.id << entry.properties;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ShortcutEntry& entry) {
  in.beginStructure();
  in >> entry.id >> entry.properties;
  in.endStructure();
  return in;
}

// The portal's calls can wait on a slow desktop; none of them asks the user before it answers.
constexpr int kCallTimeoutMs = 10000;

}  // namespace

TGlobalShortcuts::TGlobalShortcuts(std::function<void(int)> onPressed)
    : onPressed_(std::move(onPressed)) {
  // Qt marshals a custom type only once it is registered, so the entry and its list both need this
  // before BindShortcuts carries them.
  qDBusRegisterMetaType<ShortcutEntry>();
  qDBusRegisterMetaType<QList<ShortcutEntry>>();
  // Taken as the whole message: the signal's arguments are read by hand.
  QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kInterface, "Activated", this,
                                        SLOT(Activated(QDBusMessage)));
}

// Ends the session too, so that the desktop does not go on holding shortcuts for an object that is
// gone.
TGlobalShortcuts::~TGlobalShortcuts() {
  StopListening();
  CloseSession();
}

// Reads the interface's version property: a normal reply proves the interface is there, and the
// number itself is not looked at. The first call blocks for up to kCallTimeoutMs, and a missing
// bus or a failed call is remembered as false until the process ends.
bool TGlobalShortcuts::Offered() {
  static const bool offered = [] {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString(kInterface) << QString("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
  }();
  return offered;
}

// Removing first keeps one entry for each hotKeyId. Remove may have scheduled the bind already;
// the second request then changes nothing.
void TGlobalShortcuts::Set(const TPortalShortcut& shortcut) {
  Remove(shortcut.hotKeyId);
  shortcuts_.push_back(shortcut);
  ScheduleBind();
}

void TGlobalShortcuts::Remove(int hotKeyId) {
  const auto gone =
      std::remove_if(shortcuts_.begin(), shortcuts_.end(),
                     [&](const TPortalShortcut& s) { return s.hotKeyId == hotKeyId; });
  if (gone == shortcuts_.end()) return;
  shortcuts_.erase(gone, shortcuts_.end());
  ScheduleBind();
}

// Gathers changes made in one turn of the event loop: three calls of Set start one timer, and Bind
// sees the list as it stands when the timer fires. The flag is cleared before Bind, so a later
// change can schedule again.
void TGlobalShortcuts::ScheduleBind() {
  if (bindScheduled_) return;
  bindScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    bindScheduled_ = false;
    Bind();
  });
}

void TGlobalShortcuts::Bind() {
  StopListening();
  CloseSession();
  if (shortcuts_.empty()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString token = NewPortalToken();
  // Must come before Send, which copies request_ to tell its own call from later ones.
  Listen(PortalObjectPath(bus, "request", token));
  creatingSession_ = true;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kInterface, "CreateSession");
  call << QVariantMap{{"handle_token", token}, {"session_handle_token", NewPortalToken()}};
  Send(call);
}

void TGlobalShortcuts::Response(const QDBusMessage& answer) {
  // An answer to a request given up (the shortcuts were bound anew meanwhile) is old news.
  if (answer.path() != request_) return;
  // A request answers once, so listening ends here on success and refusal alike, and request_ is
  // free for the binding's request below.
  StopListening();
  const QList<QVariant> args = answer.arguments();
  const uint code = args.value(0).toUInt();
  const QVariantMap results = qdbus_cast<QVariantMap>(args.value(1));
  if (code != 0) {
    std::fprintf(stderr, "tolvane: the desktop did not take the global shortcuts (answer %u)\n",
                 code);
    return;
  }
  if (!creatingSession_) return;  // the binding's answer: the desktop has the shortcuts
  creatingSession_ = false;
  // Portals send the handle as a string, though the interface calls it an object path: take both.
  const QVariant handle = results.value("session_handle");
  session_ = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                  : handle.toString();
  if (session_.isEmpty()) return;
  // The list is read now, not when the session was asked for, so a change made in between is
  // already included; its own scheduled Bind still replaces this session afterwards.
  QList<ShortcutEntry> entries;
  for (const TPortalShortcut& s : shortcuts_) {
    QVariantMap properties{{"description", QString::fromStdString(s.description)}};
    if (!s.trigger.empty()) properties["preferred_trigger"] = QString::fromStdString(s.trigger);
    entries.push_back({QString::fromStdString(s.name), properties});
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString token = NewPortalToken();
  Listen(PortalObjectPath(bus, "request", token));
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kInterface, "BindShortcuts");
  call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(entries)
       << QString() << QVariantMap{{"handle_token", token}};
  Send(call);
}

void TGlobalShortcuts::Activated(const QDBusMessage& signal) {
  const QList<QVariant> args = signal.arguments();
  const QString session = args.value(0).value<QDBusObjectPath>().path();
  const QString id = args.value(1).toString();
  // Drops presses that come before a session exists and those of a session already replaced.
  if (session_.isEmpty() || session != session_) return;
  for (const TPortalShortcut& s : shortcuts_)
    if (QString::fromStdString(s.name) == id) {
      // Nothing may touch the loop after this call: the callback can reach Set or Remove, which
      // change shortcuts_ and invalidate s.
      onPressed_(s.hotKeyId);
      return;
    }
}

void TGlobalShortcuts::Send(const QDBusMessage& call) {
  // The answer comes as the request's Response; the call's own reply only names the request,
  // unless the portal refuses at once.
  auto* watcher = new QDBusPendingCallWatcher(
      QDBusConnection::sessionBus().asyncCall(call, kCallTimeoutMs), this);
  // By the time the reply comes, request_ may name a newer request; an old call's error must not
  // end the listening for that one.
  const QString request = request_;
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, request](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            if (!w->isError()) return;
            std::fprintf(stderr, "tolvane: the desktop portal refused the global shortcuts: %s\n",
                         qPrintable(w->error().message()));
            if (request == request_) StopListening();
          });
}

void TGlobalShortcuts::Listen(const QString& requestPath) {
  request_ = requestPath;
  ListenForResponse(request_, this, SLOT(Response(QDBusMessage)));
}

// Does nothing when no request is awaited, so callers need not check. The request itself is not
// withdrawn; a late answer is merely not heard.
void TGlobalShortcuts::StopListening() {
  if (request_.isEmpty()) return;
  StopListeningForResponse(request_, this, SLOT(Response(QDBusMessage)));
  request_.clear();
}

// Close goes to the session's own object path and no reply is awaited. Clearing session_ at once
// makes Activated ignore presses still under way.
void TGlobalShortcuts::CloseSession() {
  creatingSession_ = false;
  if (session_.isEmpty()) return;
  QDBusMessage close = QDBusMessage::createMethodCall(kPortalService, session_,
                                                      "org.freedesktop.portal.Session", "Close");
  QDBusConnection::sessionBus().send(close);
  session_.clear();
}
