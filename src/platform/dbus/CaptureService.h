#pragma once
// The running program's door on the session bus: one object with one method, Capture(s kind),
// which takes only the kinds it was given and hands each accepted one on, queued, to the program.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbus/BusAddress.h"

class TCaptureService {
 public:
  // onCapture gets the index of the kind in kinds. It runs later from the event loop, never inside
  // the bus call, and not at all once the service is gone.
  using THandler = std::function<void(size_t kind)>;
  // Offers the service; null when there is no session bus. When another copy of the program holds
  // the name, this one waits in the bus's queue for it and gets it when that copy ends.
  static std::unique_ptr<TCaptureService> Offer(const TBusAddress& address,
                                                std::vector<std::string> kinds, THandler onCapture);
  // Gives the name and the object back.
  ~TCaptureService();
  TCaptureService(const TCaptureService&) = delete;
  TCaptureService& operator=(const TCaptureService&) = delete;

 private:
  class TObject;
  explicit TCaptureService(const TBusAddress& address);
  TBusAddress Address;
  std::unique_ptr<TObject> Object;
};
