#pragma once
// The file dialog's preview of the picture file under the cursor.
#include <QLabel>
#include <functional>
#include <memory>
#include <string>

#include "core/Graphics.h"

// Decodes a file for the preview: true with the picture, false when there is nothing to show.
using TPreviewDecode = std::function<bool(const std::string& path, TBitmap& out)>;

// Shows a small picture of the file last selected. The file is decoded on a worker thread, never
// on the user-interface thread, so no file (damaged, huge, slow to read) can hold up the dialog:
// one decode runs at a time; a selection made meanwhile replaces any that is still waiting, and a
// result that is no longer the newest selection's is dropped.
class TPreviewLabel : public QLabel {
 public:
  // decode runs on the worker; the program's is LoadPicturePreview.
  explicit TPreviewLabel(QWidget* parent, TPreviewDecode decode = {});
  ~TPreviewLabel() override;
  TPreviewLabel(const TPreviewLabel&) = delete;
  TPreviewLabel& operator=(const TPreviewLabel&) = delete;

  // Empties the preview and has the file decoded; its picture appears once it is ready.
  void ShowFile(const QString& path);

 private:
  struct Work;
  void Show(uint64_t request, const QImage& image);

  std::shared_ptr<Work> work_;
};
