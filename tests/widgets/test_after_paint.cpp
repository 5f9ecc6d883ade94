// SPDX-License-Identifier: GPL-3.0-or-later
// The call after a widget's next paint: once the event loop is back from the paint, once for each
// arming, and after the longest wait when no paint comes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>

#include "widgets/AfterPaint.h"

namespace {

void Paint(QWidget& widget) {
  QPaintEvent event(QRect(0, 0, 10, 10));
  QCoreApplication::sendEvent(&widget, &event);
}

TEST(AfterPaint, CallsOnceTheEventLoopIsBackFromTheNextPaint) {
  QWidget widget;
  int calls = 0;
  // A longest wait no test run reaches: only the paint can bring the call.
  auto* after = new TAfterPaint(&widget, 600000, [&] { ++calls; });
  Paint(widget);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0) << "not armed";

  after->Arm();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0) << "no paint yet";
  Paint(widget);
  EXPECT_EQ(calls, 0) << "the paint itself is not held up";
  after->Arm();
  Paint(widget);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
  Paint(widget);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1) << "once for each arming";
}

TEST(AfterPaint, WithoutAPaintCallsAfterTheLongestWait) {
  QWidget widget;
  int calls = 0;
  auto* after = new TAfterPaint(&widget, 50, [&] { ++calls; });
  QElapsedTimer waited;
  waited.start();
  after->Arm();
  while (calls == 0 && waited.elapsed() < 30000) QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_GE(waited.elapsed(), 40) << "not before the longest wait";
}

}  // namespace
