/*
 * Checks the About box by sending it made-up mouse and key events and reading back its texts, link
 * colour, cursor and visibility. Tests that may follow the link run in a fixture that swaps the
 * shared opener TAboutBox::OpenUrl for one that records addresses, so no browser starts. The plain
 * tests check the address filter and the Esc key, which need no opener.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "app/About.h"
#include "support/TestSupport.h"

namespace {

QColor LinkColour(const TAboutBox& box) {
  return box.LabelSite->palette().color(QPalette::WindowText);
}

// No button is held, so this is a plain hover. sendEvent delivers at once, so the colour can be
// read on the next line without running the event loop.
void Move(QWidget* w) {
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

// No release follows, so the tests hold the box to acting on the press alone.
void Press(QWidget* w, Qt::MouseButton button) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), button,
                    button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = TAboutBox::OpenUrl;
    TAboutBox::OpenUrl = [this](const std::string& url) { opened.push_back(url); };
  }
  // The recording opener captures this fixture, which is destroyed after the test, so it must not
  // stay in the static member.
  void TearDown() override { TAboutBox::OpenUrl = saved; }
  std::function<void(const std::string&)> saved;
  std::vector<std::string> opened;
};

}  // namespace

TEST_F(AboutTest, DesignedBox) {
  TAboutBox box;
  EXPECT_EQ(box.Caption(), "About Program");
  EXPECT_EQ(box.size(), QSize(336, 168));
  EXPECT_EQ(box.ProgTitle->text(), "Tolvane 1.0");
  EXPECT_EQ(box.About->text(), "takes a screen snapshot");
  EXPECT_EQ(box.LabelAuthor->text(), "The Tolvane developers");
  EXPECT_TRUE(IsWebAddress(box.LabelSite->text().toStdString()));
  EXPECT_TRUE(box.OKButton->isDefault());
  EXPECT_EQ(box.OKButton->geometry(), QRect(239, 20, 74, 25));
  EXPECT_EQ(LinkColour(box), QColor(0, 0, 255));
}

TEST_F(AboutTest, TheLinkTurnsRedWithAHandAndBlueOverThePanelKeepingItsColour) {
  TAboutBox box;
  Move(box.LabelSite);
  EXPECT_EQ(LinkColour(box), QColor(255, 0, 0));
  EXPECT_EQ(box.LabelSite->cursor().shape(), Qt::PointingHandCursor);
  Move(box.Panel1);
  EXPECT_EQ(LinkColour(box), QColor(0, 0, 255));
  EXPECT_EQ(box.LabelSite->cursor().shape(), Qt::PointingHandCursor) << "the cursor is not reset";
  // Leaving straight out of the box: no move over the panel, the link stays red between showings.
  Move(box.LabelSite);
  box.show();
  box.hide();
  box.show();
  EXPECT_EQ(LinkColour(box), QColor(255, 0, 0));
  box.hide();
}

TEST_F(AboutTest, AnyMouseButtonOpensTheAddressAndTheBoxStaysOpen) {
  TAboutBox box;
  box.show();
  for (auto button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    Press(box.LabelSite, button);
  // Stops the test here if the count is off, since opened[0] below would read past an empty
  // vector.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], box.LabelSite->text().toStdString());
  EXPECT_TRUE(box.isVisible());
  // Only web addresses are handed on.
  box.LabelSite->setText("file:///etc/passwd");
  Press(box.LabelSite, Qt::LeftButton);
  EXPECT_EQ(opened.size(), 3u);
  box.hide();
}

TEST(AboutAddress, OnlyHttpAndHttpsWithAHost) {
  struct Case {
    const char* url;
    bool web;
  } cases[] = {{"https://tolvane.example.org/", true},
               {"http://example.org", true},
               {"HTTPS://example.org/a?b=c", true},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false},
               {"/usr/bin/xterm", false},
               {"https://", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
}

TEST(AboutKeys, EscDoesNotCloseTheBox) {
  TAboutBox box;
  box.show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&box, &esc);
  EXPECT_TRUE(box.isVisible());
  // click() runs its handlers before it returns, so the box is already hidden on the next line.
  box.OKButton->click();
  EXPECT_FALSE(box.isVisible());
}
