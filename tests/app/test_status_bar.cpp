// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's panels show their texts whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <string>

#include "widgets/StatusBar.h"

namespace {

QLabel* Panel(TStatusBar& bar, int index) {
  return bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).at(index);
}

TEST(StatusBar, PanelsWidenToTheirTextAndKeepTheirDesignedWidthOtherwise) {
  TStatusBar bar(nullptr, {100, 150}, 19);
  bar.resize(900, 19);
  bar.show();
  struct Case {
    int panel;
    std::string text;
  } cases[] = {
      {1, " damaged.jpg 3840 x 2160"},
      {1, " a picture with a rather long file name of its own.png 65535 x 4096"},
      {0, "  X: -2147483648   Y: -2147483648"},
      {1, " a.png 1 x 1"},
  };
  for (const auto& c : cases) {
    bar.SetPanelText(c.panel, c.text);
    QApplication::processEvents();
    QLabel* panel = Panel(bar, c.panel);
    ASSERT_EQ(bar.PanelText(c.panel), c.text);
    const int needed = panel->fontMetrics().horizontalAdvance(panel->text());
    EXPECT_GE(panel->contentsRect().width(), needed) << c.text << " is cut";
    EXPECT_GE(panel->width(), c.panel == 0 ? 100 : 150) << c.text;
  }
  // A short text again: the panel is back at its designed width.
  EXPECT_EQ(Panel(bar, 1)->width(), 150);
  EXPECT_LE(Panel(bar, 0)->geometry().right(), Panel(bar, 1)->geometry().left())
      << "the panels lie side by side";
}

// The text after the panels takes the room that is left and never asks for more, so that a long
// path cannot widen the window.
TEST(StatusBar, TheMessageTakesTheRoomLeftAndNeverWidensTheBar) {
  TStatusBar bar(nullptr, {100, 150}, 19);
  const int least = bar.minimumSizeHint().width();
  bar.SetMessageText("Kept in /a/rather/long/folder/of/the/state/of/the/program/" +
                     std::string(300, 'x') + ".png");
  EXPECT_EQ(bar.minimumSizeHint().width(), least);
  EXPECT_EQ(bar.sizeHint().width(), least);
  EXPECT_EQ(bar.MessageText().substr(0, 8), "Kept in ");
  bar.SetMessageText("");
  EXPECT_EQ(bar.MessageText(), "");
}

}  // namespace
