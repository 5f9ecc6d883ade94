// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard shared with other programs: what Copy offers, when Paste can be used, and what
// Paste and Paste as New read.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "codecs/BmpCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Canvas.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

QByteArray Bytes(const std::string& bytes) {
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The bytes the clipboard gives for the format; none when it holds nothing.
std::string Held(const char* mimeType) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return {};
  const QByteArray bytes = data->data(mimeType);
  return std::string(bytes.constData(), size_t(bytes.size()));
}

// Another program's offer: the given formats, each with its bytes.
void Offer(std::initializer_list<std::pair<const char*, std::string>> formats) {
  auto* data = new QMimeData;
  for (const auto& [mimeType, bytes] : formats) data->setData(mimeType, Bytes(bytes));
  QGuiApplication::clipboard()->setMimeData(data);
}

// A file manager's copied file.
void OfferFile(const std::string& path) {
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QGuiApplication::clipboard()->setMimeData(data);
}

TBitmap Decoded(const std::string& jpeg) {
  TBitmap out;
  LoadJpegFromMemory(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), out);
  return out;
}

class ClipboardTest : public FormTest {
 protected:
  bool PasteEnabled() const {
    EXPECT_EQ(form->Paste->Enabled(), form->MenuPasteAsNew->Enabled());
    return form->Paste->Enabled();
  }
  TempDir dir;
};

}  // namespace

// Copy offers the picture in the usual formats, each made by the program's own writers and made
// once: a second request gets the very same bytes.
TEST_F(ClipboardTest, CopyOffersTheWholePictureInEachFormatMadeOnce) {
  const TBitmap picture = PatternBitmap(7, 5, 21);
  ShowWithCommands(picture);
  ASSERT_TRUE(form->Copy->Enabled());
  form->Copy->Click();
  const QMimeData* held = QGuiApplication::clipboard()->mimeData();
  for (const char* format : {"image/png", "image/bmp", "image/jpeg", "application/x-qt-image"})
    EXPECT_TRUE(held->formats().contains(format)) << format;
  EXPECT_EQ(Held("image/png"), EncodePng(picture));
  EXPECT_EQ(Held("image/bmp"), EncodeBmp(picture));
  EXPECT_EQ(Held("image/jpeg"), EncodeJpeg(picture, kJpegSaveQuality));
  // Qt programs elsewhere get PNG for Qt's own flavour.
  EXPECT_EQ(Held("application/x-qt-image"), EncodePng(picture));
  EXPECT_EQ(held->data("image/png").constData(), held->data("image/png").constData());
  EXPECT_EQ(held->data("image/jpeg").constData(), held->data("image/jpeg").constData());
  // The picture itself is left as it was, and Paste can be used.
  EXPECT_TRUE(SamePixels(picture, Picture()));
  EXPECT_TRUE(PasteEnabled());
}

// The PNG is made on a worker as soon as Copy returns. Copies that replace each other while their
// PNG is still being made neither wait for it nor mix up their pictures.
TEST_F(ClipboardTest, CopiesReplacedWhileTheirPngIsMadeKeepTheirOwnPicture) {
  const TBitmap first = PatternBitmap(900, 700, 3);
  const TBitmap second = PatternBitmap(700, 900, 4);
  for (const TBitmap* picture : {&first, &second, &first, &second}) {
    ShowWithCommands(*picture);
    form->Copy->Click();
  }
  EXPECT_EQ(Held("image/png"), EncodePng(second));
  EXPECT_EQ(Held("image/bmp"), EncodeBmp(second));
}

// Paste follows whatever any program puts on the clipboard; once this window copied, it stays.
TEST_F(ClipboardTest, PasteIsEnabledWhileTheClipboardHoldsAPicture) {
  const std::string png = EncodePng(PatternBitmap(3, 2));
  WriteFileBytes(dir.File("copied.JPG"), "not read until pasted");
  WriteFileBytes(dir.File("notes.txt"), "hello");
  struct Case {
    const char* name;
    std::function<void()> offer;
    bool enabled;
  } cases[] = {
      {"PNG",
       [&] {
         Offer({{"image/png", png}});
       },
       true},
      {"JPEG",
       [&] {
         Offer({{"image/jpeg", "x"}});
       },
       true},
      {"BMP",
       [&] {
         Offer({{"image/bmp", "x"}});
       },
       true},
      {"a Qt program's image",
       [] { QGuiApplication::clipboard()->setImage(QImage(2, 2, QImage::Format_RGB32)); }, true},
      {"a copied picture file", [&] { OfferFile(dir.File("copied.JPG")); }, true},
      {"a copied text file", [&] { OfferFile(dir.File("notes.txt")); }, false},
      {"text", [] { QGuiApplication::clipboard()->setText("words"); }, false},
      {"an other picture format",
       [] {
         Offer({{"image/gif", "GIF89a"}});
       },
       false},
      {"nothing", [] { QGuiApplication::clipboard()->clear(); }, false},
  };
  EXPECT_FALSE(PasteEnabled());
  for (const Case& c : cases) {
    c.offer();
    EXPECT_EQ(PasteEnabled(), c.enabled) << c.name;
  }
  ShowWithCommands(PatternBitmap(4, 4));
  form->Copy->Click();
  QGuiApplication::clipboard()->setText("words");
  EXPECT_TRUE(PasteEnabled()) << "after a Copy, as always";
}

// Each source through Paste as New and through Paste: the picture read by the program's readers,
// PNG first; damaged or missing data says so in the box and changes nothing.
TEST_F(ClipboardTest, PasteReadsEachFormatAndRefusesDamagedData) {
  const TBitmap a = PatternBitmap(5, 3, 31), b = PatternBitmap(2, 6, 32);
  const std::string jpeg = EncodeJpeg(a, 90);
  SaveBmpToFile(a, dir.File("copied.bmp"));
  WriteFileBytes(dir.File("copied.jpeg"), jpeg);
  WriteFileBytes(dir.File("damaged.png"), EncodePng(a).substr(0, 50));
  struct Case {
    const char* name;
    std::function<void()> offer;
    TBitmap expected;  // empty: refused
  } cases[] = {
      {"PNG",
       [&] {
         Offer({{"image/png", EncodePng(a)}});
       },
       a},
      {"BMP",
       [&] {
         Offer({{"image/bmp", EncodeBmp(a)}});
       },
       a},
      {"JPEG",
       [&] {
         Offer({{"image/jpeg", jpeg}});
       },
       Decoded(jpeg)},
      {"PNG before BMP",
       [&] {
         Offer({{"image/bmp", EncodeBmp(b)}, {"image/png", EncodePng(a)}});
       },
       a},
      {"a Qt program's image",
       [&] {
         QGuiApplication::clipboard()->setImage(
             QImage(a.Bits(), a.Width(), a.Height(), a.Stride(), QImage::Format_BGR888).copy());
       },
       a},
      {"a copied BMP file", [&] { OfferFile(dir.File("copied.bmp")); }, a},
      {"a copied JPEG file", [&] { OfferFile(dir.File("copied.jpeg")); }, Decoded(jpeg)},
      {"damaged PNG",
       [&] {
         Offer({{"image/png", EncodePng(a).substr(0, 60)}});
       },
       {}},
      {"damaged JPEG",
       [&] {
         Offer({{"image/jpeg", jpeg.substr(0, jpeg.size() / 2)}});
       },
       {}},
      {"damaged BMP",
       [&] {
         Offer({{"image/bmp", "BM junk"}});
       },
       {}},
      {"no bytes",
       [&] {
         Offer({{"image/png", ""}});
       },
       {}},
      {"a damaged copied file", [&] { OfferFile(dir.File("damaged.png")); }, {}},
      {"text", [] { QGuiApplication::clipboard()->setText("words"); }, {}},
  };
  const TBitmap shown = PatternBitmap(8, 8, 33);
  for (const Case& c : cases) {
    for (bool asNew : {true, false}) {
      ShowWithCommands(shown);
      boxes.clear();
      c.offer();
      if (asNew)
        form->MenuPasteAsNewClick();
      else
        form->APasteExecute();
      TBitmap expected = shown;
      if (!c.expected.Empty()) {
        if (asNew)
          expected = c.expected;
        else
          CopyRect(expected, Rect(0, 0, 5, 3), c.expected, Rect(0, 0, 5, 3));
      }
      EXPECT_TRUE(SamePixels(expected, Picture())) << c.name << (asNew ? " as new" : "");
      const std::vector<std::string> expectedBoxes =
          c.expected.Empty() ? std::vector<std::string>{"Invalid graphic format"}
                             : std::vector<std::string>{};
      std::vector<std::string> shownBoxes;
      for (const auto& box : boxes) shownBoxes.push_back(box.text);
      EXPECT_EQ(shownBoxes, expectedBoxes) << c.name;
    }
  }
}

// Into an empty window, Paste and Paste as New make the picture, and the picture commands follow;
// Undo after a command comes back to the pasted picture, as after Open.
TEST_F(ClipboardTest, APastedPictureInAnEmptyWindowIsTheNewPicture) {
  const TBitmap a = PatternBitmap(6, 4, 41);
  for (bool asNew : {true, false}) {
    form.reset();
    form = std::make_unique<TForm1>();
    Offer({{"image/png", EncodePng(a)}});
    ASSERT_FALSE(form->Save->Enabled());
    if (asNew)
      form->MenuPasteAsNew->Click();
    else
      form->Paste->Click();
    EXPECT_TRUE(SamePixels(a, Picture())) << asNew;
    EXPECT_EQ(form->ImageDraw->Width(), 6);
    EXPECT_TRUE(form->Save->Enabled()) << asNew;
    EXPECT_TRUE(form->Copy->Enabled()) << asNew;
    form->InvertColor->Click();
    form->Undo->Click();
    EXPECT_TRUE(SamePixels(a, Picture())) << asNew;
  }
}

// With Copy Each Capture checked, every capture shown is on the clipboard at once; unchecked, the
// clipboard is left alone.
TEST_F(ClipboardTest, CopyEachCapturePutsEveryCaptureOnTheClipboard) {
  form->MenuCaptureFullScreen->Click();
  EXPECT_EQ(Held("image/png"), "");
  form->MenuCopyEachCapture->Click();
  ASSERT_TRUE(form->MenuCopyEachCapture->Checked());
  for (uint32_t seed : {51u, 52u}) {
    FakeScreen().Screen = PatternBitmap(40, 30, seed);
    form->MenuCaptureFullScreen->Click();
    EXPECT_EQ(Held("image/png"), EncodePng(FakeScreen().Screen)) << seed;
    EXPECT_TRUE(PasteEnabled());
  }
}
