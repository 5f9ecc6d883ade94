// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A call made once a widget has next been painted and its pixels handed to the window system, so
// that work which can wait leaves the processor and the memory to what the user is about to see.
// When no paint comes (a window kept off the screen) the call comes after a longest wait instead.
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

class TAfterPaint : public QObject {
 public:
  TAfterPaint(QWidget* widget, int mostMs, std::function<void()> then);
  // The call comes once, after the widget's next paint; armed again before, once still.
  void Arm();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTimer timer_;
  const int mostMs_;
};
