// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/Graphics.h"
#include "core/Types.h"
#include "marks/MarkDrawing.h"
#include "marks/MarkList.h"
#include "picture/JpegImage.h"
#include "picture/PictureFiles.h"

// What a change did to the working picture: drew on it in place (same size), or put another
// picture in its place (its size may differ).
enum class TPictureChange { Pixels, Replaced };

// The working picture and everything that goes with it: the snapshot Undo brings back, the
// scratch bitmap results are built in, the JPEG object, the file the picture came from, and the
// selection. It is the one place of the snapshot rule and of the rule that the Image commands
// work inside the selection; a window shows Picture() and redraws on OnChange.
//
// Who takes the snapshot, and when:
//   FlattenMarks             the picture before the marks
//   Apply, Turn, CopyRects   the picture before the command
//   Resize                   the picture before the stretch, once the new size's memory is found;
//                            the smoothing step takes none, so one Undo takes back both
//   CaptureStarts            the picture, only when it came from a file
//   Open, OpenData,          the picture read (or taken)
//   TakeNewPicture
//   Save, SaveAs, SaveNew    the picture, once it is written
//   Crop                     the picture before the cut
//   SetPicture, Edit, Undo,  none
//   TakeCapture, selection,
//   PictureOut
//
// Marks lie over the picture, editable, until a command draws them in first: every command that
// takes the snapshot, Save and Save As, Edit (Cut, Paste) and PictureOut (Copy, a drag, Print).
// FlattenMarks takes the snapshot then, and the command none of its own, so one Undo brings back
// the picture from before both the marks and the command. Save and Save As keep that snapshot
// rather than the written picture. While marks exist, Undo takes back the last mark instead. A
// picture replaced by another (Open, OpenData, TakeCapture, TakeNewPicture) hands the picture with
// its marks drawn in to OnMarksLeft first, so that they are not lost.
//
// The selection is a rectangle of picture pixels, always normalised and inside the picture;
// empty is none. It is cleared whenever the picture is replaced by one of another size or by one
// that did not come from the picture (Open, TakeCapture, Undo, Turn, Resize, Crop).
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
  // Told after every change of the selection (which is no change of the picture).
  std::function<void()> OnSelectionChange;

  const TRect& Selection() const { return selection_; }
  bool HasSelection() const { return selection_.Right > selection_.Left; }
  // Normalised and clipped to the picture first; what is left empty clears the selection.
  void SetSelection(TRect selection);
  void ClearSelection() { SetSelection(TRect{}); }
  // What Copy puts on the clipboard: the selection, else the whole picture.
  TRect CopyArea() const;

  // The marks over the picture while they are marks. The view draws DrawMarksPart with
  // MarkPainter over the picture and follows their OnChange.
  TMarkList& Marks() { return marks_; }
  const TMarkList& Marks() const { return marks_; }
  // What draws the marks that are not redactions (the widgets' PaintMark); set once by the
  // window, before any mark is flattened.
  TMarkPainter MarkPainter;
  // Draws the marks into the picture, the snapshot taken first, and clears them. Without marks it
  // changes nothing and says false.
  bool FlattenMarks();
  // The picture as it leaves the document (Copy, a drag, Print): the marks drawn in first.
  const TBitmap& PictureOut() {
    FlattenMarks();
    return picture_;
  }
  // Told of the picture with its marks drawn in (taken over) when a picture with marks goes: it
  // is replaced, or LeaveMarks says it goes.
  std::function<void(TBitmap flattened)> OnMarksLeft;
  // The picture goes (the window closes): with marks, it goes to OnMarksLeft, and the document
  // is left with no picture.
  void LeaveMarks();

  // Reads the file; a file that cannot be read changes nothing (picture, snapshot, path).
  void Open(const std::string& path);
  // Reads picture data of this type (a dropped picture) as Open reads a file; the picture then
  // comes from no file.
  void OpenData(const uint8_t* data, size_t size, TPictureType type);
  // Writes the picture back to Path() in the type of its extension.
  void Save();
  // Writes the picture to path in the type of its extension. The current path stays: Save goes on
  // writing to the file the picture came from.
  void SaveAs(const std::string& path);

  // Writes the picture to a new file of its own, path or the first free numbered name beside it
  // (never replacing a file), in the type of its extension; the file becomes the picture's, as
  // one opened, and the picture the snapshot, as Save makes it. Returns the path written. A
  // failure raises and changes nothing.
  std::string SaveNew(const std::string& path);

  // A capture begins: the snapshot rule of the captures.
  void CaptureStarts();
  // The captured picture becomes the working picture, which no longer comes from a file.
  void TakeCapture(const TBitmap& captured);
  // A picture from no file (the clipboard's) becomes the working picture at its own size, as an
  // opened one does: it is the snapshot too. Taken over, not copied.
  void TakeNewPicture(TBitmap picture);
  // Shows a picture as it is, with no snapshot and the path kept.
  void SetPicture(const TBitmap& picture);

  // Where the drawn-over commands work: the selection, else the whole picture.
  TRect WorkArea() const { return CopyArea(); }
  // The frame of the drawn-over commands: the rule works in place on the scratch bitmap, which
  // starts as a 24-bit copy of the work area and is drawn back over it at the end, so that a rule
  // on a selection does what it does on a picture of the selection's size.
  void Apply(const std::function<void(TBitmap& work)>& rule, bool takeSnapshot = true);
  // A turn builds the new picture from the snapshot into the scratch bitmap (the whole picture).
  void Turn(void (*turn)(const TBitmap& source, TBitmap& target));
  // Flips and mirrors: rectangle copies of the work area onto itself, given as (destination,
  // source), in order, in the work area's coordinates.
  void CopyRects(std::initializer_list<std::pair<TRect, TRect>> copies);
  // The selection becomes the picture. Without a selection it changes nothing.
  void Crop();
  // Stretches the picture to width x height (blurred after when smooth). A size no picture can
  // have raises and changes nothing, not even the snapshot.
  void Resize(int width, int height, bool smooth);
  // Draws on the picture in place (the clipboard's commands): no snapshot but the marks' own.
  void Edit(const std::function<void(TBitmap& picture)>& change);

  // With marks, takes back the last one. Otherwise the snapshot becomes the picture again; the
  // snapshot stays, so Undo repeats harmlessly.
  void Undo();

 private:
  void Changed(TPictureChange change);
  // The snapshot of a command that draws on the picture: FlattenMarks' when there are marks (the
  // view told of them now), the picture's otherwise.
  void TakeSnapshot();
  // Tells a replaced picture, the selection cleared first.
  void Replaced();
  // The scratch bitmap becomes a 24-bit copy of the picture's area.
  void AreaToScratch(const TRect& area);
  // A picture read: it becomes the snapshot and the picture, and path the file it came from.
  void Opened(TBitmap& loaded, const std::string& path);

  TBitmap picture_;
  TBitmap snapshot_;
  TBitmap scratch_;
  TJPEGImage jpeg_;
  std::string path_;
  TRect selection_;
  TMarkList marks_;
};
