#pragma once
// The running program's door on the session bus: one object with three methods. Capture(s kind)
// takes only the kinds it was given and hands each accepted one on to the program; Activate(s
// token) (or Activate() without a token) asks the program to bring its window to the front;
// Open(ay path, s token) asks it to open a picture file, named by its absolute path (bytes, as
// the file system has them), and to come to the front.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bus/BusAddress.h"

class TCaptureService {
 public:
  // onCapture gets the index of the kind in kinds, onActivate the caller's activation token. Both
  // run from the event loop in the service's thread, once the caller has its answer, and not at all
  // once the service is gone; the program decides whether and when the request runs.
  using THandler = std::function<void(size_t kind)>;
  using TActivateHandler = std::function<void(const std::string& token)>;
  // onOpen gets the path and the token before the caller has its answer, and answers with why the
  // program cannot open a file now (the caller hears it), or nothing when it takes the file. It
  // must not wait: the file is read later, from the event loop.
  using TOpenHandler =
      std::function<std::string(const std::string& path, const std::string& token)>;
  // Offers the service; null when there is no session bus. When another copy of the program holds
  // the name, this one waits in the bus's queue for it and gets it when that copy ends.
  static std::unique_ptr<TCaptureService> Offer(const TBusAddress& address,
                                                std::vector<std::string> kinds, THandler onCapture,
                                                TActivateHandler onActivate, TOpenHandler onOpen);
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
