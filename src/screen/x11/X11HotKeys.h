#pragma once
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/HotKeyCombination.h"
#include "screen/ScreenPlatform.h"
#include "screen/x11/HotKeyRules.h"
#include "screen/x11/XcbUtil.h"

// Global hot keys as passive key grabs on the root window, on Qt's own connection. Each
// combination (Ctrl, Shift, Alt and Super with one key) is grabbed with every Caps Lock / Num Lock
// / Scroll Lock variant; a grab another client holds fails with BadAccess. Presses arrive through
// Qt's native event filter and are handed on with a queued call, never inside the filter. Keyboard
// layout changes move keys to other keycodes, so every registered key is grabbed again after one.
class X11HotKeys final : public QAbstractNativeEventFilter {
 public:
  using Result = IScreenPlatform::HotKeyResult;

  // dispatch is called with the id of each recognised press, from the event loop.
  X11HotKeys(xcb_connection_t* connection, xcb_window_t root, std::function<void(int)> dispatch);
  ~X11HotKeys() override;
  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  // Registering an id again first gives back the old combination.
  Result Register(int id, const THotKeyCombination& keys);
  void Unregister(int id);

  // The keycodes grabbed for id now; empty when it is not registered or the layout lacks the key.
  std::vector<uint8_t> Keycodes(int id) const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  // Re-reads the keyboard mapping and moves the grab of every registered key that moved.
  void Regrab();

 private:
  struct Entry {
    int id;
    THotKeyCombination keys;
    uint32_t keysym;
    uint16_t modifiers;  // the server's modifier bits for keys.modifiers
    std::vector<uint8_t> keycodes;
    std::vector<uint16_t> variants;
  };
  enum class Outcome { Grabbed, Held, Failed };

  void LoadKeyboard();
  std::vector<uint8_t> KeycodesOf(uint32_t keysym) const;
  uint16_t ModifierBits(const THotKeyCombination& keys) const;
  std::vector<uint16_t> Variants(uint16_t modifiers) const;
  Outcome Grab(const std::vector<uint8_t>& keycodes, const std::vector<uint16_t>& variants);
  void Ungrab(const Entry& entry);
  void ScheduleRegrab();

  xcb_connection_t* c_;
  xcb_window_t root_;
  std::function<void(int)> dispatch_;
  xcbutil::KeySymbols keySymbols_;
  uint16_t numLockMask_ = 0;
  uint16_t scrollLockMask_ = 0;
  uint16_t altMask_ = hotkeys::kMod1;
  uint16_t superMask_ = hotkeys::kMod4;
  uint8_t xkbFirstEvent_ = 0;
  std::vector<Entry> entries_;
  bool regrabPending_ = false;
  QObject queue_;  // context of queued regrabs: they die with this object
};
