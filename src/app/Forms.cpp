#include "app/Forms.h"

#include <QApplication>

#include "BuildSettings.h"
#include "app/About.h"
#include "app/ClipboardHandOver.h"
#include "app/Icons.h"
#include "app/MainWindow.h"
#include "app/ProgramBus.h"
#include "capture/Region.h"
#include "transform/ResizeImage.h"
#include "widgets/Application.h"
#include "widgets/EndSignals.h"

void CreateApplicationForms() {
  new TForm1();  // sets Form1 and runs FormCreate
  AboutBox = new TAboutBox(Form1);
  // A caption read from the language file before the box existed is handed over now.
  if (!Form1->PendingAboutCaption.empty()) AboutBox->SetCaption(Form1->PendingAboutCaption);
  if (!Form1->PendingAboutLine.empty()) AboutBox->SetAboutLine(Form1->PendingAboutLine);
  FormResize = new TFormResize(Form1);
  FormRegion = new TFormRegion();
  FormRegion->OnRegionChosen = [](int32_t l, int32_t t, int32_t r, int32_t b) {
    Form1->ShowCapturedRegion(l, t, r, b);
  };
  FormRegion->OnShowMainWindow = [] { Form1->RegionCancelled(); };
}

void DestroyApplicationForms() {
  delete FormRegion;
  FormRegion = nullptr;
  delete Form1;  // owns the About box and the Resize dialog
  AboutBox = nullptr;
  FormResize = nullptr;
}

void StartProgram(QObject* closeWatcher, std::optional<TCaptureKind> capture,
                  const std::string& file) {
  // Every window and message box carries the program's icon, and the desktop matches the windows
  // to the program's desktop entry.
  QApplication::setWindowIcon(ProgramIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral(TOLVANE_APP_ID));
  CreateApplicationForms();
  // On the bus from here on, so that a second "tolvane --capture" finds this copy even while it
  // starts (the gate drops such a capture until the program is Ready, as it drops hot keys).
  OfferProgramBus();
  Application->MainForm = Form1;
  if (closeWatcher) Form1->installEventFilter(closeWatcher);
  // A termination request (kill, the session's end) closes the window as the user would: the
  // shut-down then writes the settings and gives the hot keys back.
  // A box that is up (the start-up box about taken keys, a question) is given up first: its own
  // event loop would keep the program alive after the window closed.
  EndOnSignals([] {
    CloseModalWindows();
    if (Form1) Form1->close();
  });
  // The settings file's bounds, or the designed ones, as far as they fit on this screen: the
  // values read stay as they were in the file until the window's own are written at exit.
  Form1->Bounds.BringOntoWorkArea();
  Form1->show();
  Form1->FormReady();
  // The command line's file opens over the shown window, so that its error box has the window
  // behind it.
  if (!file.empty()) RunGuarded([&] { Form1->OpenPictureFile(file); });
  // The command line's capture goes the hot key's way, once the program is Ready (after any
  // start-up box).
  if (capture) Form1->QueueCapture(*capture);
}

void StopProgram() {
  WithdrawProgramBus();
  RunGuarded([] { Form1->FormDestroy(); });
  // While the forms, which a copy may still draw its picture from, exist.
  HandOverClipboard();
  DestroyApplicationForms();
}
