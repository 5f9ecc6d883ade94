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
#include "widgets/Dialogs.h"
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

// A file from a second start: the program comes to the front as for any second start, and opens
// the file as File > Open would, from the event loop. Refused, with the reason the caller
// prints, while File > Open could not be chosen either.
std::string OpenAsked(const std::string& path, const std::string& activationToken) {
  BringProgramToFront(activationToken);
  switch (Form1->CaptureGate().State()) {
    case TCaptureGate::TState::Starting:
      return "it is still starting";
    case TCaptureGate::TState::Capturing:
      return "it is taking a capture";
    case TCaptureGate::TState::Closing:
      return "it is closing";
    case TCaptureGate::TState::Ready:
      break;
  }
  if (QApplication::activeModalWidget() || PlatformDialogOpen())
    return "a box or dialog is open in its window; close it and try again";
  QMetaObject::invokeMethod(
      Form1,
      [path] {
        // A capture asked for in the meantime comes first: the file is not opened under it.
        if (Form1->CaptureGate().State() == TCaptureGate::TState::Ready)
          RunGuarded([&] { Form1->OpenPictureFile(path); });
      },
      Qt::QueuedConnection);
  return "";
}

}  // namespace

void OfferProgramBus() {
  // The service names the kinds by their index in this list, which is the table's order.
  std::vector<std::string> names;
  for (TCaptureKind kind : kCaptureKinds) names.push_back(CaptureKindRow(kind).name);
  Service = TCaptureService::Offer(
      BusAddressOf(TOLVANE_APP_ID), std::move(names),
      [](size_t index) { Form1->QueueCapture(kCaptureKinds[index]); }, BringProgramToFront,
      OpenAsked);
}

void WithdrawProgramBus() {
  Service.reset();
}

TCaptureRequestResult RequestCaptureFromRunningProgram(TCaptureKind kind, std::string& problem) {
  return RequestCapture(BusAddressOf(TOLVANE_APP_ID), CaptureKindRow(kind).name, problem);
}

namespace {

std::string ActivationToken() {
  return qEnvironmentVariable("XDG_ACTIVATION_TOKEN").toStdString();
}

}  // namespace

TCaptureRequestResult AskRunningProgramToComeToFront(std::string& problem) {
  return RequestActivation(BusAddressOf(TOLVANE_APP_ID), ActivationToken(), problem);
}

TCaptureRequestResult AskRunningProgramToOpen(const std::string& path, std::string& problem) {
  return RequestOpen(BusAddressOf(TOLVANE_APP_ID), path, ActivationToken(), problem);
}
