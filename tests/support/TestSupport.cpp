/*
 * Gives tests their bitmaps, temporary folders, environment changes, file bytes and child
 * processes. TempDir and ScopedEnv undo their work in their destructors, so a test that ends early
 * still cleans up. RunInChild and RunAsUnprivilegedUser both go through Fork, which runs the body
 * in a forked child, carries its message back through a pipe and its verdict in the exit status,
 * and turns both into one assertion result.
 */
#include "support/TestSupport.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

// An unset variable and an unreadable file both give an empty name, which UseFixtureDisplay treats
// as no fixture.
std::string FixtureDisplay() {
  const char* dir = std::getenv("TOLVANE_XDIR");
  if (!dir) return {};
  std::ifstream in(std::string(dir) + "/display");
  std::string display;
  std::getline(in, display);
  return display;
}

// Changes the environment of the whole process, so it has to run before anything connects to the
// display.
bool UseFixtureDisplay() {
  std::string display = FixtureDisplay();
  if (display.empty()) return false;
  setenv("DISPLAY", display.c_str(), 1);
  return true;
}

// Bytes are stored blue first: 0xFF8000 becomes 00 80 FF. Surplus values are ignored, and with too
// few the remaining pixels are left as the bitmap had them.
TBitmap MakeBitmap(int width, int height, std::initializer_list<uint32_t> pixels) {
  TBitmap b(width, height);
  b.SetPixelFormat(TPixelFormat::pf24bit);
  auto it = pixels.begin();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width && it != pixels.end(); ++x, ++it) {
      uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = uint8_t(*it);
      p[1] = uint8_t(*it >> 8);
      p[2] = uint8_t(*it >> 16);
    }
  return b;
}

TBitmap PatternBitmap(int width, int height, uint32_t seed) {
  TBitmap b(width, height);
  b.SetPixelFormat(TPixelFormat::pf24bit);
  // The standard fixes mt19937's sequence, so one seed gives the same picture on every platform.
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 3 * width; ++x) b.ScanLine(y)[x] = uint8_t(rng());
  return b;
}

::testing::AssertionResult SamePixels(const TBitmap& expected, const TBitmap& actual) {
  // Sizes are compared first so that the loops below ask both bitmaps only for pixels they have.
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << " x " << actual.Height() << ", expected "
           << expected.Width() << " x " << expected.Height();
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (expected.Pixel(x, y) != actual.Pixel(x, y)) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "pixel (%d, %d) is BGR %06X, expected %06X", x, y,
                      actual.Pixel(x, y), expected.Pixel(x, y));
        return ::testing::AssertionFailure() << buf;
      }
  return ::testing::AssertionSuccess();
}

// The old value is copied before setenv, which may invalidate the pointer from getenv. had_ tells
// a variable set to an empty string from one that was unset. Nested objects for one name must be
// destroyed in reverse order to restore it.
ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

TempDir::TempDir() {
  // mkdtemp overwrites the X's in place, so it needs a writable string, and path_ is taken only
  // afterwards.
  std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  path_ = tmpl;
}

TempDir::~TempDir() {
  // Errors go to ec because a destructor must not throw.
  std::error_code ec;
  // A test may have made the folder read-only; give the rights back before removing it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

namespace {

// Exit statuses of a child: the body's verdict, or that the child could not set itself up.
constexpr int kChildPassed = 0;
constexpr int kChildFailed = 1;
constexpr int kChildSetupFailed = 2;

// The user ID goes last, since giving up root also gives up the right to change groups. Called as
// root, setuid replaces the saved ID too, so the child cannot regain its rights.
bool DropToUnprivilegedUser() {
  if (::geteuid() != 0) return true;
  // Supplementary groups first: root's groups would otherwise keep granting their rights.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 &&
         ::setuid(kUnprivilegedId) == 0 && ::geteuid() == kUnprivilegedId;
}

::testing::AssertionResult Fork(const ChildBody& body, unsigned seconds, bool unprivileged) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return ::testing::AssertionFailure() << "pipe failed";
  std::fflush(nullptr);  // nothing buffered may be written twice
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return ::testing::AssertionFailure() << "fork failed";
  }
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::alarm(seconds);
    // _exit skips exit handlers and static destructors, which belong to the parent's copy of the
    // program.
    if (unprivileged && !DropToUnprivilegedUser()) ::_exit(kChildSetupFailed);
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "no result";
    try {
      result = body();
    } catch (const std::exception& e) {
      result = ::testing::AssertionFailure() << "exception: " << e.what();
    }
    const std::string message = result.message();
    // write may accept only part of the message, so the loop continues from the bytes already
    // sent.
    for (size_t done = 0; done < message.size();) {
      ssize_t n = ::write(pipeFds[1], message.data() + done, message.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    ::_exit(result ? kChildPassed : kChildFailed);
  }
  ::close(pipeFds[1]);
  std::string message;
  char buffer[4096];
  // Reads to end of file before waiting: a message larger than the pipe's capacity would otherwise
  // block the child while the parent waited for it. End of file arrives only because the parent
  // has closed its own write end.
  for (;;) {
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    message.append(buffer, size_t(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // SIGALRM's default action kills the child, so a timeout shows up here as a death by signal.
  if (WIFSIGNALED(status)) {
    return ::testing::AssertionFailure()
           << (WTERMSIG(status) == SIGALRM
                   ? "the child was still running after " + std::to_string(seconds) + " s"
                   : "the child died of signal " + std::to_string(WTERMSIG(status)));
  }
  if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "the child did not exit";
  switch (WEXITSTATUS(status)) {
    case kChildPassed:
      return ::testing::AssertionSuccess() << message;
    case kChildSetupFailed:
      return ::testing::AssertionFailure() << "the child could not become user " << kUnprivilegedId;
    default:
      return ::testing::AssertionFailure() << message;
  }
}

}  // namespace

::testing::AssertionResult RunInChild(const ChildBody& body, unsigned seconds) {
  return Fork(body, seconds, false);
}

::testing::AssertionResult RunAsUnprivilegedUser(const ChildBody& body, unsigned seconds) {
  return Fork(body, seconds, true);
}

// Changes only the named entry, not a folder's contents, and lchown acts on a symbolic link itself
// rather than its target.
void GiveToUnprivilegedUser(const std::string& path) {
  if (::geteuid() != 0) return;
  if (::lchown(path.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
    ADD_FAILURE() << "cannot give " << path << " to user " << kUnprivilegedId;
  }
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string Le16(uint32_t v) {
  return {char(v), char(v >> 8)};
}

// Le16 keeps just the low 16 bits, so no mask is needed: 0x12345678 gives 78 56, then 34 12.
std::string Le32(uint32_t v) {
  return Le16(v) + Le16(v >> 16);
}

}  // namespace testing_support
