// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the desktop portal, for the whole-program tests on Wayland: the desktops that
// offer global shortcuts are too heavy to start here. On the session bus it answers as
// org.freedesktop.portal.Desktop with GlobalShortcuts (sessions, binding, and an Activated signal
// when the test asks) and Screenshot (grim's picture of the screen). It writes one line to standard
// output for each thing the program asks:
//   ready | session PATH | bound ID<TAB>TRIGGER<TAB>DESCRIPTION | closed PATH |
//   activated ID in PATH | screenshot | screenshot interactive
// With --picked "X,Y WxH", an interactive screenshot is that rectangle of the screen, as if the
// user had picked a window there. With --hold, a screenshot's request is taken (its object handed
// back) but never answered, as by a portal stuck half-way; the line is "screenshot held".
// The test presses a shortcut with
//   dbus-send --session --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop
//     org.example.TolvaneTest.Activate string:ID
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QProcess>
#include <QUrl>
#include <cstdio>

namespace {

const QString kPath = "/org/freedesktop/portal/desktop";
const QString kShortcuts = "org.freedesktop.portal.GlobalShortcuts";
const QString kScreenshot = "org.freedesktop.portal.Screenshot";

void Say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

class StandInPortal : public QDBusVirtualObject {
 public:
  StandInPortal(QDBusConnection bus, QString picked, bool hold)
      : bus_(bus), picked_(std::move(picked)), hold_(hold) {}
  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& call, const QDBusConnection&) override {
    const QString member = call.member(), interface = call.interface();
    const QList<QVariant> args = call.arguments();
    if (interface == "org.freedesktop.DBus.Properties" && member == "Get") {
      const QString of = args.value(0).toString();
      if ((of == kShortcuts || of == kScreenshot) && args.value(1).toString() == "version")
        return Reply(call, {QVariant::fromValue(QDBusVariant(uint(1)))});
      return Refuse(call, "org.freedesktop.DBus.Error.InvalidArgs");
    }
    if (interface == kShortcuts && member == "CreateSession") {
      const QVariantMap options = qdbus_cast<QVariantMap>(args.value(0));
      session_ = ObjectPath(call, "session", options.value("session_handle_token").toString());
      Say("session " + session_);
      return Answer(call, options, {{"session_handle", session_}});
    }
    if (interface == kShortcuts && member == "BindShortcuts") {
      // As the portal: only the caller's own session, with the interface's argument types.
      if (call.signature() != "oa(sa{sv})sa{sv}" ||
          args.value(0).value<QDBusObjectPath>().path() != session_)
        return Refuse(call, "org.freedesktop.DBus.Error.InvalidArgs");
      const QDBusArgument list = args.value(1).value<QDBusArgument>();
      list.beginArray();
      while (!list.atEnd()) {
        QString id;
        QVariantMap properties;
        list.beginStructure();
        list >> id >> properties;
        list.endStructure();
        Say("bound " + id + "\t" + properties.value("preferred_trigger").toString() + "\t" +
            properties.value("description").toString());
      }
      list.endArray();
      return Answer(call, qdbus_cast<QVariantMap>(args.value(3)), {});
    }
    if (interface == "org.freedesktop.portal.Session" && member == "Close") {
      Say("closed " + call.path());
      if (call.path() == session_) session_.clear();
      return Reply(call, {});
    }
    if (interface == "org.example.TolvaneTest" && member == "Activate") {
      QDBusMessage signal = QDBusMessage::createSignal(kPath, kShortcuts, "Activated");
      signal << QVariant::fromValue(QDBusObjectPath(session_.isEmpty() ? "/" : session_))
             << args.value(0).toString() << qulonglong(0) << QVariantMap();
      bus_.send(signal);
      Say("activated " + args.value(0).toString() + " in " + session_);
      return Reply(call, {});
    }
    if (interface == kScreenshot && member == "Screenshot") {
      const QVariantMap options = qdbus_cast<QVariantMap>(args.value(1));
      const bool interactive = options.value("interactive").toBool();
      if (hold_) {
        Say("screenshot held");
        const QString request =
            ObjectPath(call, "request", options.value("handle_token").toString());
        return Reply(call, {QVariant::fromValue(QDBusObjectPath(request))});
      }
      Say(interactive ? "screenshot interactive" : "screenshot");
      const QString file = QString("%1/stand-in-%2.png").arg(QDir::tempPath()).arg(++shots_);
      QStringList grim{file};
      // What the user would pick: the rectangle given at start, or the whole screen.
      if (interactive && !picked_.isEmpty()) grim = QStringList{"-g", picked_, file};
      if (QProcess::execute("grim", grim) != 0) return Refuse(call, "org.example.Failed");
      return Answer(call, options, {{"uri", QUrl::fromLocalFile(file).toString()}});
    }
    return false;
  }

 private:
  // The request or session object of a caller's token, as the portal names them.
  static QString ObjectPath(const QDBusMessage& call, const char* kind, const QString& token) {
    QString sender = call.service().mid(1);
    sender.replace('.', '_');
    return QString("%1/%2/%3/%4").arg(kPath, kind, sender, token);
  }

  bool Reply(const QDBusMessage& call, const QList<QVariant>& values) {
    bus_.send(call.createReply(values));
    return true;
  }

  bool Refuse(const QDBusMessage& call, const QString& error) {
    bus_.send(call.createErrorReply(error, "refused by the stand-in portal"));
    return true;
  }

  // Replies with the request's path, then answers on it, as the portal does.
  bool Answer(const QDBusMessage& call, const QVariantMap& options, const QVariantMap& results) {
    const QString request = ObjectPath(call, "request", options.value("handle_token").toString());
    Reply(call, {QVariant::fromValue(QDBusObjectPath(request))});
    QDBusMessage response =
        QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
    response << uint(0) << results;
    bus_.send(response);
    return true;
  }

  QDBusConnection bus_;
  QString picked_;
  bool hold_;
  QString session_;
  int shots_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  // --picked "X,Y WxH": the rectangle the user picks when a screenshot lets the user choose.
  const QStringList options = app.arguments();
  const qsizetype at = options.indexOf("--picked");
  StandInPortal portal(bus, at > 0 ? options.value(at + 1) : QString(), options.contains("--hold"));
  if (!bus.registerVirtualObject(kPath, &portal, QDBusConnection::SubPath) ||
      !bus.registerService("org.freedesktop.portal.Desktop")) {
    std::fprintf(stderr, "stand-in portal: cannot take the portal's name on the session bus\n");
    return 1;
  }
  Say("ready");
  return app.exec();
}
