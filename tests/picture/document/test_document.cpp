// SPDX-License-Identifier: GPL-3.0-or-later
// The picture document without a window: the Image command frames, the snapshot rule, and its
// file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "codecs/BmpCodec.h"
#include "codecs/PngCodec.h"
#include "core/Exceptions.h"
#include "picture/PictureDocument.h"
#include "pixels/Filters.h"
#include "pixels/QuarterTurns.h"
#include "support/TestSupport.h"

using testing_support::PatternBitmap;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// Works on its own copy, so the caller's bitmap stays as it was. Flipping all 24 colour bits
// changes every pixel, so a picture can't be taken for its inverse, and doing it twice gives the
// first picture back.
TBitmap Inverted(TBitmap b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, b.Pixel(x, y) ^ 0xFFFFFF);
  return b;
}

// Column x reads column width - 1 - x: with a width of 7, column 0 reads 6 and column 3 stays
// where it is.
TBitmap MirroredLeftRight(const TBitmap& b) {
  TBitmap out(b.Width(), b.Height());
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) out.SetPixel(x, y, b.Pixel(b.Width() - 1 - x, y));
  return out;
}

// Every pixel a 2 x 2 block: the stretch at twice the size.
TBitmap Doubled(const TBitmap& b) {
  // Halving drops the remainder, so columns 0 and 1 both read column 0 and columns 2 and 3 read
  // column 1.
  TBitmap out(2 * b.Width(), 2 * b.Height());
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.SetPixel(x, y, b.Pixel(x / 2, y / 2));
  return out;
}

// Uses the same Rotate90CW the command is given, so the test checks what the document does with a
// turn, not the turn itself.
TBitmap Turned(const TBitmap& b) {
  TBitmap out;
  Rotate90CW(b, out);
  return out;
}

// Blur changes the bitmap it gets, so it runs on the copy passed in and the caller's picture stays
// unblurred.
TBitmap Blurred(TBitmap b) {
  Blur(b);
  return b;
}

// A document that records the changes it reports.
struct Document : TPictureDocument {
  // The handler holds a pointer to this object, so a Document must be used where it was made: a
  // copy's handler would still write to the first one.
  Document() {
    OnChange = [this](TPictureChange change) { changes.push_back(change); };
  }
  // In the order they were reported. The tests clear it after setting up, so that it holds just
  // the changes of the step under test.
  std::vector<TPictureChange> changes;
};

}  // namespace

// Each case runs on a fresh document and checks the picture, the snapshot, the reported changes
// and then Undo, so a new command needs only a row in the table.
TEST(PictureDocument, EachCommandChangesThePictureAndOneUndoRestoresTheExactPixels) {
  const TBitmap picture = PatternBitmap(7, 5, 3);
  // The sides differ, so a command that mixes up width and height gives a result of the wrong
  // shape.
  const int w = picture.Width(), h = picture.Height();
  struct Case {
    const char* name;
    std::function<void(TPictureDocument&)> command;
    TBitmap expected;
    // Order and number both matter: a plain resize reports Replaced once, while the smooth one
    // stretches first and then blurs, and so reports Replaced and then Pixels.
    std::vector<TPictureChange> changes;
  } cases[] = {
      {"apply",
       [](TPictureDocument& d) { d.Apply([](TBitmap& work) { work = Inverted(work); }); },
       Inverted(picture),
       {TPictureChange::Pixels}},
      {"turn",
       [](TPictureDocument& d) { d.Turn(Rotate90CW); },
       Turned(picture),
       {TPictureChange::Replaced}},
      {"copy rects",
       [=](TPictureDocument& d) {
         // One rectangle of the pair runs backwards, from w to 0, and that is what mirrors the
         // copy.
         d.CopyRects({{Rect(0, 0, w, h), Rect(w, 0, 0, h)}});
       },
       MirroredLeftRight(picture),
       {TPictureChange::Pixels}},
      {"resize",
       [=](TPictureDocument& d) { d.Resize(2 * w, 2 * h, false); },
       Doubled(picture),
       {TPictureChange::Replaced}},
      {"resize smooth",
       [=](TPictureDocument& d) { d.Resize(2 * w, 2 * h, true); },
       Blurred(Doubled(picture)),
       {TPictureChange::Replaced, TPictureChange::Pixels}},
  };
  for (const Case& c : cases) {
    Document document;
    document.SetPicture(picture);
    document.changes.clear();
    c.command(document);
    EXPECT_TRUE(SamePixels(c.expected, document.Picture())) << c.name;
    // The command has to take the snapshot before it changes the picture, as this is what Undo
    // puts back.
    EXPECT_TRUE(SamePixels(picture, document.Snapshot())) << c.name;
    EXPECT_EQ(document.changes, c.changes) << c.name;
    document.Undo();
    EXPECT_TRUE(SamePixels(picture, document.Picture())) << c.name;
    // Undo copies the snapshot back and keeps it. If it swapped the two, this second Undo would
    // bring the command's result back.
    document.Undo();
    EXPECT_TRUE(SamePixels(picture, document.Picture())) << c.name << ": Undo again";
  }
}

// Each step starts from picture A over snapshot S and either takes A as the snapshot or keeps S.
TEST(PictureDocument, OnlyTheCommandsTakeASnapshotOfAPictureThatCameFromNoFile) {
  const TBitmap s = PatternBitmap(4, 3, 1);
  // Differs from S in every pixel, so the check at the end can't mistake one for the other.
  const TBitmap a = Inverted(s);
  struct Case {
    const char* name;
    std::function<void(TPictureDocument&)> step;
    // What counts is which command ran, not whether pixels changed: an Apply that does nothing and
    // a CopyRects with an empty list still take the snapshot. CaptureStarts does not here, as the
    // picture was set and not opened from a file.
    bool takesSnapshot;
  } cases[] = {
      {"apply", [](TPictureDocument& d) { d.Apply([](TBitmap&) {}); }, true},
      {"apply without snapshot", [](TPictureDocument& d) { d.Apply([](TBitmap&) {}, false); },
       false},
      {"turn", [](TPictureDocument& d) { d.Turn(Rotate90CW); }, true},
      {"copy rects", [](TPictureDocument& d) { d.CopyRects({}); }, true},
      {"resize", [](TPictureDocument& d) { d.Resize(2, 2, false); }, true},
      {"edit", [](TPictureDocument& d) { d.Edit([](TBitmap& p) { p.SetPixel(0, 0, 0); }); }, false},
      {"set picture", [](TPictureDocument& d) { d.SetPicture(TBitmap(2, 2)); }, false},
      {"capture starts", [](TPictureDocument& d) { d.CaptureStarts(); }, false},
      {"take capture", [](TPictureDocument& d) { d.TakeCapture(TBitmap(2, 2)); }, false},
      {"undo", [](TPictureDocument& d) { d.Undo(); }, false},
  };
  for (const Case& c : cases) {
    TPictureDocument document;
    document.SetPicture(s);
    // Apply takes S as the snapshot and leaves A as the picture, the starting point each row
    // needs. The two asserts after it stop the test if that is not reached.
    document.Apply([](TBitmap& work) { work = Inverted(work); });
    ASSERT_TRUE(SamePixels(a, document.Picture()));
    ASSERT_TRUE(SamePixels(s, document.Snapshot()));
    c.step(document);
    EXPECT_TRUE(SamePixels(c.takesSnapshot ? a : s, document.Snapshot())) << c.name;
  }
}

// A refused size must throw before anything is touched, the snapshot included, or the next Undo
// would lose the picture it should bring back.
TEST(PictureDocument, ASizeNoPictureCanHaveChangesNothing) {
  TPictureDocument document;
  document.SetPicture(PatternBitmap(3, 2, 4));
  // Makes picture and snapshot differ. If they were equal, a Resize that took the snapshot before
  // refusing would go unnoticed.
  document.Apply([](TBitmap& work) { work = Inverted(work); });
  const TBitmap picture = document.Picture(), snapshot = document.Snapshot();
  // No width, a negative height, a side of 65536, and 65535 x 4097, which comes to more than 268
  // million pixels.
  const std::pair<int, int> sizes[] = {{0, 5}, {5, -1}, {65536, 1}, {65535, 4097}};
  for (auto [w, h] : sizes) {
    EXPECT_THROW(document.Resize(w, h, true), Exception) << w << " x " << h;
    EXPECT_TRUE(SamePixels(picture, document.Picture())) << w << " x " << h;
    EXPECT_TRUE(SamePixels(snapshot, document.Snapshot())) << w << " x " << h;
  }
}

TEST(PictureDocument, OpenTakesThePictureAsSnapshotAndAFileThatCannotBeReadChangesNothing) {
  TempDir dir;
  const TBitmap picture = PatternBitmap(6, 4, 9);
  // The upper-case ending is deliberate: Path keeps the name as given, while Extension gives it in
  // lower case and the type is still found.
  const std::string good = dir.File("Good.BMP");
  SaveBmpToFile(picture, good);
  Document document;
  document.Open(good);
  EXPECT_TRUE(SamePixels(picture, document.Picture()));
  EXPECT_TRUE(SamePixels(picture, document.Snapshot()));
  EXPECT_EQ(document.Path(), good);
  EXPECT_EQ(document.Extension(), ".bmp");
  EXPECT_EQ(document.Type(), TPictureType::Bmp);
  EXPECT_EQ(document.changes, std::vector{TPictureChange::Replaced});
  // Edit leaves the snapshot alone, so picture and snapshot now differ and a failed Open that
  // touches either one shows up below.
  document.Edit([](TBitmap& p) { p.SetPixel(1, 1, 0x123456); });
  const TBitmap edited = document.Picture();

  struct Case {
    const char* name;
    std::string bytes;  // none: the file is not there
  } cases[] = {
      {"missing.png", ""},
      {"cut.bmp", EncodeBmp(picture).substr(0, 60)},
      {"junk.png", "not a PNG file"},
      {"cut.png", EncodePng(picture).substr(0, 40)},
      {"notes.txt", "hello"},
  };
  // The files fail at different stages. The PNG cut to 40 bytes still has its signature and
  // header, 33 bytes together, so its size can be read and the failure comes after that. Open
  // therefore must not change the document until the whole file has been decoded.
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    if (!c.bytes.empty()) WriteFileBytes(path, c.bytes);
    document.changes.clear();
    EXPECT_THROW(document.Open(path), Exception) << c.name;
    EXPECT_TRUE(SamePixels(edited, document.Picture())) << c.name;
    EXPECT_TRUE(SamePixels(picture, document.Snapshot())) << c.name;
    // Path and type stay with the picture still held, so a later Save writes to the file that
    // picture came from and not to the one that failed.
    EXPECT_EQ(document.Path(), good) << c.name;
    EXPECT_EQ(document.Type(), TPictureType::Bmp) << c.name;
    EXPECT_TRUE(document.changes.empty()) << c.name;
  }
}

// SaveAs writes a copy: the name's ending picks the format, the snapshot moves on to the written
// picture, and path and type stay as Open set them.
TEST(PictureDocument, SaveAsWritesTheTypeOfItsNameAndKeepsTheCurrentFile) {
  TempDir dir;
  const std::string opened = dir.File("opened.bmp");
  SaveBmpToFile(PatternBitmap(5, 3, 2), opened);
  TPictureDocument document;
  document.Open(opened);
  document.Apply([](TBitmap& work) { work = Inverted(work); });
  const TBitmap inverted = document.Picture();

  const std::string copy = dir.File("copy.png");
  document.SaveAs(copy);
  TBitmap back;
  // Decoded as PNG although the document was opened from a BMP, which proves that the format
  // follows the new name.
  LoadPngFromFile(copy, back);
  EXPECT_TRUE(SamePixels(inverted, back));
  EXPECT_TRUE(SamePixels(inverted, document.Snapshot())) << "the written picture is the snapshot";
  EXPECT_EQ(document.Path(), opened) << "Save goes on writing to the file the picture came from";
  EXPECT_EQ(document.Type(), TPictureType::Bmp);

  // A name of a type that cannot be written: nothing written, the snapshot kept.
  document.Edit([](TBitmap& p) { p.SetPixel(0, 0, 0x010203); });
  // The picture was edited just before, so it differs from the snapshot, and a SaveAs that took
  // the snapshot before failing would be caught two lines on.
  EXPECT_THROW(document.SaveAs(dir.File("picture.gif")), EFCreateError);
  EXPECT_FALSE(std::filesystem::exists(dir.File("picture.gif")));
  EXPECT_TRUE(SamePixels(inverted, document.Snapshot()));

  // Goes to opened.bmp, not to copy.png, and takes the edited picture as the snapshot.
  document.Save();
  LoadBmpFromFile(opened, back);
  EXPECT_TRUE(SamePixels(document.Picture(), back));
  EXPECT_TRUE(SamePixels(document.Picture(), document.Snapshot()));
}

TEST(PictureDocument, ACaptureKeepsThePictureOfAFileForUndoAndForgetsTheFile) {
  TempDir dir;
  SaveBmpToFile(PatternBitmap(4, 4, 5), dir.File("a.bmp"));
  TPictureDocument document;
  document.Open(dir.File("a.bmp"));
  // Leaves the snapshot at the file's pixels, so the check after CaptureStarts shows that the
  // snapshot was taken there and not earlier.
  document.Edit([](TBitmap& p) { p.SetPixel(2, 1, 0x010203); });
  const TBitmap edited = document.Picture();
  // Has to run before TakeCapture, while the document still has its file: that is the reason the
  // picture is kept, and TakeCapture replaces the picture and clears the path.
  document.CaptureStarts();
  EXPECT_TRUE(SamePixels(edited, document.Snapshot()));
  document.TakeCapture(PatternBitmap(8, 6, 6));
  EXPECT_TRUE(SamePixels(PatternBitmap(8, 6, 6), document.Picture()));
  EXPECT_TRUE(document.Path().empty());
  EXPECT_EQ(document.Type(), TPictureType::Unknown);
  // A second capture: the first came from no file, so it is not kept.
  document.CaptureStarts();
  // The snapshot is still the edited picture of the file, so the Undo that follows goes back past
  // both captures.
  document.TakeCapture(PatternBitmap(2, 2, 7));
  document.Undo();
  EXPECT_TRUE(SamePixels(edited, document.Picture()));
}

// The corners are put in order first and then cut to the 8 x 6 picture: Rect(6, 5, -2, 9) becomes
// (-2, 5, 6, 9) and then (0, 5, 6, 6). If no area is left, the selection is the empty TRect{}, not
// a thin or outlying rectangle.
TEST(PictureDocument, TheSelectionIsNormalisedClippedAndToldWithoutAPictureChange) {
  Document document;
  document.SetPicture(PatternBitmap(8, 6, 2));
  document.Apply([](TBitmap& work) { work = Inverted(work); });
  const TBitmap picture = document.Picture(), snapshot = document.Snapshot();
  int told = 0;
  document.OnSelectionChange = [&] { ++told; };
  document.changes.clear();
  EXPECT_FALSE(document.HasSelection());
  EXPECT_EQ(document.CopyArea(), Rect(0, 0, 8, 6)) << "no selection: the whole picture";

  struct Case {
    TRect given, kept;
  } cases[] = {
      {Rect(1, 2, 5, 4), Rect(1, 2, 5, 4)},
      {Rect(5, 4, 1, 2), Rect(1, 2, 5, 4)},
      {Rect(-3, -1, 20, 3), Rect(0, 0, 8, 3)},
      {Rect(6, 5, -2, 9), Rect(0, 5, 6, 6)},
      {Rect(3, 3, 3, 5), TRect{}},
      {Rect(9, 0, 12, 4), TRect{}},
  };
  for (const Case& c : cases) {
    // Starts each case from a selection that none of them ends with, so setting the given one is a
    // real change and has to be told exactly once.
    document.SetSelection(Rect(2, 2, 3, 3));
    told = 0;
    document.SetSelection(c.given);
    EXPECT_EQ(document.Selection(), c.kept);
    EXPECT_EQ(document.HasSelection(), c.kept != TRect{});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(document.CopyArea(), document.HasSelection() ? c.kept : Rect(0, 0, 8, 6));
  }
  // The last case left nothing selected, so both of these calls change nothing and the count must
  // stay at 0.
  told = 0;
  document.ClearSelection();
  document.ClearSelection();
  EXPECT_EQ(told, 0) << "a selection that stays the same is not told";
  EXPECT_TRUE(document.changes.empty()) << "a selection is no change of the picture";
  EXPECT_TRUE(SamePixels(picture, document.Picture()));
  EXPECT_TRUE(SamePixels(snapshot, document.Snapshot()));
}

// A selection survives as long as the picture under it is changed in place. It goes when the
// picture is replaced, even by one of the same size, as with the 8 x 6 file, the capture and the
// resize to 8 x 6. SetPicture alone goes by size: 8 x 7 clears it and 8 x 6 keeps it.
TEST(PictureDocument, CommandsThatReplaceThePictureClearTheSelection) {
  TempDir dir;
  SaveBmpToFile(PatternBitmap(8, 6, 3), dir.File("a.bmp"));
  struct Case {
    const char* name;
    std::function<void(TPictureDocument&)> step;
    bool keeps;
  } cases[] = {
      {"open", [&](TPictureDocument& d) { d.Open(dir.File("a.bmp")); }, false},
      {"take capture", [](TPictureDocument& d) { d.TakeCapture(PatternBitmap(8, 6, 1)); }, false},
      {"undo", [](TPictureDocument& d) { d.Undo(); }, false},
      {"set picture of another size", [](TPictureDocument& d) { d.SetPicture(TBitmap(8, 7)); },
       false},
      {"set picture of the same size", [](TPictureDocument& d) { d.SetPicture(TBitmap(8, 6)); },
       true},
      {"turn", [](TPictureDocument& d) { d.Turn(Rotate90CW); }, false},
      {"resize", [](TPictureDocument& d) { d.Resize(8, 6, true); }, false},
      {"crop", [](TPictureDocument& d) { d.Crop(); }, false},
      {"apply", [](TPictureDocument& d) { d.Apply([](TBitmap&) {}); }, true},
      {"edit", [](TPictureDocument& d) { d.Edit([](TBitmap&) {}); }, true},
      {"capture starts", [](TPictureDocument& d) { d.CaptureStarts(); }, true},
      {"save as", [&](TPictureDocument& d) { d.SaveAs(dir.File("b.bmp")); }, true},
  };
  for (const Case& c : cases) {
    TPictureDocument document;
    document.SetPicture(PatternBitmap(8, 6, 4));
    document.SetSelection(Rect(1, 1, 4, 3));
    c.step(document);
    // The kept selection must be exactly the one set, and a cleared one the empty TRect{}.
    EXPECT_EQ(document.Selection(), c.keeps ? Rect(1, 1, 4, 3) : TRect{}) << c.name;
  }
}

TEST(PictureDocument, CropKeepsTheSelectedPixelsAndUndoBringsThePictureBack) {
  const TBitmap picture = PatternBitmap(9, 7, 5);
  Document document;
  document.SetPicture(picture);
  // Without a selection Crop leaves the picture whole and doesn't cut it down to nothing.
  document.Crop();
  EXPECT_TRUE(SamePixels(picture, document.Picture())) << "no selection: nothing to crop";
  document.SetSelection(Rect(2, 1, 7, 5));
  document.changes.clear();
  document.Crop();
  // Asserted, not just expected, because the loop below reads pixels up to (4, 3) and must not run
  // on a smaller picture.
  ASSERT_EQ(document.Picture().Width(), 5);
  ASSERT_EQ(document.Picture().Height(), 4);
  // Right and bottom lie outside the selection, so 2 to 7 is 5 columns and 1 to 5 is 4 rows: pixel
  // (0, 0) comes from (2, 1) and (4, 3) from (6, 4).
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(document.Picture().Pixel(x, y), picture.Pixel(x + 2, y + 1)) << x << "," << y;
  EXPECT_EQ(document.changes, std::vector{TPictureChange::Replaced});
  EXPECT_FALSE(document.HasSelection());
  document.Undo();
  EXPECT_TRUE(SamePixels(picture, document.Picture()));
}

// Every rule on a selection: the outside keeps its bytes, the inside is what the rule makes of a
// picture of the selection alone, and one Undo takes it back.
TEST(PictureDocument, ACommandOnASelectionDoesWhatItDoesOnTheCroppedPicture) {
  const TBitmap picture = PatternBitmap(13, 11, 6);
  // 7 x 7 with picture left on all four sides, so a command that spills over any edge changes a
  // pixel that is checked.
  const TRect selection = Rect(3, 2, 10, 9);
  // Copied pixel by pixel and not with Crop, so a fault in Crop can't hide one in the commands.
  auto cropped = [&] {
    TBitmap out(selection.Width(), selection.Height());
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x)
        out.SetPixel(x, y, picture.Pixel(x + selection.Left, y + selection.Top));
    return out;
  };
  struct Case {
    const char* name;
    std::function<void(TPictureDocument&)> command;
  } cases[] = {
      {"apply", [](TPictureDocument& d) { d.Apply([](TBitmap& w) { w = Inverted(w); }); }},
      {"blur", [](TPictureDocument& d) { d.Apply(Blur); }},
      {"copy rects",
       [](TPictureDocument& d) {
         // Taken from the document the command runs on: the selection in one, the whole picture in
         // the other, 7 x 7 in both. The rectangles count from the corner of that area, so the
         // same ones fit both documents. Half of 7 is 3, so 4 columns are paired with 3 and the
         // copy stretches as well as mirrors.
         const int w = d.WorkArea().Width(), h = d.WorkArea().Height();
         d.CopyRects({{Rect(w / 2, 0, w, h), Rect(w / 2, 0, 0, h)},
                      {Rect(0, h / 2, w, h), Rect(0, h / 2, w, 0)}});
       }},
  };
  for (const Case& c : cases) {
    // The same command runs on both, and the one on the cropped picture gives the expected inside.
    // For the blur this means that pixels just outside the selection must not flow into its edge.
    TPictureDocument whole, part;
    whole.SetPicture(picture);
    whole.SetSelection(selection);
    c.command(whole);
    part.SetPicture(cropped());
    c.command(part);
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const bool inside = x >= selection.Left && x < selection.Right && y >= selection.Top &&
                            y < selection.Bottom;
        EXPECT_EQ(whole.Picture().Pixel(x, y),
                  inside ? part.Picture().Pixel(x - selection.Left, y - selection.Top)
                         : picture.Pixel(x, y))
            << c.name << " at " << x << "," << y;
      }
    // Changing the pixels inside leaves the selection set, so another command can follow on the
    // same area.
    EXPECT_EQ(whole.Selection(), selection) << c.name;
    whole.Undo();
    EXPECT_TRUE(SamePixels(picture, whole.Picture())) << c.name;
  }
}

TEST(PictureDocument, ANewPictureIsTakenAsOpenTakesOneAndForgetsTheFile) {
  TempDir dir;
  SaveBmpToFile(PatternBitmap(4, 4, 5), dir.File("a.bmp"));
  Document document;
  document.Open(dir.File("a.bmp"));
  // 9 x 2 against the file's 4 x 4, so a picture fitted to the old size would be noticed.
  const TBitmap taken = PatternBitmap(9, 2, 8);
  document.changes.clear();
  document.TakeNewPicture(taken);
  EXPECT_TRUE(SamePixels(taken, document.Picture())) << "at its own size";
  // Unlike SetPicture, which leaves the snapshot alone, this takes the new picture as the snapshot
  // too, so Undo can't bring back the file's picture under a document that no longer has a path.
  EXPECT_TRUE(SamePixels(taken, document.Snapshot()));
  EXPECT_EQ(document.Picture().PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_TRUE(document.Path().empty());
  EXPECT_EQ(document.changes, std::vector{TPictureChange::Replaced});
  // Undo after a command comes back to the picture taken, not to the file's.
  document.Apply([](TBitmap& work) { work = Inverted(work); });
  document.Undo();
  EXPECT_TRUE(SamePixels(taken, document.Picture()));
}
