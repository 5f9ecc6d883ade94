/*
 * Plays the part of a display from plain fields: grabs read a bitmap, and the foreground rectangle
 * and hot keys come from values set beforehand. ScreenPlatform() and FakeScreen() return the same
 * object, so what is set through one shows through the other.
 */
#include "platform/fake/FakeScreen.h"

#include "platform/Canvas.h"

FakeScreenPlatform& FakeScreen() {
  static FakeScreenPlatform screen;
  return screen;
}

IScreenPlatform& ScreenPlatform() {
  return FakeScreen();
}

void FakeScreenPlatform::GrabScreenRect(TBitmap& target, const TRect& screenRect,
                                        const TRect& targetRect) {
  ++GrabCount;
  // Off-screen parts come out black, as on the real screen.
  FillRect(target, targetRect, clBlack);
  CopyRect(target, targetRect, Screen, screenRect);
}

bool FakeScreenPlatform::ForegroundWindowRect(TRect& rect) {
  if (!HasForeground) return false;
  rect = Foreground;
  return true;
}

IScreenPlatform::HotKeyResult FakeScreenPlatform::RegisterHotKey(int id, unsigned virtualKey) {
  if (!Available) return HotKeyResult::Unavailable;
  // Availability is checked before the key, and neither refusal leaves an entry in Registered.
  if (TakenKeys.count(virtualKey)) return HotKeyResult::HeldByAnotherProgram;
  Registered[id] = virtualKey;
  return HotKeyResult::Registered;
}

std::string FakeScreenPlatform::HotKeysUnavailableReason() {
  return Available ? std::string() : "Global hot keys are not available on this display.";
}

void FakeScreenPlatform::Press(int id) {
  // A press without a registration under this id, or without a handler, is dropped.
  if (Registered.count(id) && handler_) handler_(id);
}

// The object lives as long as the process, so anything not put back here carries over to its next
// user.
void FakeScreenPlatform::Reset() {
  Screen = TBitmap();
  Foreground = {};
  HasForeground = true;
  TakenKeys.clear();
  Available = true;
  Registered.clear();
  GrabCount = SyncCount = 0;
  handler_ = nullptr;
}

bool ScreenDisplayReachable(const char*) {
  return true;  // the fake screen is always there
}
