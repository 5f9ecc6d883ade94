#pragma once
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <string>

class QDBusPendingCallWatcher;

// The desktop portal's screenshot (org.freedesktop.portal.Screenshot, over the session bus), asked
// without waiting: the answer arrives as events. done gets the path of the PNG file the portal
// wrote, or an empty path and one sentence why there is none: the portal is missing, the user
// refuses, the portal leaves the session bus, or no answer comes (the request within seconds, the
// picture within timeoutMs). interactive: the portal lets the user choose what to take (a window,
// say) before it answers. The caller keeps its own requests from overlapping.
class TPortalScreenshot : public QObject {
  Q_OBJECT
 public:
  using Done = std::function<void(const std::string& path, const std::string& error)>;
  // Sends the request and returns; done is called once, from the event loop, and the request then
  // deletes itself. Deleted earlier (with parent), it calls nothing.
  static void Start(bool interactive, int timeoutMs, QObject* parent, Done done);
  ~TPortalScreenshot() override;

 private slots:
  void Response(uint code, const QVariantMap& values);

 private:
  TPortalScreenshot(QObject* parent, Done done);
  void Ask(bool interactive);
  void Taken(QDBusPendingCallWatcher* call);
  void Answered();
  void Listen(const QString& path);
  void StopListening();
  void Fail(const std::string& why);
  void Finish(const std::string& path, const std::string& error);

  Done done_;
  QDBusServiceWatcher gone_;  // the portal leaving the bus ends the wait at once
  QTimer answerTimeout_;
  QString path_;  // the request object listened on
  bool taken_ = false;
  bool answered_ = false;
  uint response_ = 0;
  QVariantMap results_;
};
