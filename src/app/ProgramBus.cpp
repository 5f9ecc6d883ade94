#include "app/ProgramBus.h"

#include <QApplication>
#include <memory>

#include "BuildSettings.h"
#include "app/CaptureKinds.h"
#include "app/MainWindow.h"
#include "bus/CaptureService.h"
#include "widgets/Application.h"
#include "widgets/WindowFront.h"

namespace {

std::unique_ptr<TCaptureService> Service;

// A second start of the program: the window in charge comes to the front (a modal box or dialog
// when one is open, else the main window). Not while a capture keeps the window off the screen:
// it would be in the picture, and it comes back by itself.
void BringProgramToFront(const std::string& activationToken) {
  if (Form1->RunState == TForm1::TRunState::Capturing ||
      Form1->RunState == TForm1::TRunState::Closing)
    return;
  QWidget* modal = QApplication::activeModalWidget();
  BringWindowToFront(modal ? modal : Form1, activationToken);
}

}  // namespace

void OfferProgramBus() {
  Service = TCaptureService::Offer(
      BusAddressOf(TOLVANE_APP_ID), {kCaptureKinds.begin(), kCaptureKinds.end()},
      [](size_t id) { Form1->QueueCapture(int(id)); }, BringProgramToFront);
}

void WithdrawProgramBus() {
  Service.reset();
}

TCaptureRequestResult RequestCaptureFromRunningProgram(int captureId, std::string& problem) {
  return RequestCapture(BusAddressOf(TOLVANE_APP_ID), kCaptureKinds[size_t(captureId)], problem);
}

TCaptureRequestResult AskRunningProgramToComeToFront(std::string& problem) {
  return RequestActivation(BusAddressOf(TOLVANE_APP_ID),
                           qEnvironmentVariable("XDG_ACTIVATION_TOKEN").toStdString(), problem);
}
