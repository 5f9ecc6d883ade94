// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures dragged out of the program, as files for the programs that take only files. Each is
// written in a folder of its own named after the process that wrote it ("<pid>-<n>"), so that a
// later start tells a running copy's files from those a copy left behind.
#include <string>
#include <string_view>

#include "files/XdgFolders.h"

// <XDG runtime folder, else the cache folder>/<programName>/drag; empty when there is neither.
std::string DragFilesFolder(const TEnvironment& env, const std::string& programName);

// Writes bytes as a file called name in a new folder within folder (the folders made as needed,
// for the user alone) by the program's rule for saving files, and gives its path. Raises the save's
// failure.
std::string WriteDragFile(const std::string& folder, const std::string& name,
                          std::string_view bytes);

// Removes the files of copies no longer running, and with ownToo this process's as well. What
// cannot be removed stays, silently.
void RemoveDragFiles(const std::string& folder, bool ownToo);
