/*
 * Checks that the program's icons draw something and differ from one another, by rendering them to
 * images and counting or comparing pixels. The first two tests run on a form set up without icon
 * themes and cover the action and mark-up bar icons at 16 and 24 pixels. The last uses no fixture:
 * it starts the program and compares its windows' icons with the program's own at 32.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QToolButton>
#include <filesystem>

#include "app/About.h"
#include "app/Forms.h"
#include "app/Icons.h"
#include "app/MarkTools.h"
#include "support/FormFixture.h"

namespace {

// A machine without any icon theme: every picture is our own.
class NoThemeFormTest : public testing_support::FormTest {
 protected:
  // These QIcon settings are static, so they are cleared before the base set-up runs and whatever
  // it builds finds no theme.
  void SetUp() override {
    QIcon::setThemeSearchPaths({});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(QStringLiteral("tolvane-test-no-theme"));
    FormTest::SetUp();
  }
};

// One common pixel format lets images from different icons be compared with ==. QIcon may return a
// pixmap smaller than asked for.
QImage Rendered(const QIcon& icon, int size) {
  return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

int VisiblePixels(const QImage& image) {
  int visible = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) visible += qAlpha(image.pixel(x, y)) > 0;
  return visible;
}

TEST_F(NoThemeFormTest, EveryActionShowsAPictureOfItsOwnAtMenuAndToolBarSizes) {
  std::vector<TAction*> actions = {&form->AOpen, &form->ASave,     &form->ASaveAs, &form->APrint,
                                   &form->AExit, &form->AContents, &form->AAbout,  &form->AUndo,
                                   &form->ACut,  &form->ACopy,     &form->APaste};
  for (TAction* action : actions) {
    SCOPED_TRACE(action->Name);
    EXPECT_FALSE(action->Icon().isNull());
    // Equal cache keys mean the action holds the very icon at its index in the list, not merely a
    // lookalike.
    EXPECT_EQ(action->Icon().cacheKey(), form->ImageList1[size_t(action->ImageIndex())].cacheKey());
  }
  // The tool bar and the menus show them.
  for (TToolButton* button :
       {form->ToolButton2, form->ToolButton3, form->ToolButton4, form->ToolButton6,
        form->ToolButton7, form->ToolButton8, form->ToolButton9})
    EXPECT_GT(VisiblePixels(Rendered(button->Native()->icon(), 16)), 0) << button->Name;
  for (TMenuItem* item : {form->Open.get(), form->Undo.get(), form->Paste.get()})
    EXPECT_GT(VisiblePixels(Rendered(item->Native()->icon(), 16)), 0) << item->Name;

  ASSERT_EQ(form->ImageList1.size(), 12u);
  for (int size : {16, 24}) {
    std::vector<QImage> pictures;
    for (const QIcon& icon : form->ImageList1) {
      pictures.push_back(Rendered(icon, size));
      const size_t i = pictures.size() - 1;
      EXPECT_EQ(pictures[i].size(), QSize(size, size)) << "image " << i;
      // A picture, not a speck: at least a quarter of the square is drawn.
      EXPECT_GT(VisiblePixels(pictures[i]), size * size / 4) << "image " << i << " at " << size;
    }
    // Each pair is compared once, 66 pairs for twelve pictures, and at both sizes, since pictures
    // that differ at 24 could look alike at 16.
    for (size_t a = 0; a < pictures.size(); ++a)
      for (size_t b = a + 1; b < pictures.size(); ++b)
        EXPECT_NE(pictures[a], pictures[b]) << "images " << a << " and " << b << " at " << size;
  }
}

// The mark-up bar's pictures are ours on every machine: each tool, the colour, the width and the
// font size show a picture of their own.
TEST_F(NoThemeFormTest, EveryMarkUpChoiceShowsAPictureOfItsOwn) {
  std::vector<std::pair<std::string, QIcon>> icons;
  for (const TMarkToolRow& row : MarkToolRows())
    icons.emplace_back(row.name, form->MarkBar->ToolAction(row.tool)->icon());
  for (QToolButton* button : {form->MarkBar->ColorButton(), form->MarkBar->WidthButton(),
                              form->MarkBar->FontSizeButton()})
    icons.emplace_back(button->objectName().toStdString(), button->icon());
  for (int size : {16, 24}) {
    std::vector<QImage> pictures;
    for (const auto& [name, icon] : icons) {
      pictures.push_back(Rendered(icon, size));
      EXPECT_GT(VisiblePixels(pictures.back()), size * size / 8) << name << " at " << size;
    }
    // Pictures and icons are filled in the same order, so one index finds both the image and its
    // name.
    for (size_t a = 0; a < pictures.size(); ++a)
      for (size_t b = a + 1; b < pictures.size(); ++b)
        EXPECT_NE(pictures[a], pictures[b]) << icons[a].first << " and " << icons[b].first;
  }
}

// Once the program has started, its windows and its message boxes carry its icon in their title
// bars.
TEST(ProgramIcon, EveryWindowAndMessageBoxCarriesIt) {
  const QImage ours = Rendered(ProgramIcon(), 32);
  // An empty icon would equal that of a window without one, so more than 256 of the 1024 pixels
  // must be drawn first.
  EXPECT_GT(VisiblePixels(ours), 32 * 32 / 4);
  FakeScreen().Reset();
  SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
  CreatePictureObjects();
  StartProgram();
  QMessageBox box;
  for (QWidget* window :
       {static_cast<QWidget*>(Form1), static_cast<QWidget*>(AboutBox), static_cast<QWidget*>(&box)})
    EXPECT_EQ(Rendered(window->windowIcon(), 32), ours) << window->objectName().toStdString();
  StopProgram();
  // Removed after the stop, so that a settings file written on the way out goes too; a missing
  // file is no error.
  std::filesystem::remove(TForm1::SettingsPath());
  SetMessageBoxHook(nullptr);
}

}  // namespace
