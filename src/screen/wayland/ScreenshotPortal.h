#pragma once
#include <QObject>
#include <QVariantMap>
#include <string>

// The desktop portal's screenshot (org.freedesktop.portal.Screenshot, over the session bus).
// Returns the path of the PNG file the portal wrote; raises Exception with one sentence when the
// portal is missing, the user refuses, the portal leaves the session bus, or no answer comes (the
// request within seconds, the picture within timeoutMs). interactive: the portal lets the user
// choose what to take (a window, say) before it answers. The event loop runs meanwhile: the
// caller keeps its own requests from overlapping.
std::string TakePortalScreenshot(bool interactive, int timeoutMs);

// The answer on the portal's request object; internal to TakePortalScreenshot.
class PortalResponse : public QObject {
  Q_OBJECT
 public:
  bool answered = false;
  uint response = 0;
  QVariantMap results;
 signals:
  void Arrived();
 public slots:
  void Response(uint code, const QVariantMap& values);
};
