#pragma once
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "capture/PointerInfo.h"
#include "core/Graphics.h"
#include "core/Types.h"

class QPainter;
class QTimer;
class TRegionPane;

// Module-level state of the Region unit. It is set up once and carried from one showing of the
// overlay to the next: the magnifier's corner, the anchor and the selection survive a capture.
// No drawing surface on the screen is kept: the overlay paints the live marks over its own picture.
namespace RegionUnit {

extern int32_t MagnifierMargin;         // gap between the magnifier box and the screen's edges
extern int32_t MagnifierSize;           // side of the square magnifier box
extern int32_t MagnifierX, MagnifierY;  // the box's top-left corner on the screen
extern bool Selecting;                  // false: choosing the first corner; true: it is fixed
extern int32_t AnchorX, AnchorY;        // choosing: the pointer's last place; selecting: 1st corner
extern TRect SelectionRect;             // normalised; Right and Bottom exclusive
extern bool MagnifierMoved;             // the box was just put into a corner: repaint everything
extern std::string SizeLabel;           // rebuilt at every tick while selecting

// Half the side of the square the magnifier enlarges. Fixed: it does not follow MagnifierSize.
inline constexpr int32_t kMagnifierReach = 10;
// Key code of Escape as FormKeyDown receives it.
inline constexpr int kKeyEscape = 27;

}  // namespace RegionUnit

// The magnifier box: the square [centre - 10, centre + 10) of picture stretched over size x size.
// Source pixels outside the picture come out black. With crosshair, a black one-pixel line runs
// down column size / 2 and along row size / 2.
TBitmap MagnifierBox(const TBitmap& picture, int32_t centreX, int32_t centreY, int32_t size,
                     bool crosshair);

// The rectangle between the fixed corner and the pointer, normalised; a pointer level with the
// corner gives zero width or height.
TRect SelectionBetween(int32_t anchorX, int32_t anchorY, int32_t x, int32_t y);

// The size label, "width x height" of the picture the selection gives, and its top-left corner:
// the rectangle's centre rounded toward the top-left.
std::string SizeLabelText(const TRect& r);
TPoint SizeLabelPlace(const TRect& r);

enum class TRegionState { Hidden, Choosing, Selecting };

// The region overlay: a frameless, always-on-top window over the primary screen showing the frozen
// screen one to one. The user fixes one corner with a click and the opposite one with a second
// click; Escape gives up. The overlay talks to the main window only through the two callbacks.
class TFormRegion : public QWidget {
  Q_OBJECT
 public:
  explicit TFormRegion(QWidget* parent = nullptr);

  // Shows the overlay over the primary screen with screenBitmap as its picture. Called while the
  // overlay is already shown, the new picture replaces the old and the selection state carries on.
  //
  // monitors are the monitors' rectangles in the picture's coordinates; with more than one, the
  // overlay spans the whole desktop, and the magnifier keeps to the monitor under the pointer.
  // Where windows cannot be placed (ScreenPlatform().WindowPerMonitor()), the overlay itself is
  // full-screen on the primary monitor (the first) and a pane of it on each of the others.
  // Empty: the picture is one screen of ScreenPlatform().ScreenSize().
  void ShowFrozen(const TBitmap& screenBitmap, std::vector<TRect> monitors = {});

  void FormKeyDown(int key);
  void Image1MouseMove(int x, int y);
  void Image1Click();
  void Timer1Timer();

  // Marking by keyboard: the pointer moves by (dx, dy) device pixels, kept on the picture, as if
  // the mouse had moved it; and a click where the pointer is.
  void MovePointerBy(int dx, int dy);
  void ClickAtPointer();
  // The pointer's place on the picture as the overlay last heard of it.
  TPoint Pointer() const { return {pointer_.x(), pointer_.y()}; }

  // The second click: the chosen rectangle of the frozen screen (Right and Bottom exclusive).
  std::function<void(int32_t l, int32_t t, int32_t r, int32_t b)> OnRegionChosen;
  // Escape: the main window comes back as it was.
  std::function<void()> OnShowMainWindow;

  // The overlay picture (Image1's own bitmap): the frozen screen plus the selection frame.
  const TBitmap& Image1Picture() const { return picture_; }
  TRegionState State() const;
  QTimer* Timer1;
  // For the panes and the overlay itself: each shows the picture from its own origin (the
  // picture point at its top-left corner) and hands the user's input on in picture pixels.
  void PaintPart(QWidget& window, QPainter& painter, const QRegion& area, QPoint origin);
  void PointerMoved(QPoint p);
  // The picture pixel under position (in window's units) of a window showing it from origin, for
  // a pointer event of the window system's time stamp time (0: not an event's).
  static QPoint PicturePointOf(const QWidget& window, const QPointF& position, QPoint origin,
                               uint64_t time = 0);
  // Whether the picture point p lies on such a window.
  static bool InsideWindow(const QWidget& window, QPoint p, QPoint origin);
  void LeftPressed() { leftPressed_ = true; }
  void LeftReleased(QPoint p, bool inside);
  void KeyPressed(QKeyEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // What the last tick drew over the window: the magnifier box and, while selecting, the label.
  struct LiveMarks {
    bool shown = false;
    QPoint boxAt;
    TBitmap box;
    QString label;  // empty: no label
    QRect labelRect;
    QRegion Area() const;
    bool SameAs(const LiveMarks& other) const;
  };

  // The overlay repaints from its picture; the live marks vanish until the next tick.
  void RepaintFromPicture();
  // The live marks leave the screen: their place, returned, is to show the picture until the
  // next tick.
  QRegion TakeMarks();
  // Pixels of the picture that changed, into the image the overlay shows.
  void CopyToShown(const QRegion& device);
  // The overlay's own coordinates are device pixels, those of its picture (DevicePixels.h);
  // this repaints device pixels.
  void UpdateDevice(const QRegion& device);
  // Something the marks show may have changed: the timer runs again until they are drawn.
  void WakeTimer();

  // What the live marks are made from; a tick with the same inputs as the last one has nothing
  // to draw, and stops the timer until the pointer or the picture changes.
  struct MarkInputs {
    bool selecting = false;
    int32_t anchorX = 0, anchorY = 0;
    TRect selection{};
    int32_t boxX = 0, boxY = 0, boxSize = 0;
    QPoint pointer;
    bool pointerKnown = false;
    uint64_t pictureVersion = 0;
    friend bool operator==(const MarkInputs&, const MarkInputs&) = default;
  };
  MarkInputs CurrentInputs() const;
  MarkInputs drawnInputs_;       // what marks_, while shown, was made from
  uint64_t pictureVersion_ = 0;  // counts the changes to picture_

  // The monitor whose quarters rule the magnifier for a pointer at (x, y).
  TRect MonitorAt(int32_t x, int32_t y) const;

  TBitmap picture_;
  QImage shown_;  // picture_ in the screen's format, as the windows draw it
  TPointerInfoLayout pointerInfo_;
  std::vector<TRect> monitors_;
  QPoint origin_{0, 0};              // the picture point at the overlay's top-left corner
  std::vector<TRegionPane*> panes_;  // children of the overlay, gone with each hiding
  void ShowPanes(bool wasShown);
  // Whether SelectionRect's frame is in the current picture, so that moving the frame never
  // inverts pixels of a picture that holds no frame.
  bool frameDrawn_ = false;
  LiveMarks marks_;
  bool leftPressed_ = false;
  QPoint lastMove_{-1, -1};    // the last pointer move the window reported, in device pixels
  QPoint pointer_{0, 0};       // where the last move, the window's or the keyboard's, put it
  bool pointerKnown_ = false;  // whether pointer_ holds a move of this showing
  // Where the keyboard sent the real pointer, oldest first, until the window reports the moves;
  // a report may come after later keys have moved on, and must not take the pointer back.
  std::deque<QPoint> warps_;
  // The pointer's place when neither the window nor the keyboard has moved it yet.
  QPoint PointerStart() const;
  // The frozen screen's colour at (x, y), without the selection frame's inversion.
  TColor ScreenColourAt(int32_t x, int32_t y) const;
};
