// SPDX-License-Identifier: GPL-3.0-or-later
// The files of pictures dragged out of the program: where they go, each in a folder of its own,
// and which a start or an end removes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "files/DragFiles.h"
#include "support/TestSupport.h"

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace fs = std::filesystem;

TEST(DragFiles, GoBelowTheRuntimeFolderElseTheCacheFolder) {
  auto env = [](std::map<std::string, std::string> values) {
    return [values](const std::string& name) {
      auto found = values.find(name);
      return found == values.end() ? std::string() : found->second;
    };
  };
  EXPECT_EQ(DragFilesFolder(env({{"XDG_RUNTIME_DIR", "/run/user/7/"}, {"HOME", "/h"}}), "tv"),
            "/run/user/7/tv/drag");
  EXPECT_EQ(DragFilesFolder(env({{"XDG_RUNTIME_DIR", "relative"}, {"XDG_CACHE_HOME", "/c"}}), "tv"),
            "/c/tv/drag");
  EXPECT_EQ(DragFilesFolder(env({{"HOME", "/h"}}), "tv"), "/h/.cache/tv/drag");
  EXPECT_EQ(DragFilesFolder(env({}), "tv"), "");
}

TEST(DragFiles, EachIsWrittenInAFolderOfItsOwnAndOnlyEndedCopiesFilesGoAtAStart) {
  TempDir dir;
  const std::string folder = dir.File("tv/drag");
  const std::string first = WriteDragFile(folder, "shot.png", "one");
  const std::string second = WriteDragFile(folder, "shot.png", "two");
  EXPECT_NE(fs::path(first).parent_path(), fs::path(second).parent_path());
  EXPECT_EQ(fs::path(first).filename(), "shot.png");
  EXPECT_EQ(ReadFileBytes(first), "one");
  EXPECT_EQ(ReadFileBytes(second), "two");
  EXPECT_EQ(fs::status(fs::path(first).parent_path()).permissions() & fs::perms::all,
            fs::perms::owner_all);

  // A copy that ended long ago (no process has so large an id), and a name not of ours.
  fs::create_directories(folder + "/99999999-3");
  WriteFileBytes(folder + "/99999999-3/old.png", "old");
  fs::create_directories(folder + "/notes");
  RemoveDragFiles(folder, false);
  EXPECT_FALSE(fs::exists(folder + "/99999999-3"));
  EXPECT_TRUE(fs::exists(first)) << "a running copy's files stay";
  EXPECT_TRUE(fs::exists(folder + "/notes"));
  RemoveDragFiles(folder, true);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::exists(folder + "/notes"));
  RemoveDragFiles(dir.File("nowhere"), true);  // no folder: nothing to do
}
