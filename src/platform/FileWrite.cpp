#include "platform/FileWrite.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <random>

#include "platform/SysUtils.h"

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;
// Of the target's name, this much goes into the temporary file's name, so that the latter stays
// within the system's 255 bytes a name.
constexpr size_t kMaxNameInTemporary = 200;

// The file a save at path replaces: path itself, or the end of its chain of symbolic links, which
// may not exist yet. Empty for a loop of links or a link that cannot be read. A relative link
// counts from its own folder. The path is never tidied up as text ("a/../b"): a folder on the way
// may itself be a link, so only the system knows where ".." leads.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) return errno == ENOENT ? current : std::string();
    if (!S_ISLNK(st.st_mode)) return current;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n <= 0 || size_t(n) >= target.size()) return {};
    target.resize(size_t(n));
    current = target.front() == '/' ? target : ExtractFilePath(current) + target;
  }
  return {};
}

// Creates a new file beside target, named after it with a random ending, writable by this process
// only until its rights are set. Returns the descriptor, or -1.
int CreateTemporary(const std::string& target, mode_t mode, std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::minstd_rand random(std::random_device{}());
  const std::string stem =
      ExtractFilePath(target) + "." + ExtractFileName(target).substr(0, kMaxNameInTemporary) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = stem;
    for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the temporary file the replaced file's owner, group and permission bits. The owner and
// group go first, since changing them clears the set-user and set-group bits. Only root may give a
// file away, and others only to their own groups: what cannot be kept is left as it is.
bool TakeOver(int fd, const struct stat& old) {
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    // The group alone when the owner cannot be kept; when neither can, the file stays ours.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
    }
  }
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

// After the rename, so that the new name itself survives a crash. Best effort: the file is saved
// whatever this says.
void FlushFolder(const std::string& target) {
  const std::string folder = ExtractFilePath(target);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
  const std::string target = ResolveLinks(path);
  if (target.empty()) return false;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return false;
  // Effective rights, as the rename would use them; root may write to anything.
  if (exists &&
      (!S_ISREG(old.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
    return false;

  std::string temporary;
  // A replacement starts private and takes the old file's rights before any byte is written; a new
  // file gets the rights the umask leaves.
  const int fd = CreateTemporary(target, exists ? 0600 : 0666, temporary);
  if (fd < 0) return false;
  bool ok = (!exists || TakeOver(fd, old)) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  FlushFolder(target);
  return true;
}
