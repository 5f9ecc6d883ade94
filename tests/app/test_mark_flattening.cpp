// SPDX-License-Identifier: GPL-3.0-or-later
// Marks leave the window drawn into the picture: what Copy and Save As give holds none of a
// redacted area's pixels, and every command that changes the picture or takes it out draws the
// marks in with the one snapshot, so that Undo brings back the picture from before them.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "codecs/PngCodec.h"
#include "core/Canvas.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::SamePixels;
using testing_support::TempDir;

namespace {

// Dark grey words on light grey, a line each, drawn by the toolkit's own font engine. No pixel is
// near black or white, where a redaction's noise would be clipped away.
TBitmap Words(const std::vector<const char*>& words) {
  TBitmap b(240, 40 * int(words.size()));
  FillRect(b, Rect(0, 0, b.Width(), b.Height()), RGBColor(200, 200, 200));
  QImage rows(b.Bits(), b.Width(), b.Height(), b.Stride(), QImage::Format_BGR888);
  QPainter painter(&rows);
  QFont font;
  font.setPixelSize(26);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(60, 60, 60));
  for (size_t i = 0; i < words.size(); ++i)
    painter.drawText(QRect(10, 40 * int(i), 220, 40), Qt::AlignVCenter, words[i]);
  return b;
}

TMark Box(TMarkKind kind, const TRect& area, int width = 3, TColor colour = clBlack) {
  TMark m;
  m.Kind = kind;
  m.Points = {{area.Left, area.Top}, {area.Right - 1, area.Bottom - 1}};
  m.Width = width;
  m.Color = colour;
  return m;
}

bool Inside(const TRect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// A solid colour no pixel of grey text on grey has.
constexpr TColor kSolid = RGBColor(200, 30, 60);

class MarkFlatteningTest : public FormTest {
 protected:
  // The three words, each under one redaction: solid, pixelated (its width asks for blocks smaller
  // than the least), blurred.
  void ShowRedacted() {
    ShowWithCommands(picture);
    form->Document.Marks().Add(Box(TMarkKind::Solid, areas[0], 3, kSolid));
    form->Document.Marks().Add(Box(TMarkKind::Pixelate, areas[1], 2));
    form->Document.Marks().Add(Box(TMarkKind::Blur, areas[2], 2));
  }
  // No pixel of a redacted area is its original, and every other pixel is. The pixelated area is
  // blocks of 12 x 12 pixels counted from its corner, each one colour but for a little noise of
  // its own (red and green: blue may be moved further where a pixel came out as it was).
  void ExpectRedacted(const char* what, const TBitmap& out) {
    SCOPED_TRACE(what);
    ASSERT_EQ(out.Width(), picture.Width());
    ASSERT_EQ(out.Height(), picture.Height());
    int kept[3] = {}, changedOutside = 0;
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) {
        const bool same = out.Pixel(x, y) == picture.Pixel(x, y);
        bool outside = true;
        for (int i = 0; i < 3; ++i)
          if (Inside(areas[i], x, y)) kept[i] += same, outside = false;
        if (outside) changedOutside += !same;
      }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(kept[i], 0) << "area " << i;
    EXPECT_EQ(changedOutside, 0);
    EXPECT_EQ(out.Pixel(areas[0].Left + 5, areas[0].Top + 5), kSolid);

    const TRect& area = areas[1];
    int noisyBlocks = 0, blocks = 0;
    for (int top = area.Top; top + 12 <= area.Bottom; top += 12)
      for (int left = area.Left; left + 12 <= area.Right; left += 12) {
        int spread = 0;
        for (int shift : {0, 8}) {  // red, green
          int least = 255, most = 0;
          for (int y = top; y < top + 12; ++y)
            for (int x = left; x < left + 12; ++x) {
              const int v = int(out.Pixel(x, y) >> shift) & 0xFF;
              least = std::min(least, v), most = std::max(most, v);
            }
          spread = std::max(spread, most - least);
        }
        EXPECT_LE(spread, 8) << "the block at " << left << ", " << top;
        noisyBlocks += spread > 0;
        ++blocks;
      }
    EXPECT_EQ(blocks, 36);
    EXPECT_EQ(noisyBlocks, blocks) << "noise in every block";
  }

  const TBitmap picture = Words({"SECRET 4711", "PIN 0815", "alice@host"});
  // Each word's line, the pixelated one a whole number of blocks (12 across, 3 down).
  const TRect areas[3] = {Rect(4, 4, 200, 36), Rect(6, 44, 150, 80), Rect(4, 84, 220, 118)};
  TempDir dir;
};

}  // namespace

// The clipboard's PNG and a saved PNG file both hold the redacted picture.
TEST_F(MarkFlatteningTest, CopyAndSaveAsHoldNoPixelOfARedactedArea) {
  ShowRedacted();
  form->Copy->Click();
  const QByteArray png = QGuiApplication::clipboard()->mimeData()->data("image/png");
  TBitmap copied;
  LoadPngFromMemory(reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size()), copied);
  ExpectRedacted("copy", copied);

  ShowRedacted();
  const std::string file = dir.File("redacted.png");
  SetFileDialogDriver([&](TFileDialog& dialog) {
    dialog.FileName = file;
    return true;
  });
  form->SaveAs->Click();
  TBitmap saved;
  LoadPngFromFile(file, saved);
  ExpectRedacted("save as", saved);
  EXPECT_TRUE(boxes.empty());
}

// Every command that changes the picture or takes it out draws the marks in first, with its one
// snapshot: a single Undo brings back the picture from before both.
TEST_F(MarkFlatteningTest, EachCommandDrawsTheMarksInAndOneUndoGoesBackBeforeThem) {
  const TBitmap original = PatternBitmap(64, 48, 9);
  const struct {
    const char* name;
    std::function<void()> command;
  } cases[] = {
      {"invert", [&] { form->InvertColor->Click(); }},
      {"black and white", [&] { form->BlackWhite->Click(); }},
      {"blur", [&] { form->Blur1->Click(); }},
      {"sharpen", [&] { form->Sharpen1->Click(); }},
      {"pixelize", [&] { form->Pixelize1->Click(); }},
      {"noise", [&] { form->AddNoise->Click(); }},
      {"turn", [&] { form->Rotate90CW1->Click(); }},
      {"flip", [&] { form->RotateHorisontally1->Click(); }},
      {"mirror", [&] { form->MirrorXY1->Click(); }},
      {"resize", [&] { form->ResizePicture(100, 30, true); }},
      {"crop",
       [&] {
         form->Document.SetSelection(Rect(2, 2, 40, 30));
         form->CropToSelection->Click();
       }},
      {"cut",
       [&] {
         form->Document.SetSelection(Rect(2, 2, 40, 30));
         form->Cut->Click();
       }},
      {"copy", [&] { form->Copy->Click(); }},
      {"paste", [&] { form->Paste->Click(); }},
      {"drag out", [&] { form->DragData(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Something to paste, put there before the marks.
    form->PutOnClipboard(PatternBitmap(10, 10, 2));
    ShowWithCommands(original);
    form->Document.Marks().Add(
        Box(TMarkKind::Rectangle, Rect(5, 5, 30, 25), 3, RGBColor(0, 255, 0)));
    form->Document.Marks().Add(Box(TMarkKind::Pixelate, Rect(30, 10, 60, 40)));
    c.command();
    EXPECT_TRUE(form->Document.Marks().Empty());
    EXPECT_TRUE(SamePixels(original, form->Document.Snapshot()));
    form->Undo->Click();
    EXPECT_TRUE(SamePixels(original, Picture()));
  }
  EXPECT_TRUE(boxes.empty());
}

namespace {

// The words an OCR engine reads in a PNG file, one string in upper case.
std::string ReadBack(const std::string& png) {
  const std::string command = "tesseract '" + png + "' stdout 2>/dev/null";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  // Upper case, as the words are written: a word read back in any case counts.
  for (char& ch : text) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

}  // namespace

// A word under any redaction cannot be read back from the saved file, while the same words
// without one are, and so is the word left bare beside them.
TEST_F(MarkFlatteningTest, ARedactedWordCannotBeReadBack) {
  const std::vector<const char*> words = {"LANTERN", "SUNFLOWER", "BLUEPRINT", "QUARTERLY"};
  const TBitmap lines = Words(words);
  std::string file = dir.File("words.png");
  SetFileDialogDriver([&](TFileDialog& dialog) {
    dialog.FileName = file;
    return true;
  });
  ShowWithCommands(lines);
  form->SaveAs->Click();
  const std::string bare = ReadBack(file);
  for (const char* word : words) EXPECT_NE(bare.find(word), std::string::npos) << word << bare;

  ShowWithCommands(lines);
  const TMarkKind kinds[] = {TMarkKind::Solid, TMarkKind::Pixelate, TMarkKind::Blur};
  for (int i = 0; i < 3; ++i)
    form->Document.Marks().Add(Box(kinds[i], Rect(4, 40 * i + 4, 236, 40 * i + 36), 2));
  file = dir.File("redacted.png");
  form->SaveAs->Click();
  const std::string redacted = ReadBack(file);
  EXPECT_NE(redacted.find(words[3]), std::string::npos) << redacted;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(redacted.find(words[i]), std::string::npos) << redacted;
  EXPECT_TRUE(boxes.empty());
}
