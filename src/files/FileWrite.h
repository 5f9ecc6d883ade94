#pragma once
// Saving files: the one policy for every file the program writes (pictures and settings).
#include <functional>
#include <string>
#include <string_view>

#include "core/Exceptions.h"

// Why a save wrote nothing.
struct TFileWriteError {
  enum class TRefusal {
    None,        // the system said no: error
    OthersLink,  // a link another user placed in a shared folder, not followed
    NotAFile,    // a folder, a pipe or a device where the file would go
  };
  int error = 0;  // the system's error number (errno) of the step that failed
  TRefusal refusal = TRefusal::None;
};

// Replaces the file at path with bytes, as a careful editor saves:
// - A symbolic link is followed, through chains and relative links, and the file it ends at is
//   replaced; a link that leads nowhere yet creates its target. The link itself stays.
// - As the system does when it opens a file: a link in a sticky folder that everyone may write to
//   (/tmp) is not followed when its owner is neither this user nor the folder's owner, since
//   another user may have put it there to redirect the save. Such a save is refused. Every name of
//   the path and of each link's target is judged so, in the folder it lies in; what a followed
//   link's own target holds is left to the system's rule.
// - The path is walked one name at a time from folders held open, and the file is made and renamed
//   in the last of them, so that a folder or a name swapped for a link meanwhile cannot send the
//   bytes anywhere else.
// - An existing file that this process may not write to, or that is not a regular file (a folder,
//   a pipe, a device), is refused before anything is written.
// - The bytes go to a temporary file in the target's folder, which is flushed to the disk and then
//   renamed over the target: a failure at any point leaves the old file whole, and no reader ever
//   sees half a file. The new file keeps the old one's permission bits, and its owner and group
//   where this process may set them (root may; others keep what they can). A new file gets the
//   usual rights for the user's umask.
// - A file with several hard links is replaced under the saved name only: the rename gives that
//   name a new file, and the file's other names keep the old content. Writing into the old file
//   instead would reach every name, but a failure halfway would leave all of them damaged, which
//   the atomic replacement exists to prevent.
// Returns false, leaving nothing behind, when the file cannot be written; why, when given, says
// why.
bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                        TFileWriteError* why = nullptr);

// Writes bytes to a file at path that must not exist, never replacing one: a name taken before or
// during the save (a file, a folder, a link, even one that leads nowhere) fails with EEXIST and
// leaves what is there alone. Links in the folders are judged as WriteFileReplacing judges them,
// and a failure leaves nothing behind; no reader ever sees half a file. The file gets the usual
// rights for the user's umask.
bool WriteFileNew(const std::string& path, std::string_view bytes, TFileWriteError* why = nullptr);

// Writes bytes to a new file at path, or, when that name is taken, at the first free one of its
// numbered names (NumberedFileName: "shot_2.png", "shot_3.png" ...); never replaces a file.
// Returns the path written; raises CreateError's failure when nothing was written.
std::string SaveFileNumbered(const std::string& path, std::string_view bytes);

// Creates the folder and those above it that are missing, with the usual rights for the user's
// umask; raises Msg::CannotCreateFolder with the system's reason when it is not a folder after.
void CreateFolders(const std::string& folder);

// Makes each missing folder of path that ends at one of its slashes ("a/b/" makes a and a/b,
// "a/b" only a) with mode, less the umask; existing ones stay as they are, and failures are
// left to whoever uses the folders.
void MakeFoldersAbove(const std::string& folder, unsigned mode);

// As WriteFileReplacing, raising CreateError's failure when nothing was written.
void SaveFileReplacing(const std::string& path, std::string_view bytes);

// "Cannot create file <path>: <reason>", the reason being the system's or the policy's.
EFCreateError CreateError(const std::string& path, const TFileWriteError& why);

// For the question before a save replaces a file: whether a save at path would replace one that
// is there (its links followed), and whether two names lead to the same file.
bool SaveWouldReplace(const std::string& path);
bool SameFile(const std::string& a, const std::string& b);

// For tests: runs once the target's folder is open and its name known, before anything is written,
// so that a test can change the folders under the save's feet.
void SetFileWriteTestHook(std::function<void()> hook);
