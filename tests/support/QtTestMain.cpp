// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for window logic: the offscreen platform unless the X server fixture gives a display.
#include <QApplication>
#include <cstdlib>
#include <string>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
  // A test program may ask for screens of its own (the offscreen platform's configuration file).
  const char* screens = std::getenv("TOLVANE_TEST_SCREENS");
  if (!testing_support::UseFixtureDisplay())
    setenv("QT_QPA_PLATFORM",
           screens ? ("offscreen:configfile=" + std::string(screens)).c_str() : "offscreen", 1);
  else
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
