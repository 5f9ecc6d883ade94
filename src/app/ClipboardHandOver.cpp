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

// The holder's display for the platform Qt runs on; false where there is no holder.
bool HolderDisplay(THolderDisplay& display) {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb"))
    display = THolderDisplay::X11;
  else if (platform == QLatin1String("wayland"))
    display = THolderDisplay::Wayland;
  else
    return false;
  return true;
}

// Hands formats to the clipboard holder; where a clipboard manager runs instead (X11), the
// toolkit's clipboard gets them. Whether they are kept; when not, one sentence why is in problem.
bool Keep(const std::vector<TClipboardFormat>& formats, THolderDisplay display,
          std::string& problem) {
  const std::string holder = FindHelperProgram(kClipboardHolderFromExecutable, ThisSystem());
  problem = "the clipboard holder is not installed beside the program";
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
  THolderDisplay display;
  if (!HolderDisplay(display)) {
    problem = "this display has no clipboard holder";
    return false;
  }
  return Keep(formats, display, problem);
}

void HandOverClipboard() {
  // Qt's Wayland plug-in too says the program owns the clipboard while its data source is the
  // selection, and no longer once the compositor has cancelled it for another program's copy.
  THolderDisplay display;
  if (!HolderDisplay(display)) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->ownsClipboard() || !clipboard->mimeData()) return;
  const std::vector<TClipboardFormat> formats = FormatsToKeep(*clipboard->mimeData());
  if (formats.empty()) return;
  std::string problem;
  if (!Keep(formats, display, problem))
    std::fprintf(stderr,
                 "Tolvane: the copied picture leaves the clipboard with the program (%s).\n",
                 problem.c_str());
}
