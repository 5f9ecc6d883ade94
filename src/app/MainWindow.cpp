#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/About.h"
#include "app/Icons.h"
#include "core/MessageTexts.h"
#include "core/NumberText.h"
#include "picture/PictureObjects.h"
#include "widgets/Application.h"

TForm1* Form1 = nullptr;
TAboutBox* AboutBox = nullptr;
TFormResize* FormResize = nullptr;
TFormRegion* FormRegion = nullptr;

namespace {

// clGrayText, the system colour of grey text.
const QColor kGrayText(128, 128, 128);

void Item(std::unique_ptr<TMenuItem>& item, const char* name, QMenu* parent, const char* caption,
          bool enabled = true) {
  item = std::make_unique<TMenuItem>(name, parent);
  if (caption) item->SetCaption(caption);
  item->SetEnabled(enabled);
}

void Separator(std::unique_ptr<TMenuItem>& item, const char* name, QMenu* parent) {
  item = std::make_unique<TMenuItem>(name, parent);
  item->Native()->setSeparator(true);
}

void Submenu(std::unique_ptr<TMenuItem>& item, const char* name, QMenuBar* bar, QMenu* parent,
             const char* caption, bool enabled = true) {
  auto* menu = new QMenu(bar);
  item = std::make_unique<TMenuItem>(name, parent, menu);
  if (bar && !parent) bar->addMenu(menu);
  item->SetCaption(caption);
  item->SetEnabled(enabled);
}

void Linked(std::unique_ptr<TMenuItem>& item, const char* name, QMenu* parent, TAction& action,
            bool enabled) {
  item = std::make_unique<TMenuItem>(name, parent);
  item->SetAction(&action);
  item->SetEnabled(enabled);
}

void Design(TAction& action, const char* caption, const char* hint, int image,
            const std::vector<QIcon>& images, TShortCut shortCut = 0) {
  action.SetCaption(caption);
  action.SetHint(hint);
  if (image >= 0) action.SetImage(image, images[size_t(image)]);
  action.SetShortCut(shortCut);
}

}  // namespace

TForm1::TForm1() {
  Form1 = this;
  setObjectName("Form1");
  SetCaption("Tolvane 1.0");
  ImageList1 = MakeImageList();

  // ActionList1: captions, hints, images and short-cuts as designed.
  Design(AOpen, "&Open ...", "Open Image", 1, ImageList1);
  Design(ASave, "&Save", "Save Image", 2, ImageList1);
  Design(ASaveAs, "Save &As ...", "Save Image with new name", 3, ImageList1);
  Design(APrint, "&Print ...", "Print Image", 4, ImageList1);
  Design(APrintSetup, "P&rint Setup ...", "Printer SetUp", -1, ImageList1);
  Design(AExit, "E&xit", "Exit Program", 5, ImageList1);
  Design(AContents, "&Contents", "Read Help", 6, ImageList1);
  Design(AAbout, "About", "About Program", 7, ImageList1);
  Design(AUndo, "Undo", "Undo", 8, ImageList1, scCtrl | 'Z');
  Design(ACut, "Cut", "Cut", 9, ImageList1, scCtrl | 'X');
  Design(ACopy, "Copy", "Copy", 10, ImageList1, scCtrl | 'C');
  Design(APaste, "Paste", "Paste", 11, ImageList1, scCtrl | 'V');

  BuildMenus();
  BuildToolBar();
  OpenPictureDialog1.Filter =
      "All (*.jpg;*.jpeg;*.bmp;*.png;*.ico)|*.jpg;*.jpeg;*.bmp;*.png;*.ico|JPEG Image File "
      "(*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|PNG image (*.png)|*.png|Icons "
      "(*.ico)|*.ico";
  SavePictureDialog1.Filter =
      "JPEG file (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp|PNG image (*.png)|*.png";

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ScrollBox1 = new TScrollBox(central);
  ScrollBox1->setObjectName("ScrollBox1");
  QPalette palette = ScrollBox1->viewport()->palette();
  palette.setColor(QPalette::Window, kGrayText);
  palette.setColor(QPalette::Base, kGrayText);
  ScrollBox1->viewport()->setPalette(palette);
  ScrollBox1->viewport()->setAutoFillBackground(true);
  ImageDraw = new TImage(ScrollBox1->viewport());
  ImageDraw->setObjectName("ImageDraw");
  ImageDraw->SetWidth(688);
  ImageDraw->SetHeight(401);
  ImageDraw->SetPicture(&Document.Picture());
  ScrollBox1->SetContent(ImageDraw);
  // The wheel belongs to the window wherever the pointer is over the view.
  ScrollBox1->viewport()->installEventFilter(this);
  // Esc belongs to the window whichever of its widgets has the keyboard (see eventFilter).
  QCoreApplication::instance()->installEventFilter(this);
  StatusBar1 = new TStatusBar(central, {100, 150}, 19);
  StatusBar1->setObjectName("StatusBar1");
  layout->addWidget(ScrollBox1, 1);
  layout->addWidget(StatusBar1);
  setCentralWidget(central);

  WireHandlers();
  Bounds.SetBounds(237, 118, 700, 500);

  RunGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
  // The view outlives the document it shows (Qt deletes child widgets last).
  ImageDraw->SetPicture(nullptr);
  // The tool buttons' widgets belong to the tool bar; their wrappers belong to the window.
  for (TToolButton* button :
       {ToolButton2, ToolButton3, ToolButton4, ToolButton6, ToolButton7, ToolButton8, ToolButton9})
    delete button;
}

std::string TForm1::Caption() const {
  return windowTitle().toStdString();
}
void TForm1::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void TForm1::BuildMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");

  Submenu(File1, "File1", MainMenu1, nullptr, "&File");
  QMenu* file = File1->Submenu();
  Linked(Open, "Open", file, AOpen, true);
  Linked(Save, "Save", file, ASave, false);
  Linked(SaveAs, "SaveAs", file, ASaveAs, false);
  Separator(N2, "N2", file);
  Linked(Print, "Print", file, APrint, false);
  Linked(PrintSetup, "PrintSetup", file, APrintSetup, true);
  Separator(N1, "N1", file);
  Linked(Exit, "Exit", file, AExit, true);

  Submenu(Edit1, "Edit1", MainMenu1, nullptr, "&Edit");
  QMenu* edit = Edit1->Submenu();
  Linked(Undo, "Undo", edit, AUndo, false);
  Separator(N3, "N3", edit);
  Linked(Cut, "Cut", edit, ACut, false);
  Linked(Copy, "Copy", edit, ACopy, false);
  Linked(Paste, "Paste", edit, APaste, false);

  Submenu(Capture, "Capture", MainMenu1, nullptr, "&Capture");
  QMenu* capture = Capture->Submenu();
  Item(MenuCaptureFullScreen, "MenuCaptureFullScreen", capture, "Full Screen");
  MenuCaptureFullScreen->SetHint("Capture Full Screen");
  MenuCaptureFullScreen->SetShortCut(scCtrl | scShift | 'F');
  Item(MenuCaptureActiveWindow, "MenuCaptureActiveWindow", capture, "Active Window");
  MenuCaptureActiveWindow->SetHint("Capture Active Window");
  MenuCaptureActiveWindow->SetShortCut(scCtrl | scShift | 'A');
  Item(MenuCaptureRegion, "MenuCaptureRegion", capture, "Region");
  MenuCaptureRegion->SetHint("Capture Region");
  MenuCaptureRegion->SetShortCut(scCtrl | scShift | 'R');
  Item(MenuCaptureAllScreens, "MenuCaptureAllScreens", capture, "All Screens");
  MenuCaptureAllScreens->SetHint("Capture All Screens");

  Submenu(Image, "Image", MainMenu1, nullptr, "&Image", false);
  QMenu* image = Image->Submenu();
  Item(MenuResize, "MenuResize", image, "Resize");
  Separator(N4, "N4", image);
  Submenu(Rotate1, "Rotate1", MainMenu1, image, "Rotate");
  QMenu* rotate = Rotate1->Submenu();
  Item(RotateHorisontally1, "RotateHorisontally1", rotate, "Rotate Horisontally ");
  Item(RotateVertically1, "RotateVertically1", rotate, "Rotate Vertically");
  Item(Rotate90CW1, "Rotate90CW1", rotate, "Rotate 90 CW");
  Item(Rotate90CCW1, "Rotate90CCW1", rotate, "Rotate 90 CCW");
  Item(MirrorX1, "MirrorX1", rotate, "Mirror X");
  Item(MirrorY1, "MirrorY1", rotate, "Mirror Y");
  Item(MirrorXY1, "MirrorXY1", rotate, "Mirror XY");
  Submenu(Color1, "Color1", MainMenu1, image, "Color");
  QMenu* color = Color1->Submenu();
  Item(RemoveColor, "RemoveColor", color, "Remove Color");
  Item(BlackWhite, "BlackWhite", color, "Black and White");
  Item(InvertColor, "InvertColor", color, "Invert Color");
  Item(ExtraColor, "ExtraColor", color, "Extra Color");
  Item(RedMask, "RedMask", color, "Red Mask");
  Item(GreenMask, "GreenMask", color, "Green Mask");
  Item(BlueMask, "BlueMask", color, "Blue Mask");
  Item(AddBrightness, "AddBrightness", color, "Add Brightness");
  Item(AddDarkness, "AddDarkness", color, "Add Darkness");
  Item(Blur1, "Blur1", image, "Blur");
  Item(Sharpen1, "Sharpen1", image, "Sharpen");
  Item(Pixelize1, "Pixelize1", image, "Pixelize");
  Item(AddNoise, "AddNoise", image, "Add Noise");

  Submenu(Help1, "Help1", MainMenu1, nullptr, "&Help");
  QMenu* help = Help1->Submenu();
  Linked(Contents, "Contents", help, AContents, false);
  Linked(About1, "About1", help, AAbout, true);
  Submenu(Language, "Language", MainMenu1, help, "Language");
  QMenu* language = Language->Submenu();
  Item(MLangEnglish, "MLangEnglish", language, "English");
  MLangEnglish->SetChecked(true);
  Item(MLangRussian, "MLangRussian", language, "Russian");
  MLangRussian->SetChecked(false);
}

void TForm1::BuildToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setFixedHeight(30);
  ToolBar1->setIconSize(QSize(16, 16));
  addToolBar(Qt::TopToolBarArea, ToolBar1);
  auto button = [this](const char* name, TAction& action, bool enabled) {
    auto* b = new TToolButton(name, new QToolButton(ToolBar1));
    ToolBar1->addWidget(b->Native());
    b->SetAction(&action);
    b->SetEnabled(enabled);
    return b;
  };
  auto separator = [this](const char* name) {
    auto* gap = new QWidget(ToolBar1);
    gap->setObjectName(name);
    gap->setFixedWidth(8);
    ToolBar1->addWidget(gap);
  };
  ToolButton2 = button("ToolButton2", AOpen, true);
  ToolButton3 = button("ToolButton3", ASave, false);
  ToolButton4 = button("ToolButton4", ASaveAs, false);
  separator("ToolButton5");
  ToolButton6 = button("ToolButton6", APrint, false);
  ToolButton7 = button("ToolButton7", AExit, true);
  separator("ToolButton1");
  ToolButton8 = button("ToolButton8", AContents, false);
  ToolButton9 = button("ToolButton9", AAbout, true);
}

void TForm1::WireHandlers() {
  auto on = [this](auto method) { return [this, method] { (this->*method)(); }; };
  AOpen.OnExecute = on(&TForm1::AOpenExecute);
  ASave.OnExecute = on(&TForm1::ASaveExecute);
  ASaveAs.OnExecute = on(&TForm1::ASaveAsExecute);
  APrint.OnExecute = on(&TForm1::APrintExecute);
  APrintSetup.OnExecute = on(&TForm1::APrintSetupExecute);
  AExit.OnExecute = on(&TForm1::AExitExecute);
  // AContents has no handler: the command is inert.
  AAbout.OnExecute = on(&TForm1::AAboutExecute);
  AUndo.OnExecute = on(&TForm1::AUndoExecute);
  ACut.OnExecute = on(&TForm1::ACutExecute);
  ACopy.OnExecute = on(&TForm1::ACopyExecute);
  APaste.OnExecute = on(&TForm1::APasteExecute);
  SavePictureDialog1.OnTypeChange = on(&TForm1::SavePictureDialog1TypeChange);

  WireCaptureMenu();

  MenuResize->OnClick = on(&TForm1::MenuResizeClick);
  RotateHorisontally1->OnClick = on(&TForm1::RotateHorisontally1Click);
  RotateVertically1->OnClick = on(&TForm1::RotateVertically1Click);
  Rotate90CW1->OnClick = on(&TForm1::Rotate90CW1Click);
  Rotate90CCW1->OnClick = on(&TForm1::Rotate90CCW1Click);
  MirrorX1->OnClick = on(&TForm1::MirrorX1Click);
  MirrorY1->OnClick = on(&TForm1::MirrorY1Click);
  MirrorXY1->OnClick = on(&TForm1::MirrorXY1Click);
  RemoveColor->OnClick = on(&TForm1::RemoveColorClick);
  BlackWhite->OnClick = on(&TForm1::BlackWhiteClick);
  InvertColor->OnClick = on(&TForm1::InvertColorClick);
  ExtraColor->OnClick = on(&TForm1::ExtraColorClick);
  RedMask->OnClick = on(&TForm1::RedMaskClick);
  GreenMask->OnClick = on(&TForm1::GreenMaskClick);
  BlueMask->OnClick = on(&TForm1::BlueMaskClick);
  AddBrightness->OnClick = on(&TForm1::AddBrightnessClick);
  AddDarkness->OnClick = on(&TForm1::AddDarknessClick);
  Blur1->OnClick = on(&TForm1::Blur1Click);
  Sharpen1->OnClick = on(&TForm1::Sharpen1Click);
  Pixelize1->OnClick = on(&TForm1::Pixelize1Click);
  AddNoise->OnClick = on(&TForm1::AddNoiseClick);

  MLangEnglish->OnClick = on(&TForm1::MLangEnglishClick);
  MLangRussian->OnClick = on(&TForm1::MLangRussianClick);

  ImageDraw->OnMouseMove = [this](int x, int y) { ImageDrawMouseMove(x, y); };
  Document.OnChange = [this](TPictureChange change) { PictureChanged(change); };
}

void TForm1::FormCreate() {
  // The title labels the task bar and every message box; it is never translated.
  ProgramTitle = Caption();
  Application->Title = ProgramTitle;
  ReadSettings();
  if (LanguageName == "English") LoadLanguage("english.ini");
  if (LanguageName == "Russian") LoadLanguage("russian.ini");
}

void TForm1::FormReady() {
  if (SettingsFileTooLarge) {
    ShowMessage(MessageText(Msg::SettingsFileTooLarge, {SettingsPath()}));
  }
  // A hot key may run a capture, which needs every form: the keys are taken only now, and
  // presses that arrive while the box about taken keys is up are still dropped.
  RegisterHotKeys();
  Gate.Open();
}

void TForm1::FormDestroy() {
  Gate.Close();
  // The keys go first, so that nothing can start a capture (and show the window again) while
  // the settings are written, or while a box says they could not be.
  UnregisterHotKeys();
  WriteSettings();
}

void TForm1::EnableImageCommands() {
  for (auto* item :
       {Save.get(), SaveAs.get(), Print.get(), Undo.get(), Image.get(), Contents.get()})
    item->SetEnabled(true);
  for (auto* button : {ToolButton3, ToolButton4, ToolButton6, ToolButton8})
    button->SetEnabled(true);
}

void TForm1::ImageDrawMouseMove(int x, int y) {
  StatusBar1->SetPanelText(0, "  X: " + IntToStr(x) + "   Y: " + IntToStr(y));
}

void TForm1::FormMouseWheelDown() {
  auto& bar = ScrollBox1->VertScrollBar();
  bar.SetPosition(bar.Position() + 50);
}

void TForm1::FormMouseWheelUp() {
  auto& bar = ScrollBox1->VertScrollBar();
  bar.SetPosition(bar.Position() - 50);
}

void TForm1::FormKeyDown(int key) {
  if (key == 27) close();
}

void TForm1::AExitExecute() {
  close();
}

void TForm1::AAboutExecute() {
  if (AboutBox) AboutBox->exec();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Esc closes whatever the modifiers.
  if (event->key() == Qt::Key_Escape) {
    RunGuarded([this] { FormKeyDown(27); });
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TForm1::wheelEvent(QWheelEvent* event) {
  int dy = event->angleDelta().y();
  if (dy < 0)
    RunGuarded([this] { FormMouseWheelDown(); });
  else if (dy > 0)
    RunGuarded([this] { FormMouseWheelUp(); });
  event->accept();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing ends the program without a question; an unsaved picture is discarded. From here on
  // nothing may bring the window back.
  Gate.Close();
  event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Wheel && watched == ScrollBox1->viewport()) {
    wheelEvent(static_cast<QWheelEvent*>(e));
    return true;
  }
  // A widget of the window that took the keyboard (the menu bar after a menu was closed, a tool
  // button after a dialog) would otherwise swallow Esc. Open pop-up menus and a highlighted
  // menu-bar item keep their own Esc, as menus do everywhere.
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && !QApplication::activePopupWidget() &&
        !MainMenu1->activeAction()) {
      RunGuarded([this] { FormKeyDown(27); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

bool TForm1::event(QEvent* e) {
  bool result = QMainWindow::event(e);
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      Bounds.FrameKnown();
      break;
    default:
      break;
  }
  return result;
}
