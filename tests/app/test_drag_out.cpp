// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging the picture out of the view: Ctrl and a drag take what Copy would (the selection, or
// the whole picture), as PNG data and as a PNG file written only when a program asks for one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QMouseEvent>
#include <QUrl>

#include "codecs/PngCodec.h"
#include "core/Canvas.h"
#include "localisation/ProgramLayout.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

using testing_support::FormTest;
using testing_support::PatternBitmap;
using testing_support::ReadFileBytes;
using testing_support::SamePixels;
using testing_support::ScopedEnv;
using testing_support::TempDir;

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint device, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers) {
  const qreal s = w->devicePixelRatioF();
  const QPointF at((device.x() + 0.5) / s, (device.y() + 0.5) / s);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, modifiers);
  QApplication::sendEvent(w, &event);
}

void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
  Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
  Mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
  Mouse(w, QEvent::MouseMove, to, Qt::LeftButton, modifiers);
  Mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
}

TBitmap Decoded(const QByteArray& png) {
  TBitmap out;
  LoadPngFromMemory(reinterpret_cast<const uint8_t*>(png.data()), size_t(png.size()), out);
  return out;
}

}  // namespace

TEST_F(FormTest, TheDragCarriesTheSelectionAsPngAndAFileOfItMadeWhenAsked) {
  TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().string());
  const std::filesystem::path folder = runtime.Path() / kProgramLayout.name / "drag";
  const TBitmap picture = PatternBitmap(80, 60, 4);
  ShowWithCommands(picture);
  form->Document.SetSelection(Rect(10, 5, 41, 37));
  const TBitmap selected = CopyOfRect(picture, Rect(10, 5, 41, 37));
  std::unique_ptr<TPictureDragData> data = form->DragData();
  EXPECT_TRUE(data->hasFormat("image/png"));
  EXPECT_TRUE(data->hasFormat("text/uri-list"));
  EXPECT_FALSE(std::filesystem::exists(folder)) << "no file until a program asks for one";

  const QByteArray png = data->data("image/png");
  EXPECT_TRUE(SamePixels(selected, Decoded(png)));
  const QList<QUrl> urls = data->urls();
  ASSERT_EQ(urls.size(), 1);
  ASSERT_TRUE(urls[0].isLocalFile());
  const std::filesystem::path file = urls[0].toLocalFile().toStdString();
  EXPECT_EQ(file.parent_path().parent_path(), folder);
  EXPECT_EQ(file.filename(), "picture.png");
  EXPECT_EQ(ReadFileBytes(file.string()), png.toStdString()) << "the file is the same PNG";
  struct stat own {};
  ASSERT_EQ(stat(file.parent_path().c_str(), &own), 0);
  EXPECT_EQ(own.st_mode & 0777, 0700u) << "the user's alone";
  // Another program asking again gets the same file, as bytes too.
  EXPECT_EQ(data->data("text/uri-list"), urls[0].toEncoded() + "\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  EXPECT_TRUE(SamePixels(picture, Picture())) << "the drag takes no pixel out of the picture";
}

TEST_F(FormTest, CtrlAndADragTakeWhatCopyWouldWhileAPlainDragStillMovesTheSelection) {
  form->resize(900, 700);
  form->show();
  const TBitmap picture = PatternBitmap(120, 90, 2);
  ShowWithCommands(picture);
  std::vector<TBitmap> dragged;
  SetDragHook([&](TPictureDragData& data) { dragged.push_back(data.Rows()); });
  TImage* view = form->ImageDraw;

  // Without a selection: the whole picture, and still no selection.
  Drag(view, {20, 20}, {60, 40}, Qt::ControlModifier);
  ASSERT_EQ(dragged.size(), 1u);
  EXPECT_TRUE(SamePixels(picture, dragged[0]));
  EXPECT_FALSE(form->Document.HasSelection());

  // At 200 % with a selection: the selection, which stays where it was.
  form->SetZoom(TZoom{2, 1}, TPoint{});
  const TRect s = Rect(30, 20, 70, 50);
  form->Document.SetSelection(s);
  Drag(view, {100, 80}, {180, 150}, Qt::ControlModifier);
  ASSERT_EQ(dragged.size(), 2u);
  EXPECT_TRUE(SamePixels(CopyOfRect(picture, s), dragged[1]));
  EXPECT_EQ(form->Document.Selection(), s);

  // A Ctrl click drags nothing; a plain drag inside moves the selection.
  Drag(view, {100, 80}, {100, 80}, Qt::ControlModifier);
  Drag(view, {100, 80}, {120, 60}, Qt::NoModifier);
  EXPECT_EQ(dragged.size(), 2u);
  EXPECT_EQ(form->Document.Selection(), Rect(40, 10, 80, 40));
  SetDragHook(nullptr);
}
