#include "app/ProgramBus.h"

#include <QApplication>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
  const TCaptureGate::TState state = Form1->CaptureGate().State();
  if (state == TCaptureGate::TState::Capturing || state == TCaptureGate::TState::Closing) return;
  QWidget* modal = QApplication::activeModalWidget();
  BringWindowToFront(modal ? modal : Form1, activationToken);
}

}  // namespace

void OfferProgramBus() {
  // The service names the kinds by their index in this list, which is the table's order.
  std::vector<std::string> names;
  for (TCaptureKind kind : kCaptureKinds) names.push_back(CaptureKindRow(kind).name);
  Service = TCaptureService::Offer(
      BusAddressOf(TOLVANE_APP_ID), std::move(names),
      [](size_t index) { Form1->QueueCapture(kCaptureKinds[index]); }, BringProgramToFront);
}

void WithdrawProgramBus() {
  Service.reset();
}

TCaptureRequestResult RequestCaptureFromRunningProgram(TCaptureKind kind, std::string& problem) {
  return RequestCapture(BusAddressOf(TOLVANE_APP_ID), CaptureKindRow(kind).name, problem);
}

TCaptureRequestResult AskRunningProgramToComeToFront(std::string& problem) {
  return RequestActivation(BusAddressOf(TOLVANE_APP_ID),
                           qEnvironmentVariable("XDG_ACTIVATION_TOKEN").toStdString(), problem);
}
