// SPDX-License-Identifier: GPL-3.0-or-later
// The region overlay driven through its handlers on a small fake screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "capture/PointerInfo.h"
#include "capture/Region.h"
#include "core/Canvas.h"
#include "screen/fake/FakeScreen.h"
#include "support/TestSupport.h"

// Readable rectangles in failure messages; internal, so other test files may have their own.
static void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

constexpr int kEscape = 27;
constexpr int kKeyA = 65;

// The frozen screen with the dotted frame of r drawn into it, as the overlay picture should be.
TBitmap WithFrame(const TBitmap& frozen, const TRect& r) {
  TBitmap b = frozen;
  DrawFocusRect(b, r);
  return b;
}

QImage Rendered(QWidget& w) {
  return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TColor At(const QImage& image, int x, int y) {
  QRgb c = image.pixel(x, y);
  return RGBColor(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

// The rendered window inside area against expected(x, y), naming the first pixel that differs.
template <class Expected>
::testing::AssertionResult RenderMatches(const QImage& image, const QRect& area,
                                         Expected expected) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (At(image, x, y) != expected(x, y)) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "rendered pixel (%d, %d) is BGR %06X, expected %06X", x, y,
                      At(image, x, y), expected(x, y));
        return ::testing::AssertionFailure() << buf;
      }
  return ::testing::AssertionSuccess();
}

// What the magnifier cell (i, j) shows: 5 x 5 blocks of the 20 x 20 square around the centre,
// black off the picture, the crosshair on column and row 50.
TColor MagnifiedCell(const TBitmap& picture, int cx, int cy, int i, int j, bool crosshair) {
  if (crosshair && (i == 50 || j == 50)) return clBlack;
  int sx = cx - 10 + i / 5, sy = cy - 10 + j / 5;
  if (sx < 0 || sy < 0 || sx >= picture.Width() || sy >= picture.Height()) return clBlack;
  return picture.Pixel(sx, sy);
}

// The magnified square above the pointer's band at the box's bottom (which the tests of the
// pointer's information check), and the crosshair's column through that band.
::testing::AssertionResult BoxShows(const QImage& image, QPoint at, const TBitmap& picture, int cx,
                                    int cy, bool crosshair) {
  const int band = PointerInfoTop(100, QApplication::font());
  auto result = RenderMatches(image, QRect(at, QSize(100, band)), [&](int x, int y) {
    return MagnifiedCell(picture, cx, cy, x - at.x(), y - at.y(), crosshair);
  });
  if (!result || !crosshair) return result;
  return RenderMatches(image, QRect(at + QPoint(50, band), QSize(1, 100 - band)),
                       [](int, int) { return clBlack; });
}

::testing::AssertionResult PictureShows(const QImage& image, const QRect& area,
                                        const TBitmap& picture) {
  return RenderMatches(image, area, [&](int x, int y) { return picture.Pixel(x, y); });
}

bool InRect(const TRect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// What the overlay shows of picture at (x, y): the pixel as it is inside the undimmed rectangle,
// with half black over it outside. Under the hint line anything goes (its own tests look there).
TColor ShownColour(const TRegionModel& model, const TBitmap& picture, const QImage& image, int x,
                   int y) {
  if (InRect(model.Hint(), x, y)) return At(image, x, y);
  const TColor c = picture.Pixel(x, y);
  return InRect(model.Lit(), x, y) ? c : (c >> 1) & 0x7f7f7f;
}

::testing::AssertionResult ScreenShows(const QImage& image, const QRect& area,
                                       const TBitmap& picture, const TRegionModel& model) {
  return RenderMatches(image, area,
                       [&](int x, int y) { return ShownColour(model, picture, image, x, y); });
}

TEST(RegionMagnifierBox, FiveTimesTheSquareAroundTheCentreBlackOffThePicture) {
  const TBitmap picture = PatternBitmap(30, 20, 3);
  struct Case {
    int cx, cy;
    bool crosshair;
  };
  // Well inside; near the top-left corner; near the bottom-right corner; wholly off the picture.
  const Case cases[] = {{15, 10, true}, {3, 2, false}, {28, 19, true}, {-40, 50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "centre " << c.cx << ", " << c.cy);
    TBitmap box = MagnifierBox(picture, c.cx, c.cy, 100, c.crosshair);
    ASSERT_EQ(box.Width(), 100);
    ASSERT_EQ(box.Height(), 100);
    for (int j = 0; j < 100; ++j)
      for (int i = 0; i < 100; ++i)
        ASSERT_EQ(box.Pixel(i, j), MagnifiedCell(picture, c.cx, c.cy, i, j, c.crosshair))
            << "cell " << i << ", " << j;
  }
}

TEST(RegionSizeLabel, ThePictureSizeAtTheCentreRoundedTowardTopLeft) {
  struct Case {
    TRect r;
    const char* text;
    TPoint place;
  };
  const Case cases[] = {
      {Rect(10, 20, 41, 61), "31 x 41", {25, 40}},
      {Rect(0, 0, 0, 0), "0 x 0", {0, 0}},
      {Rect(5, 5, 6, 8), "1 x 3", {5, 6}},
      {Rect(100, 7, 300, 7), "200 x 0", {200, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeLabelText(c.r), c.text);
    EXPECT_EQ(SizeLabelPlace(c.r), c.place);
  }
}

class RegionOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeScreen().Reset();
    SetScreen(64, 48);
    form = std::make_unique<TFormRegion>();
    form->OnRegionChosen = [this](int32_t l, int32_t t, int32_t r, int32_t b) {
      chosen.push_back(Rect(l, t, r, b));
    };
    form->OnShowMainWindow = [this] { ++mainShown; };
  }
  void TearDown() override {
    form.reset();
    FakeScreen().Reset();
  }
  // A new screen content (and size); the next Show freezes it.
  void SetScreen(int w, int h, uint32_t seed = 1) {
    FakeScreen().Screen = PatternBitmap(w, h, seed);
    frozen = FakeScreen().Screen;
  }
  void Show() { form->ShowFrozen(frozen); }
  void Move(int x, int y) { form->Image1MouseMove(x, y); }
  void Click() { form->Image1Click(); }
  // One whole selection from a to b.
  void Select(QPoint a, QPoint b) {
    Move(a.x(), a.y());
    Click();
    Move(b.x(), b.y());
    Click();
  }
  TRegionState State() const { return form->State(); }
  const TRegionModel& Model() const { return form->Model(); }
  // The size label the live marks show.
  std::string ShownLabel() const { return form->Marks().label.toStdString(); }
  const TBitmap& Picture() const { return form->Image1Picture(); }

  std::unique_ptr<TFormRegion> form;
  TBitmap frozen;
  std::vector<TRect> chosen;
  int mainShown = 0;
};

TEST_F(RegionOverlayTest, EveryTransitionOfTheStateTable) {
  EXPECT_EQ(State(), TRegionState::Hidden);
  EXPECT_FALSE(form->Timer1->isActive()) << "an idle overlay must not tick";

  Show();  // Hidden -> Choosing
  EXPECT_EQ(State(), TRegionState::Choosing);
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_TRUE(SamePixels(frozen, Picture()));

  Move(20, 15);  // moves keep Choosing and move the anchor
  EXPECT_EQ(State(), TRegionState::Choosing);
  EXPECT_EQ(Model().Anchor().X, 20);
  EXPECT_EQ(Model().Anchor().Y, 15);
  form->FormKeyDown(kKeyA);  // other keys do nothing
  EXPECT_EQ(State(), TRegionState::Choosing);

  Click();  // Choosing -> Selecting, first corner at the last move
  EXPECT_EQ(State(), TRegionState::Selecting);
  EXPECT_EQ(Model().Anchor().X, 20);
  EXPECT_EQ(Model().Anchor().Y, 15);

  Move(30, 25);  // moves keep Selecting and move the frame
  EXPECT_EQ(State(), TRegionState::Selecting);
  EXPECT_EQ(Model().Selection(), Rect(20, 15, 30, 25));
  EXPECT_EQ(Model().Anchor().X, 20) << "the first corner stays fixed";
  form->FormKeyDown(kKeyA);
  EXPECT_EQ(State(), TRegionState::Selecting);
  EXPECT_TRUE(chosen.empty());

  Click();  // Selecting -> Hidden with the rectangle
  EXPECT_EQ(State(), TRegionState::Hidden);
  EXPECT_FALSE(Model().Selecting());
  EXPECT_FALSE(form->Timer1->isActive());
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], Rect(20, 15, 30, 25));
  EXPECT_EQ(mainShown, 0) << "the main window comes back through the chosen rectangle only";
}

class RegionEscapeTest : public RegionOverlayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RegionEscapeTest, EscapeHidesShowsTheMainWindowAndTheNextShowingStartsClean) {
  const bool selecting = GetParam();
  Show();
  Move(10, 10);
  if (selecting) {
    Click();
    Move(40, 30);
  }
  form->FormKeyDown(kEscape);
  EXPECT_EQ(State(), TRegionState::Hidden);
  EXPECT_FALSE(Model().Selecting());
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_EQ(mainShown, 1);
  EXPECT_TRUE(chosen.empty());

  SetScreen(64, 48, 2);
  Show();
  EXPECT_EQ(State(), TRegionState::Choosing);
  EXPECT_TRUE(SamePixels(frozen, Picture()));
  Move(50, 40);
  Click();
  Move(20, 5);
  EXPECT_TRUE(SamePixels(WithFrame(frozen, Rect(20, 5, 50, 40)), Picture()))
      << "no frame of the abandoned selection may reappear";
}

INSTANTIATE_TEST_SUITE_P(WhileChoosingAndWhileSelecting, RegionEscapeTest, ::testing::Bool());

TEST_F(RegionOverlayTest, TheTwoCornersInEitherOrderGiveTheSameRectangle) {
  const QPoint tl(10, 8), br(40, 30), tr(40, 8), bl(10, 30);
  const std::pair<QPoint, QPoint> orders[] = {{tl, br}, {br, tl}, {tr, bl}, {bl, tr}};
  for (const auto& [a, b] : orders) {
    SCOPED_TRACE(testing::Message()
                 << "from " << a.x() << "," << a.y() << " to " << b.x() << "," << b.y());
    chosen.clear();
    Show();
    Select(a, b);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], Rect(10, 8, 40, 30));
  }
}

TEST_F(RegionOverlayTest, APointerLevelWithTheFirstCornerGivesAnEmptySide) {
  struct Case {
    QPoint a, b;
    TRect expected;
  };
  const Case cases[] = {
      {{10, 20}, {40, 20}, Rect(10, 20, 40, 20)},  // sideways only: zero height
      {{30, 40}, {30, 5}, Rect(30, 5, 30, 40)},    // up only: zero width
      {{25, 25}, {25, 25}, Rect(25, 25, 25, 25)},
  };
  for (const Case& c : cases) {
    chosen.clear();
    Show();
    Select(c.a, c.b);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], c.expected);
  }
}

// At the first click the selection becomes the empty rectangle at the first corner: it draws no
// frame, so nothing an earlier showing selected can be "removed" from the new picture.
TEST_F(RegionOverlayTest, TheFirstClickHoldsTheEmptyRectangleAtTheFirstCorner) {
  Show();
  Select({5, 5}, {50, 40});
  ASSERT_EQ(Model().Selection(), Rect(5, 5, 50, 40));

  SetScreen(64, 48, 3);
  Show();
  Move(30, 20);
  Click();
  EXPECT_EQ(Model().Selection(), Rect(30, 20, 30, 20));
  EXPECT_TRUE(SamePixels(frozen, Picture()));
  Move(10, 5);
  EXPECT_TRUE(SamePixels(WithFrame(frozen, Rect(10, 5, 30, 20)), Picture()))
      << "the first move must not invert the previous showing's rectangle";

  // A second click with no move in between chooses that empty rectangle.
  form->FormKeyDown(kEscape);
  chosen.clear();
  Show();
  Move(12, 34);
  Click();
  Click();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], Rect(12, 34, 12, 34));
}

TEST_F(RegionOverlayTest, TheFrameIsInvertedIntoThePictureAndRemovedExactly) {
  Show();
  Move(20, 15);
  Click();
  // Across the anchor in every direction, to the edges and back.
  const QPoint path[] = {{30, 30}, {5, 40}, {60, 2}, {0, 0}, {63, 47}, {20, 40}, {21, 16}};
  for (QPoint p : path) {
    Move(p.x(), p.y());
    ASSERT_TRUE(SamePixels(WithFrame(frozen, Model().Selection()), Picture()))
        << "after the move to " << p.x() << ", " << p.y();
  }
  Move(20, 15);
  EXPECT_TRUE(SamePixels(frozen, Picture())) << "back at the anchor no frame is left";
}

// The hot key shows the overlay again while it is shown: a new frozen picture, the same state.
TEST_F(RegionOverlayTest, ShownAgainTheNewPictureReplacesTheOldAndTheSelectionCarriesOn) {
  Show();
  Move(10, 10);
  SetScreen(64, 48, 4);
  Show();
  EXPECT_EQ(State(), TRegionState::Choosing);
  EXPECT_TRUE(SamePixels(frozen, Picture()));

  Click();
  Move(40, 30);
  SetScreen(64, 48, 5);
  Show();
  EXPECT_EQ(State(), TRegionState::Selecting);
  EXPECT_EQ(Model().Selection(), Rect(10, 10, 40, 30));
  EXPECT_TRUE(SamePixels(frozen, Picture()));
  // The new picture has no frame of ours, so the next move only draws the new one.
  Move(50, 35);
  EXPECT_TRUE(SamePixels(WithFrame(frozen, Rect(10, 10, 50, 35)), Picture()));

  SetScreen(64, 48, 6);
  Show();
  Click();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], Rect(10, 10, 50, 35)) << "a click right after keeps the held rectangle";
}

TEST_F(RegionOverlayTest, TheOverlayPictureHasTheScreensSize) {
  Show();
  EXPECT_EQ(Picture().Width(), 64);
  EXPECT_EQ(Picture().Height(), 48);
  SetScreen(80, 30);
  form->FormKeyDown(kEscape);
  Show();
  EXPECT_TRUE(SamePixels(frozen, Picture())) << "a new screen size makes a new picture size";
}

TEST_F(RegionOverlayTest, MagnifierCornerRulesOnA1024x768Screen) {
  SetScreen(1024, 768);
  Show();
  struct Step {
    QPoint to;
    int x, y;  // the box's corner afterwards
  };
  const Step steps[] = {
      {{500, 400}, 10, 10},                            // in neither zone
      {{255, 191}, 914, 658},                          // x < 256, y < 192: bottom-right
      {{100, 100}, 914, 658},                          // already there
      {{256, 600}, 914, 658},                          // x = 256 is not > W / 4
      {{257, 577}, 10, 10},                            // x > 256, y > 576: top-left
      {{256, 100}, 10, 10},                            // x = 256 is not < W / 4
      {{100, 192}, 10, 10},                            // y = 192 is not < H / 4
      {{100, 191}, 914, 658}, {{900, 576}, 914, 658},  // y = 576 is not > 3H / 4
      {{300, 767}, 10, 10},  // the horizontal bound of this zone is W / 4, not 3W / 4
  };
  for (const Step& s : steps) {
    Move(s.to.x(), s.to.y());
    EXPECT_EQ(Model().MagnifierAt().X, s.x) << "after the move to " << s.to.x() << ", " << s.to.y();
    EXPECT_EQ(Model().MagnifierAt().Y, s.y) << "after the move to " << s.to.x() << ", " << s.to.y();
  }
  // Moves while selecting send the box too.
  Click();
  Move(10, 10);
  EXPECT_EQ(Model().MagnifierAt().X, 914);
  EXPECT_EQ(Model().MagnifierAt().Y, 658);
}

// Two monitors of different sizes: the quarters that send the box to a corner are those of the
// monitor under the pointer, and the box never stays on a monitor the pointer has left.
TEST_F(RegionOverlayTest, TheMagnifierKeepsToTheMonitorUnderThePointer) {
  SetScreen(800, 350);
  form->ShowFrozen(frozen, {{0, 0, 400, 300}, {400, 50, 800, 350}});
  struct Step {
    QPoint to;
    int32_t x, y;
  };
  const Step steps[] = {
      {{420, 60}, 690, 240},  // the second monitor's top-left quarter: its bottom-right corner
      {{200, 150}, 10, 10},   // back on the first, in neither zone: its top-left corner
      {{50, 50}, 290, 190},   // the first monitor's top-left quarter
      {{520, 290}, 410, 60},  // the second monitor's bottom zone: its top-left corner
      {{600, 200}, 410, 60},  // in neither zone of the monitor that holds the box: it stays
  };
  for (const Step& s : steps) {
    Move(s.to.x(), s.to.y());
    EXPECT_EQ(Model().MagnifierAt().X, s.x) << "after the move to " << s.to.x() << ", " << s.to.y();
    EXPECT_EQ(Model().MagnifierAt().Y, s.y) << "after the move to " << s.to.x() << ", " << s.to.y();
  }
  form->FormKeyDown(kEscape);
}

// The window is at least the offscreen screen's size; a 400 x 300 screen keeps every mark inside.
class RegionRenderTest : public RegionOverlayTest {
 protected:
  void SetUp() override {
    RegionOverlayTest::SetUp();
    SetScreen(400, 300);
  }
  QRect ScreenArea() const { return QRect(0, 0, 400, 300); }
};

TEST_F(RegionRenderTest, TheMarksAreDrawnOverTheWindowNeverIntoThePicture) {
  Show();
  Move(200, 150);
  form->Timer1Timer();
  QImage image = Rendered(*form);
  ASSERT_GE(image.width(), 400);
  ASSERT_GE(image.height(), 300);
  EXPECT_TRUE(BoxShows(image, {10, 10}, frozen, 200, 150, true));
  EXPECT_TRUE(ScreenShows(image, QRect(110, 0, 290, 300), frozen, Model()));
  EXPECT_TRUE(ScreenShows(image, QRect(0, 110, 110, 190), frozen, Model()));
  EXPECT_TRUE(SamePixels(frozen, Picture()));

  Click();
  Move(260, 200);
  form->Timer1Timer();
  EXPECT_EQ(ShownLabel(), "60 x 50");
  const TBitmap framed = WithFrame(frozen, Rect(200, 150, 260, 200));
  EXPECT_TRUE(SamePixels(framed, Picture())) << "neither the box nor the label enter the picture";
  image = Rendered(*form);
  // While selecting the box shows the frame's bottom-right corner, without a crosshair.
  EXPECT_TRUE(BoxShows(image, {10, 10}, framed, 260, 200, false));
  // The label at the centre, on opaque white.
  const QFontMetrics metrics(form->font());
  const QRect label(230, 175, metrics.horizontalAdvance("60 x 50"), metrics.height());
  int white = 0, ink = 0;
  for (int y = label.top(); y <= label.bottom(); ++y)
    for (int x = label.left(); x <= label.right(); ++x)
      (At(image, x, y) == clWhite ? white : ink)++;
  EXPECT_GT(white, ink) << "the label's background is white";
  EXPECT_GT(ink, 0) << "the label's text is drawn";
  EXPECT_TRUE(PictureShows(image, QRect(200, 150, 30, 25), framed)) << "the frame itself shows";
}

TEST_F(RegionRenderTest, TheBoxLeavesItsOldCornerAndReturnsAtTheNextTick) {
  Show();
  Move(200, 150);
  form->Timer1Timer();
  ASSERT_TRUE(BoxShows(Rendered(*form), {10, 10}, frozen, 200, 150, true));

  Move(50, 50);  // into the top-left zone: the box goes to the bottom-right corner
  EXPECT_EQ(Model().MagnifierAt().X, 290);
  EXPECT_EQ(Model().MagnifierAt().Y, 190);
  EXPECT_TRUE(ScreenShows(Rendered(*form), ScreenArea(), frozen, Model()))
      << "the repaint wipes the box until the next tick";
  form->Timer1Timer();
  QImage image = Rendered(*form);
  EXPECT_TRUE(BoxShows(image, {290, 190}, frozen, 50, 50, true));
  EXPECT_TRUE(ScreenShows(image, QRect(0, 0, 110, 110), frozen, Model()));
}

// Paint events the overlay gets while f runs and the event loop settles.
template <class F>
QRegion PaintedDuring(QWidget& w, F f) {
  struct Recorder : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } recorder;
  QApplication::processEvents();
  w.installEventFilter(&recorder);
  f();
  QApplication::processEvents();
  w.removeEventFilter(&recorder);
  return recorder.painted;
}

// A move that leaves the box where it is repaints nothing but what changed: not the whole
// screen, even in the quarters whose rule sends the box to a corner on every move.
TEST_F(RegionRenderTest, MovesRepaintOnlyWhatChanged) {
  Show();
  Move(50, 50);  // the box goes to the bottom-right corner
  form->Timer1Timer();
  // The box stayed in its corner: at most the box itself is redrawn (by a tick of the timer,
  // which may run while the events are handled), never the screen.
  // Paint events speak in the window's units: device pixels over its scale.
  const qreal s = form->devicePixelRatioF();
  const QRect box = QRectF(290 / s, 190 / s, 100 / s, 100 / s).toAlignedRect();
  const QRegion still = PaintedDuring(*form, [&] {
    Move(60, 55);
    form->Timer1Timer();
  });
  EXPECT_FALSE(still.isEmpty()) << "the box shows what is under the pointer now";
  EXPECT_TRUE(QRegion(box).contains(still.boundingRect())) << "only the box is redrawn";
  EXPECT_TRUE(BoxShows(Rendered(*form), {290, 190}, frozen, 60, 55, true));
}

// A move while selecting repaints the old and the new frame, the strips that came into the
// rectangle or left it (their dimming changed), and the marks' places, as pieces: never the
// rectangle around them, which is most of the selection.
TEST_F(RegionRenderTest, ASelectingMoveRepaintsTheFramesNotTheirInside) {
  Show();
  Move(100, 100);
  Click();
  Move(300, 250);
  form->Timer1Timer();
  const qreal s = form->devicePixelRatioF();
  // The unit that holds the device pixel (x, y).
  const auto units = [s](int x, int y) { return QPoint(int(x / s), int(y / s)); };
  const QRegion painted = PaintedDuring(*form, [&] {
    Move(310, 260);
    form->Timer1Timer();
  });
  EXPECT_TRUE(painted.contains(units(299, 120))) << "the old right edge";
  EXPECT_TRUE(painted.contains(units(309, 120))) << "the new right edge";
  EXPECT_TRUE(painted.contains(units(150, 259))) << "the new bottom edge";
  EXPECT_TRUE(painted.contains(units(305, 120))) << "between the two right edges: now undimmed";
  EXPECT_FALSE(painted.contains(units(150, 220))) << "inside the frame, away from the marks";
  EXPECT_FALSE(painted.contains(units(350, 120)))
      << "right of both frames, dimmed before and after";
  EXPECT_FALSE(painted.contains(units(150, 280))) << "below both frames";
}

// With the pointer still the timer stops after drawing the marks once, and a move starts it again.
TEST_F(RegionRenderTest, TheTimerRestsWhileThePointerIsStill) {
  Show();
  Move(200, 150);
  EXPECT_TRUE(form->Timer1->isActive());
  form->Timer1Timer();  // draws the box
  EXPECT_TRUE(form->Timer1->isActive());
  form->Timer1Timer();  // nothing changed
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_TRUE(BoxShows(Rendered(*form), {10, 10}, frozen, 200, 150, true));
  Move(201, 150);
  EXPECT_TRUE(form->Timer1->isActive());
  form->Timer1Timer();
  EXPECT_TRUE(BoxShows(Rendered(*form), {10, 10}, frozen, 201, 150, true));
  Click();
  EXPECT_TRUE(form->Timer1->isActive()) << "the click starts the size label";
}

TEST_F(RegionRenderTest, TheMagnifiersCornerCarriesOverToTheNextShowing) {
  Show();
  Move(50, 50);
  form->FormKeyDown(kEscape);
  SetScreen(400, 300, 9);
  Show();
  Move(200, 150);  // in neither zone
  form->Timer1Timer();
  QImage image = Rendered(*form);
  EXPECT_TRUE(BoxShows(image, {290, 190}, frozen, 200, 150, true));
  EXPECT_TRUE(ScreenShows(image, QRect(0, 0, 110, 110), frozen, Model()));
}

TEST_F(RegionRenderTest, ATickWhileHiddenDrawsNothing) {
  Show();
  Move(200, 150);
  form->Timer1Timer();
  form->FormKeyDown(kEscape);
  form->Timer1Timer();
  EXPECT_TRUE(ScreenShows(Rendered(*form), ScreenArea(), frozen, Model()));
}

TEST_F(RegionOverlayTest, TheTimerTicksWhileShownAndStopsWhenHidden) {
  Show();
  Move(10, 10);
  Click();
  Move(30, 20);
  ASSERT_TRUE(ShownLabel().empty()) << "the move takes the old label away";
  QElapsedTimer waited;
  waited.start();
  while (ShownLabel().empty() && waited.elapsed() < 2000) QApplication::processEvents();
  EXPECT_EQ(ShownLabel(), "20 x 10") << "the running timer calls Timer1Timer";
  Click();
  EXPECT_FALSE(form->Timer1->isActive());
  Show();
  EXPECT_TRUE(form->Timer1->isActive());
  form->FormKeyDown(kEscape);
  EXPECT_FALSE(form->Timer1->isActive());
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  Qt::MouseButtons held =
      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             bool autoRepeat = false) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
  QApplication::sendEvent(w, &event);
}

TEST_F(RegionOverlayTest, TheKeyboardAloneMarksTheRegion) {
  Show();
  QWidget* w = form.get();
  SendMouse(w, QEvent::MouseMove, {5, 5}, Qt::NoButton);
  // Arrows move the pointer a pixel, ten with Shift; the real pointer is moved with it, in the
  // overlay's device pixels.
  SendKey(w, Qt::Key_Right, Qt::ShiftModifier);
  SendKey(w, Qt::Key_Right);
  SendKey(w, Qt::Key_Down);
  SendKey(w, Qt::Key_Down, Qt::ShiftModifier | Qt::KeypadModifier);
  EXPECT_EQ(Model().Anchor().X, 16);
  EXPECT_EQ(Model().Anchor().Y, 16);
  EXPECT_EQ(FakeScreen().PointerAt, (TPoint{16, 16}));
  EXPECT_EQ(FakeScreen().PointerWindow, uintptr_t(w->winId()));
  // The window reports the keyboard's moves late, after later keys: they take nothing back.
  SendMouse(w, QEvent::MouseMove, {15, 5}, Qt::NoButton);
  SendMouse(w, QEvent::MouseMove, {16, 6}, Qt::NoButton);
  EXPECT_EQ(form->Pointer(), (TPoint{16, 16}));
  SendKey(w, Qt::Key_Return);  // the first corner
  EXPECT_EQ(State(), TRegionState::Selecting);
  SendKey(w, Qt::Key_Return, Qt::NoModifier, true);
  EXPECT_EQ(State(), TRegionState::Selecting) << "a held Enter repeats no click";
  for (int i = 0; i < 3; ++i) SendKey(w, Qt::Key_Right, Qt::ShiftModifier);
  SendKey(w, Qt::Key_Left);
  SendKey(w, Qt::Key_Up);
  SendKey(w, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Model().Selection(), Rect(16, 16, 45, 25));
  SendKey(w, Qt::Key_Space);  // the second corner
  EXPECT_EQ(State(), TRegionState::Hidden);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], Rect(16, 16, 45, 25));

  // The pointer stays on the picture (64 x 48), at its edges as the mouse would.
  Show();
  SendMouse(w, QEvent::MouseMove, {62, 1}, Qt::NoButton);
  SendKey(w, Qt::Key_Right, Qt::ShiftModifier);
  SendKey(w, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(form->Pointer(), (TPoint{63, 0}));
  // Enter without a move first clicks where the mouse last was; Escape still gives up.
  SendKey(w, Qt::Key_Enter);
  EXPECT_EQ(State(), TRegionState::Selecting);
  EXPECT_EQ(Model().Anchor().X, 63);
  SendKey(w, Qt::Key_Escape);
  EXPECT_EQ(State(), TRegionState::Hidden);
  EXPECT_EQ(mainShown, 1);
  EXPECT_EQ(chosen.size(), 1u);
}

// What the window shows on the screen: its backing store as the platform holds it, not a fresh
// rendering (which would hide whatever an earlier paint left behind).
QImage OnScreen(QWidget& w) {
  QApplication::processEvents();
  return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// After moves by mouse and by keyboard, narrowing and widening the size label and sending the
// box from corner to corner, the window shows the frozen screen with the current frame and
// nothing else but the current box and label: no mark of an earlier tick is left behind.
TEST_F(RegionRenderTest, MovesLeaveNoTrailOfEarlierMarks) {
  Show();
  QApplication::processEvents();
  struct Step {
    QPoint move;  // (-1, -1): an arrow key instead
    int key;
  };
  const std::vector<Step> steps = {
      {{200, 150}, 0},
      {{-1, -1}, -1},  // the first corner: "0 x 0" at the corner
      {{300, 250}, 0},
      {{-1, -1}, Qt::Key_Left},
      {{-1, -1}, Qt::Key_Up},  // "100 x 100", "90 x 90"
      {{230, 160}, 0},
      {{260, 190}, 0},  // labels of other widths in other places
      {{40, 30}, 0},    // the box goes to the bottom-right corner
      {{-1, -1}, Qt::Key_Right},
      {{340, 260}, 0},  // and back to the top-left one
      {{-1, -1}, Qt::Key_Down},
      {{320, 240}, 0},
  };
  for (const Step& s : steps) {
    if (s.key == -1)
      Click();
    else if (s.key)
      SendKey(form.get(), s.key, Qt::ShiftModifier);
    else
      Move(s.move.x(), s.move.y());
    form->Timer1Timer();
  }
  ASSERT_EQ(Model().Selection(), Rect(200, 150, 320, 240));
  const QImage image = OnScreen(*form);
  ASSERT_GE(image.width(), 400);
  const qreal s = form->devicePixelRatioF();
  const QFontMetricsF metrics(form->font());
  const QRect label(260, 195, int(std::ceil(metrics.horizontalAdvance("120 x 90") * s)),
                    int(std::ceil(metrics.height() * s)));
  const QRect box(Model().MagnifierAt().X, Model().MagnifierAt().Y, 100, 100);
  ASSERT_EQ(box.topLeft(), QPoint(10, 10));
  const TBitmap framed = WithFrame(frozen, Model().Selection());
  EXPECT_TRUE(BoxShows(image, box.topLeft(), framed, 320, 240, false));
  int ink = 0;
  for (int y = label.top(); y <= label.bottom(); ++y)
    for (int x = label.left(); x <= label.right(); ++x) ink += At(image, x, y) != clWhite;
  EXPECT_GT(ink, 0) << "the current label is shown";
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (!box.contains(x, y) && !label.contains(x, y) &&
          At(image, x, y) != ShownColour(Model(), framed, image, x, y)) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows an earlier mark";
        return;
      }
}

// Before the first corner the whole frozen screen shows dimmed; during a drag the rectangle shows
// it as it is and the rest dimmed, with the hint line over it, clear of the magnifier, and out of
// the pointer's way; none of it enters the picture, and the release takes the rectangle.
TEST_F(RegionRenderTest, ADragShowsTheRectangleLitTheRestDimmedAndTheHint) {
  Show();
  QWidget* w = form.get();
  // Events speak in the window's units: device pixels over its scale.
  const qreal s = form->devicePixelRatioF();
  const auto units = [s](int x, int y) { return QPoint(int(x / s), int(y / s)); };
  SendMouse(w, QEvent::MouseMove, units(100, 80), Qt::NoButton);
  form->Timer1Timer();
  EXPECT_TRUE(ScreenShows(OnScreen(*form), QRect(0, 110, 400, 190), frozen, Model()));

  SendMouse(w, QEvent::MouseButtonPress, units(100, 80), Qt::LeftButton);
  SendMouse(w, QEvent::MouseMove, units(200, 150), Qt::NoButton);
  SendMouse(w, QEvent::MouseMove, units(300, 200), Qt::NoButton);
  form->Timer1Timer();
  ASSERT_EQ(Model().Lit(), Rect(100, 80, 300, 200));
  const TBitmap framed = WithFrame(frozen, Model().Selection());
  EXPECT_TRUE(SamePixels(framed, Picture())) << "neither the dimming nor the hint enter it";
  QImage image = OnScreen(*form);
  // Around the rectangle and inside it, clear of the box and of the label at its centre.
  for (const QRect& area :
       {QRect(0, 110, 100, 190), QRect(340, 0, 60, 300), QRect(110, 40, 190, 40),
        QRect(100, 200, 200, 100), QRect(111, 111, 80, 25)})
    EXPECT_TRUE(ScreenShows(image, area, framed, Model()))
        << "area at " << area.x() << ", " << area.y();
  EXPECT_EQ(At(image, 150, 250), (frozen.Pixel(150, 250) >> 1) & 0x7f7f7f) << "half black over it";

  // The hint: at the top centre, beside the box's column, drawn on its own background.
  const TRect hint = Model().Hint();
  ASSERT_GT(hint.Width(), 0);
  EXPECT_EQ(hint.Top, 10);
  EXPECT_EQ(hint.Left + hint.Right, 400) << "centred";
  EXPECT_GE(hint.Left, Model().MagnifierAt().X + Model().MagnifierSize());
  const QColor base = form->palette().color(QPalette::ToolTipBase);
  const TColor background =
      RGBColor(uint8_t(base.red()), uint8_t(base.green()), uint8_t(base.blue()));
  int plain = 0, ink = 0;
  for (int y = hint.Top; y < hint.Bottom; ++y)
    for (int x = hint.Left; x < hint.Right; ++x) (At(image, x, y) == background ? plain : ink)++;
  EXPECT_GT(plain, ink) << "the hint's own background";
  EXPECT_GT(ink, 0) << "its text";

  // The pointer near it sends it to the bottom; its old place shows the screen again.
  SendMouse(w, QEvent::MouseMove, units(200, 20), Qt::NoButton);
  form->Timer1Timer();
  EXPECT_EQ(Model().Hint().Bottom, 290);
  image = OnScreen(*form);
  // Above the size label, at the selection's centre (150, 50).
  EXPECT_TRUE(ScreenShows(image, QRect(hint.Left, hint.Top, hint.Width(), 50 - hint.Top),
                          WithFrame(frozen, Model().Selection()), Model()));

  SendMouse(w, QEvent::MouseButtonRelease, units(200, 20), Qt::LeftButton);
  EXPECT_EQ(State(), TRegionState::Hidden);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], Rect(100, 20, 200, 80));
}

// The band at the bottom of the box: white, with the crosshair's column left as it was, the
// square above untouched, a swatch of the colour, and text that follows the coordinates.
TEST(RegionPointerInfo, DrawnIntoTheBottomBandKeepingTheCrosshair) {
  const TBitmap picture = PatternBitmap(200, 200, 5);
  const QFont font = QApplication::font();
  const int top = PointerInfoTop(100, font);
  ASSERT_GT(top, 51) << "the band stays below the crosshair's row";
  ASSERT_LT(top, 100);
  const TBitmap plain = MagnifierBox(picture, 100, 100, 100, true);
  const TColor colour = RGBColor(0x20, 0xc0, 0x70);
  TBitmap box = plain;
  DrawPointerInfo(box, 1234, 567, colour, font);
  int swatch = 0, ink = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      if (y < top || x == 50) {
        ASSERT_EQ(box.Pixel(x, y), plain.Pixel(x, y)) << x << ", " << y;
        continue;
      }
      if (box.Pixel(x, y) == colour && x > 50) ++swatch;
      if (box.Pixel(x, y) != clWhite && box.Pixel(x, y) != colour) ++ink;
    }
  EXPECT_GT(swatch, 20) << "a swatch of the colour right of the middle";
  EXPECT_GT(ink, 20) << "the text is drawn";
  TBitmap other = plain;
  DrawPointerInfo(other, 1235, 567, colour, font);
  EXPECT_FALSE(SamePixels(box, other)) << "another x shows another text";

  TBitmap tiny = MagnifierBox(picture, 100, 100, 20, true);
  const TBitmap tinyBefore = tiny;
  DrawPointerInfo(tiny, 1, 2, colour, font);
  EXPECT_TRUE(SamePixels(tiny, tinyBefore)) << "a box too small for the text is left alone";
}

TEST_F(RegionRenderTest, TheMagnifierShowsThePointersPlaceAndTheScreensColour) {
  Show();
  Move(200, 150);
  form->Timer1Timer();
  TBitmap expected = MagnifierBox(frozen, 200, 150, 100, true);
  DrawPointerInfo(expected, 200, 150, frozen.Pixel(200, 150), form->font());
  EXPECT_TRUE(
      PictureShows(Rendered(*form).copy(10, 10, 100, 100), QRect(0, 0, 100, 100), expected));
  // Moving left and up from the corner puts the pointer on the frame's inverted dots: the
  // colour shown is still the frozen screen's.
  Click();
  Move(180, 130);
  form->Timer1Timer();
  ASSERT_TRUE(FocusRectInverts(Model().Selection(), 180, 130));
  const TBitmap framed = WithFrame(frozen, Rect(180, 130, 200, 150));
  expected = MagnifierBox(framed, 200, 150, 100, false);
  DrawPointerInfo(expected, 180, 130, frozen.Pixel(180, 130), form->font());
  EXPECT_TRUE(
      PictureShows(Rendered(*form).copy(10, 10, 100, 100), QRect(0, 0, 100, 100), expected));
}

TEST_F(RegionOverlayTest, WindowEventsLeftClickAtReleaseEscapeAndClose) {
  Show();
  QWidget* w = form.get();
  SendMouse(w, QEvent::MouseMove, {5, 5}, Qt::NoButton);
  EXPECT_EQ(Model().Anchor().X, 5);
  // Press, drag, release: the press is the first corner and the release the second, even without
  // a move reported between them.
  SendMouse(w, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, {30, 20}, Qt::LeftButton);
  EXPECT_EQ(State(), TRegionState::Hidden);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], Rect(5, 5, 30, 20));
  // A press and release in one place is a click, at the release point.
  chosen.clear();
  Show();
  SendMouse(w, QEvent::MouseButtonPress, {30, 20}, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, {30, 20}, Qt::LeftButton);
  EXPECT_EQ(State(), TRegionState::Selecting);
  EXPECT_EQ(Model().Anchor().X, 30);
  EXPECT_EQ(Model().Anchor().Y, 20);
  // The other buttons do nothing.
  for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
    SendMouse(w, QEvent::MouseButtonPress, {40, 30}, b);
    SendMouse(w, QEvent::MouseButtonRelease, {40, 30}, b);
  }
  EXPECT_EQ(State(), TRegionState::Selecting);
  SendMouse(w, QEvent::MouseMove, {40, 30}, Qt::NoButton);
  SendMouse(w, QEvent::MouseButtonPress, {40, 30}, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, {40, 30}, Qt::LeftButton);
  EXPECT_EQ(State(), TRegionState::Hidden);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], Rect(30, 20, 40, 30));

  Show();
  SendKey(w, Qt::Key_A);
  EXPECT_EQ(State(), TRegionState::Choosing);
  SendKey(w, Qt::Key_Escape);
  EXPECT_EQ(State(), TRegionState::Hidden);
  EXPECT_EQ(mainShown, 1);

  // Closed by the window manager, the overlay gives up as on Escape, so the main window returns.
  Show();
  Move(10, 10);
  Click();
  form->close();
  EXPECT_EQ(State(), TRegionState::Hidden);
  EXPECT_FALSE(Model().Selecting());
  EXPECT_EQ(mainShown, 2);
  EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(RegionOverlayTest, CoversThePrimaryScreenAndTakesTheKeysOverAModalDialog) {
  QDialog dialog;
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

  Show();
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(form->geometry().topLeft(), screen->geometry().topLeft());
  EXPECT_EQ(form->geometry().size(), screen->geometry().size());
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(QApplication::activeModalWidget(), form.get())
      << "the overlay must not be blocked by the dialog under it";

  form->FormKeyDown(kEscape);
  EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
  dialog.hide();
}

}  // namespace
