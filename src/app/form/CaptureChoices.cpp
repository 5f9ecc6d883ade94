// SPDX-License-Identifier: GPL-3.0-or-later
// The Capture menu's choices that every capture follows: Save Each Capture and the Delay.
#include <QPointer>
#include <ctime>

#include "app/MainWindow.h"
#include "core/MessageTexts.h"
#include "core/SysUtils.h"
#include "files/FileNamePattern.h"
#include "files/FileWrite.h"
#include "widgets/Application.h"
#include "widgets/WindowFront.h"

namespace {

// The Delay menu's seconds, in its order.
constexpr int kDelays[] = {0, 1, 3, 5, 10};

}  // namespace

void TForm1::SaveEachCapture() {
  // The capture is shown already: a failure leaves it there, with the reason in the error box.
  RunGuarded([this] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string name = ExpandFileNamePattern(SaveEachCaptureName, local);
    CreateFolders(SaveEachCaptureFolder);
    std::string folder = SaveEachCaptureFolder;
    if (folder.back() != '/') folder += '/';
    Document.SaveNew(folder + name);
    PictureOpened();
  });
}

int TForm1::CaptureDelay() const {
  const TMenuItem* items[] = {MenuDelayNone.get(), MenuDelay1.get(), MenuDelay3.get(),
                              MenuDelay5.get(), MenuDelay10.get()};
  for (size_t i = 0; i < std::size(items); ++i)
    if (items[i]->Checked()) return kDelays[i];
  return 0;
}

void TForm1::SetCaptureDelay(int seconds) {
  TMenuItem* items[] = {MenuDelayNone.get(), MenuDelay1.get(), MenuDelay3.get(), MenuDelay5.get(),
                        MenuDelay10.get()};
  // A number the menu does not offer is no delay.
  size_t chosen = 0;
  for (size_t i = 0; i < std::size(items); ++i)
    if (kDelays[i] == seconds) chosen = i;
  for (size_t i = 0; i < std::size(items); ++i) items[i]->SetChecked(i == chosen);
}

void TForm1::MenuDelayNoneClick() {
  SetCaptureDelay(0);
}

void TForm1::MenuDelay1Click() {
  SetCaptureDelay(1);
}

void TForm1::MenuDelay3Click() {
  SetCaptureDelay(3);
}

void TForm1::MenuDelay5Click() {
  SetCaptureDelay(5);
}

void TForm1::MenuDelay10Click() {
  SetCaptureDelay(10);
}

void TForm1::AfterCaptureDelay(std::function<void()> capture) {
  const int seconds = CaptureDelay();
  if (seconds <= 0) {
    capture();
    return;
  }
  // The capture holds the gate from now on: requests that come during the countdown are dropped
  // as during any capture. The window leaves the screen now, so that the user sees what will be
  // taken; the countdown stays in front until the grab takes it off too.
  if (!Countdown) Countdown = new TCountdown(this);
  setVisible(false);
  QPointer<TForm1> self(this);
  Countdown->Start(
      seconds, MessageText(Msg::CaptureCountdown, {"%1"}), MessageText(Msg::CaptureCountdownCancel),
      [self, capture = std::move(capture)] {
        if (!self) return;
        // Closed meanwhile: nothing is taken.
        if (self->Gate.State() == TCaptureGate::TState::Closing) {
          self->Countdown->hide();
          return;
        }
        RunGuarded([&] {
          try {
            capture();
          } catch (...) {
            // A capture that fails before its grab brings the window back, as a failed grab does.
            self->Countdown->hide();
            self->EndCapture();
            BringWindowToFront(self);
            throw;
          }
        });
      },
      [self] {
        if (!self) return;
        self->RegionCancelled();
        if (self->Gate.State() != TCaptureGate::TState::Closing) BringWindowToFront(self);
      });
}
