#pragma once
// The other end of TCaptureService: asks the copy of the program that runs to take a capture, to
// open a file, or to come to the front.
#include <string>

#include "bus/BusAddress.h"

enum class TCaptureRequestResult {
  Delivered,  // the running copy took the request (it runs the capture when it may)
  NoProgram,  // no session bus, or no copy holds the name: the caller is the program now
  Failed      // a copy holds the name but refused or did not answer; problem says why
};

TCaptureRequestResult RequestCapture(const TBusAddress& address, const std::string& kind,
                                     std::string& problem);

// Activate(s token): the running copy brings its window to the front. token is the desktop's
// activation token of this start (XDG_ACTIVATION_TOKEN), which lets a Wayland compositor give the
// running window the focus; empty when there is none.
TCaptureRequestResult RequestActivation(const TBusAddress& address, const std::string& token,
                                        std::string& problem);

// Open(ay path, s token): the running copy opens the picture file at path, which must be absolute,
// and comes to the front (token as for RequestActivation).
TCaptureRequestResult RequestOpen(const TBusAddress& address, const std::string& path,
                                  const std::string& token, std::string& problem);
