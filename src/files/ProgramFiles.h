#pragma once
#include <functional>
#include <string>
#include <vector>

#include "files/XdgFolders.h"

// Where a program finds its own files, whether it runs as a portable copy (from the repository, or
// unpacked anywhere) or installed under a prefix.

// How an installed copy is laid out; the build says (see localisation/ProgramLayout.h).
struct TProgramLayout {
  std::string name;                // the program's folder below the data and settings folders
  std::string dataFromExecutable;  // its installed data folder, relative to the executable's
};

// What the lookups need to know of the system. ThisSystem() is the running process's; tests make
// their own.
struct TSystemView {
  std::string executable;  // absolute path of the running program; empty when unknown
  TEnvironment environment;
  std::function<bool(const std::string& path)> exists;
  // Whether this process may write the file or folder at path.
  std::function<bool(const std::string& path)> writable;
};
TSystemView ThisSystem();

// The places a data file named by `relative` ("language/russian.ini") is looked for, in order:
// below the current folder (portable copies and the repository), below the installed data folder
// beside the executable, then below <folder>/<name> for each XDG data folder.
std::vector<std::string> DataFileCandidates(const std::string& relative,
                                            const TProgramLayout& layout,
                                            const TSystemView& system);
// The first candidate that exists; the first (below the current folder) when none does.
std::string FindDataFile(const std::string& relative, const TProgramLayout& layout,
                         const TSystemView& system);

// A program of ours that this one starts, by its installed path relative to the executable's
// folder (fromExecutable): there, or else beside the executable (the build folder, a copy of the
// program with its helpers). Always an absolute path, never one looked up on PATH; empty when it
// is in neither place or the executable is unknown.
std::string FindHelperProgram(const std::string& fromExecutable, const TSystemView& system);

// The settings file: beside the executable, named after it with ".ini", when this user may write
// it there: the file is there and writable, or it is not there and the folder is writable
// (portable copies keep their settings with them). Otherwise <XDG config home>/<name>/<name>.ini:
// an installed copy, and a file beside it that another user (root) made, which this user could
// read but never keep. Without any XDG config home the file beside the executable is the only
// place there is.
std::string SettingsFile(const TProgramLayout& layout, const TSystemView& system);

// Where the recent captures are kept: <XDG state home>/<name>/captures; empty without a state home.
std::string RecentCapturesFolder(const TProgramLayout& layout, const TEnvironment& env);

// Creates the folders above `file` that are missing, for the user alone as the XDG rules ask. A
// failure is left to the write that follows, which names the file.
void CreateFoldersAbove(const std::string& file);
