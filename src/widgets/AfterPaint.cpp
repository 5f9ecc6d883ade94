// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/AfterPaint.h"

#include <QEvent>
#include <QWidget>

TAfterPaint::TAfterPaint(QWidget* widget, int mostMs, std::function<void()> then)
    : QObject(widget), mostMs_(mostMs) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, std::move(then));
  widget->installEventFilter(this);
}

void TAfterPaint::Arm() {
  timer_.start(mostMs_);
}

bool TAfterPaint::eventFilter(QObject* watched, QEvent* event) {
  // A zero timer runs once the event loop is back, after the paint has been flushed.
  if (event->type() == QEvent::Paint && timer_.isActive() && timer_.interval() != 0)
    timer_.start(0);
  return QObject::eventFilter(watched, event);
}
