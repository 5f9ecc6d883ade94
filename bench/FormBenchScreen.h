// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window benchmarks' screen: the offscreen platform with one screen of 1920 x 1080 at scale
// 1, so that the window and its view have their full size. Called before the application exists.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench_support {

inline void UseFullHdOffscreenScreen(const std::string& name) {
  const std::string screens = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              "/" + name + "_screen.json";
  if (FILE* f = std::fopen(screens.c_str(), "w")) {
    std::fputs(R"({"screens": [{"name": "S", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
               f);
    std::fclose(f);
  }
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
}

}  // namespace bench_support
