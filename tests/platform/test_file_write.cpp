// SPDX-License-Identifier: GPL-3.0-or-later
// The saving policy: what a save does to whatever is at the path.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/FileWrite.h"
#include "platform/IniFiles.h"
#include "platform/JpegCodec.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using testing_support::GiveToUnprivilegedUser;
using testing_support::kUnprivilegedId;
using testing_support::PatternBitmap;
using testing_support::ReadFileBytes;
using testing_support::RunAsUnprivilegedUser;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Every name under the folder, links not followed: a save must leave no temporary file behind.
std::set<std::string> Listing(const TempDir& dir) {
  // Paths are stored relative to the folder, so they compare with plain literals, and the set
  // makes the iteration order irrelevant. Links count as names of their own even when they lead
  // nowhere.
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
    names.insert(entry.path().lexically_relative(dir.Path()).string());
  return names;
}

struct stat StatOf(const std::string& path) {
  // stat follows links, so this describes the file a link leads to. When it fails, the test is
  // marked failed but goes on with a zeroed struct.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) ADD_FAILURE() << "no " << path;
  return st;
}

// ---- symbolic links ----

struct LinkCase {
  const char* name;
  void (*make)(const TempDir& dir);  // real.bin holds "old" before make runs
  const char* save;                  // the name saved to, a link
  const char* target;                // the file that must get the bytes
};

const LinkCase kLinkCases[] = {
    {"absolute link",
     [](const TempDir& d) { fs::create_symlink(d.File("real.bin"), d.File("save.bin")); },
     "save.bin", "real.bin"},
    {"relative link", [](const TempDir& d) { fs::create_symlink("real.bin", d.File("save.bin")); },
     "save.bin", "real.bin"},
    {"chain of a relative and an absolute link",
     [](const TempDir& d) {
       // A relative target is looked up from the folder that holds the link, so "middle" means the
       // name beside save.bin.
       fs::create_symlink("middle", d.File("save.bin"));
       fs::create_symlink(d.File("real.bin"), d.File("middle"));
     },
     "save.bin", "real.bin"},
    {"relative link in another folder",
     [](const TempDir& d) {
       // The test has already made this folder; create_directory accepts an existing one without
       // an error.
       fs::create_directory(d.File("sub"));
       fs::create_symlink("../real.bin", d.File("sub/save.bin"));
     },
     "sub/save.bin", "real.bin"},
    // hop/.. is far, not the top folder: ".." must be left to the system.
    {"relative link reached through a linked folder",
     [](const TempDir& d) {
       fs::create_directories(d.File("far/deep"));
       // The top folder's real.bin also exists and holds "old". Shortening hop/../real.bin as text
       // would pick that file, whereas the system goes through hop to far/deep and from there up
       // to far/real.bin.
       WriteFileBytes(d.File("far/real.bin"), "old");
       fs::create_symlink("far/deep", d.File("hop"));
       fs::create_symlink("../real.bin", d.File("far/deep/save.bin"));
     },
     "hop/save.bin", "far/real.bin"},
    {"link that leads nowhere yet",
     [](const TempDir& d) { fs::create_symlink("sub/new.bin", d.File("save.bin")); }, "save.bin",
     "sub/new.bin"},
};

TEST(FileWrite, SymbolicLinksAreFollowedAndStay) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir.File("real.bin"), "old");
    // Gives the link that leads nowhere an existing folder to point into, so that save has only
    // the file itself to create.
    fs::create_directory(dir.File("sub"));
    c.make(dir);
    // Has to be asked before the save. It is true only for the link that leads nowhere, whose
    // target is then the one new name allowed in the listing.
    const bool created = !fs::exists(dir.File(c.target));
    std::set<std::string> expected = Listing(dir);
    if (created) expected.insert(c.target);

    ASSERT_TRUE(WriteFileReplacing(dir.File(c.save), "new"));
    // is_symlink looks at the name itself. A rename over the link instead of its target would
    // leave a regular file here.
    EXPECT_TRUE(fs::is_symlink(dir.File(c.save)));
    EXPECT_EQ(ReadFileBytes(dir.File(c.target)), "new");
    EXPECT_EQ(ReadFileBytes(dir.File(c.save)), "new");
    EXPECT_EQ(Listing(dir), expected);
  }
}

// Each link names the other, so following them never reaches a file. The save has to report
// failure and leave both links in place.
TEST(FileWrite, LoopOfLinksIsRefused) {
  TempDir dir;
  fs::create_symlink("b", dir.File("a"));
  fs::create_symlink("a", dir.File("b"));
  const std::set<std::string> before = Listing(dir);
  EXPECT_FALSE(WriteFileReplacing(dir.File("a"), "new"));
  EXPECT_EQ(Listing(dir), before);
  EXPECT_TRUE(fs::is_symlink(dir.File("a")));
}

// ---- what may not be replaced ----

// As an unprivileged user: root may write into a read-only file. The user owns the folder, so the
// rename would go through; only the file's own rights forbid the save.
TEST(FileWrite, ReadOnlyFileIsRefusedAndKept) {
  TempDir dir;
  const std::string path = dir.File("picture.bmp");
  WriteFileBytes(path, "old");
  GiveToUnprivilegedUser(dir.Path().string());
  GiveToUnprivilegedUser(path);
  // Comes after the write and the change of owner, since the file has to be filled before its
  // write permission goes.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_TRUE(RunAsUnprivilegedUser([&]() -> AssertionResult {
    if (WriteFileReplacing(path, "new")) return AssertionFailure() << "saved";
    return AssertionSuccess();
  }));
  EXPECT_EQ(ReadFileBytes(path), "old");
  // 07777 keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file
  // type that st_mode also carries.
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
  EXPECT_EQ(Listing(dir), std::set<std::string>{"picture.bmp"});
}

TEST(FileWrite, WhatIsNotARegularFileIsRefusedAndKept) {
  TempDir dir;
  // Nobody reads from this pipe, so an ordinary open for writing would block; the kind of file has
  // to be found out first.
  ASSERT_EQ(::mkfifo(dir.File("pipe.bmp").c_str(), 0666), 0);
  // What counts is the file at the end of the link: a link to a pipe is refused like the pipe
  // itself.
  fs::create_symlink("pipe.bmp", dir.File("link.bmp"));
  fs::create_directory(dir.File("folder.bmp"));
  const std::set<std::string> before = Listing(dir);
  for (const char* name : {"pipe.bmp", "link.bmp", "folder.bmp"}) {
    EXPECT_FALSE(WriteFileReplacing(dir.File(name), "new")) << name;
  }
  EXPECT_EQ(Listing(dir), before);
  EXPECT_TRUE(S_ISFIFO(StatOf(dir.File("pipe.bmp")).st_mode));
  EXPECT_TRUE(fs::is_directory(dir.File("folder.bmp")));
}

// ---- what the replaced file keeps ----

TEST(FileWrite, ReplacedFileKeepsItsPermissionBits) {
  // 0200 lets the owner write but not read, and 02750 carries set-group-ID, which a change of
  // owner can clear, so the mode must still be right after every other step.
  for (mode_t mode : {0600, 0640, 0604, 0664, 0755, 0200, 02750}) {
    SCOPED_TRACE(::testing::Message() << std::oct << mode);
    TempDir dir;
    const std::string path = dir.File("picture.bmp");
    WriteFileBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileReplacing(path, "new"));
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
  }
}

TEST(FileWrite, NewFileGetsTheRightsTheUmaskLeaves) {
  TempDir dir;
  for (mode_t mask : {022, 077, 002}) {
    SCOPED_TRACE(::testing::Message() << std::oct << mask);
    // Each mask gets a name of its own, so each save creates a file instead of taking over an
    // earlier one's rights. to_string writes decimal: 022 gives new18.bmp.
    const std::string path = dir.File("new" + std::to_string(mask) + ".bmp");
    // The umask belongs to the whole process. It is put back before the assertion, which could
    // otherwise leave the test early with the mask still changed.
    const mode_t previous = ::umask(mask);
    const bool saved = WriteFileReplacing(path, "new");
    ::umask(previous);
    ASSERT_TRUE(saved);
    // For 022 this is 0644, for 077 it is 0600 and for 002 it is 0664.
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0666 & ~mask);
  }
}

// Root saving a user's file, as when the program runs with sudo: the file stays the user's.
TEST(FileWrite, ReplacedFileKeepsItsOwnerAndGroupWhereThisProcessMaySetThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  TempDir dir;
  const std::string path = dir.File("picture.bmp");
  WriteFileBytes(path, "old");
  GiveToUnprivilegedUser(path);
  // Set after the change of owner, which may alter mode bits.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileReplacing(path, "new"));
  const struct stat st = StatOf(path);
  // A file created by root starts out as root's, so these ids show that the owner and group were
  // carried over to the replacement.
  EXPECT_EQ(st.st_uid, kUnprivilegedId);
  EXPECT_EQ(st.st_gid, kUnprivilegedId);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFileBytes(path), "new");
}

// A user may write to root's file (its rights allow it) but cannot make root the owner of the new
// one: the save still goes through, with the rights kept.
TEST(FileWrite, OwnerThatCannotBeKeptDoesNotStopTheSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  TempDir dir;
  const std::string path = dir.File("picture.bmp");
  WriteFileBytes(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  // Only the folder changes hands, which lets the user create and rename files in it. The picture
  // stays root's and is writable through its 0666 rights.
  GiveToUnprivilegedUser(dir.Path().string());
  EXPECT_TRUE(RunAsUnprivilegedUser([&]() -> AssertionResult {
    if (!WriteFileReplacing(path, "new")) return AssertionFailure() << "not saved";
    return AssertionSuccess();
  }));
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0666u);
  EXPECT_EQ(Listing(dir), std::set<std::string>{"picture.bmp"});
}

// The rename gives the saved name a new file; the old file lives on under its other names, whole.
TEST(FileWrite, HardLinkedFileIsReplacedUnderTheSavedNameOnly) {
  TempDir dir;
  const std::string saved = dir.File("picture.bmp"), other = dir.File("other-name.bmp");
  WriteFileBytes(saved, "old");
  // Both names now lead to one file, hence the link count of 2.
  fs::create_hard_link(saved, other);
  ASSERT_EQ(StatOf(saved).st_nlink, 2u);
  ASSERT_TRUE(WriteFileReplacing(saved, "new"));
  EXPECT_EQ(ReadFileBytes(saved), "new");
  EXPECT_EQ(ReadFileBytes(other), "old");
  // A count of 1 on each side shows two separate files. Writing into the old file in place would
  // have kept the count at 2 and changed the bytes under both names.
  EXPECT_EQ(StatOf(saved).st_nlink, 1u);
  EXPECT_EQ(StatOf(other).st_nlink, 1u);
}

TEST(FileWrite, LongestNamesStillSave) {
  TempDir dir;
  // 251 letters and ".bmp" make 255 bytes, the usual limit for one name on Linux. A temporary name
  // made by adding to this one would be too long.
  const std::string path = dir.File(std::string(251, 'n') + ".bmp");
  WriteFileBytes(path, "old");
  ASSERT_TRUE(WriteFileReplacing(path, "new"));
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(Listing(dir).size(), 1u);
}

// ---- every saver follows the policy ----

struct Saver {
  const char* name;
  void (*save)(const std::string& path);
  std::string (*message)(const std::string& path);
};

const Saver kSavers[] = {
    {"bitmap", [](const std::string& p) { SaveBmpToFile(PatternBitmap(3, 2), p); },
     [](const std::string& p) { return "Cannot create file " + p; }},
    {"JPEG", [](const std::string& p) { SaveJpegToFile(PatternBitmap(3, 2), p, 84); },
     [](const std::string& p) { return "Cannot create file " + p; }},
    {"settings", [](const std::string& p) { TIniFile(p).WriteString("S", "k", "new"); },
     [](const std::string& p) { return "Unable to write to " + p; }},
};

TEST(FileWrite, EverySaverFollowsLinksAndRefusesReadOnlyFiles) {
  for (const Saver& saver : kSavers) {
    SCOPED_TRACE(saver.name);
    TempDir dir;
    const std::string real = dir.File("real"), link = dir.File("link");
    // The text is a small settings file whose key k the settings saver changes; the picture savers
    // replace it whole.
    WriteFileBytes(real, "[S]\nk=old\n");
    fs::create_symlink("real", link);
    saver.save(link);
    EXPECT_TRUE(fs::is_symlink(link));
    // The savers write different formats, so this asks only that the old bytes are gone.
    EXPECT_NE(ReadFileBytes(real), "[S]\nk=old\n");

    // Read again because each saver has left its own bytes; the refused save below must keep
    // exactly these.
    const std::string before = ReadFileBytes(real);
    GiveToUnprivilegedUser(dir.Path().string());
    GiveToUnprivilegedUser(real);
    ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
    EXPECT_TRUE(RunAsUnprivilegedUser([&]() -> AssertionResult {
      try {
        saver.save(link);
        return AssertionFailure() << "saved";
      } catch (const Exception& e) {
        // The message has to name the path the caller passed, here the link, and not the file it
        // leads to.
        if (e.Message() != saver.message(link)) return AssertionFailure() << e.Message();
      }
      return AssertionSuccess();
    }));
    EXPECT_EQ(ReadFileBytes(real), before);
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"link", "real"}));
  }
}

}  // namespace
