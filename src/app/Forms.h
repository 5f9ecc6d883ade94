#pragma once

// Creates the program's four forms in their order (main window, About box, Resize dialog, region
// overlay) and joins them; the main window's creation runs its start-up steps.
void CreateApplicationForms();
// Deletes the forms again (after the main window's shut-down steps have run).
void DestroyApplicationForms();
