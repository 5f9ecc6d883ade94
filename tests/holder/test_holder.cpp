// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "holder/ClipboardFormats.h"
#include "holder/HolderStart.h"
#include "holder/PipeTransfers.h"
#include "support/TestSupport.h"

using testing_support::TempDir;

namespace {

// PNG, BMP and JPEG come out in that order however they were offered, and other image types follow
// in the order offered. Types outside image/ are dropped, application/x-qt-image among them, and a
// repeated type is kept once.
TEST(ClipboardFormats, PicturesOnlyWithTheCommonThreeFirst) {
  struct Case {
    std::vector<std::string> offered, kept;
  } cases[] = {
      {{"image/jpeg", "text/plain", "image/bmp", "image/png"},
       {"image/png", "image/bmp", "image/jpeg"}},
      {{"image/x-ico", "image/png", "application/x-qt-image", "image/tiff"},
       {"image/png", "image/x-ico", "image/tiff"}},
      {{"text/plain", "text/html"}, {}},
      {{"image/png", "image/png"}, {"image/png"}},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatsWorthKeeping(c.offered), c.kept);
}

// The stream written into a file and read back.
bool ReadBack(const std::string& stream, std::vector<TClipboardFormat>& formats) {
  TempDir dir;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading.
  std::ofstream(dir.File("s"), std::ios::binary) << stream;
  const int fd = open(dir.File("s").c_str(), O_RDONLY);
  const bool read = ReadClipboardFormats(fd, formats);
  close(fd);
  return read;
}

TEST(ClipboardFormats, TheStreamCarriesEveryByte) {
  std::string binary(300000, '\0');
  // 7 and 256 share no factor, so each run of 256 bytes holds every byte value once, zero and
  // newline included.
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 7 % 256);
  // The second payload looks like a length line of the stream itself, and the third is empty. Both
  // must come back unchanged, so payloads have to be taken by length and not searched for line
  // ends.
  const std::vector<TClipboardFormat> sent{
      {"image/png", binary}, {"image/bmp", "\n7\n"}, {"image/x", ""}};
  std::vector<TClipboardFormat> got;
  ASSERT_TRUE(ReadBack(EncodeClipboardFormats(sent), got));
  ASSERT_EQ(got.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(got[i].mimeType, sent[i].mimeType);
    EXPECT_EQ(got[i].bytes, sent[i].bytes);
  }
}

TEST(ClipboardFormats, AStreamCutShortOrMalformedIsRefused) {
  // The bad streams are, in order: the last byte missing, a type without a length, a negative
  // length, a length followed by a letter, an empty type, and a type of 300 characters.
  const std::string whole = EncodeClipboardFormats({{"image/png", "abcdef"}});
  for (const std::string& bad :
       {whole.substr(0, whole.size() - 1), std::string("image/png\n"),
        std::string("image/png\n-1\n"), std::string("image/png\n6x\nabcdef"),
        std::string("\n6\nabcdef"), std::string(300, 'a') + "\n0\n"}) {
    std::vector<TClipboardFormat> got;
    EXPECT_FALSE(ReadBack(bad, got)) << bad;
  }
}

// A stand-in holder: a shell script that does what the test says.
std::string Script(const TempDir& dir, const std::string& body) {
  const std::string path = dir.File("holder");
  // The file must be closed before it is run, since starting a file still open for writing can
  // fail; the temporary stream sees to that.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0700);
  return path;
}

TEST(HolderStart, TheHolderGetsTheFormatsAndSaysItHolds) {
  TempDir dir;
  // cat ends only at the end of its input, so "held" is printed only once the sender has closed
  // its side of the pipe.
  const std::string path = Script(dir, "cat >" + dir.File("got") + "; echo held");
  // Two million bytes are more than a pipe holds by default, so the data has to be handed over
  // while the script is reading.
  const std::vector<TClipboardFormat> formats{{"image/png", std::string(2000000, 'p')},
                                              {"image/bmp", "BM"}};
  std::string problem;
  EXPECT_EQ(StartClipboardHolder(path, formats, std::chrono::seconds(20), problem),
            THolderOutcome::Held)
      << problem;
  std::ifstream in(dir.File("got"), std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), EncodeClipboardFormats(formats));
}

// The limit is 500 ms and the sleeps last 30 s, so those cases end by timeout. The 1 MiB picture
// overfills a default pipe, which separates a holder that never reads from one that reads
// everything but gives no answer.
TEST(HolderStart, EveryOtherAnswerIsOneSentence) {
  struct Case {
    std::string body;
    THolderOutcome outcome;
    std::string problem;
  } cases[] = {
      {"cat >/dev/null; echo manager", THolderOutcome::LeftToManager, ""},
      {"cat >/dev/null; echo 'the clipboard holder could not take the clipboard: no'",
       THolderOutcome::Failed, "the clipboard holder could not take the clipboard: no"},
      {"cat >/dev/null; exit 1", THolderOutcome::Failed, "it ended without a word"},
      {"cat >/dev/null; exec sleep 30", THolderOutcome::Failed, "no answer in time"},
      // One that never reads: the formats cannot all be handed over.
      {"exec sleep 30", THolderOutcome::Failed, "it did not take the data in time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    TempDir dir;
    std::string problem;
    EXPECT_EQ(StartClipboardHolder(Script(dir, c.body), {{"image/png", std::string(1 << 20, 'p')}},
                                   std::chrono::milliseconds(500), problem),
              c.outcome);
    EXPECT_EQ(problem, c.problem);
  }
  // A program that cannot be started is reported with its path and the system's error text.
  std::string problem;
  EXPECT_EQ(StartClipboardHolder("/nonexistent/holder", {{"image/png", "p"}},
                                 std::chrono::milliseconds(500), problem),
            THolderOutcome::Failed);
  EXPECT_EQ(problem, "cannot start /nonexistent/holder: No such file or directory");
}

TEST(HolderStart, TheHolderIsToldWhichClipboard) {
  for (const auto& [display, argument] :
       {std::pair{THolderDisplay::X11, std::string("")},
        std::pair{THolderDisplay::Wayland, std::string("--wayland")}}) {
    TempDir dir;
    // The arguments are written before "held" is printed, so the file is complete once the call
    // returns. printf adds no newline, so an empty file means that no argument text was passed.
    const std::string path =
        Script(dir, "cat >/dev/null; printf '%s' \"$*\" >" + dir.File("args") + "; echo held");
    std::string problem;
    ASSERT_EQ(StartClipboardHolder(path, {{"image/png", "p"}}, std::chrono::seconds(20), problem,
                                   display),
              THolderOutcome::Held)
        << problem;
    std::ifstream in(dir.File("args"));
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), argument);
  }
}

// Pipes as a Wayland clipboard's requestors hand them over: the holder writes, the test reads.
struct TPipe {
  int read = -1, write = -1;
  TPipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) read = ends[0], write = ends[1];
  }
  // Closes the reading end alone. The writing end is handed to TPipeTransfers with Add, which
  // closes it when the transfer ends; closing it here too could hit an unrelated descriptor that
  // reuses the number.
  ~TPipe() {
    if (read >= 0) close(read);
  }
  // Everything that comes out up to the end, taking it only as fast as transfers progress.
  std::string ReadToEnd(TPipeTransfers& transfers) {
    std::string got;
    char buffer[65536];
    for (;;) {
      // One thread both writes and reads, so the pipe has to be refilled before each read; a read
      // from an empty pipe would otherwise block for good. The loop ends when the transfer has
      // closed the writing end.
      transfers.Progress(TPipeTransfers::TClock::now());
      const ssize_t n = ::read(read, buffer, sizeof buffer);
      if (n <= 0) return got;
      got.append(buffer, size_t(n));
    }
  }
};

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // The pattern repeats every 251 bytes, which doesn't divide the buffer size. A lost or doubled
  // block of 65536 bytes shifts it by 25 places and shows up in the comparison.
  for (size_t i = 0; i < size; ++i) bytes[i] = char(i * 13 % 251);
  return bytes;
}

TEST(PipeTransfers, EachReaderGetsItsBytesWhileAnotherReadsNothing) {
  // Far more than a pipe holds: the unread transfer can never finish by itself.
  const std::string large = Pattern(8 << 20), small = Pattern(1000);
  TPipe slow, quick;
  TPipeTransfers transfers(std::chrono::seconds(10));
  transfers.Add(slow.write, large, TPipeTransfers::TClock::now());
  transfers.Add(quick.write, small, TPipeTransfers::TClock::now());
  EXPECT_EQ(quick.ReadToEnd(transfers), small);
  EXPECT_FALSE(transfers.Empty());
  // Only unfinished transfers are offered for polling, so the quick one must be gone from the
  // list.
  std::vector<pollfd> entries;
  transfers.AddPollEntries(entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].fd, slow.write);
  EXPECT_EQ(slow.ReadToEnd(transfers), large);
  EXPECT_TRUE(transfers.Empty());
}

TEST(PipeTransfers, AGoneOrIdleReaderEndsItsTransfer) {
  // As the holder: a reader gone is EPIPE, not the end of the process.
  signal(SIGPIPE, SIG_IGN);
  const std::string large = Pattern(4 << 20);
  // Times are passed in, so the test steps through 20 seconds without waiting.
  const auto start = TPipeTransfers::TClock::now();
  TPipe gone, idle;
  TPipeTransfers transfers(std::chrono::seconds(10));
  transfers.Add(gone.write, large, start);
  transfers.Add(idle.write, large, start);
  close(gone.read);
  // Keeps the destructor from closing the same number a second time.
  gone.read = -1;
  transfers.Progress(start + std::chrono::seconds(9));
  std::vector<pollfd> entries;
  transfers.AddPollEntries(entries);
  ASSERT_EQ(entries.size(), 1u) << "the transfer to a reader gone goes on";
  EXPECT_EQ(entries[0].fd, idle.write);
  // It filled its pipe at 9 s, and takes nothing more.
  transfers.Progress(start + std::chrono::seconds(18));
  // The limit runs from the last progress, not from Add: at 18 s the reader has been idle for 9 s,
  // below the limit of 10, and at 20 s for 11.
  EXPECT_FALSE(transfers.Empty()) << "a transfer ended before its idle limit";
  transfers.Progress(start + std::chrono::seconds(20));
  EXPECT_TRUE(transfers.Empty())
      << "a reader that took nothing for the idle limit keeps its transfer";
  // Its pipe was closed: what the reader took is a part of the bytes, then the end.
  char buffer[65536];
  size_t got = 0;
  for (ssize_t n; (n = read(idle.read, buffer, sizeof buffer)) > 0;) got += size_t(n);
  EXPECT_GT(got, 0u);
  EXPECT_LT(got, large.size());
}

}  // namespace
