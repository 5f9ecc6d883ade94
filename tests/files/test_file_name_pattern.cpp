// SPDX-License-Identifier: GPL-3.0-or-later
// Names the program gives files by itself: the pattern's fields, the refusals, the numbered names.
#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"
#include "files/FileNamePattern.h"

namespace {

// 2026-03-07 09:05:04, a Saturday.
std::tm When() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 4;
  t.tm_wday = 6;
  t.tm_yday = 65;
  return t;
}

TEST(FileNamePattern, FieldsAreFilledIn) {
  const struct {
    std::string pattern, name;
  } cases[] = {
      {"Tolvane_%Y-%m-%d_%H-%M-%S.png", "Tolvane_2026-03-07_09-05-04.png"},
      {"shot.jpg", "shot.jpg"},
      {"%y%m%d-%H%M.bmp", "260307-0905.bmp"},
      {"100%% %j.png", "100% 066.png"},
      {"снимок %F.png", "снимок 2026-03-07.png"},
      {"a..b.png", "a..b.png"},
      {std::string(251, 'n') + ".png", std::string(251, 'n') + ".png"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandFileNamePattern(c.pattern, When()), c.name);
}

// Whatever the pattern gives must stay a plain name in the folder: no way out of it, nothing
// hidden, nothing the file system cannot hold.
TEST(FileNamePattern, NamesThatAreNotPlainAreRefused) {
  const std::string cases[] = {
      "",
      "../shot.png",
      "sub/shot.png",
      "/tmp/shot.png",
      ".hidden.png",
      "..",
      "%D.png",  // 03/07/26: the field makes folders
      "%n.png",  // a line end
      "tab\tname.png",
      std::string(252, 'n') + ".png",  // 256 bytes
      "%Y" + std::string(300, 'n'),
  };
  for (const std::string& pattern : cases) {
    try {
      ExpandFileNamePattern(pattern, When());
      ADD_FAILURE() << "accepted " << pattern;
    } catch (const Exception& e) {
      EXPECT_EQ(
          std::string(e.what()).rfind("The name pattern \"" + pattern + "\" makes no plain", 0), 0u)
          << e.what();
    }
  }
}

TEST(FileNamePattern, NumberedNamesGoBeforeTheExtension) {
  const struct {
    std::string path;
    int number;
    std::string numbered;
  } cases[] = {
      {"/p/shot.png", 1, "/p/shot.png"},     {"/p/shot.png", 2, "/p/shot_2.png"},
      {"/p/shot.png", 10, "/p/shot_10.png"}, {"/p/a.b.jpg", 3, "/p/a.b_3.jpg"},
      {"/p.d/shot", 2, "/p.d/shot_2"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberedFileName(c.path, c.number), c.numbered);
}

}  // namespace
