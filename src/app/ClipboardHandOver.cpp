// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ClipboardHandOver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <chrono>
#include <cstdio>

#include "files/ProgramFiles.h"
#include "holder/HolderStart.h"
#include "localisation/ProgramLayout.h"

namespace {

// Longer than the holder needs on a busy machine, short enough not to keep a closing program.
constexpr std::chrono::milliseconds kHolderAnswerLimit{5000};

// Every picture type the copy offers, with its bytes (the program's copy makes them when asked).
std::vector<TClipboardFormat> FormatsToKeep(const QMimeData& data) {
  std::vector<std::string> offered;
  for (const QString& format : data.formats()) offered.push_back(format.toStdString());
  std::vector<TClipboardFormat> formats;
  for (const std::string& type : FormatsWorthKeeping(offered)) {
    std::string bytes = data.data(QString::fromStdString(type)).toStdString();
    if (!bytes.empty()) formats.push_back({type, std::move(bytes)});
  }
  return formats;
}

// Hands formats to the clipboard holder; where a clipboard manager runs instead, the toolkit's
// clipboard gets them. Whether they are kept; when not, one sentence why is in problem.
bool Keep(const std::vector<TClipboardFormat>& formats, std::string& problem) {
  const std::string holder = FindHelperProgram(kClipboardHolderFromExecutable, ThisSystem());
  problem = "the clipboard holder is not installed beside the program";
  const THolderOutcome outcome =
      holder.empty() ? THolderOutcome::Failed
                     : StartClipboardHolder(holder, formats, kHolderAnswerLimit, problem);
  if (outcome == THolderOutcome::LeftToManager) {
    // The toolkit offers the manager what its clipboard holds when the application ends, after
    // the windows that made the copy are gone: the bytes themselves, then.
    auto* copy = new QMimeData;
    for (const TClipboardFormat& format : formats)
      copy->setData(QString::fromStdString(format.mimeType),
                    QByteArray::fromStdString(format.bytes));
    QGuiApplication::clipboard()->setMimeData(copy);
  }
  return outcome != THolderOutcome::Failed;
}

}  // namespace

bool KeepOnClipboard(const QMimeData& data, std::string& problem) {
  const std::vector<TClipboardFormat> formats = FormatsToKeep(data);
  if (formats.empty()) {
    problem = "the copy holds no picture";
    return false;
  }
  return Keep(formats, problem);
}

void HandOverClipboard() {
  // Only the X11 clipboard has a holder; on Wayland the copy goes with the program
  // (docs/wayland.md).
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->ownsClipboard() || !clipboard->mimeData()) return;
  const std::vector<TClipboardFormat> formats = FormatsToKeep(*clipboard->mimeData());
  if (formats.empty()) return;
  std::string problem;
  if (!Keep(formats, problem))
    std::fprintf(stderr,
                 "Tolvane: the copied picture leaves the clipboard with the program (%s).\n",
                 problem.c_str());
}
