#pragma once
#include <QImage>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "capture/PointerInfo.h"
#include "capture/RegionModel.h"
#include "capture/RegionView.h"
#include "core/Graphics.h"
#include "core/Types.h"

class QScreen;
class QTimer;

namespace RegionUnit {
// Half the side of the square the magnifier enlarges. Fixed: it does not follow the box's size.
inline constexpr int32_t kMagnifierReach = 10;
// Key code of Escape as FormKeyDown receives it.
inline constexpr int kKeyEscape = 27;
// The hint line's designed text, what the mouse and the keys do (the language files' English).
inline constexpr const char* kHint =
    "Drag or click two corners to mark a region. Arrow keys move the pointer, Enter clicks, Esc "
    "gives up.";
}  // namespace RegionUnit

// A pixel of the frozen screen as it shows outside the rectangle: half black over it.
inline QRgb DimmedPixel(QRgb c) {
  return 0xff000000u | ((c >> 1) & 0x7f7f7fu);
}

// The magnifier box: the square [centre - 10, centre + 10) of picture stretched over size x size.
// Source pixels outside the picture come out black. With crosshair, a black one-pixel line runs
// down column size / 2 and along row size / 2.
TBitmap MagnifierBox(const TBitmap& picture, int32_t centreX, int32_t centreY, int32_t size,
                     bool crosshair);

enum class TRegionState { Hidden, Choosing, Selecting };

// The region overlay: a frameless, always-on-top window over the primary screen showing the frozen
// screen one to one, dimmed outside the rectangle being marked, with a line of hint on how to
// mark. The user fixes one corner with a click and the opposite one with a second click, or drags
// from one to the other; Escape gives up. The overlay talks to the main window only through the two
// callbacks.
//
// Its state is one TRegionModel, carried from one showing to the next. The overlay is the first
// of its views; where windows cannot be placed, a view on each other monitor shows the same model.
// Input from any view goes through the overlay into the model, and the areas the model names as
// changed are repainted in every view.
class TFormRegion : public TRegionView {
  Q_OBJECT
 public:
  explicit TFormRegion(QWidget* parent = nullptr);

  // Shows the overlay over the primary screen with screenBitmap as its picture. Called while the
  // overlay is already shown, the new picture replaces the old and the selection state carries on.
  //
  // monitors are the monitors' rectangles in the picture's coordinates; with more than one, the
  // overlay spans the whole desktop, and the magnifier keeps to the monitor under the pointer.
  // Where windows cannot be placed (ScreenPlatform().WindowPerMonitor()), the overlay itself is
  // full-screen on the primary monitor (the first) and a view of it on each of the others.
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
  TPoint Pointer() const { return model_.Pointer(); }

  // The second click: the chosen rectangle of the frozen screen (Right and Bottom exclusive).
  std::function<void(int32_t l, int32_t t, int32_t r, int32_t b)> OnRegionChosen;
  // Escape: the main window comes back as it was.
  std::function<void()> OnShowMainWindow;

  const TRegionModel& Model() const { return model_; }
  // The overlay picture (Image1's own bitmap): the frozen screen plus the selection frame.
  const TBitmap& Image1Picture() const { return model_.Picture(); }
  TRegionState State() const;
  QTimer* Timer1;

  // What the views show: the picture in the screen's format, the same dimmed, and the live marks
  // and the hint over them.
  const QImage& Shown() const { return shown_; }
  const QImage& Dimmed() const { return dimmed_; }
  const TLiveMarks& Marks() const { return marks_; }
  // The hint line's text, in the user's language; shown from the next showing on.
  void SetHint(const QString& text) { hint_ = text; }
  const QString& Hint() const { return hint_; }
  // Its padding around the text, in the window's units.
  static constexpr int kHintPadding = 4;

  // Input from the views, in picture pixels.
  void PointerEntered(QPoint p);
  void PointerMoved(QPoint p);
  void LeftPressed(QPoint p) { model_.LeftPressed({p.x(), p.y()}); }
  void LeftReleased(QPoint p, bool inside);
  void KeyPressed(QKeyEvent* event);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TRegionModel model_;

  // The views repaint what the model changed: the picture's changed pixels, and the live marks'
  // places when they are gone.
  void Apply(const TRegionChange& change);
  // A click the model counted.
  void Clicked(TRegionClick click);
  // The overlay repaints from its picture; the live marks vanish until the next tick.
  void RepaintFromPicture();
  // The live marks leave the screen: their place, returned, is to show the picture until the
  // next tick.
  QRegion TakeMarks();
  // Pixels of the picture that changed, into the image the views show.
  void CopyToShown(const QRegion& device);
  // Repaints device pixels of the picture in every view.
  void UpdateDevice(const QRegion& device);
  // Something the marks show may have changed: the timer runs again until they are drawn.
  void WakeTimer();

  // What the live marks are made from; a tick with the same inputs as the last one has nothing
  // to draw, and stops the timer until the pointer or the picture changes.
  struct MarkInputs {
    bool selecting = false;
    TPoint anchor{};
    TRect selection{};
    TPoint boxAt{};
    int32_t boxSize = 0;
    TPoint pointer{};
    bool pointerKnown = false;
    uint64_t pictureVersion = 0;
    friend bool operator==(const MarkInputs&, const MarkInputs&) = default;
  };
  MarkInputs CurrentInputs() const;
  MarkInputs drawnInputs_;  // what marks_, while shown, was made from

  QImage shown_;   // the model's picture in the screen's format, as the views draw it
  QImage dimmed_;  // shown_ dimmed, kept with it
  QString hint_ = QString::fromUtf8(RegionUnit::kHint);
  TPointerInfoLayout pointerInfo_;
  // The views on the other monitors, gone with each hiding.
  struct Pane {
    TRegionView* view;
    QScreen* screen;
  };
  std::vector<Pane> panes_;
  void ShowPanes(bool wasShown, const std::vector<TRect>& monitors);
  TLiveMarks marks_;
  // The pointer's place when neither the window nor the keyboard has moved it yet.
  TPoint PointerStart() const;
};
