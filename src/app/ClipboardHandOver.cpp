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

}  // namespace

void HandOverClipboard() {
  // The clipboard of the platform Qt runs on. Qt's Wayland plug-in too says the program owns the
  // clipboard while its data source is the selection, and no longer once the compositor has
  // cancelled it for another program's copy.
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland")) return;
  const THolderDisplay display =
      platform == QLatin1String("xcb") ? THolderDisplay::X11 : THolderDisplay::Wayland;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->ownsClipboard() || !clipboard->mimeData()) return;
  const std::vector<TClipboardFormat> formats = FormatsToKeep(*clipboard->mimeData());
  if (formats.empty()) return;
  const std::string holder = FindHelperProgram(kClipboardHolderFromExecutable, ThisSystem());
  std::string problem = "the clipboard holder is not installed beside the program";
  const THolderOutcome outcome =
      holder.empty() ? THolderOutcome::Failed
                     : StartClipboardHolder(holder, formats, kHolderAnswerLimit, problem, display);
  if (outcome == THolderOutcome::LeftToManager) {
    // The toolkit offers the manager what its clipboard holds when the application ends, after
    // the windows that made the copy are gone: the bytes themselves, then.
    auto* copy = new QMimeData;
    for (const TClipboardFormat& format : formats)
      copy->setData(QString::fromStdString(format.mimeType),
                    QByteArray::fromStdString(format.bytes));
    clipboard->setMimeData(copy);
  } else if (outcome == THolderOutcome::Failed) {
    std::fprintf(stderr,
                 "Tolvane: the copied picture leaves the clipboard with the program (%s).\n",
                 problem.c_str());
  }
}
