/*
 * Drives a live TFormResize with key presses, mouse events and focus changes, and checks how its
 * percentage, track bar, width and height follow one another. The fixture opens a dialog on a
 * given size, acts on it through helpers that focus a control first, and reads the four controls
 * back as one Shown value. Focus matters for the order of calls, because a control drives the
 * others only while it has the focus. Message box texts are collected in a list, and teardown puts
 * back the hooks and the decimal separator, which outlive a single test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "transform/ResizeImage.h"
#include "widgets/Application.h"

namespace {

// What the four coupled controls show.
struct Shown {
  // Kept as text, not as a number, so that the exact spelling is compared: a typed "1e2" must stay
  // "1e2" and not turn into "100".
  std::string percent;
  int position;
  std::string width, height;
  friend bool operator==(const Shown&, const Shown&) = default;
  // Prints in the form of the braced values in the tables, so a failure message can be compared
  // with its row directly.
  friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{\"" << s.percent << "\", " << s.position << ", \"" << s.width << "\", \""
              << s.height << "\"}";
  }
};

std::string Text(const QLineEdit* edit) {
  return edit->text().toStdString();
}

// Sends the key straight to the widget. A key the widget ignores goes on to its parent, which is
// how Return and Escape sent to a field reach the dialog.
void SendKey(QWidget* target, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

class ResizeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Collects the text of each message box, so that a test can state that none appeared by
    // finding the list empty.
    SetMessageBoxHook([this](TMessageKind, const std::string&, const std::string& text) {
      errors.push_back(text);
    });
  }
  void TearDown() override {
    // The dialog goes first, while the hook still catches its messages. The hook holds this
    // fixture's address and must be taken out before the fixture is gone.
    dialog.reset();
    TFormResize::ModalHook = nullptr;
    SetMessageBoxHook(nullptr);
    // The separator is global state; without this, a test that sets a comma would change the
    // percentages in the tests that run after it.
    FormatSettings.DecimalSeparator = savedSeparator;
  }

  // Opens a dialog as the Resize command does, for a picture of this size.
  void Open(int width, int height) {
    // Replaces the dialog of an earlier call, so a test can open several in turn and each starts
    // from fresh controls.
    dialog = std::make_unique<TFormResize>();
    // The sizes are written before the dialog is shown, because it takes its original size from
    // the fields when it is activated. Nothing has the focus yet, so these texts drive nothing.
    dialog->EditWidth->setText(QString::number(width));
    dialog->EditHeight->setText(QString::number(height));
    dialog->show();
    dialog->activateWindow();
    // Lets the pending activation happen; the original size and the focus both depend on it.
    QApplication::processEvents();
    ASSERT_TRUE(dialog->isActiveWindow()) << "the focus rule needs an active dialog";
  }

  void Focus(QWidget* control) {
    // The mouse reason matters: focus that arrives by Tab makes a line edit select all its text,
    // and the next key would then replace the text instead of adding to it.
    control->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(control->hasFocus());
  }

  // Replaces the field's text in one edit, as pasting over the selected text would.
  void Replace(QLineEdit* edit, const std::string& text) {
    Focus(edit);
    edit->selectAll();
    // A key event without text inserts nothing, so an empty replacement is made by deleting the
    // selection instead.
    if (text.empty())
      SendKey(edit, Qt::Key_Backspace);
    else
      SendKey(edit, Qt::Key_unknown, QString::fromStdString(text));
  }

  // Types at the end of the field key by key.
  void TypeKeys(QLineEdit* edit, const std::string& keys) {
    Focus(edit);
    edit->end(false);
    // Qt's codes for letter keys are those of the capitals, so 'a' is sent with the code of 'A'
    // while the text keeps the small letter. Digits are unchanged by this.
    for (char c : keys) SendKey(edit, QChar(c).toUpper().unicode(), QString(QChar(c)));
  }

  // Moves the track bar as dragging it would.
  void Slide(int position) {
    // The bar drives the others only while it has the focus, so this comes before the new value.
    // Setting the value it already has signals no change.
    Focus(dialog->TrackBarResize);
    dialog->TrackBarResize->setValue(position);
  }

  Shown Now() const {
    return {Text(dialog->EditPercent), dialog->TrackBarResize->value(), Text(dialog->EditWidth),
            Text(dialog->EditHeight)};
  }

  // Null until Open is called.
  std::unique_ptr<TFormResize> dialog;
  std::vector<std::string> errors;
  // Read when the fixture is built, before the test body can change the separator.
  char savedSeparator = FormatSettings.DecimalSeparator;
};

TEST_F(ResizeDialogTest, DesignedControls) {
  Open(300, 300);
  EXPECT_EQ(dialog->windowTitle(), "Resize Image");
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);

  struct Control {
    QWidget* widget;
    const char* name;
  } controls[] = {
      {dialog->TrackBarResize, "TrackBarResize"},
      {dialog->EditPercent, "EditPercent"},
      {dialog->EditWidth, "EditWidth"},
      {dialog->EditHeight, "EditHeight"},
      {dialog->CheckBoxKeepAspect, "CheckBoxKeepAspect"},
      {dialog->ButtonOK, "ButtonOK"},
      {dialog->ButtonCancel, "ButtonCancel"},
      {dialog->ButtonDefault, "ButtonDefault"},
      {dialog->CheckBoxSmooth, "CheckBoxSmooth"},
  };
  // The controls' list is also their tab order.
  QWidget* expectedNext = dialog->TrackBarResize;
  // Follows the focus chain from control to control, passing over widgets that take no focus, such
  // as labels. A control inserted in between or moved breaks the expectation at its neighbour.
  for (const auto& c : controls) {
    EXPECT_EQ(c.widget->objectName(), c.name);
    EXPECT_EQ(c.widget, expectedNext) << "tab order at " << c.name;
    expectedNext = c.widget->nextInFocusChain();
    while (expectedNext->focusPolicy() == Qt::NoFocus)
      expectedNext = expectedNext->nextInFocusChain();
  }
  EXPECT_EQ(expectedNext, dialog->TrackBarResize) << "the chain closes after CheckBoxSmooth";

  struct Label {
    QLabel* label;
    const char* text;
    QLineEdit* field;
  } labels[] = {{dialog->LabelPercent, "% of original image:", dialog->EditPercent},
                {dialog->LabelWidth, "Width:", dialog->EditWidth},
                {dialog->LabelHeight, "Height:", dialog->EditHeight}};
  for (const auto& l : labels) {
    EXPECT_EQ(l.label->text(), l.text);
    EXPECT_EQ(l.label->buddy(), l.field) << l.text;
  }

  EXPECT_EQ(dialog->TrackBarResize->minimum(), 1);
  // The bar covers 1 to 1000 percent in whole steps, so it cannot show all that the percentage
  // field can: 0.5 shows as 1 and 250.75 as 250.
  EXPECT_EQ(dialog->TrackBarResize->maximum(), 1000);
  EXPECT_EQ(dialog->TrackBarResize->tickInterval(), 1);
  EXPECT_EQ(dialog->TrackBarResize->tickPosition(), QSlider::TicksBelow);
  EXPECT_EQ(dialog->CheckBoxKeepAspect->text(), "Keep aspect ratio");
  EXPECT_EQ(dialog->CheckBoxSmooth->text(), "Smooth");
  EXPECT_EQ(dialog->ButtonOK->text(), "OK");
  EXPECT_EQ(dialog->ButtonCancel->text(), "Cancel");
  EXPECT_EQ(dialog->ButtonDefault->text(), "Default");
  EXPECT_TRUE(dialog->ButtonOK->isDefault()) << "Enter presses OK";
  EXPECT_TRUE(dialog->LabelReason->text().isEmpty());
}

TEST_F(ResizeDialogTest, OpensOnThePictureSizeWithTheDesignedValues) {
  Open(300, 300);
  EXPECT_EQ(Now(), (Shown{"100", 100, "300", "300"}));
  EXPECT_TRUE(dialog->CheckBoxKeepAspect->isChecked());
  EXPECT_FALSE(dialog->CheckBoxSmooth->isChecked());
  // The bar is first in the tab order and has the focus on opening, so tests that need a field to
  // drive the others must focus it first.
  EXPECT_TRUE(dialog->TrackBarResize->hasFocus());
  EXPECT_EQ(dialog->OriginalWidth, 300);
  EXPECT_EQ(dialog->OriginalHeight, 300);
  EXPECT_TRUE(errors.empty());
}

// Sizes are cut to whole pixels: 250.75 percent of 1024 is 2567.68 and gives 2567. A typed width
// shows its percentage raised to the next thousandth, since cutting would otherwise lose a pixel:
// 500 of 1024 is 48.828125 and shows 48.829, which gives 375 of 768, where 48.828 would give 374.
// A typed height is not raised, so 100 of 300 shows 33.3333333333333 and leads to a width of 99.
TEST_F(ResizeDialogTest, TheTypedFieldDrivesTheOthers) {
  enum Field { Percent, Width, Height };
  struct Case {
    int w, h;
    Field field;
    const char* typed;
    Shown expected;
  } cases[] = {
      {300, 300, Width, "100", {"33.334", 33, "100", "100"}},
      {300, 300, Height, "100", {"33.3333333333333", 33, "99", "100"}},
      {1024, 768, Width, "500", {"48.829", 48, "500", "375"}},
      {1024, 768, Height, "375", {"48.828125", 48, "500", "375"}},
      {1024, 768, Width, "512", {"50", 50, "512", "384"}},
      {1000, 800, Width, "201", {"20.101", 20, "201", "160"}},
      {1000, 1000, Height, "202", {"20.2", 20, "202", "202"}},
      {1024, 768, Percent, "0.5", {"0.5", 1, "5", "3"}},
      {1024, 768, Percent, "1000", {"1000", 1000, "10240", "7680"}},
      {1024, 768, Percent, "250.75", {"250.75", 250, "2567", "1925"}},
      {1024, 768, Percent, "1e2", {"1e2", 100, "1024", "768"}},
      // Out of range: the others stay as they were.
      {1024, 768, Percent, "1000.5", {"1000.5", 100, "1024", "768"}},
      {1024, 768, Percent, "0", {"0", 100, "1024", "768"}},
      {1024, 768, Percent, "-5", {"-5", 100, "1024", "768"}},
      {300, 200, Width, "3001", {"100", 100, "3001", "200"}},
      {300, 200, Height, "2001", {"100", 100, "300", "2001"}},
      {300, 200, Width, "3000", {"1000", 1000, "3000", "2000"}},
      // No lower bound for sizes.
      {300, 200, Width, "0", {"0", 1, "0", "0"}},
      {300, 200, Width, "-30", {"-10", 1, "-30", "-20"}},
      // Empty texts are ignored.
      {300, 200, Width, "", {"100", 100, "", "200"}},
      {300, 200, Percent, "", {"", 100, "300", "200"}},
  };
  // Open makes a new dialog for each row, so the controls a row does not drive are expected at
  // their opening values, not at those of the row before.
  for (const auto& c : cases) {
    Open(c.w, c.h);
    QLineEdit* edit = c.field == Percent ? dialog->EditPercent
                      : c.field == Width ? dialog->EditWidth
                                         : dialog->EditHeight;
    Replace(edit, c.typed);
    EXPECT_EQ(Now(), c.expected) << c.w << " x " << c.h << ", typed \"" << c.typed << "\"";
  }
  // Even the texts out of range are passed over without a message box.
  EXPECT_TRUE(errors.empty());
}

// Each key recomputes from the original size, not from what the last key left. On the way, "5"
// gives a height of 3 and "50" gives 37, yet "500" ends at 375 as if pasted.
TEST_F(ResizeDialogTest, TypingKeyByKeyEndsWhereTheWholeTextWould) {
  Open(1024, 768);
  Replace(dialog->EditWidth, "");
  TypeKeys(dialog->EditWidth, "500");
  EXPECT_EQ(Now(), (Shown{"48.829", 48, "500", "375"}));
}

TEST_F(ResizeDialogTest, TheTrackBarDrivesTheOthers) {
  Open(1024, 768);
  Slide(33);
  // 33 percent of 1024 x 768 is 337.92 x 253.44, cut to 337 x 253.
  EXPECT_EQ(Now(), (Shown{"33", 33, "337", "253"}));
  Slide(1);
  EXPECT_EQ(Now(), (Shown{"1", 1, "10", "7"}));
}

// At 1000 x 800 one percent is exactly 10 x 8 pixels, so the expected sizes follow from any bar
// position without rounding.
TEST_F(ResizeDialogTest, DraggingTheTrackBarGivesItTheFocus) {
  Open(1000, 800);
  // The bar has the focus on opening; moving it away first is what makes the later check on the
  // bar's focus mean something.
  Focus(dialog->EditWidth);
  QSlider* bar = dialog->TrackBarResize;
  QStyleOptionSlider option;
  // initFrom fills only the general widget state. The range, position and ticks are set by hand,
  // because the style needs them to tell where the handle is.
  option.initFrom(bar);
  option.orientation = Qt::Horizontal;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.tickPosition = bar->tickPosition();
  option.tickInterval = bar->tickInterval();
  const QPoint handle =
      bar->style()
          ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar)
          .center();
  // Through the window, as the window system delivers the mouse, so that focus follows it.
  QWindow* window = dialog->windowHandle();
  ASSERT_TRUE(window);
  // Takes a point in the bar's coordinates and turns it into the dialog's, which the window
  // expects. button is the one that changed and held those still down, so a move has no button but
  // a held left one.
  auto send = [&](QEvent::Type type, QPoint inBar, Qt::MouseButton button, Qt::MouseButtons held) {
    QPointF at = bar->mapTo(dialog.get(), QPointF(inBar));
    QMouseEvent event(type, at, window->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
  };
  send(QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, handle + QPoint(60, 0), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, handle + QPoint(60, 0), Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(bar->hasFocus());
  // How far 60 pixels move the bar depends on the style and the bar's length, so the position is
  // read back and the sizes are worked out from it.
  const int p = bar->value();
  ASSERT_GT(p, 100) << "the drag moved the track bar";
  EXPECT_EQ(Now(), (Shown{std::to_string(p), p, std::to_string(p * 10), std::to_string(p * 8)}));
}

// This rule stops the controls from driving each other in circles. Width 500 of 1024 puts the bar
// at 48; if that change acted in turn, the width would become 491.
TEST_F(ResizeDialogTest, ChangesWithoutTheFocusDriveNothing) {
  Open(1024, 768);
  // The track bar has the focus; the fields' own change events must not act.
  dialog->EditWidth->setText("500");
  dialog->EditHeight->setText("10");
  dialog->EditPercent->setText("50");
  EXPECT_EQ(Now(), (Shown{"50", 100, "500", "10"}));
  // And with a field focused, moving the track bar from the program drives nothing.
  Focus(dialog->EditWidth);
  dialog->TrackBarResize->setValue(33);
  EXPECT_EQ(Now(), (Shown{"50", 33, "500", "10"}));
}

TEST_F(ResizeDialogTest, WithoutKeepAspectRatioTheSizesAreIndependent) {
  Open(300, 200);
  dialog->CheckBoxKeepAspect->click();
  EXPECT_FALSE(dialog->TrackBarResize->isEnabled());
  EXPECT_FALSE(dialog->EditPercent->isEnabled());
  Replace(dialog->EditWidth, "50");
  Replace(dialog->EditHeight, "70");
  Replace(dialog->EditWidth, "12a");  // not even read
  Replace(dialog->EditWidth, "50");
  // The last usable width stands beside its own height, and the disabled percentage and bar keep
  // their opening 100.
  EXPECT_EQ(Now(), (Shown{"100", 100, "50", "70"}));
  EXPECT_TRUE(errors.empty());

  // Checked again: enabled, nothing recomputed until the next change.
  dialog->CheckBoxKeepAspect->click();
  EXPECT_TRUE(dialog->TrackBarResize->isEnabled());
  EXPECT_TRUE(dialog->EditPercent->isEnabled());
  EXPECT_EQ(Now(), (Shown{"100", 100, "50", "70"}));

  dialog->CheckBoxKeepAspect->click();
  dialog->ButtonOK->click();
  ASSERT_TRUE(dialog->Choice());
  // The third value is the Smooth check box, which was left unchecked.
  EXPECT_EQ(*dialog->Choice(), (TResizeChoice{50, 70, false}));
}

TEST_F(ResizeDialogTest, DefaultRestoresTheOpeningSize) {
  Open(1024, 768);
  Slide(250);
  Replace(dialog->EditHeight, "99");
  dialog->CheckBoxSmooth->click();
  dialog->CheckBoxKeepAspect->click();
  Replace(dialog->EditWidth, "7");
  // click() does not move the focus as a mouse press would, so the test moves it. Otherwise the
  // width field would still have it while Default writes the sizes back.
  Focus(dialog->ButtonDefault);
  dialog->ButtonDefault->click();
  EXPECT_EQ(Now(), (Shown{"100", 100, "1024", "768"}));
  EXPECT_TRUE(dialog->isVisible()) << "Default does not close the dialog";
  EXPECT_TRUE(dialog->CheckBoxSmooth->isChecked()) << "check boxes are left as they are";
  EXPECT_FALSE(dialog->CheckBoxKeepAspect->isChecked());
}

TEST_F(ResizeDialogTest, OkHandsBackTheSizesTheFieldsShow) {
  Open(300, 200);
  Replace(dialog->EditWidth, "150");
  dialog->CheckBoxSmooth->click();
  dialog->ButtonOK->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  ASSERT_TRUE(dialog->Choice());
  // 150 of 300 is 50 percent, so the height handed back is the 100 the dialog worked out from 200,
  // not a typed one.
  EXPECT_EQ(*dialog->Choice(), (TResizeChoice{150, 100, true}));
  EXPECT_TRUE(errors.empty());
}

// Values that cannot be used, or that would give a picture other than the fields promise, are
// marked in their field with the reason; OK then keeps the dialog open and hands back nothing.
TEST_F(ResizeDialogTest, AValueThatCannotBeUsedIsMarkedAndHoldsOk) {
  enum Field { Percent, Width, Height };
  // One bad entry, the field expected to carry the mark, and what the controls show afterwards.
  struct Case {
    int w, h;
    bool keepAspect;
    Field field;
    const char* keys;  // typed key by key into the emptied field
    Field marked;
    const char* reason;
    // Holds what the last usable key left behind. For "12a" that is 12 of 400, or 3 percent and a
    // height of 7; for "99999" it is 999 percent, as 9999 is already out of range.
    Shown expected;
  } cases[] = {
      // A width beyond ten times the original drives nothing: the height would keep the value
      // of an earlier key (4500 x 292 from 400 x 260), not the aspect ratio.
      {400,
       260,
       true,
       Width,
       "4500",
       Width,
       "At most 4000 pixels while the aspect ratio is kept",
       {"112.5", 112, "4500", "292"}},
      {400,
       260,
       true,
       Height,
       "2601",
       Height,
       "At most 2600 pixels while the aspect ratio is kept",
       {"100", 100, "400", "2601"}},
      // A percentage out of range drives nothing: it must not stand beside other sizes.
      {400,
       260,
       true,
       Percent,
       "0",
       Percent,
       "The percentage must be more than 0 and at most 1000",
       {"0", 100, "400", "260"}},
      {400,
       260,
       true,
       Percent,
       "99999",
       Percent,
       "The percentage must be more than 0 and at most 1000",
       {"99999", 999, "3996", "2597"}},
      {400, 260, true, Percent, "abc", Percent, "Type a number", {"abc", 100, "400", "260"}},
      {400, 260, true, Percent, "1,5", Percent, "Type a number", {"1,5", 1, "4", "2"}},
      // Sizes: whole numbers of at least one pixel, within the picture limits.
      {400, 260, true, Width, "12a", Width, "Type a whole number of pixels", {"3", 3, "12a", "7"}},
      {400,
       260,
       true,
       Width,
       "-",
       Width,
       "Type a whole number of pixels",
       {"100", 100, "-", "260"}},
      {400,
       260,
       false,
       Height,
       "12.5",
       Height,
       "Type a whole number of pixels",
       {"100", 100, "400", "12.5"}},
      {400,
       260,
       false,
       Width,
       "70000",
       Width,
       "At most 65535 pixels a side and 268435456 pixels in all",
       {"100", 100, "70000", "260"}},
      {400, 260, true, Width, "", Width, "Type a whole number of pixels", {"100", 100, "", "260"}},
  };
  for (const auto& c : cases) {
    Open(c.w, c.h);
    if (!c.keepAspect) dialog->CheckBoxKeepAspect->click();
    // Indexed by Field, so the order here must match that of the enum.
    QLineEdit* edits[] = {dialog->EditPercent, dialog->EditWidth, dialog->EditHeight};
    QLineEdit* typed = edits[c.field];
    // The field is emptied first, or the keys would be added to the opening size.
    Replace(typed, "");
    TypeKeys(typed, c.keys);
    const std::string where = std::string("typed \"") + c.keys + "\"";
    EXPECT_EQ(Now(), c.expected) << where;
    // Checks the fields without a mark too: a property that was never set reads as false, and
    // their tool tip must be empty.
    for (QLineEdit* edit : edits) {
      const bool marked = edit == edits[c.marked];
      EXPECT_EQ(edit->property("wrong").toBool(), marked)
          << where << " in " << edit->objectName().toStdString();
      EXPECT_EQ(edit->palette().color(QPalette::Text) == QColor(Qt::red), marked) << where;
      EXPECT_EQ(edit->toolTip().toStdString(), marked ? c.reason : "") << where;
    }
    EXPECT_EQ(dialog->LabelReason->text().toStdString(), c.reason) << where;
    EXPECT_FALSE(dialog->ButtonOK->isEnabled()) << where;
    // Return would press OK from a field, but OK is disabled here, so the dialog must stay open
    // with no choice made.
    SendKey(typed, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << where;
    EXPECT_FALSE(dialog->Choice()) << where;
    EXPECT_TRUE(errors.empty()) << "no box for " << where;
    // Keeps a box from one row from being reported again in the rows after it.
    errors.clear();

    // Mended, the mark goes and OK works again.
    Focus(dialog->ButtonDefault);
    // Default writes usable values into all three fields, which must clear the mark, the reason
    // and the hold on OK.
    dialog->ButtonDefault->click();
    for (QLineEdit* edit : edits) EXPECT_FALSE(edit->property("wrong").toBool()) << where;
    EXPECT_TRUE(dialog->LabelReason->text().isEmpty()) << where;
    EXPECT_TRUE(dialog->ButtonOK->isEnabled()) << where;
  }
}

// Sizes of no pixels both follow a width of 0 (every size is marked, the first one named).
TEST_F(ResizeDialogTest, ASizeOfNoPixelsIsMarkedWhereverItCameFrom) {
  Open(400, 260);
  Replace(dialog->EditWidth, "0");
  // The percentage and the height follow down to 0, but the bar stops at its minimum of 1.
  EXPECT_EQ(Now(), (Shown{"0", 1, "0", "0"}));
  EXPECT_TRUE(dialog->EditWidth->property("wrong").toBool());
  EXPECT_TRUE(dialog->EditHeight->property("wrong").toBool());
  // The percentage is marked as well, since it must be more than 0.
  EXPECT_TRUE(dialog->EditPercent->property("wrong").toBool());
  EXPECT_EQ(dialog->LabelReason->text().toStdString(), "At least 1 pixel") << "the focused field's";
  EXPECT_FALSE(dialog->ButtonOK->isEnabled());
}

TEST_F(ResizeDialogTest, AWidthBeyondTheAspectLimitIsUsableOnceTheRatioIsFree) {
  Open(300, 200);
  // One pixel beyond ten times the original 300, the most allowed while the ratio is kept.
  Replace(dialog->EditWidth, "3001");
  EXPECT_EQ(Now(), (Shown{"100", 100, "3001", "200"}));
  EXPECT_FALSE(dialog->ButtonOK->isEnabled());
  // Freeing the ratio must judge the fields again although no text changes; 3001 is within the
  // picture limits that still apply.
  dialog->CheckBoxKeepAspect->click();
  EXPECT_TRUE(dialog->ButtonOK->isEnabled());
  dialog->ButtonOK->click();
  ASSERT_TRUE(dialog->Choice());
  EXPECT_EQ(*dialog->Choice(), (TResizeChoice{3001, 200, false}));
}

TEST_F(ResizeDialogTest, TheReasonLineFollowsTheFocusedField) {
  Open(400, 260);
  // With the ratio free, the width of 0 does not drive the height, so two fields can be wrong for
  // different reasons.
  dialog->CheckBoxKeepAspect->click();
  Replace(dialog->EditWidth, "0");
  Replace(dialog->EditHeight, "x");
  EXPECT_EQ(dialog->LabelReason->text().toStdString(), "Type a whole number of pixels");
  // Only the focus moves here, without an edit, and the reason line must change with it.
  Focus(dialog->EditWidth);
  EXPECT_EQ(dialog->LabelReason->text().toStdString(), "At least 1 pixel");
}

TEST_F(ResizeDialogTest, CancelAndTheCloseBoxHandBackNothing) {
  Open(300, 200);
  Replace(dialog->EditWidth, "150");
  dialog->ButtonCancel->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  // The fields still show 150 x 100 at this point; leaving with Cancel must not offer them as a
  // choice.
  EXPECT_FALSE(dialog->Choice());

  Open(300, 200);
  Replace(dialog->EditWidth, "150");
  dialog->close();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(dialog->Choice());
}

TEST_F(ResizeDialogTest, PercentagesUseTheLocaleSeparator) {
  // Set before the dialog is opened; TearDown puts the old one back.
  FormatSettings.DecimalSeparator = ',';
  Open(1024, 768);
  Replace(dialog->EditWidth, "500");
  EXPECT_EQ(Now(), (Shown{"48,829", 48, "500", "375"}));
  Replace(dialog->EditPercent, "0,5");
  EXPECT_EQ(Now(), (Shown{"0,5", 1, "5", "3"}));
  EXPECT_TRUE(errors.empty());
  // With a comma as the separator a point is no longer accepted, so this text is marked instead of
  // being read as one half.
  Replace(dialog->EditPercent, "0.5");
  EXPECT_EQ(dialog->EditPercent->toolTip().toStdString(), "Type a number");
  EXPECT_TRUE(errors.empty());
}

TEST_F(ResizeDialogTest, CharacterLimitsApplyToTypingOnly) {
  Open(300, 300);
  Replace(dialog->EditWidth, "");
  TypeKeys(dialog->EditWidth, "1234567");
  // Five characters fit a size field; the sixth and seventh keys are dropped.
  EXPECT_EQ(Text(dialog->EditWidth), "12345");
  Replace(dialog->EditPercent, "");
  TypeKeys(dialog->EditPercent, "1.234567");
  // Six characters fit the percentage, the separator included.
  EXPECT_EQ(Text(dialog->EditPercent), "1.2345");

  // A percentage the dialog writes is shown whole, and the user may still shorten it.
  Open(300, 300);
  Replace(dialog->EditHeight, "100");
  EXPECT_EQ(Text(dialog->EditPercent), "33.3333333333333");
  Focus(dialog->EditPercent);
  dialog->EditPercent->end(false);
  SendKey(dialog->EditPercent, Qt::Key_Backspace);
  // Deleting works although the text is far over six characters, and it counts as an edit: the
  // width is recomputed as 99.99 and a bit, cut to 99.
  EXPECT_EQ(Text(dialog->EditPercent), "33.333333333333");
  EXPECT_EQ(Text(dialog->EditWidth), "99");
  TypeKeys(dialog->EditPercent, "9");
  EXPECT_EQ(Text(dialog->EditPercent), "33.333333333333") << "no typing beyond the limit";
}

// An original size of 0 allows no division, so each control keeps just what was put into it, even
// with the ratio kept. The limit of ten times the original does not hold back 40 x 30 either.
TEST_F(ResizeDialogTest, APictureWithNoPixelsHasNoPercentages) {
  Open(0, 0);
  Slide(50);
  Replace(dialog->EditPercent, "50");
  Replace(dialog->EditWidth, "40");
  Replace(dialog->EditHeight, "30");
  EXPECT_EQ(Now(), (Shown{"50", 50, "40", "30"}));
  EXPECT_TRUE(errors.empty());
  dialog->ButtonOK->click();
  ASSERT_TRUE(dialog->Choice());
  EXPECT_EQ(*dialog->Choice(), (TResizeChoice{40, 30, false}));
}

TEST_F(ResizeDialogTest, EnterPressesOkAndEscCancels) {
  Open(300, 200);
  Replace(dialog->EditWidth, "150");
  // The field does not use Return itself, so it reaches the dialog, which presses its default
  // button, OK.
  SendKey(dialog->EditWidth, Qt::Key_Return);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  ASSERT_TRUE(dialog->Choice());
  EXPECT_EQ(*dialog->Choice(), (TResizeChoice{150, 100, false}));

  Open(300, 200);
  Replace(dialog->EditWidth, "150");
  SendKey(dialog->EditWidth, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->Choice());

  // A focused button answers Enter itself.
  Open(300, 200);
  Focus(dialog->ButtonCancel);
  SendKey(dialog->ButtonCancel, Qt::Key_Return);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(ResizeDialogTest, ShowModalLetsTheHookPlayTheUser) {
  struct Case {
    // What the hook returns: true stands for the user pressing OK, false for cancelling.
    bool pressOk;
    // The hook presses OK on its own before returning true; the dialog is then already closed, and
    // the result must still be accepted.
    bool clickItself;
    bool accepted;
  } cases[] = {{true, false, true}, {true, true, true}, {false, false, false}};
  for (const auto& c : cases) {
    TFormResize::ModalHook = [&](TFormResize& d) {
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.OriginalWidth, 1024) << "activation read the opening size";
      // Focus comes before the text, so that the height drives the width: 375 of 768 is 48.828125
      // percent, which is exactly 500 of 1024.
      d.EditHeight->setFocus();
      d.EditHeight->setText("375");
      if (c.clickItself) d.ButtonOK->click();
      return c.pressOk;
    };
    // A dialog of its own rather than the fixture's, because ShowModal does the showing and Open
    // would have shown it already.
    TFormResize d;
    d.EditWidth->setText("1024");
    d.EditHeight->setText("768");
    EXPECT_EQ(d.ShowModal(), c.accepted);
    EXPECT_FALSE(d.isVisible());
    if (c.accepted) {
      ASSERT_TRUE(d.Choice());
      EXPECT_EQ(*d.Choice(), (TResizeChoice{500, 375, false}));
    } else {
      EXPECT_FALSE(d.Choice());
    }
  }
}

}  // namespace
