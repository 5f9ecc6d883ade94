// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "holder/ClipboardFormats.h"
#include "holder/HolderStart.h"
#include "support/TestSupport.h"

using testing_support::TempDir;

namespace {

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
  std::ofstream(dir.File("s"), std::ios::binary) << stream;
  const int fd = open(dir.File("s").c_str(), O_RDONLY);
  const bool read = ReadClipboardFormats(fd, formats);
  close(fd);
  return read;
}

TEST(ClipboardFormats, TheStreamCarriesEveryByte) {
  std::string binary(300000, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 7 % 256);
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
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0700);
  return path;
}

TEST(HolderStart, TheHolderGetsTheFormatsAndSaysItHolds) {
  TempDir dir;
  const std::string path = Script(dir, "cat >" + dir.File("got") + "; echo held");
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
  std::string problem;
  EXPECT_EQ(StartClipboardHolder("/nonexistent/holder", {{"image/png", "p"}},
                                 std::chrono::milliseconds(500), problem),
            THolderOutcome::Failed);
  EXPECT_EQ(problem, "cannot start /nonexistent/holder: No such file or directory");
}

}  // namespace
