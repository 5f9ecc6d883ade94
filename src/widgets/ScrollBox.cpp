/*
 * Scrolls one child widget by two bars whose ranges the program sets in device pixels, while Qt
 * places the child in whole units. A new range or a resize goes through UpdateBars, which sets the
 * limits of Qt's bars and then places the content; a scroll only places it. The position is held
 * by Qt's bars alone, and both reading it and placing the content start from there.
 */
#include "widgets/ScrollBox.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "widgets/DevicePixels.h"

static QScrollBar* BarOf(QAbstractScrollArea* box, Qt::Orientation o) {
  return o == Qt::Horizontal ? box->horizontalScrollBar() : box->verticalScrollBar();
}

TScrollBox::TScrollBox(QWidget* parent) : QAbstractScrollArea(parent) {
  // Both bars need their box before UpdateBars runs below, since it measures the viewport through
  // it.
  horz_.box_ = this;
  horz_.orientation_ = Qt::Horizontal;
  vert_.box_ = this;
  vert_.orientation_ = Qt::Vertical;
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);
  setFrameShape(QFrame::NoFrame);
  UpdateBars();
}

void TScrollBox::SetContent(QWidget* content) {
  content_ = content;
  // Qt hides a widget when its parent changes, so content that was already showing has to be shown
  // again.
  content_->setParent(viewport());
  PlaceContent();
}

int TScrollBox::TControlScrollBar::Visible() const {
  const int units =
      orientation_ == Qt::Horizontal ? box_->viewport()->width() : box_->viewport()->height();
  // Rounded down so that a partly covered device pixel does not count: 101 units at a scale of
  // 1.25 are 126.25 pixels, giving 126.
  return int(std::floor(units * DeviceScale(box_)));
}

int TScrollBox::TControlScrollBar::Room() const {
  const QSize units = box_->maximumViewportSize();
  return int(std::floor((orientation_ == Qt::Horizontal ? units.width() : units.height()) *
                        DeviceScale(box_)));
}

int TScrollBox::TControlScrollBar::Placeable(int lo, int hi, int preferred) const {
  const qreal s = DeviceScale(box_);
  // Exact means surviving the rounding in PlaceContent. At a scale of 1.5, position 3 is 2 units,
  // but 4 rounds to 3 units, which is 4.5 pixels. From 0 to 10 with 4 preferred, the answer is
  // therefore 3. On a tie the lower position stays.
  auto exact = [s](int p) { return std::abs(std::lround(p / s) * s - p) < 1e-6; };
  int best = preferred;
  for (int p = lo; p <= hi; ++p)
    if (exact(p) && (!exact(best) || std::abs(p - preferred) < std::abs(best - preferred)))
      best = p;
  return best;
}

void TScrollBox::TControlScrollBar::SetRange(int range) {
  range_ = std::max(0, range);
  box_->UpdateBars();
}

void TScrollBox::TControlScrollBar::SetIncrement(int increment) {
  increment_ = increment;
  BarOf(box_, orientation_)->setSingleStep(increment);
}

int TScrollBox::TControlScrollBar::Position() const {
  return BarOf(box_, orientation_)->value();
}

void TScrollBox::TControlScrollBar::SetPosition(int position) {
  // QScrollBar holds the value within its range, which is 0 .. range - visible.
  BarOf(box_, orientation_)->setValue(position);
}

void TScrollBox::UpdateBars() {
  // Each bar's visible size depends on whether the other bar shows; two passes settle it.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto* bar : {&horz_, &vert_}) {
      QScrollBar* q = BarOf(this, bar->orientation_);
      int visible = bar->Visible();
      // A range of 1000 with 300 visible scrolls from 0 to 700. Content that fits gets a maximum
      // of 0, at which Qt hides the bar.
      q->setRange(0, std::max(0, bar->range_ - visible));
      q->setPageStep(std::max(1, visible));
      q->setSingleStep(bar->increment_);
    }
  }
  PlaceContent();
}

void TScrollBox::PlaceContent() {
  const qreal s = DeviceScale(this);
  if (content_)
    content_->move(-int(std::lround(horizontalScrollBar()->value() / s)),
                   -int(std::lround(verticalScrollBar()->value() / s)));
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateBars();
}

void TScrollBox::scrollContentsBy(int, int) {
  // The content is placed from the bars' values, not moved by the deltas, so rounding errors
  // cannot add up.
  PlaceContent();
}

void TScrollBox::wheelEvent(QWheelEvent* event) {
  event->ignore();
}
