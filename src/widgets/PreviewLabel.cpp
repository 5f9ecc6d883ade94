#include "widgets/PreviewLabel.h"

#include <QImage>
#include <QPixmap>
#include <QThreadPool>
#include <mutex>
#include <utility>

#include "codecs/PicturePreview.h"

// What the label and its worker share; the worker may outlive the label.
struct TPreviewLabel::Work {
  std::mutex mutex;
  TPreviewLabel* label = nullptr;  // null once the label is gone
  TPreviewDecode decode;
  QSize box;
  std::string waitingPath;  // the newest selection, not yet taken up
  bool waiting = false;
  bool running = false;  // a worker is on its way
  uint64_t newest = 0;   // the number of the newest selection
};

namespace {

// The picture made small enough for the label, as an image any thread may make.
QImage Fitted(const TBitmap& picture, QSize box) {
  const QImage image(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                     QImage::Format_BGR888);
  return image.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
}

}  // namespace

TPreviewLabel::TPreviewLabel(QWidget* parent, TPreviewDecode decode)
    : QLabel(parent), work_(std::make_shared<Work>()) {
  setFixedSize(160, 160);
  setAlignment(Qt::AlignCenter);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  work_->label = this;
  work_->decode = decode ? std::move(decode) : TPreviewDecode(LoadPicturePreview);
  work_->box = size() - QSize(4, 4);
}

TPreviewLabel::~TPreviewLabel() {
  std::lock_guard lock(work_->mutex);
  work_->label = nullptr;
  work_->waiting = false;
}

void TPreviewLabel::ShowFile(const QString& path) {
  clear();
  std::shared_ptr<Work> work = work_;
  std::lock_guard lock(work->mutex);
  work->waitingPath = path.toStdString();
  work->waiting = true;
  ++work->newest;
  if (work->running) return;  // the running worker takes it up next
  work->running = true;
  QThreadPool::globalInstance()->start([work] {
    std::unique_lock lock(work->mutex);
    while (work->waiting) {
      const std::string path = std::move(work->waitingPath);
      const uint64_t request = work->newest;
      work->waiting = false;
      lock.unlock();
      TBitmap picture;
      QImage image;
      if (work->decode(path, picture)) image = Fitted(picture, work->box);
      lock.lock();
      // Posted while the label is known to live; Qt drops the call if it is deleted meanwhile.
      if (work->label && request == work->newest) {
        TPreviewLabel* label = work->label;
        QMetaObject::invokeMethod(
            label, [label, request, image] { label->Show(request, image); }, Qt::QueuedConnection);
      }
    }
    work->running = false;
  });
}

void TPreviewLabel::Show(uint64_t request, const QImage& image) {
  {
    std::lock_guard lock(work_->mutex);
    if (request != work_->newest) return;  // another file was selected since
  }
  if (image.isNull())
    clear();
  else
    setPixmap(QPixmap::fromImage(image));
}
