// SPDX-License-Identifier: GPL-3.0-or-later
// The recent captures of the main window: each shown capture handed to the keeper, the status bar
// line of where it is kept, and File > Recent Captures.
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <chrono>
#include <utility>

#include "app/MainWindow.h"
#include "core/MessageTexts.h"
#include "files/ProgramFiles.h"
#include "localisation/ProgramLayout.h"
#include "recent/RecentCaptures.h"
#include "widgets/Application.h"

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The longest the writer waits for the view to paint a capture: the time in which a crash loses a
// capture it would otherwise have begun to write.
constexpr int kMostPaintWaitMs = 40;

std::string KeptInText(const std::string& path) {
  return MessageText(Msg::CaptureKeptIn, {PathFromHome(path, ProcessEnvironment()("HOME"))});
}

// The capture's thumbnail as the menu shows it; none when it is missing or damaged. Thumbnails are
// a few kilobytes, cheap to read here.
QIcon ThumbnailIcon(const std::string& capturePath) {
  TBitmap small;
  if (!LoadThumbnail(capturePath, small)) return QIcon();
  const QImage rows(small.Bits(), small.Width(), small.Height(), small.Stride(),
                    QImage::Format_BGR888);
  return QIcon(QPixmap::fromImage(rows));
}

}  // namespace

void TForm1::WireRecentCaptures() {
  // Told on the writer's thread; the window hears it on its own.
  auto onKept = [this](const std::string& given, const std::string& kept) {
    if (given == kept) return;
    QMetaObject::invokeMethod(
        this, [this, given, kept] { RunGuarded([&] { CaptureKeptElsewhere(given, kept); }); },
        Qt::QueuedConnection);
  };
  Keeper = std::make_unique<TCaptureKeeper>(
      RecentCapturesFolder(kProgramLayout, ProcessEnvironment()), TRecentLimits{},
      TCaptureKeeper::TReport{}, std::move(onKept));
  KeeperRelease = new TAfterPaint(ImageDraw, kMostPaintWaitMs,
                                  [this] { RunGuarded([this] { CapturePainted(); }); });
  connect(MenuRecentCaptures->Submenu(), &QMenu::aboutToShow, this,
          [this] { RunGuarded([this] { FillRecentCaptures(); }); });
}

void TForm1::KeepCapture() {
  // Without a folder (no home, no state folder) there is nothing to keep the capture in.
  if (Keeper->Folder().empty()) return ForgetWhereKept();
  // The scratch bitmap holds the shown pixels, and means nothing between commands: it goes to the
  // writer as it is, no copy made here, and takes back the memory of a capture written before.
  TBitmap shown;
  shown.Swap(Document.Scratch());
  TBitmap spare = Keeper->TakeSpare();
  Document.Scratch().Swap(spare);
  const std::string path =
      Keeper->Keep(std::move(shown), NowMs(), TCaptureKeeper::TStart::OnRelease);
  KeeperRelease->Arm();
  // An older capture's line would name the wrong file until the new one's comes.
  ForgetWhereKept();
  KeptLinePath = path;
}

void TForm1::CapturePainted() {
  Keeper->Release();
  if (!KeptLinePath.empty())
    StatusBar1->SetMessageText(KeptInText(std::exchange(KeptLinePath, "")));
}

void TForm1::ForgetWhereKept() {
  KeptLinePath.clear();
  StatusBar1->SetMessageText("");
}

void TForm1::CaptureKeptElsewhere(const std::string& given, const std::string& kept) {
  // A picture saved or opened since, or a newer capture, has a line of its own.
  if (KeptLinePath == given) KeptLinePath = kept;
  if (StatusBar1->MessageText() == KeptInText(given)) StatusBar1->SetMessageText(KeptInText(kept));
}

std::string TForm1::KeepInRecent(TBitmap picture) {
  return Keeper->Keep(std::move(picture), NowMs());
}

void TForm1::FillRecentCaptures() {
  QMenu* menu = MenuRecentCaptures->Submenu();
  // The actions go with the menu's clearing, before the items that knew them.
  menu->clear();
  RecentCaptureItems.clear();
  const std::vector<TRecentCapture> captures = ListRecentCaptures(Keeper->Folder());
  if (captures.empty()) {
    auto& none = RecentCaptureItems.emplace_back(std::make_unique<TMenuItem>("RecentNone", menu));
    none->SetCaption(MessageText(Msg::NoRecentCaptures));
    none->SetEnabled(false);
    return;
  }
  for (size_t i = 0; i < captures.size(); ++i) {
    const std::string path = captures[i].path;
    auto& item = RecentCaptureItems.emplace_back(
        std::make_unique<TMenuItem>("RecentCapture" + std::to_string(i + 1), menu));
    // The first nine are chosen by their number from the keyboard.
    const std::string number = i < 9 ? "&" + std::to_string(i + 1) + "  " : "    ";
    item->SetCaption(number + RecentCaptureText(captures[i]));
    item->SetIcon(ThumbnailIcon(path));
    item->OnClick = [this, path] { OpenPictureFile(path); };
  }
}
