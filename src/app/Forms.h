#pragma once
#include <optional>
#include <string>

#include "app/CaptureKinds.h"

class QObject;

// Creates the program's four forms in their order (main window, About box, Resize dialog, region
// overlay) and joins them; the main window's creation runs its start-up steps.
void CreateApplicationForms();
// Deletes the forms again (after the main window's shut-down steps have run).
void DestroyApplicationForms();

// The program's whole start-up, in order: the forms (the main window reads its settings and
// language as it is created), termination signals turned into a close of the main window, the
// window's bounds brought onto the screen's work area, the window shown, then the hot keys; from
// then on commands run.
// closeWatcher, when given, sees the main window's events from its creation on. file, when not
// empty, is opened once the window is shown, as File > Open would (a failure shows Open's error
// box). capture, when given, is taken after that, once the program is Ready, as if its hot key
// had been pressed then. The program is on the session bus from its forms' creation to the start
// of its shut-down.
void StartProgram(QObject* closeWatcher = nullptr, std::optional<TCaptureKind> capture = {},
                  const std::string& file = {});
// The whole shut-down, in order: off the session bus, hot keys given back, settings written (a
// failure is reported and shut-down goes on), picture objects released, the program's copy on the
// clipboard handed over to outlive it, forms destroyed.
void StopProgram();
