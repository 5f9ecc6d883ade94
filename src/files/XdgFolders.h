#pragma once
#include <functional>
#include <string>
#include <vector>

// The XDG base-directory rules: where a user's settings go and where programs' shared data files
// are. The environment comes as a lookup (empty text for an unset variable), so that the rules can
// be tried on made-up environments.
using TEnvironment = std::function<std::string(const std::string& name)>;

// The process's own environment. An unset or empty HOME falls back to the user's home folder in
// the password file.
TEnvironment ProcessEnvironment();

// $XDG_CONFIG_HOME; $HOME/.config when it is unset, empty or relative (the rules ignore relative
// folders). Empty when neither gives an absolute folder.
std::string XdgConfigHome(const TEnvironment& env);

// $XDG_RUNTIME_DIR (this user's, for the session) when it is absolute; otherwise $XDG_CACHE_HOME,
// else $HOME/.cache. Empty when none gives an absolute folder.
std::string XdgRuntimeOrCacheHome(const TEnvironment& env);

// $XDG_STATE_HOME; $HOME/.local/state when it is unset, empty or relative. Empty when neither gives
// an absolute folder.
std::string XdgStateHome(const TEnvironment& env);

// $XDG_DATA_HOME (else $HOME/.local/share), then each folder of $XDG_DATA_DIRS in order (else
// /usr/local/share and /usr/share). Empty and relative entries are skipped; a trailing "/" is
// dropped.
std::vector<std::string> XdgDataFolders(const TEnvironment& env);

// The user's pictures folder, as xdg-user-dirs keeps it: XDG_PICTURES_DIR in
// <XDG config home>/user-dirs.dirs, a quoted "$HOME/..." or absolute path; $HOME/Pictures when the
// file or the line is missing or cannot be read. Empty without a home folder.
std::string XdgPicturesFolder(const TEnvironment& env);
// The same from the file's text (userDirs), for tests.
std::string XdgPicturesFolder(const TEnvironment& env, const std::string& userDirs);
