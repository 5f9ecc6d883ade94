// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu's handlers of the main window: how large the view shows the picture. The zoom is
// the view's own; the picture and the document never change.
#include <algorithm>

#include "app/MainWindow.h"

namespace {

// The status bar's panel of the zoom.
constexpr int kZoomPanel = 2;

}  // namespace

TPoint TForm1::ViewMiddle() const {
  return TPoint{ScrollBox1->HorzScrollBar().Visible() / 2,
                ScrollBox1->VertScrollBar().Visible() / 2};
}

void TForm1::SetZoom(TZoom zoom, TPoint anchor, bool fitting) {
  if (!fitting) FitWindow->SetChecked(false);
  auto& horz = ScrollBox1->HorzScrollBar();
  auto& vert = ScrollBox1->VertScrollBar();
  // The picture pixel under the anchor stays there, as far as the scroll range allows.
  const TZoom old = ImageDraw->Zoom();
  const int64_t beforeX = horz.Position() + anchor.X, beforeY = vert.Position() + anchor.Y;
  ImageDraw->SetZoom(zoom);
  horz.SetRange(ImageDraw->ShownWidth());
  vert.SetRange(ImageDraw->ShownHeight());
  auto keep = [&](TScrollBox::TControlScrollBar& bar, int64_t before, int at) {
    const int32_t picture = PictureOfDevice(old, before);
    // Any device pixel of it will do where the box cannot place the view at the nearest.
    const int64_t first = DeviceOfPicture(zoom, picture);
    const int64_t last = std::max(first, DeviceOfPicture(zoom, picture + 1) - 1);
    bar.SetPosition(bar.Placeable(int(first - at), int(last - at),
                                  int(AnchoredDevice(old, zoom, before) - at)));
  };
  keep(horz, beforeX, anchor.X);
  keep(vert, beforeY, anchor.Y);
  StatusBar1->SetPanelText(kZoomPanel, " " + ZoomText(zoom));
}

void TForm1::Refit() {
  if (!FitWindow->Checked()) return;
  const TBitmap& picture = Document.Picture();
  SetZoom(FitZoom(picture.Width(), picture.Height(), ScrollBox1->HorzScrollBar().Room(),
                  ScrollBox1->VertScrollBar().Room()),
          TPoint{}, true);
}

void TForm1::ZoomInClick() {
  SetZoom(ZoomedIn(ImageDraw->Zoom()), ViewMiddle());
}

void TForm1::ZoomOutClick() {
  SetZoom(ZoomedOut(ImageDraw->Zoom()), ViewMiddle());
}

void TForm1::ActualSizeClick() {
  SetZoom(TZoom{}, ViewMiddle());
}

void TForm1::FitWindowClick() {
  // Choosing it turns the check over; unchecked, the zoom stays as it was fitted.
  Refit();
}
