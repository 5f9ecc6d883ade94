// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "app/MarkTools.h"
#include "support/FormFixture.h"

using testing_support::FormTest;

namespace {

// The tools whose action is checked.
std::vector<TTool> CheckedTools(const TMarkBar& bar) {
  // All checked tools are returned, in the order of MarkToolRows(), so that comparing with a
  // one-element list catches both a second check and a missing one.
  std::vector<TTool> checked;
  for (const TMarkToolRow& row : MarkToolRows())
    if (bar.ToolAction(row.tool)->isChecked()) checked.push_back(row.tool);
  return checked;
}

// The actions of a choice's drop-down menu whose check is on, by their texts.
std::vector<QString> CheckedItems(const QToolButton* button) {
  // The result is empty when no item matches the current value, as after a custom colour.
  std::vector<QString> checked;
  for (QAction* action : button->menu()->actions())
    if (action->isChecked()) checked.push_back(action->text());
  return checked;
}

// Adds what the bar's tests share: an active window with a picture, key presses sent to the form,
// and short access to the bar. Bar() is the form's TMarkBar, and Bar().Bar() is the QToolBar
// within it.
class MarkBarTest : public FormTest {
 protected:
  // The window shown and active, as the keys need, with a picture.
  void ShowActive() {
    // The events must be processed before the check, as activation arrives through them. A failed
    // assertion returns from this helper alone; the calling test is marked as failed but runs on.
    ShowWithCommands(testing_support::PatternBitmap(40, 30, 3));
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(form->isActiveWindow()) << "the keys need an active window";
  }
  // Qt's codes for letter keys equal the upper-case characters, 'R' being Qt::Key_R, so key has to
  // be given in upper case.
  void Press(char key) { QTest::keyClick(form.get(), Qt::Key(key)); }
  TMarkBar& Bar() { return *form->MarkBar; }
};

TEST_F(MarkBarTest, EachButtonAndEachKeyChoosesItsToolAndChecksOnlyIt) {
  ShowActive();
  for (const TMarkToolRow& row : MarkToolRows()) {
    SCOPED_TRACE(row.name);
    // A tool bar makes the widget for an action itself; the cast gives null if that widget is not
    // a tool button.
    auto* button =
        qobject_cast<QToolButton*>(Bar().Bar()->widgetForAction(Bar().ToolAction(row.tool)));
    ASSERT_NE(button, nullptr);
    // The first line of the tip is the caption with the key in brackets, for example
    // "Прямоугольник (R)" in Russian; the hint follows on the next line.
    EXPECT_TRUE(button->toolTip().startsWith(
        QStringLiteral("%1 (%2)\n").arg(row.caption).arg(QChar(row.key))))
        << button->toolTip().toStdString();
    button->click();
    EXPECT_EQ(form->MarkEditor.Tool(), row.tool);
    EXPECT_EQ(CheckedTools(Bar()), std::vector<TTool>{row.tool});
  }
  // The buttons ended on the last tool; each key then moves away from the one before it.
  for (const TMarkToolRow& row : MarkToolRows()) {
    SCOPED_TRACE(row.name);
    Press(row.key);
    EXPECT_EQ(form->MarkEditor.Tool(), row.tool);
    EXPECT_EQ(CheckedTools(Bar()), std::vector<TTool>{row.tool});
  }
  // Every tool has a key of its own.
  std::set<char> keys;
  for (const TMarkToolRow& row : MarkToolRows()) keys.insert(row.key);
  // A set drops duplicates, so two tools sharing a key would make it smaller than the table.
  EXPECT_EQ(keys.size(), MarkToolRows().size());
}

// The keys are letters, which an open menu takes for its own; a key with a modifier is not a
// tool's.
TEST_F(MarkBarTest, KeysRestWhileAMenuIsOpenAndWithModifiers) {
  ShowActive();
  QMenu* menu = form->View1->Submenu();
  // popup returns at once, where exec would block the test until the menu closed.
  menu->popup(form->mapToGlobal(QPoint(20, 20)));
  QApplication::processEvents();
  // Without an open menu the next check would prove nothing, hence the assertion.
  ASSERT_EQ(QApplication::activePopupWidget(), menu);
  QTest::keyClick(menu, Qt::Key_R);
  EXPECT_EQ(form->MarkEditor.Tool(), TTool::Select);
  menu->close();
  QApplication::processEvents();
  QTest::keyClick(form.get(), Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(form->MarkEditor.Tool(), TTool::Select);
  // The same key alone now works, which shows that the menu and Alt were what held it back before.
  Press('R');
  EXPECT_EQ(form->MarkEditor.Tool(), TTool::Rectangle);
}

TEST_F(MarkBarTest, IsUsableOnlyWithAPicture) {
  // The window is shown and activated by hand here, because ShowActive would also bring the
  // picture whose absence is being tested.
  form->show();
  form->activateWindow();
  QApplication::processEvents();
  EXPECT_FALSE(Bar().Bar()->isEnabled());
  for (const TMarkToolRow& row : MarkToolRows())
    EXPECT_FALSE(Bar().ToolAction(row.tool)->isEnabled()) << row.name;
  QTest::keyClick(form.get(), Qt::Key_R);
  EXPECT_EQ(form->MarkEditor.Tool(), TTool::Select);
  // Only the picture is new now, so it is what enables the bar and its actions.
  ShowActive();
  EXPECT_TRUE(Bar().Bar()->isEnabled());
  for (const TMarkToolRow& row : MarkToolRows())
    EXPECT_TRUE(Bar().ToolAction(row.tool)->isEnabled()) << row.name;
}

TEST_F(MarkBarTest, ThePaletteAndTheCustomColorSetTheColorAndTheButtonShowsIt) {
  ShowActive();
  QToolButton* button = Bar().ColorButton();
  // The strip along the button picture's foot.
  auto shown = [button] { return button->icon().pixmap(16, 16).toImage().pixelColor(8, 14); };
  for (const TMarkColorRow& row : MarkPalette()) {
    SCOPED_TRACE(row.name);
    // Items are found by object name, which does not change with the language as their texts do.
    QAction* item = button->menu()->findChild<QAction*>(row.name);
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(form->MarkEditor.Style().Color, row.color);
    EXPECT_EQ(CheckedItems(button), std::vector<QString>{row.caption});
    const QColor strip = shown();
    // The strip's colour is put together as a TColor, the form the palette holds, so that the two
    // can be compared as numbers.
    EXPECT_EQ(RGBColor(uint8_t(strip.red()), uint8_t(strip.green()), uint8_t(strip.blue())),
              row.color);
  }
  std::optional<TColor> answer = RGBColor(0x12, 0x34, 0x56);
  TColor offered = 0;
  std::string title;
  // Takes the place of the colour dialog and records what it was given. It reads answer by
  // reference, so setting answer to nullopt later makes the same function act as a cancelled
  // dialog.
  Bar().PickColor = [&](TColor current, const std::string& t) {
    offered = current;
    title = t;
    return answer;
  };
  QAction* custom = button->menu()->findChild<QAction*>("MarkColorCustom");
  ASSERT_NE(custom, nullptr);
  custom->trigger();
  EXPECT_EQ(offered, clWhite);  // the last of the palette
  EXPECT_EQ(title, "Custom Color");
  EXPECT_EQ(form->MarkEditor.Style().Color, RGBColor(0x12, 0x34, 0x56));
  // A colour outside the palette leaves every item unchecked, the custom one included.
  EXPECT_EQ(CheckedItems(button), std::vector<QString>{});
  EXPECT_EQ(shown(), QColor(0x12, 0x34, 0x56));
  // Given up, the dialog changes nothing.
  answer = std::nullopt;
  custom->trigger();
  EXPECT_EQ(form->MarkEditor.Style().Color, RGBColor(0x12, 0x34, 0x56));
}

TEST_F(MarkBarTest, TheWidthAndFontSizeChoicesSetTheStyleAndShowIt) {
  ShowActive();
  // One row for each drop-down: its button, the values it offers and the style field it sets, as a
  // pointer to member, so that one loop tests both.
  struct {
    QToolButton* button;
    std::span<const int> offered;
    int TMarkStyle::*field;
  } const choices[] = {{Bar().WidthButton(), MarkWidths(), &TMarkStyle::Width},
                       {Bar().FontSizeButton(), MarkFontSizes(), &TMarkStyle::FontSize}};
  EXPECT_EQ(std::vector<int>(MarkWidths().begin(), MarkWidths().end()),
            (std::vector<int>{1, 2, 3, 5, 8}));
  EXPECT_EQ(std::vector<int>(MarkFontSizes().begin(), MarkFontSizes().end()),
            (std::vector<int>{12, 16, 24, 32, 48}));
  for (const auto& choice : choices) {
    SCOPED_TRACE(choice.button->objectName().toStdString());
    const QList<QAction*> items = choice.button->menu()->actions();
    // The menu's items are matched to the offered values by position, so the counts have to agree
    // before indexing.
    ASSERT_EQ(size_t(items.size()), choice.offered.size());
    for (size_t i = 0; i < choice.offered.size(); ++i) {
      items[qsizetype(i)]->trigger();
      const QString number = QString::number(choice.offered[i]);
      EXPECT_EQ(form->MarkEditor.Style().*choice.field, choice.offered[i]);
      EXPECT_EQ(choice.button->text(), number);
      EXPECT_EQ(CheckedItems(choice.button), std::vector<QString>{number});
    }
  }
  // One choice leaves the other as it was.
  EXPECT_EQ(form->MarkEditor.Style().Width, 8);
}

TEST_F(MarkBarTest, TheViewItemHidesAndShowsTheBarWithTheToolBarsMenu) {
  ShowActive();
  QToolBar* bar = Bar().Bar();
  EXPECT_TRUE(form->MarkupToolBar->Checked());
  EXPECT_TRUE(bar->isVisible());
  form->MarkupToolBar->Click();
  EXPECT_FALSE(form->MarkupToolBar->Checked());
  EXPECT_FALSE(bar->isVisible());
  // Hidden, the bar's keys still choose tools.
  Press('E');
  EXPECT_EQ(form->MarkEditor.Tool(), TTool::Ellipse);
  form->MarkupToolBar->Click();
  EXPECT_TRUE(bar->isVisible());
  // The tool bars' own menu hides it too, and the View item follows.
  bar->toggleViewAction()->trigger();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(form->MarkupToolBar->Checked());
}

TEST_F(MarkBarTest, ShowsItsTextsInRussian) {
  const auto start = std::filesystem::current_path();
  // The language file is given by a bare name, so the working directory is moved to the source
  // tree for the load and put back right after it.
  std::filesystem::current_path(TOLVANE_SOURCE_DIR);
  form->LoadLanguage("russian.ini");
  std::filesystem::current_path(start);
  EXPECT_EQ(Bar().Bar()->windowTitle().toStdString(), "Разметка");
  // Caption and hint are translated, but the key in brackets stays the Latin R.
  EXPECT_EQ(Bar().ToolAction(TTool::Rectangle)->toolTip().toStdString(),
            "Прямоугольник (R)\nНарисовать прямоугольник");
  EXPECT_EQ(Bar().ColorButton()->menu()->findChild<QAction*>("MarkColorRed")->text().toStdString(),
            "Красный");
  EXPECT_EQ(Bar().WidthButton()->toolTip().toStdString(),
            "Толщина линий новых пометок, в пикселях");
  EXPECT_EQ(form->MarkupToolBar->Caption(), "Панель разметки");
}

}  // namespace
