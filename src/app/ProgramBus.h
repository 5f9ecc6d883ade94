#pragma once
// The program on the session bus, under its desktop id (org.example.Tolvane, object
// /org/example/Tolvane): Capture(s kind) takes one of the capture kinds and queues it through
// the path a hot key takes, so the same gate decides whether it runs; Activate(s token) brings
// the program's window to the front; Open(ay path, s token) brings it to the front and opens the
// file as File > Open would, unless the window is busy (a capture, a box or dialog).
#include <string>

#include "app/CaptureKinds.h"
#include "bus/CaptureRequest.h"

// Offers the service once the forms exist; silently nothing without a session bus.
void OfferProgramBus();
// Withdraws it before the forms go; captures still queued are dropped with it.
void WithdrawProgramBus();

// For "tolvane --capture": asks the running copy to take the capture of this kind.
TCaptureRequestResult RequestCaptureFromRunningProgram(TCaptureKind kind, std::string& problem);

// For a second plain "tolvane": asks the running copy to bring its window to the front, with this
// start's activation token (XDG_ACTIVATION_TOKEN) where the desktop gave one.
TCaptureRequestResult AskRunningProgramToComeToFront(std::string& problem);

// For "tolvane FILE" with a copy running: asks it to open the file at path, which must be
// absolute (the running copy has a working folder of its own), with this start's activation
// token.
TCaptureRequestResult AskRunningProgramToOpen(const std::string& path, std::string& problem);
