// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture dragged out of the view into another program.
#include <QMimeData>
#include <functional>
#include <memory>
#include <string>

#include "widgets/PictureMimeData.h"

class QWidget;

// The picture's formats as the clipboard offers them, and a PNG file of it named by a file list
// (text/uri-list) for programs that take files only. The file is written only when a program asks
// for the list, once, by whoever made the drag.
class TPictureDragData : public TPictureMimeData {
 public:
  // Writes the PNG bytes as a file and gives its path; raises when it cannot.
  using TWriteFile = std::function<std::string(const std::string& png)>;
  TPictureDragData(TBitmap rows, TWriteFile writeFile);

  QStringList formats() const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  TWriteFile writeFile_;
  mutable std::string path_;
};

// Drags data out of source, with a small copy of the picture under the pointer, until it is
// dropped or given up. A hook set for tests gets the data instead, with no drag.
void DragPictureOut(QWidget* source, std::unique_ptr<TPictureDragData> data);
using TDragHook = std::function<void(TPictureDragData& data)>;
void SetDragHook(TDragHook hook);
