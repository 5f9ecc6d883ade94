// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard holder: started by the program as it ends, it keeps the program's last copy on
// the clipboard, the X server's, or with the argument --wayland the Wayland compositor's. It reads
// the formats from standard input (see ClipboardFormats.h), takes the clipboard, says "held" (or
// "manager", or why not) on standard output, and from then on lives on its own.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "holder/ClipboardFormats.h"
#include "holder/HolderStart.h"
#include "holder/WaylandClipboardHolder.h"
#include "holder/X11ClipboardHolder.h"

namespace {

void Say(const std::string& line) {
  const std::string text = line + '\n';
  if (write(STDOUT_FILENO, text.data(), text.size()) < 0) {
    // The program gave up waiting; nothing else to tell.
  }
}

// Nothing ties the holder to the program's terminal or session from now on: closing either
// must not end it.
void Detach() {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
  close(null);
}

}  // namespace

int main(int argc, char** argv) {
  // A session and process group of its own: a hang-up or a signal to the program's group misses it.
  setsid();
  signal(SIGHUP, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  std::vector<TClipboardFormat> formats;
  if (!ReadClipboardFormats(STDIN_FILENO, formats) || formats.empty()) {
    Say("the clipboard holder got no formats it could read");
    return 1;
  }
  const auto said = [](const std::string& status) {
    Say(status);
    if (status == kHolderHeld) Detach();
  };
  if (argc > 1 && std::strcmp(argv[1], kHolderWaylandArgument) == 0)
    return HoldWaylandClipboard(formats, said);
  return HoldX11Clipboard(formats, said);
}
