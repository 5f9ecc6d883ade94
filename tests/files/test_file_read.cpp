// SPDX-License-Identifier: GPL-3.0-or-later
// Names a user can pick that are not regular files. No reader may wait on one or read from it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include <string>

#include "codecs/BmpCodec.h"
#include "codecs/IcoCodec.h"
#include "codecs/JpegCodec.h"
#include "core/Exceptions.h"
#include "files/FileRead.h"
#include "files/IniFiles.h"
#include "support/TestSupport.h"

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using testing_support::PatternBitmap;
using testing_support::RunInChild;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

using PictureLoad = void (*)(const std::string& path, TBitmap& out);

// Success when loading refuses with the message and leaves the picture as it was.
AssertionResult LoadRefused(PictureLoad load, const std::string& path, const std::string& message) {
  TBitmap out = PatternBitmap(2, 2);
  const TBitmap before = out;
  try {
    load(path, out);
    return AssertionFailure() << "opened";
  } catch (const EFOpenError& e) {
    if (e.Message() != message) return AssertionFailure() << "message: " << e.Message();
  }
  if (!SamePixels(before, out)) return AssertionFailure() << "the picture changed";
  return AssertionSuccess();
}

struct Reader {
  const char* name;
  const char* extension;
  AssertionResult (*refuses)(const std::string& path, const std::string& message);
};

const Reader kReaders[] = {
    {"bitmap", ".bmp",
     [](const std::string& path, const std::string& message) {
       return LoadRefused([](const std::string& p, TBitmap& b) { LoadBmpFromFile(p, b); }, path,
                          message);
     }},
    {"JPEG", ".jpg",
     [](const std::string& path, const std::string& message) {
       return LoadRefused([](const std::string& p, TBitmap& b) { LoadJpegFromFile(p, b); }, path,
                          message);
     }},
    {"icon", ".ico",
     [](const std::string& path, const std::string& message) {
       return LoadRefused([](const std::string& p, TBitmap& b) { LoadIcoFromFile(p, b); }, path,
                          message);
     }},
    {"settings", ".ini",
     [](const std::string& path, const std::string&) -> AssertionResult {
       // Reads as a missing file.
       TIniFile ini(path);
       if (ini.ReadString("S", "k", "DEF") != "DEF" || !ini.ReadSections().empty())
         return AssertionFailure() << "read something";
       return AssertionSuccess();
     }},
    {"whole file", ".txt",
     [](const std::string& path, const std::string&) -> AssertionResult {
       std::string bytes;
       if (ReadWholeFile(path, bytes, 1 << 20)) return AssertionFailure() << "read";
       return AssertionSuccess();
     }},
};

struct NotAFile {
  const char* kind;  // as the message names it
  // Makes such a name in dir, ending with the extension.
  std::string (*make)(const TempDir& dir, const std::string& extension);
};

std::string MakeFifo(const TempDir& dir, const std::string& extension) {
  const std::string path = dir.File("pipe" + extension);
  if (::mkfifo(path.c_str(), 0666) != 0) ADD_FAILURE() << "mkfifo " << path;
  return path;
}

const NotAFile kNotFiles[] = {
    {"a named pipe", MakeFifo},
    {"a named pipe",
     [](const TempDir& dir, const std::string& extension) {
       const std::string link = dir.File("link" + extension);
       std::filesystem::create_symlink(MakeFifo(dir, extension), link);
       return link;
     }},
    {"a folder",
     [](const TempDir& dir, const std::string& extension) {
       const std::string path = dir.File("folder" + extension);
       std::filesystem::create_directory(path);
       return path;
     }},
    {"a device", [](const TempDir&, const std::string&) { return std::string("/dev/null"); }},
};

// Each read runs in a child with an alarm: a reader that waits on a pipe for a writer would
// otherwise hang the tests for good.
TEST(ReadingNotAFile, EveryReaderRefusesAtOnce) {
  for (const Reader& reader : kReaders) {
    for (const NotAFile& name : kNotFiles) {
      TempDir dir;
      const std::string path = name.make(dir, reader.extension);
      SCOPED_TRACE(std::string(reader.name) + " reader, " + path);
      const std::string message = "Cannot open file " + path + " (" + name.kind + ", not a file)";
      EXPECT_TRUE(RunInChild([&] { return reader.refuses(path, message); }, 10));
    }
  }
}

// A name the system cannot open: its reason follows the path.
TEST(ReadingNotAFile, AFileThatCannotBeOpenedSaysWhy) {
  TempDir dir;
  WriteFileBytes(dir.File("file.bin"), "x");
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.File("none.bmp"), "No such file or directory"},
      {dir.File("file.bin/none.bmp"), "Not a directory"},
      {dir.File(std::string(300, 'n') + ".bmp"), "File name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ReadableFile file(c.path);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.OpenError().Message(), "Cannot open file " + c.path + ": " + c.reason);
    EXPECT_TRUE(LoadRefused([](const std::string& p, TBitmap& b) { LoadBmpFromFile(p, b); }, c.path,
                            "Cannot open file " + c.path + ": " + c.reason));
  }
}

// What the name is comes from the language files with the rest of the message.
TEST(ReadingNotAFile, TheKindIsSaidInTheChosenLanguage) {
  TempDir dir;
  const std::string path = MakeFifo(dir, ".bmp");
  const EFOpenError error = ReadableFile(path).OpenError();
  SetMessageLanguage({{"CannotOpenPipe", "Не удаётся открыть файл %1 (это именованный канал)"}});
  EXPECT_EQ(error.Message(), "Не удаётся открыть файл " + path + " (это именованный канал)");
  SetMessageLanguage({});
  EXPECT_EQ(error.Message(), "Cannot open file " + path + " (a named pipe, not a file)");
}

}  // namespace
