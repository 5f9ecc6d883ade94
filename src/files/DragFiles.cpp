// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DragFiles.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "files/FileWrite.h"
#include "files/ProgramFiles.h"

namespace {

// The process id a drag file's folder is named after; 0 when the name is not one of ours.
pid_t WriterOf(const std::string& entry) {
  const size_t dash = entry.find('-');
  if (dash == 0 || dash == std::string::npos) return 0;
  pid_t pid = 0;
  for (size_t i = 0; i < dash; ++i) {
    if (entry[i] < '0' || entry[i] > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (entry[i] - '0');
  }
  return pid;
}

}  // namespace

std::string DragFilesFolder(const TEnvironment& env, const std::string& programName) {
  const std::string base = XdgRuntimeOrCacheHome(env);
  return base.empty() ? std::string() : base + "/" + programName + "/drag";
}

std::string WriteDragFile(const std::string& folder, const std::string& name,
                          std::string_view bytes) {
  CreateFoldersAbove(folder + "/" + name);
  static unsigned next = 0;
  std::string own;
  // A name another run of this process id left, or one in use, is passed over.
  for (int tries = 0; tries < 1000; ++tries) {
    own = folder + "/" + std::to_string(getpid()) + "-" + std::to_string(++next);
    if (mkdir(own.c_str(), 0700) == 0) break;
    if (errno != EEXIST) break;
  }
  const std::string path = own + "/" + name;
  SaveFileReplacing(path, bytes);
  return path;
}

void RemoveDragFiles(const std::string& folder, bool ownToo) {
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  for (const auto& entry : entries) {
    const pid_t writer = WriterOf(entry.path().filename().string());
    if (writer == 0) continue;
    const bool ended = kill(writer, 0) != 0 && errno == ESRCH;
    if (ended || (ownToo && writer == getpid())) std::filesystem::remove_all(entry.path(), error);
  }
}
