/*
 * Tests reading and writing of INI settings through TIniFile, comparing exact bytes on disk as
 * well as the values read back. Simple rules sit in tables of cases; one loop per table writes a
 * file, runs the call under test and names the failing row through SCOPED_TRACE. The tests share a
 * fixture that holds a temporary folder and the path of a settings file in it, which does not
 * exist until a test or a write creates it. Later tests cover failed writes under restricted
 * rights, writes of several values at once, two processes racing on one file, and junk or
 * oversized files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "files/IniFiles.h"
#include "support/TestSupport.h"

using testing_support::GiveToUnprivilegedUser;
using testing_support::ReadFileBytes;
using testing_support::RunAsUnprivilegedUser;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

using namespace std::string_literals;

// The order of the two members matters: path is built from dir, and members are initialised in the
// order they are declared. GoogleTest builds a new fixture for each test, so no settings file
// carries over from one test to the next.
class IniFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.File("settings.ini");
};

// ---- Reading text ------------------------------------------------------------------------------

struct StringCase {
  const char* name;
  // A std::string and not a const char*, because some rows hold NUL bytes inside the text.
  std::string file;
  const char* section;
  const char* key;
  std::string expected;  // "DEF" is the default passed in
};

// Rows with an embedded NUL need the s suffix: without it the string would be built from a const
// char* and end at the first NUL. Most rows expect either the value or "DEF", so an empty value
// ("k=" gives "") stays distinct from a missing key. In "only the first section of a name counts",
// the k=2 under [s] is not found, because [S] and [s] are one name and the search stays in the
// first of them.
const StringCase kStringCases[] = {
    {"plain", "[S]\nk=v\n", "S", "k", "v"},
    {"section and key in capitals", "[CONFIGURATION]\nFORM LEFT=1\n", "Configuration", "Form Left",
     "1"},
    {"section and key in small letters", "[configuration]\nform left=1\n", "Configuration",
     "Form Left", "1"},
    {"blanks around everything", "  [  S  ]  \n   k   =   v w   \n", "S", "k", "v w"},
    {"tabs and CRLF", "[S]\r\n\tk\t=\tv\t\r\n", "S", "k", "v"},
    {"CR-only line ends", "[T]\rk=t\r[S]\rx=1\rk=v\r", "S", "k", "v"},
    {"CR-only without a line end at the end", "[S]\rk=v", "S", "k", "v"},
    {"mixed line ends", "[S]\r\nx=1\rk=v\n", "S", "k", "v"},
    {"runs of line ends", "\r\r\n\n[S]\n\r\r\nk=v\r\r", "S", "k", "v"},
    {"a lone CR ends the value", "[S]\nk=a\rb=c\n", "S", "k", "a"},
    {"a lone CR starts a new line", "[S]\nk=a\rb=c\n", "S", "b", "c"},
    {"blanks around the asked names", "[S]\nk=v\n", " S ", " k ", "v"},
    {"double quotes keep blanks", "[S]\nk=\" v \"\n", "S", "k", " v "},
    {"single quotes keep blanks", "[S]\nk=' v '\n", "S", "k", " v "},
    {"unmatched quotes stay", "[S]\nk=\"v'\n", "S", "k", "\"v'"},
    {"one quote alone stays", "[S]\nk=\"\n", "S", "k", "\""},
    {"only the outer pair goes", "[S]\nk=\"\"v\"\"\n", "S", "k", "\"v\""},
    {"empty value", "[S]\nk=\n", "S", "k", ""},
    {"empty quotes", "[S]\nk=\"\"\n", "S", "k", ""},
    {"blanks only", "[S]\nk=   \r\n", "S", "k", ""},
    {"first of two keys wins", "[S]\nk=1\nk=2\n", "S", "k", "1"},
    {"first wins whatever the case", "[S]\nK=1\nk=2\n", "S", "k", "1"},
    {"only the first section of a name counts", "[S]\na=1\n[T]\nk=t\n[s]\nk=2\n", "S", "k", "DEF"},
    {"comments are skipped", "[S]\n;k=1\n  ; k=2\nk=3\n", "S", "k", "3"},
    {"a commented key is missing", "[S]\n;k=1\n", "S", "k", "DEF"},
    {"no comments after a value", "[S]\nk = 1 ; note\n", "S", "k", "1 ; note"},
    {"key in another section", "[T]\nk=1\n[S]\nx=2\n", "S", "k", "DEF"},
    {"key before any section", "k=1\n[S]\n", "S", "k", "DEF"},
    {"missing section", "[T]\nk=1", "S", "k", "DEF"},
    {"line without =", "[S]\nk\n", "S", "k", "DEF"},
    {"= inside the value", "[S]\nk=a=b\n", "S", "k", "a=b"},
    {"text after the section's ]", "[S] ; note\nk=v", "S", "k", "v"},
    {"UTF-8 passes through", "[Interface]\nКлюч=Открыть…\n", "interface", "Ключ", "Открыть…"},
    {"byte-order mark skipped", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
    {"no line end at the end", "[S]\nk=v", "S", "k", "v"},
    {"line with a NUL ignored", "[S]\nk=a\0b\nk=c\n"s, "S", "k", "c"},
    {"NUL elsewhere harmless", "\0\0\n[S]\nk=v\n\0"s, "S", "k", "v"},
    {"empty file", "", "S", "k", "DEF"},
};

TEST_F(IniFileTest, ReadsStringsByTheProfileRules) {
  for (const StringCase& c : kStringCases) {
    SCOPED_TRACE(c.name);
    // Each row replaces the whole file, so the rows do not depend on one another.
    WriteFileBytes(path, c.file);
    EXPECT_EQ(TIniFile(path).ReadString(c.section, c.key, "DEF"), c.expected);
  }
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
  // The file is not created, here or by the reads: missing files give the caller's default or an
  // empty list, not an exception.
  TIniFile ini(dir.File("none.ini"));
  EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("S", "k", 42), 42);
  EXPECT_TRUE(ini.ReadSection("S").empty());
  EXPECT_TRUE(ini.ReadSections().empty());
  // A folder where the file should be reads like a missing file.
  EXPECT_EQ(TIniFile(dir.Path().string()).ReadString("S", "k", "def"), "def");
}

TEST_F(IniFileTest, EveryReadSeesTheFileAsItIsNow) {
  // The object is built before the file exists and then used across two versions of it. Contents
  // kept from construction or from the first read would fail one of the two checks.
  TIniFile ini(path);
  WriteFileBytes(path, "[S]\nk=1\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
  WriteFileBytes(path, "[S]\nk=2\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "2");
}

// ---- Reading integers --------------------------------------------------------------------------

struct IntegerCase {
  const char* text;
  int32_t expected;  // 7 is the default passed in
};

// Hexadecimal text is taken as a 32-bit pattern, so 0xFFFFFFFF gives -1, while 0x100000000 needs a
// 33rd bit and falls back to 7. Decimal text has to fit the signed range: 2147483647 is read,
// 2147483648 gives the default and does not wrap. Trailing text, as in "12px", rejects the whole
// value; the leading digits are not used. Blanks and one pair of quotes are gone before the number
// is parsed.
const IntegerCase kIntegerCases[] = {
    {"100", 100},
    {"0x64", 100},
    {"0X64", 100},
    {"$64", 100},
    {"x64", 100},
    {" -20", -20},
    {"+5", 5},
    {"\"42\"", 42},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"0xFFFFFFFF", -1},
    {"12px", 7},
    {"2147483648", 7},
    {"-2147483649", 7},
    {"0x100000000", 7},
    {"99999999999999999999", 7},
    {"0x", 7},
    {"0x-5", 7},
    {"0x 64", 7},
    {"0xG", 7},
    {"1 2", 7},
    {"", 7},
    {"-", 7},
};

TEST_F(IniFileTest, ReadsIntegersOrFallsBackToTheDefault) {
  for (const IntegerCase& c : kIntegerCases) {
    SCOPED_TRACE("value \""s + c.text + "\"");
    WriteFileBytes(path, "[Configuration]\nForm Left=" + std::string(c.text) + "\n");
    EXPECT_EQ(TIniFile(path).ReadInteger("Configuration", "Form Left", 7), c.expected);
  }
  // The file of the last row is still there and has the section but not this key, so this checks
  // the default for a missing key, as opposed to one with unusable text.
  EXPECT_EQ(TIniFile(path).ReadInteger("Configuration", "Form Top", 7), 7);
}

// ---- Long values -------------------------------------------------------------------------------

struct LongValueCase {
  const char* name;
  std::string value;     // as stored in the file
  std::string expected;  // as read
};

// Builds filler of n one-byte letters, so that lengths in the table below are also byte counts.
std::string As(size_t n) {
  return std::string(n, 'a');
}

// The limit is 2047 bytes, counted after the outer quotes are removed. A letter that would
// straddle it is dropped whole: after 2046 filler bytes, "Ж" takes bytes 2047 and 2048, so 2046
// remain; after 2045 it ends exactly at 2047 and stays. The last row has continuation bytes with
// no lead byte. There is no letter to protect, so the cut stays at the limit, 2040 + 7 = 2047, and
// does not back up over the whole run.
const LongValueCase kLongValueCases[] = {
    {"3000 characters cut at 2047", As(3000), As(2047)},
    {"exactly 2047 kept", As(2047), As(2047)},
    {"quotes go before the cut", "\"" + As(2047) + "\"", As(2047)},
    {"two-byte letter across the limit", As(2046) + "Ж" + As(10), As(2046)},
    {"two-byte letter ending at the limit", As(2045) + "Ж" + As(10), As(2045) + "Ж"},
    {"three-byte sign across the limit", As(2045) + "€" + As(10), As(2045)},
    {"stray continuation bytes cut at the limit", As(2040) + std::string(20, '\x80'),
     As(2040) + std::string(7, '\x80')},
};

TEST_F(IniFileTest, LongValuesAreCutWithoutSplittingALetter) {
  for (const LongValueCase& c : kLongValueCases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(path, "[S]\nk=" + c.value + "\nnext=1\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "k", ""), c.expected);
    // The key after the long line must still be found, which shows that the cut shortens only the
    // returned value and that the rest of the long line is not taken for a line of its own.
    EXPECT_EQ(ini.ReadInteger("S", "next", 0), 1);
  }
}

// ---- Sections and keys -------------------------------------------------------------------------

TEST_F(IniFileTest, ListsSectionsAndTheKeysOfTheFirstSectionOfAName) {
  // The two lists treat duplicates differently from lookups. ReadSection("a") matches [A] first
  // and returns both x and X in the file's spelling; it leaves out the comment, the line y without
  // "=", and z, which belongs to the later [a]. ReadSections returns both A and a, and B without
  // its blanks.
  WriteFileBytes(path, "[A]\nx=1\n;c=3\ny\nX=2\n[ B ]\n[a]\nz=3\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"x", "X"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B", "a"}));
  EXPECT_TRUE(ini.ReadSection("C").empty());
}

// ---- Writing -----------------------------------------------------------------------------------

struct WriteCase {
  const char* name;
  // An empty string means that no file exists before the write, not that an empty one does.
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

// Each row gives the whole file before and after, so a changed byte anywhere else fails it. A
// replacement touches only the value: asking for "K" in "s" turns "k = old " into "k = new ", with
// the file's own key spelling and blanks kept. A new key goes right after the section's last
// entry, ahead of blank lines and comments that lead to the next section. Added lines use the
// file's own line end. Values are quoted when reading would otherwise strip something from them:
// outer blanks, or a pair of quotes.
const WriteCase kWriteCases[] = {
    {"replace in place, CRLF and spacing kept", "; c\r\n[S]\r\nk = old \r\nx=1\r\n[T]\r\nk=t\r\n",
     "s", "K", "new", "; c\r\n[S]\r\nk = new \r\nx=1\r\n[T]\r\nk=t\r\n"},
    {"replace the first of two keys", "[S]\nk=1\nk=2\n", "S", "k", "3", "[S]\nk=3\nk=2\n"},
    {"replace an empty value", "[S]\nk=\nz=1\n", "S", "k", "v", "[S]\nk=v\nz=1\n"},
    {"replace a quoted value", "[S]\nk=\" old \"\n", "S", "k", "new", "[S]\nk=new\n"},
    {"add after the section's last entry", "[S]\nk=1\n\n; about T\n[T]\nz=1\n", "S", "y", "2",
     "[S]\nk=1\ny=2\n\n; about T\n[T]\nz=1\n"},
    {"add with the file's CRLF", "[S]\r\nk=1\r\n[T]\r\n", "S", "y", "2",
     "[S]\r\nk=1\r\ny=2\r\n[T]\r\n"},
    {"add to an empty section", "[S]\r\n[T]\r\n", "S", "a", "1", "[S]\r\na=1\r\n[T]\r\n"},
    {"add after a last line without line end", "[S]\nk=1", "S", "y", "2", "[S]\nk=1\ny=2\n"},
    {"add below a section line without line end", "[S]", "S", "y", "2", "[S]\ny=2\n"},
    {"new section at the end", "[S]\nk=1\n", "T", "a", "b", "[S]\nk=1\n[T]\na=b\n"},
    {"new section after a line without line end", "[S]\nk=1", "T", "a", "b",
     "[S]\nk=1\n[T]\na=b\n"},
    {"new section in a CRLF file", "[S]\r\nk=1\r\n", "T", "a", "b", "[S]\r\nk=1\r\n[T]\r\na=b\r\n"},
    {"replace in a CR-only file", "[S]\rk=old\rx=1\r", "S", "k", "new", "[S]\rk=new\rx=1\r"},
    {"add with the file's CR", "[S]\rk=1\r[T]\r", "S", "y", "2", "[S]\rk=1\ry=2\r[T]\r"},
    {"new section in a CR-only file", "[S]\rk=1\r", "T", "a", "b", "[S]\rk=1\r[T]\ra=b\r"},
    {"new section after a CR-only line without line end", "[S]\rk=1", "T", "a", "b",
     "[S]\rk=1\r[T]\ra=b\r"},
    {"add right after the entry's own line end", "[S]\r\n\r\nk=1\r\n\r\n[T]\r\n", "S", "y", "2",
     "[S]\r\n\r\nk=1\r\ny=2\r\n\r\n[T]\r\n"},
    {"byte-order mark kept", "\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "2", "\xEF\xBB\xBF[S]\nk=2\n"},
    {"blanks of the names dropped", "", " S ", " k ", "v", "[S]\nk=v\n"},
    {"value that needs quotes", "[S]\nk=1\n", "S", "k", " v ", "[S]\nk=\" v \"\n"},
    {"value in quotes gets more quotes", "[S]\nk=1\n", "S", "k", "'v'", "[S]\nk=\"'v'\"\n"},
};

TEST_F(IniFileTest, WritesChangeOnlyTheirOwnLine) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    // Without this, a row with an empty before would write into the file left by the previous row.
    std::filesystem::remove(path);
    if (!c.before.empty()) WriteFileBytes(path, c.before);
    TIniFile(path).WriteString(c.section, c.key, c.value);
    EXPECT_EQ(ReadFileBytes(path), c.after);
    // Reads back with the names and the value exactly as they were passed in, so any quoting or
    // trimming done by the write has to be undone or matched by the read.
    EXPECT_EQ(TIniFile(path).ReadString(c.section, c.key, "DEF"), c.value);
  }
}

// The settings as the program keeps them: read at start, written back at the end. The file's own
// keys are found, so it keeps one set of them.
TEST_F(IniFileTest, CrOnlyFileKeepsOneSetOfKeys) {
  // If CR did not count as a line end, the whole file would be one line, the keys would not be
  // found, and the writes below would add a second set beside the first.
  WriteFileBytes(path, "[Configuration]\rForm Left=10\rForm Top=20\r");
  TIniFile ini(path);
  // The default differs from the stored 10, so a failed lookup shows up here.
  const int32_t left = ini.ReadInteger("Configuration", "Form Left", 237);
  EXPECT_EQ(left, 10);
  ini.WriteInteger("Configuration", "Form Left", left + 1);
  ini.WriteInteger("Configuration", "Form Top", ini.ReadInteger("Configuration", "Form Top", 0));
  EXPECT_EQ(ReadFileBytes(path), "[Configuration]\rForm Left=11\rForm Top=20\r");
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"Configuration"});
  EXPECT_EQ(ini.ReadSection("Configuration"), (std::vector<std::string>{"Form Left", "Form Top"}));
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileInOrder) {
  TIniFile ini(path);
  // No file exists yet. The first write creates it together with the section, and the later ones
  // add their keys below in call order, with LF since there is no line end to copy.
  ini.WriteString("Configuration", "Language", "English");
  ini.WriteInteger("Configuration", "Form Left", 237);
  ini.WriteInteger("Configuration", "Form Top", -20);
  // The lowest int32_t has no positive counterpart, so code that negated it before printing the
  // digits would overflow.
  ini.WriteInteger("Configuration", "Form Width", INT32_MIN);
  EXPECT_EQ(ReadFileBytes(path),
            "[Configuration]\nLanguage=English\nForm Left=237\nForm Top=-20\n"
            "Form Width=-2147483648\n");
  EXPECT_EQ(ini.ReadInteger("configuration", "form top", 0), -20);
  EXPECT_EQ(ini.ReadInteger("configuration", "form width", 0), INT32_MIN);
}

TEST_F(IniFileTest, ValuesReadBackAsWritten) {
  // Values picked because plain storage would change them or because they resemble syntax: outer
  // blanks, quotes, "=", a leading ";". As(2047) is the longest value that reads back uncut.
  const std::string values[] = {"",   " ",     " lead", "trail\t",         "\"q\"",    "'",
                                "\"", "a\"b'", "x=y",   "; not a comment", "Русский ", As(2047)};
  for (const std::string& v : values) {
    SCOPED_TRACE("value \"" + v + "\"");
    // The same key is overwritten on each round, so each value also has to replace the one before
    // it cleanly, whatever quotes that one was stored with.
    TIniFile ini(path);
    ini.WriteString("S", "k", v);
    EXPECT_EQ(ini.ReadString("S", "k", "DEF"), v);
  }
}

struct RefusedWrite {
  const char* name;
  std::string section;
  std::string key;
  std::string value;
};

// Each row would change meaning if it were written as it is. The first value would add a section
// [T] with x=1; key "a=b" with value "v" would read back as key "a" with value "b=v"; key ";k"
// would be skipped as a comment.
const RefusedWrite kRefusedWrites[] = {
    {"line feed in the value", "S", "k", "a\n[T]\nx=1"},
    {"carriage return in the value", "S", "k", "a\rb"},
    {"NUL in the value", "S", "k", "a\0b"s},
    {"= in the key", "S", "a=b", "v"},
    {"key that reads as a comment", "S", ";k", "v"},
    {"key that reads as a section", "S", "[k]", "v"},
    {"blank key", "S", "  ", "v"},
    {"empty section", "", "k", "v"},
    {"line feed in the section", "S]\n[T", "k", "v"},
};

TEST_F(IniFileTest, RefusesWhatCannotBeStoredOnOneLine) {
  const std::string before = "[S]\nk=old\n";
  WriteFileBytes(path, before);
  for (const RefusedWrite& c : kRefusedWrites) {
    SCOPED_TRACE(c.name);
    try {
      TIniFile(path).WriteString(c.section, c.key, c.value);
      // Reached only if the write did not throw. An exception of another type is not caught here
      // and fails the test through GoogleTest.
      ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), "Unable to write to " + path);
    }
    // The refusal has to come before the file is touched, so the old value must still be there
    // byte for byte.
    EXPECT_EQ(ReadFileBytes(path), before);
  }
}

// Whether the write fails with the settings message.
::testing::AssertionResult WriteFails(const std::string& file) {
  // Success here means that the write threw the expected exception. The result type carries the
  // reason for a failure, so that EXPECT_TRUE can print it.
  try {
    TIniFile(file).WriteString("S", "k", "new");
    return ::testing::AssertionFailure() << "no exception";
  } catch (const EIniFileException& e) {
    if (e.Message() != "Unable to write to " + file)
      return ::testing::AssertionFailure() << "message: " << e.Message();
  }
  return ::testing::AssertionSuccess();
}

// Expects the write to fail with the settings message and the file (if any) to stay as it was.
void ExpectWriteFails(const std::string& file, const std::string& expectedBytes) {
  EXPECT_TRUE(WriteFails(file));
  // An empty expectedBytes skips the comparison; it does not demand an empty file. Callers that
  // pass it check for themselves what is left on disk.
  if (!expectedBytes.empty()) {
    EXPECT_EQ(ReadFileBytes(file), expectedBytes);
  }
}

// The writes below run as an unprivileged user: root may write into read-only files and folders.
TEST_F(IniFileTest, ReadOnlyFolderFailsAndKeepsTheFile) {
  const std::string before = "[S]\r\nk=old\r\n";
  WriteFileBytes(path, before);
  GiveToUnprivilegedUser(dir.Path().string());
  GiveToUnprivilegedUser(path);
  // Mode 0555 lets the user enter and list the folder but not create, rename or remove entries in
  // it. The user owns both folder and file, so the folder's mode is what blocks the write. It is
  // set last, once the file is in place.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  EXPECT_TRUE(RunAsUnprivilegedUser([&] { return WriteFails(path); }));
  EXPECT_EQ(ReadFileBytes(path), before);
  // Counts the entries of the folder; the one expected is the settings file itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
      << "a temporary file was left behind";
}

TEST_F(IniFileTest, ReadOnlyFileFailsAndKeepsTheFile) {
  const std::string before = "[S]\nk=old\n";
  WriteFileBytes(path, before);
  // The user owns the folder, so only the file's own rights stand in the way.
  GiveToUnprivilegedUser(dir.Path().string());
  GiveToUnprivilegedUser(path);
  // Replacing a file by renaming another over it needs rights on the folder only, and the user has
  // those here. The write must therefore respect the file's own read-only mode and not slip past
  // it that way.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_TRUE(RunAsUnprivilegedUser([&] { return WriteFails(path); }));
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
      << "a temporary file was left behind";
}

TEST_F(IniFileTest, WriteFailsWhereNoFileCanBe) {
  // The write must not create missing parent folders, as the next check confirms; below, a folder
  // at the file's own path must survive the attempt.
  ExpectWriteFails(dir.File("no-such-folder/settings.ini"), "");
  EXPECT_FALSE(std::filesystem::exists(dir.File("no-such-folder")));
  std::filesystem::create_directory(dir.File("a-folder"));
  ExpectWriteFails(dir.File("a-folder"), "");
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a-folder")));
}

TEST_F(IniFileTest, WriteThroughASymbolicLinkKeepsTheLink) {
  const std::string real = dir.File("real.ini");
  WriteFileBytes(real, "[S]\nk=old\n");
  std::filesystem::create_symlink(real, path);
  // Renaming a new file over path would put an ordinary file in place of the link and leave
  // real.ini with the old value. The write has to change the link's target instead.
  TIniFile(path).WriteString("S", "k", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadFileBytes(real), "[S]\nk=new\n");
}

// ---- Several values in one write ---------------------------------------------------------------

TEST_F(IniFileTest, WriteValuesChangesEveryValueInOneFile) {
  WriteFileBytes(path, "; kept\r\n[S]\r\na=1\r\nb=2\r\n");
  TIniFile ini(path);
  // Names match without regard to case, so "d" for "s" joins [S] after b=2. "a" is given twice and
  // the later 11 wins. [T] is new and goes to the end, and " 3 " is quoted to keep its blanks.
  ini.WriteValues({{"S", "a", "10"}, {"T", "c", " 3 "}, {"s", "d", "4"}, {"S", "a", "11"}});
  EXPECT_EQ(ReadFileBytes(path), "; kept\r\n[S]\r\na=11\r\nb=2\r\nd=4\r\n[T]\r\nc=\" 3 \"\r\n");
  // An empty list is allowed and must not disturb the values already stored.
  ini.WriteValues({});
  EXPECT_EQ(ini.ReadString("T", "c", ""), " 3 ");
}

// One value that cannot be stored fails the whole write: none of the others is written either.
TEST_F(IniFileTest, WriteValuesWritesAllOrNothing) {
  const std::string before = "[S]\na=1\n";
  WriteFileBytes(path, before);
  // Comparing bytes alone would miss a file replaced by an identical copy. A replacement created
  // beside the old file has another inode number, so an unchanged number shows that the original
  // is still in place.
  const auto inode = [&] {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
  };
  const auto was = inode();
  // Each bad value is placed between two good ones. Code that stored values one by one would
  // already have written a=2 before meeting the bad one.
  for (const TIniValue& bad : {TIniValue{"S", "b", "two\nlines"}, TIniValue{"S", "", "x"},
                               TIniValue{"", "b", "x"}, TIniValue{"S", "b=c", "x"}}) {
    SCOPED_TRACE(bad.key);
    EXPECT_THROW(TIniFile(path).WriteValues({{"S", "a", "2"}, bad, {"S", "c", "3"}}),
                 EIniFileException);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(inode(), was) << "the file was replaced";
  }
  // A result past the size limit is refused whole as well.
  EXPECT_THROW(TIniFile(path).WriteValues(
                   {{"S", "a", "2"}, {"S", "b", std::string(TIniFile::kMaxFileBytes, 'x')}}),
               EIniFileException);
  // The value for b alone is as long as the size limit, so with its key and the section line the
  // result has to exceed it, though each name and value is storable by its form.
  EXPECT_EQ(ReadFileBytes(path), before);
}

// Two programs writing their own sets of the same keys at the same moment: whoever reads the
// file in between, and the file they leave, hold one program's whole set, never a mix.
TEST_F(IniFileTest, RacingWritersNeverLeaveAMix) {
  const std::vector<std::string> keys = {"Form Left", "Form Top", "Form Width", "Form Height",
                                         "Language"};
  // Creates the file before the race, so the polling below has something to read from the start.
  // Neither writer sets "Other", so it survives only if each write keeps the entries it was not
  // given.
  TIniFile(path).WriteValues({{"Configuration", "Other", "kept"}});
  std::vector<pid_t> writers;
  for (const char* value : {"111", "222"}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit on both paths. Returning would run the rest of the test a
    // second time and destroy the fixture, with its temporary folder, under the parent.
    if (pid == 0) {
      std::vector<TIniValue> values;
      for (const std::string& key : keys) values.push_back({"Configuration", key, value});
      try {
        for (int round = 0; round < 300; ++round) TIniFile(path).WriteValues(values);
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    writers.push_back(pid);
  }
  // The values of one file, read whole as the program reads it at start.
  auto mixed = [&] {
    const std::string text = ReadFileBytes(path);
    // One writer uses 111 for all five keys and the other 222, so finding both in a single read
    // means that two sets were mixed.
    return text.find("=111") != std::string::npos && text.find("=222") != std::string::npos;
  };
  int mixedFiles = 0, reads = 0;
  std::vector<int> statuses;
  // Reads the file over and over while the writers run. With WNOHANG, waitpid returns 0 for a
  // running child and its pid once when it has ended; later calls for that child return -1, so
  // each status is collected once and the loop stops after two.
  while (statuses.size() < writers.size()) {
    mixedFiles += mixed();
    ++reads;
    for (pid_t pid : writers) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) statuses.push_back(status);
    }
  }
  // A child that threw exits with 1 and one that crashed does not count as exited. Either would
  // make the race meaningless, so both must have finished all their rounds.
  for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(mixedFiles, 0) << "of " << reads << " reads, files holding both writers' values";
  EXPECT_FALSE(mixed());
  const TIniFile ini(path);
  const std::string last = ini.ReadString("Configuration", "Form Left", "");
  EXPECT_TRUE(last == "111" || last == "222") << last;
  // Either writer may come last, but all keys have to agree with the first one.
  for (const std::string& key : keys) EXPECT_EQ(ini.ReadString("Configuration", key, ""), last);
  EXPECT_EQ(ini.ReadString("Configuration", "Other", ""), "kept");
}

// ---- Damaged and oversized files ---------------------------------------------------------------

TEST_F(IniFileTest, BinaryJunkAroundASectionStillReads) {
  // The fixed seed gives the same junk on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string junk(64 * 1024, '\0');
  for (char& c : junk) c = char(rng());
  // The line feed before [S] ends whatever line the junk leaves open, so the section header starts
  // a line of its own.
  const std::string before = junk + "\n[S]\nk=v\n" + junk;
  WriteFileBytes(path, before);
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("S", "k", "DEF"), "v");
  EXPECT_EQ(ini.ReadString("S", "missing", "DEF"), "DEF");
  EXPECT_EQ(ini.ReadInteger("Configuration", "Form Left", 237), 237);

  // A write adds its lines and leaves every junk byte where it was.
  ini.WriteString("S", "k", "w");
  ini.WriteString("New", "a", "b");
  std::string after = ReadFileBytes(path);
  const std::string head = junk + "\n[S]\nk=";
  // Stops the test if the file shrank, because compare throws when its start position lies past
  // the end of the string.
  ASSERT_GE(after.size(), before.size());
  EXPECT_EQ(after.compare(0, head.size(), head), 0);
  // The 2 stands for "w\n": the new value has the same length as the old, so the second block of
  // junk must follow at once. The New section comes after it.
  EXPECT_EQ(after.compare(head.size(), 2 + junk.size(), "w\n" + junk), 0);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "w");
  EXPECT_EQ(ini.ReadString("New", "a", ""), "b");
}

TEST_F(IniFileTest, FileOfNulBytesGivesDefaults) {
  WriteFileBytes(path, std::string(1 << 20, '\0'));
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("S", "k", "DEF"), "DEF");
  ini.WriteString("S", "k", "v");
  EXPECT_EQ(ini.ReadString("S", "k", "DEF"), "v");
  // The write has to append after the 1 MiB of NUL bytes, not drop them, even though they hold no
  // readable line.
  EXPECT_EQ(ReadFileBytes(path).substr(0, 1 << 20), std::string(1 << 20, '\0'));
}

// Single lines without any line end, up to the size limit, are read in one pass.
TEST_F(IniFileTest, HugeLinesUpToTheLimitRead) {
  const size_t limit = TIniFile::kMaxFileBytes;
  const std::string head = "[S]\nk=";
  // Subtracting the six bytes of head makes the file exactly as large as the limit, which must
  // still be read. The value is then cut like any other long one.
  WriteFileBytes(path, head + std::string(limit - head.size(), 'a'));
  EXPECT_EQ(TIniFile(path).ReadString("S", "k", ""), As(2047));

  // One line of nothing but brackets, quotes and "=": no section, no key.
  std::string tricky;
  tricky.reserve(limit);
  while (tricky.size() + 4 <= limit) tricky += "[=\"'";
  // The line opens many brackets but closes none, so it can be neither a section header nor,
  // outside any section, a key. Repeating a search to its end for each bracket would make such
  // input very slow.
  WriteFileBytes(path, tricky);
  EXPECT_EQ(TIniFile(path).ReadString("S", "k", "DEF"), "DEF");
  EXPECT_EQ(TIniFile(path).ReadSections().size(), 0u);

  // Millions of short lines before the entry.
  WriteFileBytes(path, std::string(limit - 16, '\n') + "[S]\nk=v\n");
  // The entry takes 8 bytes, so the file ends 8 bytes below the limit and must be read up to its
  // last line.
  EXPECT_EQ(TIniFile(path).ReadString("S", "k", ""), "v");
}

TEST_F(IniFileTest, FilesBeyondTheLimitReadAsMissingAndAreNotRewritten) {
  const std::string head = "[S]\nk=";
  // One byte over the limit, the smallest size that must be refused.
  WriteFileBytes(path, head + std::string(TIniFile::kMaxFileBytes + 1 - head.size(), 'a'));
  EXPECT_EQ(TIniFile(path).ReadString("S", "k", "DEF"), "DEF");

  // A 100 MB file made sparse, so the test costs no disk and no time to build.
  const std::string big = dir.File("big.ini");
  WriteFileBytes(big, "[S]\nk=v\n");
  // The grown part reads as zeros and the file still begins with a valid entry. Reading only the
  // first part would return "v", so the "DEF" below shows that the file is refused as a whole.
  std::filesystem::resize_file(big, 100u << 20);
  TIniFile ini(big);
  EXPECT_EQ(ini.ReadString("S", "k", "DEF"), "DEF");
  EXPECT_EQ(ini.ReadInteger("S", "k", 5), 5);
  // Rewriting it would lose what could not be read.
  ExpectWriteFails(big, "");
  EXPECT_EQ(std::filesystem::file_size(big), 100u << 20);
  // Which the program can tell from a file that is only missing, or at the limit.
  EXPECT_TRUE(ini.TooLarge());
  EXPECT_TRUE(TIniFile(path).TooLarge());
  EXPECT_FALSE(TIniFile(dir.File("missing.ini")).TooLarge());
  // Cuts one byte off the file written at the start, which brings it to exactly the limit, the
  // largest size that does not count as too large.
  std::filesystem::resize_file(path, TIniFile::kMaxFileBytes);
  EXPECT_FALSE(TIniFile(path).TooLarge());
}

}  // namespace
