#include "app/Forms.h"

#include <QApplication>

#include "BuildSettings.h"
#include "app/About.h"
#include "app/Icons.h"
#include "app/Tolvane1.h"
#include "capture/Region.h"
#include "platform/ui/Application.h"
#include "transform/ResizeImage.h"

void CreateApplicationForms() {
  new TForm1();  // sets Form1 and runs FormCreate
  AboutBox = new TAboutBox(Form1);
  // A caption read from the language file before the box existed is handed over now.
  if (!Form1->PendingAboutCaption.empty()) AboutBox->SetCaption(Form1->PendingAboutCaption);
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

void StartProgram(QObject* closeWatcher) {
  // Every window and message box carries the program's icon, and the desktop matches the windows
  // to the program's desktop entry.
  QApplication::setWindowIcon(ProgramIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral(TOLVANE_APP_ID));
  CreateApplicationForms();
  Application->MainForm = Form1;
  if (closeWatcher) Form1->installEventFilter(closeWatcher);
  Form1->show();
  Form1->FormReady();
}

void StopProgram() {
  RunGuarded([] { Form1->FormDestroy(); });
  DestroyApplicationForms();
}
