#pragma once
// Saving files: the one policy for every file the program writes (pictures and settings).
#include <string>
#include <string_view>

// Replaces the file at path with bytes, as a careful editor saves:
// - A symbolic link is followed, through chains and relative links, and the file it ends at is
//   replaced; a link that leads nowhere yet creates its target. The link itself stays.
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
// Returns false, leaving nothing behind, when the file cannot be written.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);
