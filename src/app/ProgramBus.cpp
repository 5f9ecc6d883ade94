#include "app/ProgramBus.h"

#include <memory>

#include "BuildSettings.h"
#include "app/CaptureKinds.h"
#include "app/Tolvane1.h"
#include "platform/dbus/CaptureService.h"
#include "platform/ui/Application.h"

namespace {

std::unique_ptr<TCaptureService> Service;

}  // namespace

void OfferProgramBus() {
  Service = TCaptureService::Offer(
      BusAddressOf(TOLVANE_APP_ID), {kCaptureKinds.begin(), kCaptureKinds.end()},
      [](size_t id) { RunGuarded([id] { Form1->ApplicationEvents1Message(int(id)); }); });
}

void WithdrawProgramBus() {
  Service.reset();
}

TCaptureRequestResult RequestCaptureFromRunningProgram(int captureId, std::string& problem) {
  return RequestCapture(BusAddressOf(TOLVANE_APP_ID), kCaptureKinds[size_t(captureId)], problem);
}
