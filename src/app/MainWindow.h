#pragma once
#include <QIcon>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CaptureGate.h"
#include "app/CaptureKinds.h"
#include "app/MarkBar.h"
#include "core/Graphics.h"
#include "marks/MarkEditor.h"
#include "picture/PictureDocument.h"
#include "recent/CaptureKeeper.h"
#include "transform/ResizeImage.h"
#include "widgets/Actions.h"
#include "widgets/AfterPaint.h"
#include "widgets/Countdown.h"
#include "widgets/Dialogs.h"
#include "widgets/Image.h"
#include "widgets/PictureDrag.h"
#include "widgets/Printer.h"
#include "widgets/ScrollBox.h"
#include "widgets/StatusBar.h"
#include "widgets/WindowBounds.h"

class QMenuBar;
class QToolBar;
class TIniFile;
class TFormRegion;

// The main window. Its handlers are defined in the folders they belong to (Form1*.cpp there).
class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the designed window, then runs FormCreate.
  TForm1();
  ~TForm1() override;

  // Designed components. The tool buttons are made by the command table.
  QToolBar* ToolBar1;
  TToolButton *ToolButton2, *ToolButton3, *ToolButton4, *ToolButton6, *ToolButton7, *ToolButton8,
      *ToolButton9;
  TStatusBar* StatusBar1;
  TScrollBox* ScrollBox1;
  TImage* ImageDraw;              // shows Document's picture
  std::vector<QIcon> ImageList1;  // 12 images; 0 belongs to no action
  TOpenPictureDialog OpenPictureDialog1;
  TSavePictureDialog SavePictureDialog1;
  TPrintDialog PrintDialog1;
  TPrinterSetupDialog PrinterSetupDialog1;
  // The printer both print dialogs show, and what the user chose there, for the whole run.
  TPrinter Printer;
  QMenuBar* MainMenu1;

  // ActionList1: the commands the menus and the tool bar show, designed by the command table
  // (app/Commands.cpp).
  TAction AOpen{"AOpen"}, ASave{"ASave"}, ASaveAs{"ASaveAs"}, APrint{"APrint"},
      APrintSetup{"APrintSetup"}, AExit{"AExit"}, AContents{"AContents"}, AAbout{"AAbout"},
      AUndo{"AUndo"}, ACut{"ACut"}, ACopy{"ACopy"}, APaste{"APaste"};

  // MainMenu1's items, where the command table keeps them; it says where each goes and what it
  // does.
  std::unique_ptr<TMenuItem> File1, Open, Save, SaveAs, N2, Print, PrintSetup, N1, Exit;
  std::unique_ptr<TMenuItem> Edit1, Undo, N3, Cut, Copy, Paste, MenuPasteAsNew, SelectAll;
  std::unique_ptr<TMenuItem> Capture, MenuCaptureFullScreen, MenuCaptureActiveWindow,
      MenuCaptureRegion, MenuCaptureAllScreens, N5, MenuCopyEachCapture, MenuSaveEachCapture,
      MenuCaptureDelay, MenuDelayNone, MenuDelay1, MenuDelay3, MenuDelay5, MenuDelay10,
      MenuIncludePointer;
  std::unique_ptr<TMenuItem> Image, MenuResize, CropToSelection, N4, Rotate1, RotateHorisontally1,
      RotateVertically1, Rotate90CW1, Rotate90CCW1, MirrorX1, MirrorY1, MirrorXY1, Color1,
      RemoveColor, BlackWhite, InvertColor, ExtraColor, RedMask, GreenMask, BlueMask, AddBrightness,
      AddDarkness, Blur1, Sharpen1, Pixelize1, AddNoise;
  std::unique_ptr<TMenuItem> View1, ZoomIn, ZoomOut, ActualSize, N6, FitWindow, MarkupToolBar;
  std::unique_ptr<TMenuItem> Help1, Contents, About1, Language, MLangEnglish, MLangRussian;
  std::unique_ptr<TMenuItem> MenuRecentCaptures;

  // Outer frame bounds, as the settings file keeps them.
  TWindowBounds Bounds{this};
  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // Start-up and shut-down. FormCreate runs in the constructor (settings, language); FormReady
  // runs once every form exists and the window is shown (hot keys, then commands are accepted);
  // FormDestroy gives the hot keys back before it writes the settings.
  void FormCreate();
  void FormReady();
  void FormDestroy();

  // Who may capture when: the one gate (TCaptureGate) that the menu, the hot keys, the session bus
  // and the command line all pass.
  const TCaptureGate& CaptureGate() const { return Gate; }
  // The way in for captures asked for from outside the window (a hot key, the session bus, the
  // command line): the capture runs from the event loop, or is dropped as the gate says.
  void QueueCapture(TCaptureKind kind);
  // The capture is over (shown, failed or given up).
  void EndCapture();
  // The overlay was given up with Escape: the main window comes back as it was.
  void RegionCancelled();

  // Window-level input.
  void FormKeyDown(int key);
  void FormMouseWheelDown();
  void FormMouseWheelUp();
  void ImageDrawMouseMove(int x, int y);

  // Application shell.
  void AExitExecute();
  void AAboutExecute();
  void EnableImageCommands();
  void ReadSettings();
  // The mark-up tool and style the settings file keeps.
  void ReadMarkSettings(TIniFile& ini);
  void WriteSettings();
  static std::string SettingsPath();
  // The settings file was there but too large to read: it is left alone, and the user is told
  // once, at start.
  bool SettingsFileTooLarge = false;

  // The working picture, its undo snapshot and its file; the handlers change the picture only
  // through it, and the view follows its changes.
  TPictureDocument Document;
  // The mark-up tools over the document's marks: the tool bar chooses the tool and style, the
  // view hands it the pointer and the keys.
  TMarkEditor MarkEditor{Document.Marks()};
  // The mark-up tool bar (form/MarkBar.cpp): beside ToolBar1, shown as View > Mark-up Tool Bar
  // says, usable while there is a picture.
  std::unique_ptr<TMarkBar> MarkBar;
  void WireMarkBar();
  // The bar shows the editor's tool and style.
  void ShowMarkChoices();
  // The view after a change of the picture: sized to it when it was replaced, repainted.
  void PictureChanged(TPictureChange change);
  // The view after a change of the marks (area in picture pixels); once none is left (taken
  // back, drawn into the picture, dropped with it) the editor selects none and types into none.
  void MarksChanged(const TRect& area);
  // The Delete key: the selected mark goes.
  void DeleteSelectedMark();

  // Working picture, undo and clipboard.
  // Shows a picture as it is (no snapshot, the current file kept).
  void ShowPicture(const TBitmap& source);
  void AUndoExecute();
  void ACutExecute();
  void ACopyExecute();
  void APasteExecute();
  // The clipboard's picture becomes the working picture at its own size, as an opened one.
  void MenuPasteAsNewClick();
  // Offers the rows on the clipboard to every program; Paste can be used from then on.
  void PutOnClipboard(TBitmap rows);
  // Paste and Paste as New can be used while the clipboard holds a picture, and always once this
  // window put one there.
  void UpdatePasteCommands();
  bool ClipboardUsed = false;

  // The selection (the document's; the view shows it and the pointer marks it).
  void SelectionChanged();
  void SelectAllClick();
  void CropToSelectionClick();
  // Shift with an arrow key: the right or the bottom edge one pixel out or in.
  void GrowSelection(int dx, int dy);

  // Picture files and printing.
  void AOpenExecute();
  // Opens a picture file as File > Open does once its dialog is answered; the command line, a
  // second start and a dropped file come this way. A file that cannot be read raises and changes
  // nothing.
  void OpenPictureFile(const std::string& path);
  // Dropped picture data of this type becomes the picture as an opened file would, from no file.
  void OpenPictureData(const std::string& bytes, TPictureType type);
  void ASaveExecute();
  void ASaveAsExecute();
  // The file last written by Save or Save As in this run: a picture from no file is proposed in
  // its folder and type.
  std::string LastSavedPath;
  void SavePictureDialog1TypeChange();
  void APrintExecute();
  void APrintSetupExecute();
  // Tells the printer about the picture before a print dialog.
  void SetPrintDocument();

  // Capture.
  void MenuCaptureFullScreenClick();
  void MenuCaptureActiveWindowClick();
  void MenuCaptureRegionClick();
  // The whole desktop, every monitor (Full Screen keeps to the primary one).
  void MenuCaptureAllScreensClick();
  // From the menu: the window that was in front before the main window (which is in front now).
  void MenuCaptureActiveWindowChosen();
  // The frame of every capture: the snapshot rule, the window off the screen, the grab (the window
  // back, and the error on, when it fails). The grab runs once the window system has taken the
  // window off the screen (at once when it was not on it), from the event loop; the capture stays
  // Capturing meanwhile. Before the grab the back end fetches the screen (userPicks: the user picks
  // the window), and a back end that waits for it answers from the event loop too.
  void HideAndGrab(std::function<void()> grab, bool userPicks = false);
  // How long that takes at least (after the hiding) and at most, in milliseconds.
  struct THidingWait {
    int least = 50;
    int most = 1000;
  } HidingWait;
  // The captures of a known rectangle: its size, HideAndGrab, the result shown.
  void CaptureScreenRect(const TRect& screenRect);
  void GrabScreenRect(TBitmap& target, const TRect& screenRect, const TRect& targetRect);
  void ShowCaptureResult();
  void ShowCapturedRegion(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Save Each Capture: the folder and the name pattern (strftime fields) the settings file gives.
  std::string SaveEachCaptureFolder;
  std::string SaveEachCaptureName;
  // Writes the picture just captured to a new file there, which becomes the current file; a
  // failure shows its box and leaves the capture in the window.
  void SaveEachCapture();
  // The Delay menu: the seconds every capture waits, counting down in a small window of its own
  // that Esc or Cancel gives up.
  int CaptureDelay() const;
  void SetCaptureDelay(int seconds);
  void MenuDelayNoneClick();
  void MenuDelay1Click();
  void MenuDelay3Click();
  void MenuDelay5Click();
  void MenuDelay10Click();
  // Runs the capture once the delay has passed (at once without one), the window off the screen
  // meanwhile; given up, the capture ends and the window comes back.
  void AfterCaptureDelay(std::function<void()> capture);
  // The countdown's window while one runs, for the wait before the grab and for tests.
  TCountdown* Countdown = nullptr;
  // The combination of each kind's hot key, as the settings file chose them.
  std::array<THotKeyCombination, kCaptureKinds.size()> HotKeys;
  // One line for each [HotKeys] value that could not be read, for the start-up box.
  std::string HotKeySettingsWarning;
  // Whether the user was told, once, how to bind the captures where the program cannot have
  // global hot keys; kept in the settings file.
  bool HotKeyAdviceGiven = false;
  // The Capture menu's item of a kind.
  TMenuItem* CaptureMenuItem(TCaptureKind kind);
  void ReadHotKeySettings();
  void RegisterHotKeys();
  void UnregisterHotKeys();
  // The hot-key message: the capture of the kind, asked for from outside the window, now.
  void ApplicationEvents1Message(TCaptureKind kind);

  // Recent captures (form/Recent.cpp): every shown capture is kept in a folder of its own by a
  // writer thread; File > Recent Captures lists them and opens one as File > Open does.
  std::unique_ptr<TCaptureKeeper> Keeper;
  // Makes the keeper for the user's folder and has the submenu filled as it opens.
  void WireRecentCaptures();
  // The shown capture goes to the keeper, which writes it once the view has painted it; the status
  // bar says where it is kept, after its panels (which a capture leaves as they were), until a
  // picture is opened or saved. The line comes with the writer's start, a frame after the
  // capture, so that laying out and drawing it costs the capture as seen nothing.
  void KeepCapture();
  // The capture's file the status bar is about to name; empty when it names none.
  std::string KeptLinePath;
  // Releases the writer and names the file on the status bar.
  void CapturePainted();
  // Another picture, or the capture saved: the status bar names no kept file, nor will.
  void ForgetWhereKept();
  // Hands a picture to the keeper; returns the file it will be kept in, empty without a folder.
  std::string KeepInRecent(TBitmap picture);
  TAfterPaint* KeeperRelease = nullptr;
  // The writer found the name given out taken by another program: the status bar, while it still
  // says where the capture is kept, names the file written.
  void CaptureKeptElsewhere(const std::string& given, const std::string& kept);
  // The submenu's items, made anew each time it opens: the kept captures, newest first.
  void FillRecentCaptures();
  std::vector<std::unique_ptr<TMenuItem>> RecentCaptureItems;

  // Image menu.
  void RotateHorisontally1Click();
  void RotateVertically1Click();
  void Rotate90CW1Click();
  void Rotate90CCW1Click();
  void MirrorX1Click();
  void MirrorY1Click();
  void MirrorXY1Click();
  void RemoveColorClick();
  void BlackWhiteClick();
  void InvertColorClick();
  void ExtraColorClick();
  void RedMaskClick();
  void GreenMaskClick();
  void BlueMaskClick();
  void AddBrightnessClick();
  void AddDarknessClick();
  void Blur1Click();
  void Sharpen1Click();
  void Pixelize1Click();
  void AddNoiseClick();
  void MenuResizeClick();
  void ResizePicture(int width, int height, bool smooth);

  // View menu: the view's zoom (form/View.cpp). The picture and the document never change.
  void ZoomInClick();
  void ZoomOutClick();
  void ActualSizeClick();
  void FitWindowClick();
  // The view at zoom, the picture pixel at anchor (device pixels of the visible part) staying
  // there as far as the scroll range allows; the status bar shows the zoom. Fit Window ends
  // unless fitting asks.
  void SetZoom(TZoom zoom, TPoint anchor, bool fitting = false);
  // The middle of the visible part, in its device pixels.
  TPoint ViewMiddle() const;
  // With Fit Window checked: the zoom that shows the whole picture in the view as it is now.
  void Refit();

  // Drag and drop out of the view (form/DragOut.cpp): the selection, or the whole picture, as
  // picture data and as a PNG file written when a program asks for one.
  std::unique_ptr<TPictureDragData> DragData();
  void DragOut();
  // Removes the drag files of copies no longer running (and with ownToo this one's).
  static void ClearDragFiles(bool ownToo);

  // Language.
  void LoadLanguage(const std::string& fileName);
  void MLangEnglishClick();
  void MLangRussianClick();
  // The About box's caption read while the About box did not exist yet.
  std::string PendingAboutCaption;
  // The About box's line of what the program does, read while the box did not exist yet.
  std::string PendingAboutLine;
  // The Resize dialog's texts in the present language; each opening of the dialog takes them.
  TResizeTexts ResizeTexts;
  // The region overlay's hint line in the present language (empty: its designed text); each
  // showing of the overlay takes it.
  std::string RegionHint;

  // Last active-window rectangle, kept from one capture to the next.
  TRect ActiveWindowRect{};

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A picture file or picture data dropped on the window opens as File > Open would; anything
  // else is refused (form/Drop.cpp).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The status bar and the commands after a picture was opened.
  void PictureOpened();
  // A pasted picture becomes the working picture as one opened from no file.
  void TakeAsNewPicture(TBitmap picture);
  void CaptureActiveWindow(bool chosenInOwnWindow);
  // A kind's capture asked for from outside the window, as the gate runs it.
  std::function<void()> AskedCapture(TCaptureKind kind);
  // Posts the gate's calls to the event loop, each run guarded.
  TCaptureGate::TPost GatePost();
  TCaptureGate Gate{GatePost(), PlatformDialogOpen};
  void GrabHidden(const std::function<void()>& grab, bool userPicks);
  // The menus, their actions and handlers, and the tool bar, from the command table.
  void BuildCommands();
  void BuildToolBar();
  void WireHandlers();
};

// The four forms, set as the application creates them.
class TAboutBox;
class TFormResize;
extern TForm1* Form1;
extern TAboutBox* AboutBox;
extern TFormResize* FormResize;
extern TFormRegion* FormRegion;
