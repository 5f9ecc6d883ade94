#pragma once
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <string>
#include <vector>

// Global hot keys through the desktop portal (org.freedesktop.portal.GlobalShortcuts): one
// session holds every shortcut of the program; the desktop shows each by its description, lets
// the user confirm or change its keys, and says when one is pressed.
struct TPortalShortcut {
  int hotKeyId;
  std::string name;         // the shortcut's id at the portal; stays the same between runs
  std::string description;  // what the desktop shows the user
  std::string trigger;      // the keys asked for ("CTRL+SHIFT+f"); the desktop may choose others
};

class TGlobalShortcuts : public QObject {
  Q_OBJECT
 public:
  // onPressed gets the hot-key id of each shortcut the desktop says was pressed.
  explicit TGlobalShortcuts(std::function<void(int hotKeyId)> onPressed);
  ~TGlobalShortcuts() override;

  // Whether the session's desktop portal offers global shortcuts; asked once, then remembered.
  static bool Offered();

  // Adds (or replaces) a shortcut, and removes one. The portal binds a session's shortcuts once,
  // so the whole set is bound anew, in a new session, once the caller is back in the event loop.
  void Set(const TPortalShortcut& shortcut);
  void Remove(int hotKeyId);
  bool Empty() const { return shortcuts_.empty(); }

 private slots:
  void Response(const QDBusMessage& answer);
  void Activated(const QDBusMessage& signal);

 private:
  void ScheduleBind();
  void Bind();
  void CloseSession();
  void Send(const QDBusMessage& call);
  void Listen(const QString& requestPath);
  void StopListening();

  std::function<void(int)> onPressed_;
  std::vector<TPortalShortcut> shortcuts_;
  bool bindScheduled_ = false;
  QString request_;  // the request whose answer is awaited: the session's or the binding's
  bool creatingSession_ = false;
  QString session_;
};
