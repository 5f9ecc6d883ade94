// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/PictureDocument.h"

#include <algorithm>
#include <utility>

#include "core/Canvas.h"
#include "core/Exceptions.h"
#include "core/NumberText.h"
#include "core/SysUtils.h"
#include "files/FileWrite.h"
#include "pixels/Filters.h"

TPictureDocument::TPictureDocument() {
  snapshot_.SetPixelFormat(TPixelFormat::pf24bit);
  scratch_.SetPixelFormat(TPixelFormat::pf24bit);
}

void TPictureDocument::Changed(TPictureChange change) {
  if (OnChange) OnChange(change);
}

void TPictureDocument::Replaced() {
  ClearSelection();
  marks_.Clear();
  Changed(TPictureChange::Replaced);
}

void TPictureDocument::SetSelection(TRect r) {
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  r = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, picture_.Width()),
           std::min(r.Bottom, picture_.Height()));
  if (r.Right <= r.Left || r.Bottom <= r.Top) r = TRect{};
  if (r == selection_) return;
  selection_ = r;
  if (OnSelectionChange) OnSelectionChange();
}

TRect TPictureDocument::CopyArea() const {
  return HasSelection() ? selection_ : Rect(0, 0, picture_.Width(), picture_.Height());
}

bool TPictureDocument::FlattenMarks() {
  if (marks_.Empty()) return false;
  if (!MarkPainter) throw Exception("The marks cannot be drawn: no painter is set");
  snapshot_.Assign(picture_);
  DrawMarks(picture_, marks_, MarkPainter);
  marks_.Clear();
  Changed(TPictureChange::Pixels);
  return true;
}

void TPictureDocument::LeaveMarks() {
  if (marks_.Empty()) return;
  if (OnMarksLeft) {
    if (!MarkPainter) throw Exception("The marks cannot be drawn: no painter is set");
    // The picture is about to be replaced: its own memory goes, no copy is made.
    TBitmap flattened;
    flattened.Swap(picture_);
    try {
      DrawMarks(flattened, marks_, MarkPainter);
    } catch (...) {
      picture_.Swap(flattened);  // the replacement fails with a picture still shown
      throw;
    }
    OnMarksLeft(std::move(flattened));
  }
  marks_.Clear();
}

void TPictureDocument::TakeSnapshot() {
  if (!FlattenMarks()) snapshot_.Assign(picture_);
}

std::string TPictureDocument::Extension() const {
  return AnsiLowerCase(ExtractFileExt(path_));
}

void TPictureDocument::Open(const std::string& path) {
  // The file is read into a bitmap of its own first, so that a failure changes nothing at all:
  // neither the snapshot, nor the picture, nor the current file path.
  TBitmap loaded;
  LoadPictureFile(path, PictureTypeOfFile(path), jpeg_, loaded);
  Opened(loaded, path);
}

void TPictureDocument::OpenData(const uint8_t* data, size_t size, TPictureType type) {
  TBitmap loaded;
  LoadPictureData(data, size, type, loaded);
  Opened(loaded, "");
}

void TPictureDocument::Opened(TBitmap& loaded, const std::string& path) {
  LeaveMarks();
  snapshot_.Swap(loaded);
  snapshot_.SetPixelFormat(TPixelFormat::pf24bit);
  picture_.Assign(snapshot_);
  path_ = path;
  Replaced();
}

void TPictureDocument::Save() {
  SaveAs(path_);
}

void TPictureDocument::SaveAs(const std::string& path) {
  // The picture becomes the snapshot only once it is written: a save that fails leaves the
  // snapshot Undo had. Marks drawn in for the save leave the picture from before them instead.
  const bool flattened = FlattenMarks();
  SavePictureFile(path, PictureTypeOfFile(path), jpeg_, picture_);
  if (!flattened) snapshot_.Assign(picture_);
}

std::string TPictureDocument::SaveNew(const std::string& path) {
  const std::string written =
      SaveFileNumbered(path, PictureFileBytes(path, PictureTypeOfFile(path), picture_));
  path_ = written;
  snapshot_.Assign(picture_);
  return written;
}

void TPictureDocument::CaptureStarts() {
  // Only a picture that came from a file is kept for Undo.
  if (!path_.empty()) snapshot_.Assign(picture_);
}

void TPictureDocument::TakeCapture(const TBitmap& captured) {
  LeaveMarks();
  picture_.Assign(captured);
  path_.clear();
  Replaced();
}

void TPictureDocument::TakeNewPicture(TBitmap picture) {
  Opened(picture, "");
}

void TPictureDocument::SetPicture(const TBitmap& picture) {
  // A picture of the same size keeps the selection (its place still means the same pixels).
  if (picture.Width() != picture_.Width() || picture.Height() != picture_.Height())
    ClearSelection();
  picture_.Assign(picture);
  Changed(TPictureChange::Replaced);
}

void TPictureDocument::AreaToScratch(const TRect& area) {
  scratch_.SetPixelFormat(TPixelFormat::pf24bit);
  scratch_.SetSize(area.Width(), area.Height());
  CopyRect(scratch_, Rect(0, 0, area.Width(), area.Height()), picture_, area);
}

void TPictureDocument::Apply(const std::function<void(TBitmap& work)>& rule, bool takeSnapshot) {
  if (takeSnapshot) TakeSnapshot();
  const TRect area = WorkArea();
  if (HasSelection()) {
    AreaToScratch(area);
  } else {
    scratch_.Assign(picture_);
    scratch_.SetPixelFormat(TPixelFormat::pf24bit);
  }
  rule(scratch_);
  // The picture changes only here, in one drawing step.
  Draw(picture_, area.Left, area.Top, scratch_);
  Changed(TPictureChange::Pixels);
}

void TPictureDocument::Turn(void (*turn)(const TBitmap& source, TBitmap& target)) {
  TakeSnapshot();
  scratch_.SetPixelFormat(TPixelFormat::pf24bit);
  turn(picture_, scratch_);
  picture_.Assign(scratch_);
  Replaced();
}

void TPictureDocument::CopyRects(std::initializer_list<std::pair<TRect, TRect>> copies) {
  auto copy = [&copies](TBitmap& work) {
    TCanvasScratch scratch;  // the row buffers, shared by the command's copies
    for (const auto& [dest, source] : copies) CopyRect(work, dest, work, source, scratch);
  };
  if (HasSelection()) return Apply(copy);
  TakeSnapshot();
  copy(picture_);
  Changed(TPictureChange::Pixels);
}

void TPictureDocument::Crop() {
  if (!HasSelection()) return;
  TakeSnapshot();
  AreaToScratch(selection_);
  picture_.Assign(scratch_);
  Replaced();
}

void TPictureDocument::Resize(int width, int height, bool smooth) {
  // Sizes typed in the dialog come unchecked; a size no picture can have changes nothing, not even
  // the snapshot.
  const std::string size = IntToStr(width) + " x " + IntToStr(height);
  if (width <= 0 || height <= 0)
    throw Exception("Cannot resize the picture to " + size +
                    " pixels: the width and the height must be at least 1 pixel");
  if (!PictureSizeAllowed(width, height))
    throw EOutOfResources("Cannot resize the picture to " + size +
                          " pixels: at most 65535 pixels a side and 268435456 pixels in all");

  // The new picture's memory is found before the snapshot is taken, so that a failure leaves the
  // previous snapshot for Undo.
  scratch_.SetPixelFormat(TPixelFormat::pf24bit);
  scratch_.SetSize(width, height);
  TakeSnapshot();
  snapshot_.SetPixelFormat(TPixelFormat::pf24bit);
  StretchDraw(scratch_, Rect(0, 0, width, height), picture_);
  // A picture with no pixels stretches to nothing; what a previous command left in the scratch
  // bitmap must not show through.
  if (picture_.Empty()) FillRect(scratch_, Rect(0, 0, width, height), clBlack);
  picture_.Assign(scratch_);
  Replaced();

  // The smoothing step is Blur's own frame without its snapshot: the one above covers it.
  if (smooth) Apply(Blur, /*takeSnapshot=*/false);
}

void TPictureDocument::Edit(const std::function<void(TBitmap& picture)>& change) {
  FlattenMarks();
  change(picture_);
  Changed(TPictureChange::Pixels);
}

void TPictureDocument::Undo() {
  if (!marks_.Empty()) return marks_.RemoveLast();
  picture_.Assign(snapshot_);
  Replaced();
}
