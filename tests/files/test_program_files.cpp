/*
 * Tests how the program finds its folders and files from a made-up environment and file system.
 * Env turns a map into an environment lookup, and System joins that with an executable path and
 * two sets of paths, so the path rules run without touching the real machine. The XdgFolders tests
 * cover the base folders, and the ProgramFiles tests cover the choices of data, helper and
 * settings files built on them. Only the last two tests touch the real system: one asks about the
 * running test program, the other makes folders in a temporary directory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/ProgramFiles.h"
#include "files/XdgFolders.h"
#include "support/TestSupport.h"

using testing_support::TempDir;

namespace {

using Vars = std::map<std::string, std::string>;

// The lambda holds its own copy of the map, so the lookup stays usable after the caller's map is
// gone. A name that isn't in the map gives an empty string, so unset and empty variables look the
// same to the code under test.
TEnvironment Env(Vars vars) {
  return [vars](const std::string& name) {
    auto it = vars.find(name);
    return it == vars.end() ? std::string() : it->second;
  };
}

// An absolute XDG_CONFIG_HOME wins and loses its trailing slash. A relative one counts as unset
// and falls back to HOME plus /.config. If HOME is relative or missing too, the answer is empty
// rather than a path that depends on the current folder.
TEST(XdgFolders, ConfigHome) {
  struct Case {
    Vars env;
    std::string expected;
  } cases[] = {
      {{{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/home/u"}}, "/x/cfg"},
      {{{"XDG_CONFIG_HOME", "/x/cfg/"}, {"HOME", "/home/u"}}, "/x/cfg"},
      {{{"HOME", "/home/u"}}, "/home/u/.config"},
      {{{"HOME", "/home/u/"}}, "/home/u/.config"},
      {{{"XDG_CONFIG_HOME", "relative/cfg"}, {"HOME", "/home/u"}}, "/home/u/.config"},
      {{{"XDG_CONFIG_HOME", "relative/cfg"}}, ""},
      {{{"HOME", "relative"}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(XdgConfigHome(Env(c.env)), c.expected);
  }
}

TEST(XdgFolders, StateHomeAndTheRecentCapturesInIt) {
  struct Case {
    Vars env;
    std::string expected;
  } cases[] = {
      {{{"XDG_STATE_HOME", "/x/state/"}, {"HOME", "/home/u"}}, "/x/state"},
      {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.local/state"},
      {{{"HOME", "/home/u"}}, "/home/u/.local/state"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(XdgStateHome(Env(c.env)), c.expected);
    // The captures folder follows the state folder: /x/state/ gives /x/state/tolvane/captures.
    // With no state folder it must be empty as well, never /tolvane/captures at the root.
    EXPECT_EQ(RecentCapturesFolder({"tolvane", "../share/tolvane"}, Env(c.env)),
              c.expected.empty() ? "" : c.expected + "/tolvane/captures");
  }
}

// The user's folder comes first, then the shared ones in the order of XDG_DATA_DIRS. Empty and
// relative entries are dropped, so "::rel:/a:" leaves just /a. The two /usr folders stand in when
// the list is unset, and without a usable home they are all that remains.
TEST(XdgFolders, DataFoldersInOrder) {
  using Folders = std::vector<std::string>;
  struct Case {
    Vars env;
    Folders expected;
  } cases[] = {
      {{{"HOME", "/h"}}, {"/h/.local/share", "/usr/local/share", "/usr/share"}},
      {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/d/"}, {"XDG_DATA_DIRS", "/a:/b/"}}, {"/d", "/a", "/b"}},
      {{{"HOME", "/h"}, {"XDG_DATA_DIRS", "::rel:/a:"}}, {"/h/.local/share", "/a"}},
      {{{"XDG_DATA_HOME", "rel"}}, {"/usr/local/share", "/usr/share"}},
      {{}, {"/usr/local/share", "/usr/share"}},
  };
  for (const auto& c : cases) {
    // Each case expects at least one folder, so front() has an element to name the case by.
    SCOPED_TRACE(c.expected.front());
    EXPECT_EQ(XdgDataFolders(Env(c.env)), c.expected);
  }
}

// The text is the content of a user-dirs file. Only a quoted value that is absolute or starts with
// $HOME counts, on a line that isn't commented out; otherwise the answer is Pictures below the
// home folder. A last line without a newline is still read.
TEST(XdgFolders, PicturesFolderFromUserDirs) {
  const Vars home = {{"HOME", "/home/u"}};
  const struct {
    std::string userDirs, expected;
  } cases[] = {
      {"", "/home/u/Pictures"},
      {"# xdg-user-dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/data/pics/\"", "/data/pics"},
      {"XDG_PICTURES_DIR=\"$HOME\"", "/home/u"},
      {"XDG_PICTURES_DIR=\"relative\"", "/home/u/Pictures"},
      {"XDG_PICTURES_DIR=$HOME/Unquoted", "/home/u/Pictures"},
      {"#XDG_PICTURES_DIR=\"$HOME/Commented\"", "/home/u/Pictures"},
  };
  for (const auto& c : cases) EXPECT_EQ(XdgPicturesFolder(Env(home), c.userDirs), c.expected);
  // Without HOME the result is empty, even though the file names an absolute folder.
  EXPECT_EQ(XdgPicturesFolder(Env({}), "XDG_PICTURES_DIR=\"/data\""), "");
}

// The second path is taken from the executable's folder: /opt/t/bin with ../share/tolvane becomes
// /opt/t/share/tolvane.
const TProgramLayout kLayout{"tolvane", "../share/tolvane"};

// A made-up system: the running program, its environment, the files there and the folders the
// user may write.
TSystemView System(std::string executable, Vars env, std::set<std::string> files,
                   std::set<std::string> writable = {}) {
  // Both predicates compare whole strings, with no normalising. A path has to be asked for exactly
  // as the test spells it, including the trailing slash of a folder such as "/opt/t/bin/".
  return {std::move(executable), Env(std::move(env)),
          [files](const std::string& path) { return files.count(path) > 0; },
          [writable](const std::string& folder) { return writable.count(folder) > 0; }};
}

TEST(ProgramFiles, DataFileCandidatesInOrder) {
  const Vars env{{"HOME", "/h"}, {"XDG_DATA_DIRS", "/usr/share"}};
  // No file exists in this system, yet all candidates are listed: the list is built without asking
  // whether they are there.
  EXPECT_EQ(DataFileCandidates("language/x.ini", kLayout, System("/opt/t/bin/tolvane", env, {})),
            (std::vector<std::string>{"language/x.ini", "/opt/t/share/tolvane/language/x.ini",
                                      "/h/.local/share/tolvane/language/x.ini",
                                      "/usr/share/tolvane/language/x.ini"}));
  // An executable whose place is unknown has no installed data folder.
  EXPECT_EQ(DataFileCandidates("language/x.ini", kLayout, System("", env, {})),
            (std::vector<std::string>{"language/x.ini", "/h/.local/share/tolvane/language/x.ini",
                                      "/usr/share/tolvane/language/x.ini"}));
}

// Each case removes the best remaining place, so the next one in order must be taken. When none
// exists the result is the plain relative path, not an empty string.
TEST(ProgramFiles, FindDataFileTakesTheFirstThatExists) {
  const std::string here = "language/x.ini";
  const std::string installed = "/opt/t/share/tolvane/language/x.ini";
  const std::string user = "/h/.local/share/tolvane/language/x.ini";
  const std::string shared = "/usr/share/tolvane/language/x.ini";
  struct Case {
    std::set<std::string> files;
    std::string expected;
  } cases[] = {
      {{}, here},
      {{here, installed, user, shared}, here},
      {{installed, user, shared}, installed},
      {{user, shared}, user},
      {{shared}, shared},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const auto system =
        System("/opt/t/bin/tolvane", {{"HOME", "/h"}, {"XDG_DATA_DIRS", "/usr/share"}}, c.files);
    EXPECT_EQ(FindDataFile("language/x.ini", kLayout, system), c.expected);
  }
}

// The installed place is tried before the executable's own folder. If neither has the helper, or
// the executable is unknown, the result is empty.
TEST(ProgramFiles, HelperProgramInstalledElseBesideTheExecutable) {
  const std::string relative = "../libexec/tolvane/helper";
  const std::string installed = "/opt/t/libexec/tolvane/helper";
  const std::string beside = "/opt/t/bin/helper";
  struct Case {
    std::string executable;
    std::set<std::string> files;
    std::string expected;
  } cases[] = {
      {"/opt/t/bin/tolvane", {installed, beside}, installed},
      {"/opt/t/bin/tolvane", {beside}, beside},
      // Never a bare name that a search of PATH or the current folder would resolve.
      {"/opt/t/bin/tolvane", {"helper", "libexec/tolvane/helper"}, ""},
      {"", {installed, beside, "helper"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FindHelperProgram(relative, System(c.executable, {}, c.files)), c.expected);
  }
}

// The file beside the executable is chosen if it can be written, or if it doesn't exist and its
// folder can be written. Otherwise the user's settings folder is used, and if there is none, the
// path beside the executable is the last resort.
TEST(ProgramFiles, SettingsBesideAPortableCopyElseInTheUsersFolder) {
  const std::string exe = "/opt/t/bin/tolvane";
  const std::string beside = "/opt/t/bin/tolvane.ini";
  struct Case {
    const char* what;
    std::string executable;
    Vars env;
    std::set<std::string> files;
    std::set<std::string> writable;
    std::string expected;
  } cases[] = {
      {"a writable folder", exe, {{"HOME", "/h"}}, {}, {"/opt/t/bin/"}, beside},
      {"a writable file already there", exe, {{"HOME", "/h"}}, {beside}, {beside}, beside},
      {"a writable file in a folder the user cannot write",
       exe,
       {{"HOME", "/h"}},
       {beside},
       {beside},
       beside},
      // Another user's file (root's, left by one run of an installed copy) is never taken: this
      // user could read it but never keep a setting.
      {"a file there the user cannot write",
       exe,
       {{"HOME", "/h"}},
       {beside},
       {},
       "/h/.config/tolvane/tolvane.ini"},
      {"a file the user cannot write in a folder the user can",
       exe,
       {{"HOME", "/h"}},
       {beside},
       {"/opt/t/bin/"},
       "/h/.config/tolvane/tolvane.ini"},
      {"a folder the user cannot write",
       exe,
       {{"HOME", "/h"}},
       {},
       {},
       "/h/.config/tolvane/tolvane.ini"},
      {"XDG_CONFIG_HOME",
       exe,
       {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/c"}},
       {},
       {},
       "/c/tolvane/tolvane.ini"},
      {"no settings folder at all", exe, {}, {}, {}, beside},
      {"an unknown executable", "", {{"HOME", "/h"}}, {}, {}, "/h/.config/tolvane/tolvane.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SettingsFile(kLayout, System(c.executable, c.env, c.files, c.writable)), c.expected);
  }
}

TEST(ProgramFiles, ThisSystemKnowsTheRunningExecutable) {
  const TSystemView system = ThisSystem();
  ASSERT_FALSE(system.executable.empty());
  EXPECT_EQ(system.executable.front(), '/');
  // Ties the test to the name of its own binary: renaming the test program means changing this
  // string.
  EXPECT_EQ(std::filesystem::path(system.executable).filename(), "test_files");
  EXPECT_TRUE(system.exists(system.executable));
  EXPECT_FALSE(system.exists(system.executable + ".none"));
}

TEST(ProgramFiles, MissingFoldersAboveAFileAreMadeForTheUserAlone) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "a");
  // Sets the mode explicitly, because the one given at creation depends on the umask of whoever
  // runs the tests.
  chmod(dir.File("a").c_str(), 0755);
  CreateFoldersAbove(dir.File("a/b/c/settings.ini"));
  auto mode = [&](const char* folder) {
    struct stat info {};
    EXPECT_EQ(stat(dir.File(folder).c_str(), &info), 0) << folder;
    // Keeps the permission bits alone; st_mode also carries the file type.
    return info.st_mode & 0777;
  };
  EXPECT_EQ(mode("a"), 0755u) << "a folder that was there stays as it was";
  EXPECT_EQ(mode("a/b"), 0700u);
  EXPECT_EQ(mode("a/b/c"), 0700u);
  // Just the folders above the path are made, not the file itself.
  EXPECT_FALSE(std::filesystem::exists(dir.File("a/b/c/settings.ini")));
}

}  // namespace
