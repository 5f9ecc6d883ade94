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
#include <stdexcept>

#include "app/About.h"
#include "app/Commands.h"
#include "app/Icons.h"
#include "app/ToolBars.h"
#include "core/MessageTexts.h"
#include "core/NumberText.h"
#include "picture/PictureObjects.h"
#include "widgets/Application.h"
#include "widgets/Clipboard.h"
#include "widgets/DevicePixels.h"
#include "widgets/MarkPainter.h"

TForm1* Form1 = nullptr;
TAboutBox* AboutBox = nullptr;
TFormResize* FormResize = nullptr;
TFormRegion* FormRegion = nullptr;

namespace {

// clGrayText, the system colour of grey text.
const QColor kGrayText(128, 128, 128);

}  // namespace

TForm1::TForm1() {
  Form1 = this;
  setObjectName("Form1");
  SetCaption("Tolvane 1.0");
  ImageList1 = MakeImageList();

  BuildCommands();
  BuildToolBar();
  MarkBar = std::make_unique<TMarkBar>(this);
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
  StatusBar1 = new TStatusBar(central, {100, 150, 60}, 19);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->SetPanelText(2, " " + ZoomText(ImageDraw->Zoom()));
  layout->addWidget(ScrollBox1, 1);
  layout->addWidget(StatusBar1);
  setCentralWidget(central);

  WireHandlers();
  setAcceptDrops(true);
  Bounds.SetBounds(237, 118, 700, 500);

  RunGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
  // The view outlives the document it shows (Qt deletes child widgets last).
  ImageDraw->SetPicture(nullptr);
  ImageDraw->SetMarks(nullptr, nullptr, nullptr);
  // The tool buttons' widgets belong to the tool bar; their wrappers belong to the window.
  for (const TCommand& command : MainWindowCommands())
    if (command.button) delete (this->*command.button);
}

std::string TForm1::Caption() const {
  return windowTitle().toStdString();
}
void TForm1::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void TForm1::BuildCommands() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");
  for (const TCommand& command : MainWindowCommands()) {
    std::unique_ptr<TMenuItem>& item = this->*command.item;
    QMenu* parent = command.parent ? (this->*command.parent)->Submenu() : nullptr;
    if (command.kind == TCommand::TKind::Menu) {
      auto* menu = new QMenu(MainMenu1);
      item = std::make_unique<TMenuItem>(command.ItemName(), parent, menu);
      if (!parent) MainMenu1->addMenu(menu);
    } else {
      item = std::make_unique<TMenuItem>(command.ItemName(), parent);
    }
    if (command.kind == TCommand::TKind::Separator) {
      item->Native()->setSeparator(true);
      continue;
    }
    if (command.action) {
      TAction& action = this->*command.action;
      // The language files key the action by its name: the row must give the same one.
      if (action.Name != command.name)
        throw std::logic_error("command table: " + action.Name + " is named " + command.name);
      action.SetCaption(command.caption);
      action.SetHint(command.hint);
      if (command.image >= 0) action.SetImage(command.image, ImageList1[size_t(command.image)]);
      action.SetShortCut(command.shortCut);
      if (command.handler) action.OnExecute = [this, h = command.handler] { (this->*h)(); };
      item->SetAction(&action);
    } else {
      item->SetCaption(command.caption);
      if (command.hint) item->SetHint(command.hint);
      if (command.shortCut) item->SetShortCut(command.shortCut);
      if (command.alsoShortCut) item->AddShortCut(command.alsoShortCut);
      if (command.capture) {
        // The menu's own handler of the kind, through the gate; its short-cut is the kind's hot
        // key, set where the settings are read.
        const TCaptureKindRow& row = CaptureKindRow(*command.capture);
        item->OnClick = [this, &row] {
          Gate.Run([this, &row] { AfterCaptureDelay([this, &row] { (this->*row.chosen)(); }); });
        };
      } else if (command.handler)
        item->OnClick = [this, h = command.handler] { (this->*h)(); };
    }
    item->SetEnabled(command.enabled == TCommand::TEnabled::Always);
    if (command.check != TCommand::TCheck::None)
      item->SetChecked(command.check == TCommand::TCheck::Checked);
  }
}

void TForm1::BuildToolBar() {
  ToolBar1 = AddWindowToolBar(this, "ToolBar1");
  for (const TCommand& command : MainWindowCommands()) {
    if (!command.button) continue;
    if (command.gapBefore) {
      auto* gap = new QWidget(ToolBar1);
      gap->setObjectName(command.gapBefore);
      gap->setFixedWidth(8);
      ToolBar1->addWidget(gap);
    }
    auto* button = new TToolButton(command.buttonName, new QToolButton(ToolBar1));
    ToolBar1->addWidget(button->Native());
    button->SetAction(&(this->*command.action));
    button->SetEnabled(command.enabled == TCommand::TEnabled::Always);
    this->*command.button = button;
  }
}

void TForm1::WireHandlers() {
  SavePictureDialog1.OnTypeChange = [this] { SavePictureDialog1TypeChange(); };
  ImageDraw->OnMouseMove = [this](int x, int y) { ImageDrawMouseMove(x, y); };
  Document.OnChange = [this](TPictureChange change) { PictureChanged(change); };
  WireRecentCaptures();
  ImageDraw->OnSelect = [this](const TRect& selection) { Document.SetSelection(selection); };
  ImageDraw->OnDragOut = [this] { DragOut(); };
  Document.OnSelectionChange = [this] { SelectionChanged(); };
  Document.MarkPainter = PaintMark;
  // A marked picture that goes is kept with the captures, the marks drawn in.
  Document.OnMarksLeft = [this](TBitmap flattened) { KeepInRecent(std::move(flattened)); };
  MarkEditor.MeasureText = MeasureMarkText;
  ImageDraw->SetMarks(&Document.Marks(), Document.MarkPainter, &MarkEditor);
  Document.Marks().OnChange = [this](const TRect& area) { MarksChanged(area); };
  WireMarkBar();
  // Any program's picture on the clipboard can be pasted, one there before the start too.
  WatchClipboard(this, [this] { RunGuarded([this] { UpdatePasteCommands(); }); });
  UpdatePasteCommands();
}

void TForm1::FormCreate() {
  // The title labels the task bar and every message box; it is never translated.
  ProgramTitle = Caption();
  Application->Title = ProgramTitle;
  // Files an earlier run dragged out and left behind.
  ClearDragFiles(false);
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
  // A capture closed before its paint is written while the program ends.
  Keeper->Release();
  // The keys go first, so that nothing can start a capture (and show the window again) while
  // the settings are written, or while a box says they could not be.
  UnregisterHotKeys();
  WriteSettings();
  ClearDragFiles(true);
  // The keeper, which goes with the window, writes it before the program ends.
  Document.LeaveMarks();
}

void TForm1::EnableImageCommands() {
  for (const TCommand& command : MainWindowCommands()) {
    if (command.enabled != TCommand::TEnabled::WithPicture) continue;
    (this->*command.item)->SetEnabled(true);
    if (command.button) (this->*command.button)->SetEnabled(true);
  }
  MarkBar->SetEnabled(true);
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
  // Esc lets go of a selected mark first, then of a selection; without either it closes the
  // window.
  if (key != 27) return;
  if (MarkEditor.Selected() >= 0) {
    MarkEditor.Select(-1);
    ImageDraw->MarkStateChanged();
  } else if (Document.HasSelection())
    Document.ClearSelection();
  else
    close();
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
  // With Ctrl the wheel zooms about the pointer (the middle of the view when it is elsewhere).
  if (event->modifiers() & Qt::ControlModifier) {
    event->accept();
    if (dy == 0 || !ZoomIn->Enabled()) return;
    QWidget* view = ScrollBox1->viewport();
    const QPointF at = view->mapFromGlobal(event->globalPosition());
    const QPoint device = DevicePointOf(at, DeviceScale(view));
    const TPoint anchor =
        view->rect().contains(at.toPoint()) ? TPoint{device.x(), device.y()} : ViewMiddle();
    RunGuarded([&] {
      SetZoom(dy > 0 ? ZoomedIn(ImageDraw->Zoom()) : ZoomedOut(ImageDraw->Zoom()), anchor);
    });
    return;
  }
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
  // A fitted picture follows the view's size.
  if (e->type() == QEvent::Resize && watched == ScrollBox1->viewport())
    RunGuarded([this] { Refit(); });
  // A widget of the window that took the keyboard (the menu bar after a menu was closed, a tool
  // button after a dialog) would otherwise swallow Esc. Open pop-up menus and a highlighted
  // menu-bar item keep their own Esc, as menus do everywhere.
  // A highlighted menu-bar item takes plain letters as its menus' letters, before the mark-up
  // tools' keys do.
  if (e->type() == QEvent::ShortcutOverride && watched == MainMenu1 && MainMenu1->activeAction()) {
    e->accept();
    return true;
  }
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(e);
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool ours = widget && widget->window() == this && !QApplication::activePopupWidget() &&
                      !MainMenu1->activeAction();
    // While text is typed its keys are the text's: no short-cut takes them, Esc included.
    if (ours && e->type() == QEvent::ShortcutOverride && ImageDraw->TakesKey(*key)) {
      e->accept();
      return true;
    }
    if (e->type() == QEvent::ShortcutOverride) return QMainWindow::eventFilter(watched, e);
    if (ours && ImageDraw->TakesKey(*key)) {
      RunGuarded([&] { ImageDraw->TypeKey(*key); });
      return true;
    }
    if (ours && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier &&
        !MarkEditor.Typing() && MarkEditor.Selected() >= 0) {
      RunGuarded([this] { DeleteSelectedMark(); });
      return true;
    }
    if (ours && key->key() == Qt::Key_Escape) {
      RunGuarded([this] { FormKeyDown(27); });
      return true;
    }
    // Shift with an arrow resizes a selection rather than scrolling the view.
    if (ours && key->modifiers() == Qt::ShiftModifier && Document.HasSelection()) {
      const int dx = key->key() == Qt::Key_Right ? 1 : key->key() == Qt::Key_Left ? -1 : 0;
      const int dy = key->key() == Qt::Key_Down ? 1 : key->key() == Qt::Key_Up ? -1 : 0;
      if (dx || dy) {
        RunGuarded([&] { GrowSelection(dx, dy); });
        return true;
      }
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
