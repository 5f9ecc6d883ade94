// SPDX-License-Identifier: GPL-3.0-or-later
// The saving policy: what a save does to whatever is at the path.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "codecs/BmpCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Exceptions.h"
#include "files/FileWrite.h"
#include "files/IniFiles.h"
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
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
    names.insert(entry.path().lexically_relative(dir.Path()).string());
  return names;
}

struct stat StatOf(const std::string& path) {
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
       fs::create_symlink("middle", d.File("save.bin"));
       fs::create_symlink(d.File("real.bin"), d.File("middle"));
     },
     "save.bin", "real.bin"},
    {"relative link in another folder",
     [](const TempDir& d) {
       fs::create_directory(d.File("sub"));
       fs::create_symlink("../real.bin", d.File("sub/save.bin"));
     },
     "sub/save.bin", "real.bin"},
    // hop/.. is far, not the top folder: ".." must be left to the system.
    {"relative link reached through a linked folder",
     [](const TempDir& d) {
       fs::create_directories(d.File("far/deep"));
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
    fs::create_directory(dir.File("sub"));
    c.make(dir);
    const bool created = !fs::exists(dir.File(c.target));
    std::set<std::string> expected = Listing(dir);
    if (created) expected.insert(c.target);

    ASSERT_TRUE(WriteFileReplacing(dir.File(c.save), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.File(c.save)));
    EXPECT_EQ(ReadFileBytes(dir.File(c.target)), "new");
    EXPECT_EQ(ReadFileBytes(dir.File(c.save)), "new");
    EXPECT_EQ(Listing(dir), expected);
  }
}

TEST(FileWrite, LoopOfLinksIsRefused) {
  TempDir dir;
  fs::create_symlink("b", dir.File("a"));
  fs::create_symlink("a", dir.File("b"));
  const std::set<std::string> before = Listing(dir);
  EXPECT_FALSE(WriteFileReplacing(dir.File("a"), "new"));
  EXPECT_EQ(Listing(dir), before);
  EXPECT_TRUE(fs::is_symlink(dir.File("a")));
}

// ---- links another user put in a shared folder ----

// Who owns a link and the folder it lies in, and whether a save follows it. As the system's own
// rule for sticky folders that everyone may write to (fs.protected_symlinks), whatever that rule
// is set to on the machine.
struct SharedLinkCase {
  const char* name;
  mode_t folderMode;
  bool folderOfOther;  // the folder belongs to the other user
  bool linkOfOther;    // the link belongs to the other user
  bool followed;
};

const SharedLinkCase kSharedLinkCases[] = {
    {"this user's link in a shared sticky folder", 01777, false, false, true},
    {"another user's link in a shared sticky folder", 01777, false, true, false},
    {"the folder owner's link in a shared sticky folder", 01777, true, true, true},
    {"another user's link in a folder that is not sticky", 0777, false, true, true},
    {"another user's link in a sticky folder that not everyone may write to", 01775, false, true,
     true},
};

// How the save reaches the link in the shared folder.
enum class Reached { Directly, ThroughOwnLink, AsAFolderOnTheWay };

TEST(FileWrite, LinksOfAnotherUserInASharedStickyFolderAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a link to another user";
  for (const SharedLinkCase& c : kSharedLinkCases) {
    for (Reached reached :
         {Reached::Directly, Reached::ThroughOwnLink, Reached::AsAFolderOnTheWay}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", reached " << int(reached));
      TempDir dir;
      const std::string real = dir.File("real/shot.bin"), shared = dir.File("shared");
      fs::create_directory(dir.File("real"));
      WriteFileBytes(real, "old");
      fs::create_directory(shared);
      if (c.folderOfOther) GiveToUnprivilegedUser(shared);
      ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
      // The link leads to the file, or to its folder when it stands for a folder on the way.
      const bool folderLink = reached == Reached::AsAFolderOnTheWay;
      const std::string link = dir.File(folderLink ? "shared/dir" : "shared/shot.bin");
      fs::create_symlink(folderLink ? dir.File("real") : real, link);
      if (c.linkOfOther) {
        ASSERT_EQ(::lchown(link.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
      }
      std::string saved = folderLink ? link + "/shot.bin" : link;
      // The user's own link into the shared folder: each link on the way is judged where it lies.
      if (reached == Reached::ThroughOwnLink)
        fs::create_symlink("shared/shot.bin", saved = dir.File("mine.bin"));
      const std::set<std::string> before = Listing(dir);

      TFileWriteError why;
      EXPECT_EQ(WriteFileReplacing(saved, "new", &why), c.followed);
      EXPECT_EQ(ReadFileBytes(real), c.followed ? "new" : "old");
      EXPECT_TRUE(fs::is_symlink(link));
      if (!c.followed) {
        EXPECT_EQ(why.refusal, TFileWriteError::TRefusal::OthersLink);
        try {
          SaveFileReplacing(saved, "new");
          ADD_FAILURE() << "saved";
        } catch (const EFCreateError& e) {
          EXPECT_EQ(e.Message(), "Cannot create file " + saved +
                                     ": it is a link that another user put in a shared folder");
        }
        EXPECT_EQ(ReadFileBytes(real), "old");
      }
      EXPECT_EQ(Listing(dir), before);
    }
  }
}

// A folder its user may search and write but not list (a drop box) takes a save, as the system's
// own open would.
TEST(FileWrite, AFolderThatCannotBeListedStillTakesASave) {
  TempDir dir;
  const std::string box = dir.File("box"), path = dir.File("box/shot.bin");
  fs::create_directory(box);
  WriteFileBytes(path, "old");
  GiveToUnprivilegedUser(dir.Path().string());
  GiveToUnprivilegedUser(box);
  GiveToUnprivilegedUser(path);
  ASSERT_EQ(::chmod(box.c_str(), 0333), 0);
  EXPECT_TRUE(RunAsUnprivilegedUser([&]() -> AssertionResult {
    if (!WriteFileReplacing(path, "new")) return AssertionFailure() << "not saved";
    if (!WriteFileReplacing(dir.File("box/new.bin"), "new")) return AssertionFailure() << "new";
    return AssertionSuccess();
  }));
  ASSERT_EQ(::chmod(box.c_str(), 0755), 0);
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"box", "box/new.bin", "box/shot.bin"}));
}

// ---- names swapped under the save's feet ----

struct SwapCase {
  const char* name;
  const char* save;                  // the name saved to
  void (*swap)(const TempDir& dir);  // done once the save has looked its target up
  const char* written;               // where the bytes must land
};

const SwapCase kSwapCases[] = {
    // The folder is moved away and a link to another folder takes its place: the save stays in
    // the folder it opened.
    {"folder swapped for a link", "sub/shot.bin",
     [](const TempDir& d) {
       fs::rename(d.File("sub"), d.File("moved"));
       fs::create_symlink(d.File("elsewhere"), d.File("sub"));
     },
     "moved/shot.bin"},
    // The file is swapped for a link to a victim: the rename replaces the link, not the victim.
    {"file swapped for a link", "sub/shot.bin",
     [](const TempDir& d) {
       fs::remove(d.File("sub/shot.bin"));
       fs::create_symlink(d.File("elsewhere/victim.bin"), d.File("sub/shot.bin"));
     },
     "sub/shot.bin"},
};

TEST(FileWrite, NamesSwappedForLinksMeanwhileCannotRedirectTheSave) {
  for (const SwapCase& c : kSwapCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir.File("sub"));
    fs::create_directory(dir.File("elsewhere"));
    WriteFileBytes(dir.File("sub/shot.bin"), "old");
    WriteFileBytes(dir.File("elsewhere/victim.bin"), "victim");
    int calls = 0;
    SetFileWriteTestHook([&] {
      ++calls;
      c.swap(dir);
    });
    const bool saved = WriteFileReplacing(dir.File(c.save), "new");
    SetFileWriteTestHook(nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ReadFileBytes(dir.File(c.written)), "new");
    EXPECT_FALSE(fs::is_symlink(dir.File(c.written)));
    EXPECT_EQ(ReadFileBytes(dir.File("elsewhere/victim.bin")), "victim");
    EXPECT_FALSE(fs::exists(dir.File("elsewhere/shot.bin")));
  }
}

// ---- why a save failed ----

// Success when the save is refused with "Cannot create file <path>: <the system's reason>".
AssertionResult RefusedBecause(const std::string& path, int error) {
  try {
    SaveFileReplacing(path, std::string(1 << 20, 'x'));
    return AssertionFailure() << "saved";
  } catch (const EFCreateError& e) {
    const std::string expected = "Cannot create file " + path + ": " + std::strerror(error);
    if (e.Message() != expected) return AssertionFailure() << e.Message() << " / " << expected;
  }
  return AssertionSuccess();
}

TEST(FileWrite, AFailureSaysWhy) {
  TempDir dir;
  WriteFileBytes(dir.File("file.bin"), "old");
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {dir.File("file.bin/shot.bmp"), ENOTDIR},
      {dir.File("removed/shot.bmp"), ENOENT},
      {dir.File(std::string(300, 'n') + ".bmp"), ENAMETOOLONG},
      {"/sys/shot.bmp", EACCES},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(RefusedBecause(c.path, c.error)) << c.path;
  }
}

// A full and a read-only file system, mounted for the test where this process may mount.
TEST(FileWrite, AFullOrReadOnlyFileSystemSaysSo) {
  TempDir dir;
  struct Mounted {
    std::string at;
    ~Mounted() {
      if (!at.empty()) ::umount(at.c_str());
    }
  } full, readOnly;
  fs::create_directory(dir.File("full"));
  fs::create_directory(dir.File("ro"));
  if (::mount("tmpfs", dir.File("full").c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  full.at = dir.File("full");
  ASSERT_EQ(::mount("tmpfs", dir.File("ro").c_str(), "tmpfs", MS_RDONLY, "size=64k"), 0);
  readOnly.at = dir.File("ro");

  const std::string onFull = dir.File("full/shot.bmp");
  WriteFileBytes(onFull, "old");
  EXPECT_TRUE(RefusedBecause(onFull, ENOSPC));
  EXPECT_EQ(ReadFileBytes(onFull), "old");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"full", "full/shot.bmp", "ro"}));
  EXPECT_TRUE(RefusedBecause(dir.File("ro/shot.bmp"), EROFS));
}

// A new file takes a free name only: whatever holds the name already stays as it was.
TEST(FileWrite, ANewFileNeverReplacesAName) {
  TempDir dir;
  WriteFileBytes(dir.File("file.png"), "old");
  fs::create_directory(dir.File("folder.png"));
  fs::create_symlink(dir.File("nowhere"), dir.File("dangling.png"));
  const std::set<std::string> before = Listing(dir);
  for (const char* name : {"file.png", "folder.png", "dangling.png"}) {
    SCOPED_TRACE(name);
    TFileWriteError why;
    EXPECT_FALSE(WriteNewFile(dir.File(name), "new", &why));
    EXPECT_EQ(why.error, EEXIST);
  }
  EXPECT_EQ(Listing(dir), before);
  EXPECT_EQ(ReadFileBytes(dir.File("file.png")), "old");

  ASSERT_TRUE(WriteNewFile(dir.File("free.png"), "new"));
  EXPECT_EQ(ReadFileBytes(dir.File("free.png")), "new");
  std::set<std::string> after = before;
  after.insert("free.png");
  EXPECT_EQ(Listing(dir), after);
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
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_TRUE(RunAsUnprivilegedUser([&]() -> AssertionResult {
    if (WriteFileReplacing(path, "new")) return AssertionFailure() << "saved";
    return AssertionSuccess();
  }));
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
  EXPECT_EQ(Listing(dir), std::set<std::string>{"picture.bmp"});
}

TEST(FileWrite, WhatIsNotARegularFileIsRefusedAndKept) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe.bmp").c_str(), 0666), 0);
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
    const std::string path = dir.File("new" + std::to_string(mask) + ".bmp");
    const mode_t previous = ::umask(mask);
    const bool saved = WriteFileReplacing(path, "new");
    ::umask(previous);
    ASSERT_TRUE(saved);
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
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileReplacing(path, "new"));
  const struct stat st = StatOf(path);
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
  fs::create_hard_link(saved, other);
  ASSERT_EQ(StatOf(saved).st_nlink, 2u);
  ASSERT_TRUE(WriteFileReplacing(saved, "new"));
  EXPECT_EQ(ReadFileBytes(saved), "new");
  EXPECT_EQ(ReadFileBytes(other), "old");
  EXPECT_EQ(StatOf(saved).st_nlink, 1u);
  EXPECT_EQ(StatOf(other).st_nlink, 1u);
}

TEST(FileWrite, LongestNamesStillSave) {
  TempDir dir;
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
     [](const std::string& p) { return "Cannot create file " + p + ": Permission denied"; }},
    {"JPEG", [](const std::string& p) { SaveJpegToFile(PatternBitmap(3, 2), p, 84); },
     [](const std::string& p) { return "Cannot create file " + p + ": Permission denied"; }},
    {"PNG", [](const std::string& p) { SavePngToFile(PatternBitmap(3, 2), p); },
     [](const std::string& p) { return "Cannot create file " + p + ": Permission denied"; }},
    {"settings", [](const std::string& p) { TIniFile(p).WriteString("S", "k", "new"); },
     [](const std::string& p) { return "Unable to write to " + p; }},
};

TEST(FileWrite, EverySaverFollowsLinksAndRefusesReadOnlyFiles) {
  for (const Saver& saver : kSavers) {
    SCOPED_TRACE(saver.name);
    TempDir dir;
    const std::string real = dir.File("real"), link = dir.File("link");
    WriteFileBytes(real, "[S]\nk=old\n");
    fs::create_symlink("real", link);
    saver.save(link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadFileBytes(real), "[S]\nk=old\n");

    const std::string before = ReadFileBytes(real);
    GiveToUnprivilegedUser(dir.Path().string());
    GiveToUnprivilegedUser(real);
    ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
    EXPECT_TRUE(RunAsUnprivilegedUser([&]() -> AssertionResult {
      try {
        saver.save(link);
        return AssertionFailure() << "saved";
      } catch (const Exception& e) {
        if (e.Message() != saver.message(link)) return AssertionFailure() << e.Message();
      }
      return AssertionSuccess();
    }));
    EXPECT_EQ(ReadFileBytes(real), before);
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"link", "real"}));
  }
}

}  // namespace
