// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for window logic: the offscreen platform unless the X server fixture gives a display.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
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
  // The captures a test shows are kept, as the program keeps them: in a folder of the test's own,
  // never in the user's.
  char state[] = "/tmp/tolvane-test-state-XXXXXX";
  if (!mkdtemp(state)) return 1;
  setenv("XDG_STATE_HOME", state, 1);
  int result = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(state, ignored);
  return result;
}
