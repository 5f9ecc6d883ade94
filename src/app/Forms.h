#pragma once

class QObject;

// Creates the program's four forms in their order (main window, About box, Resize dialog, region
// overlay) and joins them; the main window's creation runs its start-up steps.
void CreateApplicationForms();
// Deletes the forms again (after the main window's shut-down steps have run).
void DestroyApplicationForms();

// The program's whole start-up, in order: the forms (the main window reads its settings and
// language as it is created), the window shown, then the hot keys; from then on commands run.
// closeWatcher, when given, sees the main window's events from its creation on.
void StartProgram(QObject* closeWatcher = nullptr);
// The whole shut-down, in order: hot keys given back, settings written (a failure is reported and
// shut-down goes on), picture objects released, forms destroyed.
void StopProgram();
