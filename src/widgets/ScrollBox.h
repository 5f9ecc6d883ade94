#pragma once
#include <QAbstractScrollArea>

// A scroll box with explicit ranges: a bar's range is the size of the content along it, set by the
// program, never worked out from the children. Ranges, positions and visible sizes are device
// pixels, as the pictures it scrolls are; only the box knows the toolkit's scale. The bar's
// position runs from 0 to range less the visible size; the bar shows only while the range exceeds
// the visible size.
class TScrollBox : public QAbstractScrollArea {
  Q_OBJECT
 public:
  class TControlScrollBar {
   public:
    int Range() const { return range_; }
    void SetRange(int range);
    int Increment() const { return increment_; }
    void SetIncrement(int increment);
    int Position() const;
    void SetPosition(int position);  // held within 0 .. range - visible
    // The position from lo to hi nearest to preferred at which the box places its content
    // exactly (it places it in whole units: above one device pixel a unit, not every position
    // can be had); preferred when none can.
    int Placeable(int lo, int hi, int preferred) const;
    int Visible() const;
    // The visible size while neither bar shows.
    int Room() const;

   private:
    friend class TScrollBox;
    TScrollBox* box_ = nullptr;
    Qt::Orientation orientation_ = Qt::Horizontal;
    int range_ = 0;
    int increment_ = 8;
  };

  explicit TScrollBox(QWidget* parent);
  TControlScrollBar& HorzScrollBar() { return horz_; }
  TControlScrollBar& VertScrollBar() { return vert_; }
  // The control that scrolls; it sits at the box's origin.
  void SetContent(QWidget* content);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  // The box takes no wheel of its own: the window decides what the wheel does.
  void wheelEvent(QWheelEvent* event) override;

 private:
  void UpdateBars();
  void PlaceContent();
  TControlScrollBar horz_, vert_;
  QWidget* content_ = nullptr;
};
