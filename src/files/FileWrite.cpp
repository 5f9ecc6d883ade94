#include "files/FileWrite.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "core/SysUtils.h"
#include "files/FileNamePattern.h"

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;
// Of the target's name, this much goes into the temporary file's name, so that the latter stays
// within the system's 255 bytes a name.
constexpr size_t kMaxNameInTemporary = 200;
// How far SaveFileNumbered counts before it gives up.
constexpr int kMaxFileNumber = 9999;

std::function<void()> testHook;

// An open folder descriptor, closed with the object.
class Folder {
 public:
  Folder() = default;
  explicit Folder(int fd) : fd_(fd) {}
  Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Folder& operator=(Folder&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The folder a name lies in and the name's last part: where the save is made.
struct Place {
  Folder folder;
  std::string name;
};

struct Failure {
  TFileWriteError why;
};

using TRefusal = TFileWriteError::TRefusal;

Failure SystemFailure(int error) {
  return Failure{TFileWriteError{error ? error : EIO, TRefusal::None}};
}

Failure Refused(TRefusal refusal) {
  return Failure{TFileWriteError{EACCES, refusal}};
}

// The system's rule for following links (fs.protected_symlinks): in a sticky folder that everyone
// may write to, only links of this user or of the folder's owner are followed.
bool MayFollow(int folder, const struct stat& link) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return false;
  const bool shared = (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
  return !shared || link.st_uid == ::geteuid() || link.st_uid == st.st_uid;
}

// Folders are held open only to be looked in (O_PATH), which needs no right to read them, just as
// the system's own walk through a path needs none.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Opens the folder part of path, from base (a folder descriptor or AT_FDCWD) when it is relative,
// one name at a time, so that a link on the way is judged in the folder it lies in, as the last
// name is. Sets place, or returns false with the failure set.
bool OpenPlace(int base, const std::string& path, Place& place, Failure& failure) {
  place.name = ExtractFileName(path);
  if (place.name.empty() || place.name == "." || place.name == "..") {
    failure = SystemFailure(EISDIR);
    return false;
  }
  const std::string folder = ExtractFilePath(path);
  const bool absolute = !folder.empty() && folder[0] == '/';
  Folder at(::openat(absolute ? AT_FDCWD : base, absolute ? "/" : ".", kFolderFlags));
  if (at.Fd() < 0) return failure = SystemFailure(errno), false;
  size_t begin = 0;
  while (begin < folder.size()) {
    size_t end = folder.find('/', begin);
    if (end == std::string::npos) end = folder.size();
    const std::string part = folder.substr(begin, end - begin);
    begin = end + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      struct stat st {};
      if (::fstatat(at.Fd(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failure = SystemFailure(errno), false;
      if (S_ISLNK(st.st_mode) && !MayFollow(at.Fd(), st))
        return failure = Refused(TRefusal::OthersLink), false;
    }
    Folder next(::openat(at.Fd(), part.c_str(), kFolderFlags));
    if (next.Fd() < 0) return failure = SystemFailure(errno), false;
    at = std::move(next);
  }
  place.folder = std::move(at);
  return true;
}

// Follows the chain of links from path to the file a save replaces, which may not exist yet, each
// link read in the folder it was found in. A relative link counts from its own folder. The path is
// never tidied up as text ("a/../b"): a folder on the way may itself be a link, so only the system
// knows where ".." leads. Returns false with the failure set.
bool Resolve(const std::string& path, Place& place, Failure& failure) {
  if (!OpenPlace(AT_FDCWD, path, place, failure)) return false;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::fstatat(place.folder.Fd(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return true;  // a new file
      failure = SystemFailure(errno);
      return false;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    if (!MayFollow(place.folder.Fd(), st)) return failure = Refused(TRefusal::OthersLink), false;
    std::string target(PATH_MAX, '\0');
    const ssize_t n =
        ::readlinkat(place.folder.Fd(), place.name.c_str(), target.data(), target.size());
    if (n <= 0 || size_t(n) >= target.size())
      return failure = SystemFailure(n < 0 ? errno : ENAMETOOLONG), false;
    target.resize(size_t(n));
    Place next;
    if (!OpenPlace(place.folder.Fd(), target, next, failure)) return false;
    place = std::move(next);
  }
  failure = SystemFailure(ELOOP);
  return false;
}

// Creates a new file in the folder, named after the target with a random ending, writable by this
// process only until its rights are set. Returns the descriptor, or -1 with errno.
int CreateTemporary(const Place& place, mode_t mode, std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::minstd_rand random(std::random_device{}());
  const std::string stem = "." + place.name.substr(0, kMaxNameInTemporary) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = stem;
    for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = ::openat(place.folder.Fd(), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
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

// Writes bytes to a new temporary file in the place's folder, rights first (the replaced file's
// when there is one, else the umask's), flushed to the disk and closed. Its name is set; returns
// false with the failure set, leaving nothing behind.
bool WriteTemporary(const Place& place, const struct stat* old, std::string_view bytes,
                    std::string& temporary, Failure& failure) {
  // A replacement starts private and takes the old file's rights before any byte is written.
  const int fd = CreateTemporary(place, old ? 0600 : 0666, temporary);
  if (fd < 0) return failure = SystemFailure(errno), false;
  bool ok = (!old || TakeOver(fd, *old)) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (!ok) {
    ::unlinkat(place.folder.Fd(), temporary.c_str(), 0);
    return failure = SystemFailure(error), false;
  }
  return true;
}

// So that the new name itself survives a crash. Best effort: the file is saved whatever this says
// (a folder this process may not read cannot be flushed).
void FlushFolder(int folder) {
  const int flush = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (flush >= 0) {
    (void)::fsync(flush);
    ::close(flush);
  }
}

bool Write(const std::string& path, std::string_view bytes, Failure& failure) {
  Place place;
  if (!Resolve(path, place, failure)) return false;
  const int folder = place.folder.Fd();
  struct stat old {};
  const bool exists = ::fstatat(folder, place.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return failure = SystemFailure(errno), false;
  if (exists && !S_ISREG(old.st_mode)) return failure = Refused(TRefusal::NotAFile), false;
  // Effective rights, as the rename would use them; root may write to anything.
  if (exists && ::faccessat(folder, place.name.c_str(), W_OK, AT_EACCESS) != 0)
    return failure = SystemFailure(errno), false;
  if (testHook) testHook();

  std::string temporary;
  if (!WriteTemporary(place, exists ? &old : nullptr, bytes, temporary, failure)) return false;
  if (::renameat(folder, temporary.c_str(), folder, place.name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    return failure = SystemFailure(error), false;
  }
  FlushFolder(folder);
  return true;
}

// The new file is written whole under a temporary name first and then given its name by a hard
// link, which the system makes only where no name is, whatever came there meanwhile; a file system
// without hard links gets a rename that refuses to replace.
bool WriteNew(const std::string& path, std::string_view bytes, Failure& failure) {
  Place place;
  if (!OpenPlace(AT_FDCWD, path, place, failure)) return false;
  const int folder = place.folder.Fd();
  struct stat st {};
  if (::fstatat(folder, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    return failure = SystemFailure(EEXIST), false;
  if (testHook) testHook();
  std::string temporary;
  if (!WriteTemporary(place, nullptr, bytes, temporary, failure)) return false;
  int error = 0;
  if (::linkat(folder, temporary.c_str(), folder, place.name.c_str(), 0) == 0) {
    ::unlinkat(folder, temporary.c_str(), 0);
  } else if (errno != EPERM && errno != EOPNOTSUPP) {
    error = errno;
  } else if (::renameat2(folder, temporary.c_str(), folder, place.name.c_str(), RENAME_NOREPLACE) !=
             0) {
    error = errno;
  }
  if (error) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return failure = SystemFailure(error), false;
  }
  FlushFolder(folder);
  return true;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::string_view bytes, TFileWriteError* why) {
  Failure failure;
  if (Write(path, bytes, failure)) return true;
  if (why) *why = failure.why;
  return false;
}

bool WriteFileNew(const std::string& path, std::string_view bytes, TFileWriteError* why) {
  Failure failure;
  if (WriteNew(path, bytes, failure)) return true;
  if (why) *why = failure.why;
  return false;
}

std::string SaveFileNumbered(const std::string& path, std::string_view bytes) {
  for (int number = 1; number <= kMaxFileNumber; ++number) {
    const std::string numbered = NumberedFileName(path, number);
    TFileWriteError why;
    if (WriteFileNew(numbered, bytes, &why)) return numbered;
    if (why.error != EEXIST || why.refusal != TRefusal::None) throw CreateError(numbered, why);
  }
  throw CreateError(NumberedFileName(path, kMaxFileNumber), TFileWriteError{EEXIST});
}

void MakeFoldersAbove(const std::string& folder, unsigned mode) {
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1))
    ::mkdir(folder.substr(0, slash).c_str(), mode);  // an existing folder stays as it is
}

void CreateFolders(const std::string& folder) {
  MakeFoldersAbove(folder, 0777);
  int error = ::mkdir(folder.c_str(), 0777) == 0 ? 0 : errno;
  struct stat st {};
  if (error == EEXIST)
    error = ::stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (error) throw EFCreateError(Msg::CannotCreateFolder, {folder, std::strerror(error)});
}

void SaveFileReplacing(const std::string& path, std::string_view bytes) {
  TFileWriteError why;
  if (!WriteFileReplacing(path, bytes, &why)) throw CreateError(path, why);
}

EFCreateError CreateError(const std::string& path, const TFileWriteError& why) {
  switch (why.refusal) {
    case TRefusal::OthersLink:
      return EFCreateError(Msg::CannotCreateFileOthersLink, {path});
    case TRefusal::NotAFile:
      return EFCreateError(Msg::CannotCreateFileNotAFile, {path});
    case TRefusal::None:
      break;
  }
  return EFCreateError(path, std::strerror(why.error));
}

bool SaveWouldReplace(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void SetFileWriteTestHook(std::function<void()> hook) {
  testHook = std::move(hook);
}
