#include "screen/x11/X11HotKeys.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cstring>

using xcbutil::Wait;

namespace {

// XKB event subtypes (second byte of the event) that announce a new keymap.
constexpr uint8_t kXkbNewKeyboardNotify = 0;
constexpr uint8_t kXkbMapNotify = 1;

}  // namespace

X11HotKeys::X11HotKeys(xcb_connection_t* connection, xcb_window_t root,
                       std::function<void(int)> dispatch)
    : c_(connection), root_(root), dispatch_(std::move(dispatch)) {
  // Qt listens for XKB keymap events on this connection; they reach the filter with the
  // extension's event base, which only the server can tell.
  const char name[] = "XKEYBOARD";
  auto xkb = Wait(xcb_query_extension_reply, c_,
                  xcb_query_extension(c_, uint16_t(std::strlen(name)), name));
  if (xkb && xkb->present) xkbFirstEvent_ = xkb->first_event;
  LoadKeyboard();
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys() {
  for (const Entry& entry : entries_) Ungrab(entry);
  xcbutil::RoundTrip(c_);
  // QAbstractNativeEventFilter's destructor removes the filter.
}

void X11HotKeys::LoadKeyboard() {
  keySymbols_.reset(xcb_key_symbols_alloc(c_));
  numLockMask_ = scrollLockMask_ = 0;
  altMask_ = hotkeys::kMod1;
  superMask_ = hotkeys::kMod4;
  auto map = Wait(xcb_get_modifier_mapping_reply, c_, xcb_get_modifier_mapping(c_));
  if (!map) return;
  std::span<const uint8_t> modifierMap(xcb_get_modifier_mapping_keycodes(map.get()),
                                       size_t(xcb_get_modifier_mapping_keycodes_length(map.get())));
  auto maskOf = [&](std::initializer_list<uint32_t> keysyms) {
    std::vector<uint8_t> codes;
    for (uint32_t keysym : keysyms)
      for (uint8_t code : KeycodesOf(keysym)) codes.push_back(code);
    return hotkeys::ModifierMaskFor(modifierMap, map->keycodes_per_modifier, codes);
  };
  numLockMask_ = maskOf({hotkeys::kXkNumLock});
  scrollLockMask_ = maskOf({hotkeys::kXkScrollLock});
  if (uint16_t alt = maskOf({hotkeys::kXkAltL, hotkeys::kXkAltR})) altMask_ = alt;
  if (uint16_t super = maskOf({hotkeys::kXkSuperL, hotkeys::kXkSuperR})) superMask_ = super;
}

uint16_t X11HotKeys::ModifierBits(const THotKeyCombination& keys) const {
  uint16_t bits = 0;
  if (keys.modifiers & kHotKeyShift) bits |= hotkeys::kShift;
  if (keys.modifiers & kHotKeyCtrl) bits |= hotkeys::kControl;
  if (keys.modifiers & kHotKeyAlt) bits |= altMask_;
  if (keys.modifiers & kHotKeySuper) bits |= superMask_;
  return bits;
}

std::vector<uint8_t> X11HotKeys::KeycodesOf(uint32_t keysym) const {
  std::vector<uint8_t> codes;
  if (!keySymbols_) return codes;
  xcbutil::Owned<xcb_keycode_t> found(xcb_key_symbols_get_keycode(keySymbols_.get(), keysym));
  for (const xcb_keycode_t* k = found.get(); k && *k != XCB_NO_SYMBOL; ++k)
    if (std::find(codes.begin(), codes.end(), *k) == codes.end()) codes.push_back(*k);
  return codes;
}

std::vector<uint16_t> X11HotKeys::Variants(uint16_t modifiers) const {
  const uint16_t locks[] = {hotkeys::kLock, numLockMask_, scrollLockMask_};
  return hotkeys::LockVariants(modifiers, locks);
}

X11HotKeys::Outcome X11HotKeys::Grab(const std::vector<uint8_t>& keycodes,
                                     const std::vector<uint16_t>& variants) {
  struct Sent {
    xcb_void_cookie_t cookie;
    uint8_t keycode;
    uint16_t modifiers;
  };
  std::vector<Sent> sent;
  for (uint8_t code : keycodes)
    for (uint16_t mods : variants)
      sent.push_back(
          {xcb_grab_key_checked(c_, 0, root_, mods, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
           code, mods});
  bool held = false, failed = false;
  std::vector<const Sent*> granted;
  for (const Sent& s : sent) {
    int error = xcbutil::Check(c_, s.cookie);
    if (error == XCB_ACCESS)
      held = true;
    else if (error)
      failed = true;
    else
      granted.push_back(&s);
  }
  if (!held && !failed) return Outcome::Grabbed;
  // All or nothing: give back the variants we did get. The server orders requests only within
  // one connection, so a flush alone could let another client's grab be served before these
  // ungrabs; the round trip returns only once they are done.
  for (const Sent* s : granted) xcb_ungrab_key(c_, s->keycode, root_, s->modifiers);
  xcbutil::RoundTrip(c_);
  return held ? Outcome::Held : Outcome::Failed;
}

void X11HotKeys::Ungrab(const Entry& entry) {
  for (uint8_t code : entry.keycodes)
    for (uint16_t mods : entry.variants) xcb_ungrab_key(c_, code, root_, mods);
}

X11HotKeys::Result X11HotKeys::Register(int id, const THotKeyCombination& keys) {
  Unregister(id);
  const uint32_t keysym = hotkeys::KeysymForVirtualKey(keys.virtualKey);
  if (keysym == 0) return Result::Unavailable;
  // One combination serves one id, as the grab cannot tell two of ours apart.
  for (const Entry& e : entries_)
    if (e.keys == keys) return Result::HeldByAnotherProgram;
  const uint16_t modifiers = ModifierBits(keys);
  Entry entry{id, keys, keysym, modifiers, KeycodesOf(keysym), Variants(modifiers)};
  if (entry.keycodes.empty()) return Result::Unavailable;  // no key of this layout types it
  switch (Grab(entry.keycodes, entry.variants)) {
    case Outcome::Grabbed:
      entries_.push_back(std::move(entry));
      return Result::Registered;
    case Outcome::Held:
      return Result::HeldByAnotherProgram;
    case Outcome::Failed:
      break;
  }
  return Result::Unavailable;
}

void X11HotKeys::Unregister(int id) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) return;
  Ungrab(*it);
  // Once this returns the key is free for any client (see Grab).
  xcbutil::RoundTrip(c_);
  entries_.erase(it);
}

std::vector<uint8_t> X11HotKeys::Keycodes(int id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return e.keycodes;
  return {};
}

void X11HotKeys::Regrab() {
  LoadKeyboard();
  for (Entry& entry : entries_) {
    std::vector<uint8_t> keycodes = KeycodesOf(entry.keysym);
    const uint16_t modifiers = ModifierBits(entry.keys);
    std::vector<uint16_t> variants = Variants(modifiers);
    // Most keymap events move none of our keys (the first fake key of a test tool makes the
    // server announce the tool's keyboard): the grabs stay as they are. Given up and taken again,
    // they would leave a moment in which a press goes to the focused window instead.
    if (keycodes == entry.keycodes && variants == entry.variants) continue;
    // The new keys first, then the old ones that are not among them given back, so that the
    // combination is never without a grab. If the new key is taken or missing, the id stays
    // registered but silent until the next layout change gives it a free key again.
    const bool grabbed = !keycodes.empty() && Grab(keycodes, variants) == Outcome::Grabbed;
    for (uint8_t code : entry.keycodes)
      for (uint16_t mods : entry.variants) {
        const bool kept = grabbed &&
                          std::find(keycodes.begin(), keycodes.end(), code) != keycodes.end() &&
                          std::find(variants.begin(), variants.end(), mods) != variants.end();
        if (!kept) xcb_ungrab_key(c_, code, root_, mods);
      }
    entry.keycodes = grabbed ? std::move(keycodes) : std::vector<uint8_t>{};
    entry.modifiers = modifiers;
    entry.variants = std::move(variants);
  }
  xcbutil::RoundTrip(c_);
}

void X11HotKeys::ScheduleRegrab() {
  if (regrabPending_) return;
  regrabPending_ = true;
  QMetaObject::invokeMethod(
      &queue_,
      [this] {
        regrabPending_ = false;
        Regrab();
      },
      Qt::QueuedConnection);
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & 0x7f;
  if (type == 0) return false;  // an X error of some other request, not ours to handle
  if (type == XCB_KEY_PRESS) {
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != root_) return false;
    for (const Entry& e : entries_) {
      if (std::find(e.keycodes.begin(), e.keycodes.end(), key->detail) == e.keycodes.end() ||
          !hotkeys::ModifiersMatch(key->state, e.modifiers, numLockMask_ | scrollLockMask_))
        continue;
      // The handler may hide windows, grab the screen or open dialogs: it must run from the
      // event loop, not from inside Qt's event processing.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [dispatch = dispatch_, id = e.id] { dispatch(id); },
          Qt::QueuedConnection);
      break;
    }
  } else if (type == XCB_MAPPING_NOTIFY) {
    const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
    if (mapping->request != XCB_MAPPING_POINTER) ScheduleRegrab();
  } else if (xkbFirstEvent_ != 0 && type == xkbFirstEvent_) {
    const uint8_t xkbType = reinterpret_cast<const uint8_t*>(event)[1];
    if (xkbType == kXkbNewKeyboardNotify || xkbType == kXkbMapNotify) ScheduleRegrab();
  }
  // Returning false lets Qt record the key's time stamp, which it needs to raise our window.
  return false;
}
