/*
 * Checks the main window through the form that the FormTest fixture holds: which commands are
 * enabled, the designed texts and sizes, scrolling, and how keys and errors are handled. Pictures
 * go in through ShowWithCommands or ShowPicture and are read back with Picture(); message boxes
 * are collected in boxes instead of being awaited. Tests that depend on scroll geometry show and
 * resize the form and then process events, because the view has its real size only after that.
 * MainWindowCommands() ties item names to form members, so the state and short-cut tests walk it
 * or look items up in it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <map>
#include <string>

#include "app/Commands.h"
#include "core/Exceptions.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// One row of expectations, read twice by the same test: atStart on the untouched form, withPicture
// after ShowWithCommands.
struct ItemState {
  const char* name;
  bool atStart;
  bool withPicture;
};

// Every command's enabled state before and after the first picture.
const ItemState kMenuStates[] = {
    {"Open", true, true},
    {"Save", false, true},
    {"SaveAs", false, true},
    {"Print", false, true},
    {"PrintSetup", true, true},
    {"Exit", true, true},
    {"Undo", false, true},
    {"Cut", false, false},
    {"Copy", false, true},
    {"Paste", false, false},
    {"MenuPasteAsNew", false, false},
    {"MenuCaptureFullScreen", true, true},
    {"MenuCaptureActiveWindow", true, true},
    {"MenuCaptureRegion", true, true},
    {"MenuCaptureAllScreens", true, true},
    {"MenuCopyEachCapture", true, true},
    {"Image", false, true},
    {"Contents", false, true},
    {"About1", true, true},
    {"Language", true, true},
    {"MLangEnglish", true, true},
    {"MLangRussian", true, true},
};

// Scans the command table and follows the command's pointer to member into the form. The result is
// null for an unknown name, and the callers dereference it at once, so each name in kMenuStates
// has to belong to a command.
TMenuItem* FindItem(TForm1& f, const std::string& name) {
  for (const TCommand& c : MainWindowCommands())
    if (c.ItemName() == name) return (f.*c.item).get();
  return nullptr;
}

}  // namespace

TEST_F(FormTest, CommandStatesBeforeAndAfterTheFirstPicture) {
  for (const auto& s : kMenuStates)
    EXPECT_EQ(FindItem(*form, s.name)->Enabled(), s.atStart) << s.name;
  // The buttons are kept as pointers, so the same list serves again after the picture is shown,
  // when every one of them must be enabled.
  const std::vector<std::pair<TToolButton*, bool>> buttons = {
      {form->ToolButton2, true},  {form->ToolButton3, false}, {form->ToolButton4, false},
      {form->ToolButton6, false}, {form->ToolButton7, true},  {form->ToolButton8, false},
      {form->ToolButton9, true}};
  for (auto [b, on] : buttons) EXPECT_EQ(b->Enabled(), on) << b->Name;

  // A picture alone is not enough for Cut, Paste and MenuPasteAsNew: their rows stay false in both
  // columns.
  ShowWithCommands(PatternBitmap(3, 3));
  for (const auto& s : kMenuStates)
    EXPECT_EQ(FindItem(*form, s.name)->Enabled(), s.withPicture) << s.name;
  for (auto [b, on] : buttons) EXPECT_TRUE(b->Enabled()) << b->Name;
  // Short-cuts follow their item: a disabled Cut ignores Click.
  form->Cut->Click();
  // Paste was disabled before the click, so its staying disabled is the sign that the disabled Cut
  // did nothing.
  EXPECT_FALSE(form->Paste->Enabled());
}

TEST_F(FormTest, DesignedWindowCaptionsShortCutsAndToolBar) {
  EXPECT_EQ(form->Caption(), "Tolvane 1.0");
  EXPECT_EQ(Application->Title, "Tolvane 1.0");
  // Captions are compared to the letter, the spelling and the trailing space included.
  EXPECT_EQ(form->RotateHorisontally1->Caption(), "Rotate Horisontally ");
  EXPECT_EQ(form->Open->Caption(), "&Open ...");
  EXPECT_EQ(form->PrintSetup->Caption(), "P&rint Setup ...");
  EXPECT_EQ(form->ToolButton4->Hint(), "Save Image with new name");
  EXPECT_EQ(form->MenuCaptureRegion->Hint(), "Capture Region");
  // The values are the key's character code plus modifier bits: 24659 is scCtrl | scShift | 'S',
  // that is 24576 + 83, and 24646 is the same bits with 'F', 70.
  const std::vector<std::pair<TMenuItem*, int>> shortCuts = {
      {form->Open.get(), 16463},
      {form->Save.get(), 16467},
      {form->SaveAs.get(), 24659},
      {form->Print.get(), 16464},
      {form->Exit.get(), 16465},
      {form->Undo.get(), 16474},
      {form->Cut.get(), 16472},
      {form->Copy.get(), 16451},
      {form->Paste.get(), 16470},
      {form->MenuCaptureFullScreen.get(), 24646},
      {form->MenuCaptureActiveWindow.get(), 24641},
      {form->MenuCaptureRegion.get(), 24658}};
  for (auto [item, value] : shortCuts) {
    EXPECT_EQ(item->ShortCut(), value) << item->Name;
    // The number alone would not make a key work; the toolkit's own action must have received a
    // key sequence as well.
    EXPECT_FALSE(item->Native()->shortcut().isEmpty()) << item->Name;
  }
  EXPECT_TRUE(form->MLangEnglish->Checked());
  EXPECT_FALSE(form->MLangRussian->Checked());
  // Tool bar: nine places, separators 8 pixels wide.
  QList<QWidget*> bar;
  // Separators are actions too, so asking for each action's widget gives every place on the bar in
  // its shown order.
  for (QAction* a : form->ToolBar1->actions()) bar << form->ToolBar1->widgetForAction(a);
  // Asserted rather than expected, because the lines below index bar up to 8.
  ASSERT_EQ(bar.size(), 9);
  const char* names[] = {"ToolButton2", "ToolButton3", "ToolButton4", "ToolButton5", "ToolButton6",
                         "ToolButton7", "ToolButton1", "ToolButton8", "ToolButton9"};
  // The order on the bar is not the order of the numbers: ToolButton1 stands seventh, between
  // ToolButton7 and ToolButton8.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(bar[i]->objectName().toStdString(), names[i]);
  EXPECT_EQ(bar[3]->width(), 8);
  EXPECT_EQ(form->ImageList1.size(), 12u);
  for (const QIcon& icon : form->ImageList1) EXPECT_FALSE(icon.isNull());
  EXPECT_EQ(form->ImageDraw->Width(), 688);
  EXPECT_EQ(form->ImageDraw->Height(), 401);
  EXPECT_EQ(form->StatusBar1->PanelCount(), 3);
  EXPECT_EQ(form->StatusBar1->PanelText(2), " 100%");
}

// No two commands share a short-cut, the capture hot keys included: one of the two would never run.
TEST_F(FormTest, NoTwoCommandsShareAShortCut) {
  std::map<int, std::string> seen;
  for (const TCommand& command : MainWindowCommands()) {
    const TMenuItem& item = *(form.get()->*command.item);
    // Zero means no short-cut. Without this skip, all items lacking one would collide on key 0.
    if (!item.ShortCut()) continue;
    // emplace leaves an existing entry alone, so on a clash at->second still names the first owner
    // and the message shows both items.
    const auto [at, fresh] = seen.emplace(item.ShortCut(), item.Name);
    EXPECT_TRUE(fresh) << item.Name << " and " << at->second;
  }
  // Spot checks that the map was really filled: a missing key would give an empty string here and
  // fail.
  EXPECT_EQ(seen[scCtrl | scShift | 'S'], "SaveAs");
  EXPECT_EQ(seen[scCtrl | scShift | 'F'], "MenuCaptureFullScreen");
}

TEST_F(FormTest, OuterBoundsAsDesigned) {
  EXPECT_EQ(form->Bounds.Left(), 237);
  EXPECT_EQ(form->Bounds.Top(), 118);
  EXPECT_EQ(form->Bounds.Width(), 700);
  EXPECT_EQ(form->Bounds.Height(), 500);
}

TEST_F(FormTest, ShowPictureSizesTheViewAndKeepsItsOwnCopy) {
  form->show();
  form->resize(400, 300);
  QApplication::processEvents();
  // An empty picture, one smaller than the view and one larger than the 400 x 300 window, shown in
  // turn on one form so that each must replace the sizes left by the last.
  struct Case {
    int w, h;
  } cases[] = {{0, 0}, {10, 5}, {1000, 800}};
  for (auto c : cases) {
    TBitmap source = PatternBitmap(c.w, c.h, uint32_t(c.w));
    form->ShowPicture(source);
    EXPECT_EQ(form->ImageDraw->Width(), c.w);
    EXPECT_EQ(form->ImageDraw->Height(), c.h);
    EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Range(), c.w);
    EXPECT_EQ(form->ScrollBox1->VertScrollBar().Range(), c.h);
    EXPECT_EQ(form->ScrollBox1->HorzScrollBar().Increment(), 10);
    EXPECT_EQ(form->ScrollBox1->VertScrollBar().Increment(), 10);
    EXPECT_TRUE(SamePixels(source, Picture()));
    // Worked out after ShowPicture, since a vertical bar takes width from the viewport. Only the
    // 1000 wide picture is expected to leave the horizontal bar room to move.
    bool scrolls = c.w > form->ScrollBox1->viewport()->width();
    EXPECT_EQ(form->ScrollBox1->horizontalScrollBar()->maximum() > 0, scrolls) << c.w;
  }
  TBitmap work = PatternBitmap(4, 4, 3);
  form->ShowPicture(work);
  TBitmap shown = Picture();
  // The source is changed both in its pixels and in its size; a form that shared its storage would
  // show one or the other.
  work.SetPixel(0, 0, 0xABCDEF);
  work.SetSize(1, 1);
  EXPECT_TRUE(SamePixels(shown, Picture())) << "later changes to the source must not show";
}

TEST_F(FormTest, PointerPositionText) {
  // The handler is called directly with picture coordinates, so no pointer event or picture is
  // needed. The spaces in the text are part of what is compared.
  form->ImageDrawMouseMove(12, 34);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "  X: 12   Y: 34");
  form->ImageDrawMouseMove(0, 1005);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "  X: 0   Y: 1005");
}

TEST_F(FormTest, WheelMovesOnlyTheVerticalBarBy50WithinItsRange) {
  form->show();
  form->resize(400, 300);
  QApplication::processEvents();
  ShowWithCommands(PatternBitmap(2000, 1000));
  auto& v = form->ScrollBox1->VertScrollBar();
  auto& h = form->ScrollBox1->HorzScrollBar();
  // The furthest position: the range less the part in view. It must exceed 100, or the two steps
  // of 50 below would be cut short.
  const int top = v.Range() - v.Visible();
  ASSERT_GT(top, 100);
  form->FormMouseWheelUp();
  EXPECT_EQ(v.Position(), 0) << "wheel up at the top stays at 0";
  form->FormMouseWheelDown();
  form->FormMouseWheelDown();
  EXPECT_EQ(v.Position(), 100);
  EXPECT_EQ(h.Position(), 0);
  // A hundred steps ask for 5000 more pixels, far beyond a picture 1000 high, so the position has
  // to stop at top.
  for (int i = 0; i < 100; ++i) form->FormMouseWheelDown();
  EXPECT_EQ(v.Position(), top);
  // A wheel event over the view reaches the window's handler. (Sent events do not travel up to
  // parents in Qt, real ones do; so it is sent to the view, where a real one arrives in the end.)
  QPoint at = QPoint(5, 5);
  QWheelEvent up(QPointF(at), QPointF(form->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(form->ScrollBox1->viewport(), &up);
  // The bar stood at top, so one notch up, an angle of 120, takes off a single step of 50.
  EXPECT_EQ(v.Position(), top - 50);
}

// The key events go straight to the form. Esc is sent with Shift held and must still close it; the
// form is then shown again so that a plain Q can prove that other keys leave it open.
TEST_F(FormTest, EscClosesWhateverTheModifiers) {
  form->show();
  QApplication::processEvents();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
  QApplication::sendEvent(form.get(), &esc);
  EXPECT_FALSE(form->isVisible());
  form->show();
  QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &other);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(FormTest, AFailingHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
  // The action's handler is replaced by one that throws. The menu item and ToolButton2 both run
  // AOpen, so the two clicks cover both ways into it.
  form->AOpen.OnExecute = [] { throw EFOpenError("/nowhere/x.bmp"); };
  form->Open->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, TMessageKind::Error);
  EXPECT_EQ(boxes[0].caption, "Tolvane 1.0");
  EXPECT_EQ(boxes[0].text, "Cannot open file /nowhere/x.bmp");
  form->AOpen.OnExecute = [] { throw std::bad_alloc(); };
  form->ToolButton2->Click();
  ASSERT_EQ(boxes.size(), 2u);
  // An allocation failure gets a text of its own, without the file name that EFOpenError carries.
  EXPECT_EQ(boxes[1].text, "Out of memory");
  // The window still works.
  form->ImageDrawMouseMove(1, 2);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "  X: 1   Y: 2");
}

TEST_F(FormTest, ContentsIsInertAndUndoNeedsAPicture) {
  ShowWithCommands(PatternBitmap(3, 2));
  TBitmap before = Picture();
  form->Contents->Click();
  // Clicked right after the picture is shown, with nothing changed in between: the pixels must
  // stay and no error box may appear.
  form->ToolButton8->Click();
  EXPECT_TRUE(SamePixels(before, Picture()));
  EXPECT_TRUE(boxes.empty());
}
