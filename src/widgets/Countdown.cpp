// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Countdown.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "widgets/WindowFront.h"

// The label, button and timer are children of the window, so Qt deletes them with it.
TCountdown::TCountdown(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      label_(new QLabel(this)),
      cancel_(new QPushButton(this)),
      timer_(new QTimer(this)) {
  setObjectName("Countdown");
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(cancel_);
  timer_->setInterval(1000);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
}

void TCountdown::Start(int seconds, std::string line, const std::string& cancel,
                       std::function<void()> done, std::function<void()> cancelled) {
  // A non-empty done_ is what marks the countdown as running; Start on a running one replaces its
  // handlers without calling them, and the timer begins a fresh second.
  line_ = std::move(line);
  left_ = seconds;
  done_ = std::move(done);
  cancelled_ = std::move(cancelled);
  cancel_->setText(QString::fromStdString(cancel));
  ShowLeft();
  BringWindowToFront(this);
  timer_->start();
}

void TCountdown::ShowLeft() {
  QString text = QString::fromStdString(line_);
  text.replace("%1", QString::number(left_));
  label_->setText(text);
  // The title says it too, so that a task bar or a window list shows it.
  setWindowTitle(text);
}

void TCountdown::Tick() {
  if (!done_) return;
  // Started with 3, the first two ticks show 2 and 1, and the third calls done, three seconds
  // after the start.
  if (--left_ > 0) {
    ShowLeft();
    return;
  }
  timer_->stop();
  // Moved out and cleared before the call, so that Running() is already false inside done and done
  // may call Start again without its new handlers being wiped.
  std::function<void()> done = std::move(done_);
  done_ = nullptr;
  cancelled_ = nullptr;
  done();
}

void TCountdown::Cancel() {
  timer_->stop();
  hide();
  // Nothing is pending once the countdown has ended or been given up, so a later close only hides
  // the window and cancelled runs at most once for a start.
  if (!done_) return;
  std::function<void()> cancelled = std::move(cancelled_);
  done_ = nullptr;
  cancelled_ = nullptr;
  if (cancelled) cancelled();
}

void TCountdown::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TCountdown::closeEvent(QCloseEvent* event) {
  Cancel();
  event->accept();
}
