// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/Graphics.h"
#include "core/Types.h"
#include "picture/JpegImage.h"
#include "picture/PictureFiles.h"

// What a change did to the working picture: drew on it in place (same size), or put another
// picture in its place (its size may differ).
enum class TPictureChange { Pixels, Replaced };

// The working picture and everything that goes with it: the snapshot Undo brings back, the
// scratch bitmap results are built in, the JPEG object, and the file the picture came from. It is
// the one place of the snapshot rule; a window shows Picture() and redraws on OnChange.
//
// Who takes the snapshot, and when:
//   Apply, Turn, CopyRects   the picture before the command
//   Resize                   the picture before the stretch, once the new size's memory is found;
//                            the smoothing step takes none, so one Undo takes back both
//   CaptureStarts            the picture, only when it came from a file
//   Open                     the picture read
//   TakeNewPicture           the picture taken, as Open
//   Save, SaveAs             the picture, once it is written
//   SetPicture, Edit, Undo,  none
//   TakeCapture
class TPictureDocument {
 public:
  TPictureDocument();

  const TBitmap& Picture() const { return picture_; }
  const TBitmap& Snapshot() const { return snapshot_; }
  // Where a capture is grabbed before TakeCapture shows it; the Image commands build their
  // results in it too, so what it holds between commands means nothing.
  TBitmap& Scratch() { return scratch_; }

  // The file the picture came from (empty after a capture), and its lower-cased extension.
  const std::string& Path() const { return path_; }
  std::string Extension() const;
  TPictureType Type() const { return PictureTypeOfFile(path_); }

  // Told after every change of the picture.
  std::function<void(TPictureChange)> OnChange;

  // Reads the file; a file that cannot be read changes nothing (picture, snapshot, path).
  void Open(const std::string& path);
  // Writes the picture back to Path() in the type of its extension.
  void Save();
  // Writes the picture to path in the type of its extension. The current path stays: Save goes on
  // writing to the file the picture came from.
  void SaveAs(const std::string& path);

  // A capture begins: the snapshot rule of the captures.
  void CaptureStarts();
  // The captured picture becomes the working picture, which no longer comes from a file.
  void TakeCapture(const TBitmap& captured);
  // A picture from no file (the clipboard's) becomes the working picture at its own size, as an
  // opened one does: it is the snapshot too. Taken over, not copied.
  void TakeNewPicture(TBitmap picture);
  // Shows a picture as it is, with no snapshot and the path kept.
  void SetPicture(const TBitmap& picture);

  // The frame of the drawn-over commands: the rule works in place on the scratch bitmap, which
  // starts as a 24-bit copy of the picture and is drawn back over it at the end.
  void Apply(const std::function<void(TBitmap& work)>& rule, bool takeSnapshot = true);
  // A turn builds the new picture from the snapshot into the scratch bitmap.
  void Turn(void (*turn)(const TBitmap& source, TBitmap& target));
  // Flips and mirrors: rectangle copies of the picture onto itself, given as (destination,
  // source), in order.
  void CopyRects(std::initializer_list<std::pair<TRect, TRect>> copies);
  // Stretches the picture to width x height (blurred after when smooth). A size no picture can
  // have raises and changes nothing, not even the snapshot.
  void Resize(int width, int height, bool smooth);
  // Draws on the picture in place with no snapshot (the clipboard's commands).
  void Edit(const std::function<void(TBitmap& picture)>& change);

  // The snapshot becomes the picture again; the snapshot stays, so Undo repeats harmlessly.
  void Undo();

 private:
  void Changed(TPictureChange change);

  TBitmap picture_;
  TBitmap snapshot_;
  TBitmap scratch_;
  TJPEGImage jpeg_;
  std::string path_;
};
