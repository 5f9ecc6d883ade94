/*
 * Clicks the form's file and print commands and checks what comes of them on screen, on disk and
 * in the dialogs. A scripted driver stands in for the user in the file dialog: it notes what the
 * form proposed, then fills in a name or cancels. Control runs from a button click through that
 * driver to the document and the codecs, and the tests then compare pixels, the document's path,
 * message boxes and file bytes. A driver must be set before the click that opens its dialog, and
 * it stays in force for later clicks until another replaces it.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>

#include "codecs/BmpCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Exceptions.h"
#include "support/FormFixture.h"
#include "support/PngFiles.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::MakeBitmap;
using testing_support::MakePng;
using testing_support::PatternBitmap;
using testing_support::PngSpec;
using testing_support::ReadFileBytes;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

namespace fs = std::filesystem;

class FilesTest : public FormTest {
 protected:
  // The next file dialog answers with this name (and filter index), or cancels when empty.
  void Answer(const std::string& name, int filterIndex = 0) {
    // The name and index are copied into the driver, so one Answer serves every file dialog until
    // the next Answer. The proposal is recorded before the cancel check and before the name is
    // overwritten, so a cancelled dialog leaves an entry too.
    SetFileDialogDriver([this, name, filterIndex](TFileDialog& d) {
      offered.push_back({d.FileName, d.FilterIndex});
      if (name.empty()) return false;
      d.FileName = name;
      // Index 0 means the test picks no type: the one the form proposed stays selected.
      if (filterIndex) d.FilterIndex = filterIndex;
      return true;
    });
  }
  struct Offer {
    std::string name;
    int filterIndex;
  };
  // Grows over a whole test and is not cleared between dialogs: size() tells how many dialogs
  // Answer has served, back() what the latest one proposed.
  std::vector<Offer> offered;
  TempDir dir;
};

}  // namespace

TEST_F(FilesTest, OpenShowsThePictureWithNameAndSizeAndEnablesCommands) {
  TBitmap picture = PatternBitmap(100, 70);
  // The odd capitals are deliberate input: the status bar must show the name as spelled, while
  // Extension() must give the lower-case ".bmp".
  const std::string bmp = dir.File("A.Bmp");
  SaveBmpToFile(picture, bmp);
  Answer(bmp);
  form->Open->Click();
  EXPECT_TRUE(SamePixels(picture, Picture()));
  EXPECT_TRUE(SamePixels(picture, form->Document.Snapshot()))
      << "Undo right after Open changes nothing";
  EXPECT_EQ(form->StatusBar1->PanelText(1), " A.Bmp 100 x 70");
  EXPECT_EQ(form->Document.Path(), bmp);
  EXPECT_EQ(form->Document.Extension(), ".bmp");
  EXPECT_TRUE(form->Save->Enabled());
  EXPECT_TRUE(form->Image->Enabled());

  const std::string jpg = dir.File("a.JPG");
  SaveJpegToFile(PatternBitmap(1000, 700), jpg, 84);
  // A second Open in the same test shows that the name and size in the status bar follow the new
  // picture.
  Answer(jpg);
  form->Open->Click();
  EXPECT_EQ(form->StatusBar1->PanelText(1), " a.JPG 1000 x 700");
  EXPECT_TRUE(boxes.empty());
}

// Opens one good file, then runs through files that fail in different ways. After each failure the
// picture, snapshot, status text and path must still be those of the good file.
TEST_F(FilesTest, AFailedOpenChangesNothing) {
  TBitmap picture = PatternBitmap(5, 4);
  const std::string good = dir.File("good.bmp");
  SaveBmpToFile(picture, good);
  Answer(good);
  form->Open->Click();
  const std::string panel = form->StatusBar1->PanelText(1);

  struct Case {
    std::string name;
    // Left empty for a file that is not to be created at all, so that opening it fails in the file
    // system and not in a decoder.
    std::string bytes;
    // Only the start of the box's text: the PNG case ends at an open bracket because what follows
    // it is not checked.
    std::string message;
  } cases[] = {
      {dir.File("missing.jpg"), "",
       "Cannot open file " + dir.File("missing.jpg") + ": No such file or directory"},
      {dir.File("junk.bmp"), "BMjunkjunkjunk", "Bitmap image is not valid"},
      {dir.File("junk.jpg"), "not a JPEG file", "JPEG error #53: Not a JPEG file"},
      {dir.File("junk.png"), "not a PNG file", "PNG image is not valid ("},
      {dir.File("cut.jpg"), std::string("\xFF\xD8\xFF\xE0", 4) + "xx", kPictureEndsEarlyMessage},
      {dir.File("cut.png"), EncodePng(picture).substr(0, 40), kPictureEndsEarlyMessage},
      {dir.File("cut.bmp"), EncodeBmp(picture).substr(0, 100), kPictureEndsEarlyMessage},
      {dir.File("notes.txt"), "hello", "Cannot open file " + dir.File("notes.txt")},
  };
  // The cut files start validly and stop short. A PNG's signature and header chunk take 8 + 25 =
  // 33 bytes, so the 40 bytes kept of cut.png end 7 bytes into the next chunk.
  for (const auto& c : cases) {
    if (!c.bytes.empty()) WriteFileBytes(c.name, c.bytes);
    boxes.clear();
    Answer(c.name);
    form->Open->Click();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(boxes[0].text.rfind(c.message, 0), 0u) << boxes[0].text;
    EXPECT_TRUE(SamePixels(picture, Picture())) << c.name;
    EXPECT_TRUE(SamePixels(picture, form->Document.Snapshot())) << c.name;
    EXPECT_EQ(form->StatusBar1->PanelText(1), panel);
    EXPECT_EQ(form->Document.Path(), good) << "Save must not target the unreadable file";
  }
  // Cancel changes nothing either.
  Answer("");
  form->Open->Click();
  EXPECT_EQ(form->Document.Path(), good);
}

// Open makes the original the snapshot, inverting changes only the picture, and Save must then
// make the inverted picture the snapshot. Undo has nothing older to return to.
TEST_F(FilesTest, SaveWritesBackToTheOpenedFileAndReplacesTheSnapshot) {
  const std::string path = dir.File("pic.bmp");
  SaveBmpToFile(PatternBitmap(6, 5), path);
  Answer(path);
  form->Open->Click();
  form->InvertColor->Click();
  TBitmap inverted = Picture();
  form->Save->Click();
  TBitmap back;
  LoadBmpFromFile(path, back);
  EXPECT_TRUE(SamePixels(inverted, back));
  // Save replaced the snapshot: Undo keeps the inverted picture.
  form->Undo->Click();
  EXPECT_TRUE(SamePixels(inverted, Picture()));
}

TEST_F(FilesTest, SaveAfterACaptureAsksForANameInstead) {
  form->Document.TakeCapture(PatternBitmap(8, 8));
  // TakeCapture goes straight to the document, past the form, so the form's commands are enabled
  // by hand before the click.
  form->EnableImageCommands();
  Answer(dir.File("shot.bmp"), 2);
  form->Save->Click();
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].name, "screenshot.jpg");
  EXPECT_EQ(offered[0].filterIndex, 1);
  TBitmap back;
  LoadBmpFromFile(dir.File("shot.bmp"), back);
  EXPECT_TRUE(SamePixels(Picture(), back));
  // The capture has come from no file, so the path was empty before Save and must still be empty
  // after shot.bmp is written.
  EXPECT_TRUE(form->Document.Path().empty()) << "Save As never changes the current path";
}

// A picture from no file is first proposed as screenshot.jpg; once the run has saved a file, in
// that file's folder and type. A picture from a file is proposed as itself.
TEST_F(FilesTest, SaveAsProposesTheFolderAndTypeLastSaved) {
  form->Document.TakeCapture(PatternBitmap(8, 8));
  form->EnableImageCommands();
  // The subfolder sets the last save apart from the rest of the temporary directory: the next
  // proposal must be F/screenshot.png, with both folder and type taken from F/kept.png.
  fs::create_directory(dir.File("F"));
  Answer(dir.File("F/kept.png"), 3);
  form->SaveAs->Click();
  form->Document.TakeCapture(PatternBitmap(9, 9));
  Answer("");
  form->SaveAs->Click();
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].name, "screenshot.jpg");
  EXPECT_EQ(offered[0].filterIndex, 1);
  EXPECT_EQ(offered[1].name, dir.File("F/screenshot.png"));
  EXPECT_EQ(offered[1].filterIndex, 3);

  // Save writes back to an opened file, which counts as the last save too; a cancelled dialog
  // does not.
  const std::string bmp = dir.File("opened.BMP");
  SaveBmpToFile(PatternBitmap(5, 5), bmp);
  Answer(bmp);
  form->Open->Click();
  form->SaveAs->Click();  // cancelled
  EXPECT_EQ(offered.back().name, bmp);
  EXPECT_EQ(offered.back().filterIndex, 2);
  form->Save->Click();
  form->Document.TakeCapture(PatternBitmap(9, 9));
  Answer("");
  form->SaveAs->Click();
  // The file last saved is opened.BMP, yet the proposal carries the type's own lower-case
  // extension.
  EXPECT_EQ(offered.back().name, dir.File("screenshot.bmp"));
  EXPECT_EQ(offered.back().filterIndex, 2);
}

TEST_F(FilesTest, SaveAsOffersTheCurrentNameAndWritesByExtension) {
  const std::string bmp = dir.File("opened.bmp");
  SaveBmpToFile(PatternBitmap(40, 30), bmp);
  Answer(bmp);
  form->Open->Click();
  const std::string jpg = dir.File("copy.jpeg");
  // No filter index is given, so the dialog stays on type 2 (BMP) while the name ends in .jpeg.
  // The file must decode as JPEG, which shows that the extension wins over the selected type.
  Answer(jpg);
  form->SaveAs->Click();
  EXPECT_EQ(offered.back().name, bmp);
  EXPECT_EQ(offered.back().filterIndex, 2);
  TBitmap decoded;
  LoadJpegFromFile(jpg, decoded);
  // Only the size is compared, because JPEG compression does not keep pixels exactly.
  EXPECT_EQ(decoded.Width(), 40);
  EXPECT_EQ(decoded.Height(), 30);
  EXPECT_EQ(form->Document.Path(), bmp);

  // No extension: the chosen type's is added. Another extension: an error box, nothing written.
  Answer(dir.File("plain"), 2);
  form->SaveAs->Click();
  EXPECT_EQ(access(dir.File("plain.bmp").c_str(), F_OK), 0);
  EXPECT_NE(access(dir.File("plain").c_str(), F_OK), 0);
  Answer(dir.File("picture.gif"), 1);
  form->SaveAs->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("PNG (.png)"), std::string::npos) << boxes[0].text;
  EXPECT_NE(access(dir.File("picture.gif").c_str(), F_OK), 0);
}

TEST_F(FilesTest, PngOpensSavesBackAndIsOfferedAsTheThirdType) {
  TBitmap picture = PatternBitmap(30, 20);
  const std::string png = dir.File("Shot.PNG");
  SavePngToFile(picture, png);
  Answer(png);
  form->Open->Click();
  ASSERT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_TRUE(SamePixels(picture, Picture()));
  EXPECT_EQ(form->StatusBar1->PanelText(1), " Shot.PNG 30 x 20");
  // Save writes the changed picture back, losslessly.
  form->InvertColor->Click();
  TBitmap inverted = Picture();
  form->Save->Click();
  // The single entry is the Open dialog's own.
  EXPECT_EQ(offered.size(), 1u) << "Save asked for a name";
  TBitmap back;
  LoadPngFromFile(png, back);
  EXPECT_TRUE(SamePixels(inverted, back));
  // Save As offers the PNG type; a name without an extension takes .png from it.
  Answer(dir.File("copy"), 3);
  form->SaveAs->Click();
  EXPECT_EQ(offered.back().name, png);
  EXPECT_EQ(offered.back().filterIndex, 3);
  LoadPngFromFile(dir.File("copy.png"), back);
  EXPECT_TRUE(SamePixels(inverted, back));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FilesTest, AnIconsPngImageOpensOverWhite) {
  // One 2 x 1 image stored as PNG: opaque red, then black at alpha 51 (shows as 204 grey).
  PngSpec spec;
  spec.width = 2;
  spec.colorType = 6;  // RGBA
  // Two pixels of four samples. Over white the second one becomes 255 * (255 - 51) / 255 = 204,
  // the 0xCC expected below.
  spec.samples = {255, 0, 0, 255, 0, 0, 0, 51};
  const std::string png = MakePng(spec);
  // The lengths are passed explicitly because the literals contain zero bytes, at which a plain
  // string conversion would stop.
  std::string ico = std::string("\0\0\1\0\1\0", 6) + std::string("\2\1\0\0\1\0\x20\0", 8);
  // The PNG's length and its position in the file, each as four bytes, lowest first. The position
  // is 6 + 8 + 4 + 4 = 22, the bytes that stand before the image.
  for (uint32_t v : {uint32_t(png.size()), 22u})
    for (int i = 0; i < 4; ++i) ico += char(v >> (8 * i));
  const std::string path = dir.File("icon.ico");
  WriteFileBytes(path, ico + png);
  Answer(path);
  form->Open->Click();
  ASSERT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 1, {0xFF0000, 0xCCCCCC}), Picture()));
}

TEST_F(FilesTest, TypeChangeRewritesTheTypedExtension) {
  ShowWithCommands(PatternBitmap(4, 4));
  std::vector<std::string> seen;
  // Plays a user who switches type several times inside one dialog, then cancels it, so nothing is
  // saved. Only the last extension is replaced ("a.b.jpeg" becomes "a.b.bmp"), a bare name gains
  // one, and an empty name becomes just ".bmp".
  SetFileDialogDriver([&](TFileDialog& d) {
    for (auto [text, index] : std::vector<std::pair<std::string, int>>{{"shot.jpg", 2},
                                                                       {"shot", 1},
                                                                       {"", 2},
                                                                       {"a.b.jpeg", 2},
                                                                       {"shot.bmp", 3},
                                                                       {"shot", 3},
                                                                       {"shot.png", 1}}) {
      d.SetFileNameText(text);
      d.FilterIndex = index;
      d.TypeChanged();
      seen.push_back(d.FileNameText());
    }
    return false;
  });
  form->SaveAs->Click();
  EXPECT_EQ(seen, (std::vector<std::string>{"shot.bmp", "shot.jpg", ".bmp", "a.b.bmp", "shot.png",
                                            "shot.png", "shot.jpg"}));
}

TEST_F(FilesTest, AFailedSaveKeepsTheOldFile) {
  ShowWithCommands(PatternBitmap(40, 40));
  for (auto [name, filterIndex] : {std::pair{"keep.bmp", 2}, std::pair{"keep.png", 3}}) {
    const std::string path = dir.File(name);
    // BMP bytes go under both names. The file is never decoded here, it only has to come through
    // unchanged.
    SaveBmpToFile(PatternBitmap(3, 3), path);
    const std::string before = ReadFileBytes(path);
    // The old file must be smaller than the limit set below, so that a new file cut off at 200
    // bytes could not pass for it.
    ASSERT_LT(before.size(), 200u);
    // A file-size limit makes the write fail half-way, even for root.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit returns an error, the "File too large" in the
    // box, where the signal would otherwise end the test process. Only the soft limit is lowered,
    // so the old value can be put back.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &small);
    boxes.clear();
    // The target exists, so Save As asks about replacing it; without a Yes the write would not be
    // reached.
    answerYes = true;
    Answer(path, filterIndex);
    form->SaveAs->Click();
    // Restored before the assertions: the limit holds for the whole process, and a failed ASSERT
    // leaves the test at once.
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0].text, "Cannot create file " + path + ": File too large");
    EXPECT_EQ(ReadFileBytes(path), before) << name;
  }
}

// Save As onto a file other than the current one asks first; No writes nothing and changes
// nothing. The current file itself is replaced without a question, whatever name leads to it.
TEST_F(FilesTest, SaveAsAsksBeforeReplacingAnotherFile) {
  const std::string current = dir.File("current.bmp"), other = dir.File("other.bmp");
  SaveBmpToFile(PatternBitmap(6, 5, 1), current);
  SaveBmpToFile(PatternBitmap(3, 3, 2), other);
  // A second name for the current file, used further down to show that the same file is recognised
  // through a link.
  ASSERT_EQ(::symlink(current.c_str(), dir.File("to-current.bmp").c_str()), 0);
  Answer(current);
  form->Open->Click();
  form->InvertColor->Click();
  const TBitmap inverted = Picture();
  const std::string otherBefore = ReadFileBytes(other);

  Answer(other);
  form->SaveAs->Click();
  ASSERT_EQ(questions, std::vector<std::string>{other + " already exists. Replace it?"});
  EXPECT_EQ(ReadFileBytes(other), otherBefore);
  form->Undo->Click();
  EXPECT_FALSE(SamePixels(inverted, Picture())) << "an answered No took the undo snapshot";
  // Undo has just taken the inversion back, so it is applied again to make the picture equal to
  // `inverted` for the comparisons below.
  form->InvertColor->Click();

  // The dialog still answers with `other`; only the reply to the question changes.
  answerYes = true;
  form->SaveAs->Click();
  EXPECT_EQ(questions.size(), 2u);
  TBitmap back;
  LoadBmpFromFile(other, back);
  EXPECT_TRUE(SamePixels(inverted, back));

  // A name typed without an extension is asked about under the name it is saved as.
  Answer(dir.File("other"), 2);
  answerYes = false;
  form->SaveAs->Click();
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[2], other + " already exists. Replace it?");

  // The reply is still No here, so a question would both raise the count to 4 and keep the file
  // from being written, which the load after the loop would show.
  for (const std::string& name : {current, dir.File("to-current.bmp")}) {
    Answer(name);
    form->SaveAs->Click();
    EXPECT_EQ(questions.size(), 3u) << name;
  }
  LoadBmpFromFile(current, back);
  EXPECT_TRUE(SamePixels(inverted, back));
  // A new name needs no question.
  Answer(dir.File("new.bmp"));
  form->SaveAs->Click();
  EXPECT_EQ(questions.size(), 3u);
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
}

// The undo snapshot is taken only once the file is written.
TEST_F(FilesTest, AFailedSaveKeepsTheUndoSnapshot) {
  const std::string path = dir.File("pic.bmp");
  SaveBmpToFile(PatternBitmap(6, 5), path);
  Answer(path);
  form->Open->Click();
  const TBitmap opened = Picture();
  form->InvertColor->Click();
  // The first name fails because its folder does not exist, the second because .gif is not a type
  // that can be saved.
  for (const std::string& name : {dir.File("no-folder/pic.bmp"), dir.File("pic.gif")}) {
    boxes.clear();
    Answer(name);
    form->SaveAs->Click();
    EXPECT_EQ(boxes.size(), 1u) << name;
  }
  // Save onto a file that has become a folder.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  boxes.clear();
  form->Save->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot create file " + path + ": it is not a regular file");
  // Three saves have failed since the inversion. Had one of them taken the snapshot, Undo would
  // leave the inverted picture in place.
  form->Undo->Click();
  EXPECT_TRUE(SamePixels(opened, Picture())) << "a failed save replaced the undo snapshot";
}

TEST_F(FilesTest, PrintAndPrintSetupShowTheirDialogs) {
  std::vector<std::string> shown;
  // The names are collected in click order, so a missing, repeated or swapped dialog changes the
  // list.
  SetPrintDialogDriver([&](const char* which) { shown.push_back(which); });
  ShowWithCommands(PatternBitmap(2, 2));
  form->Print->Click();
  form->PrintSetup->Click();
  EXPECT_EQ(shown, (std::vector<std::string>{"print", "setup"}));
}
