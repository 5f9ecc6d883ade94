#include "files/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool Absolute(const std::string& folder) {
  return !folder.empty() && folder[0] == '/';
}

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The variable's folder when it is absolute; otherwise $HOME followed by fallback, or nothing.
std::string FolderOr(const TEnvironment& env, const char* name, const char* fallback) {
  const std::string value = env(name);
  if (Absolute(value)) return WithoutTrailingSlash(value);
  const std::string home = env("HOME");
  return Absolute(home) ? WithoutTrailingSlash(home) + fallback : std::string();
}

}  // namespace

TEnvironment ProcessEnvironment() {
  return [](const std::string& name) -> std::string {
    const char* value = std::getenv(name.c_str());
    if (value && *value) return value;
    if (name == "HOME")
      if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return std::string();
  };
}

std::string XdgConfigHome(const TEnvironment& env) {
  return FolderOr(env, "XDG_CONFIG_HOME", "/.config");
}

std::string XdgRuntimeOrCacheHome(const TEnvironment& env) {
  const std::string runtime = env("XDG_RUNTIME_DIR");
  if (Absolute(runtime)) return WithoutTrailingSlash(runtime);
  return FolderOr(env, "XDG_CACHE_HOME", "/.cache");
}

std::string XdgStateHome(const TEnvironment& env) {
  return FolderOr(env, "XDG_STATE_HOME", "/.local/state");
}

std::vector<std::string> XdgDataFolders(const TEnvironment& env) {
  std::vector<std::string> folders;
  if (std::string home = FolderOr(env, "XDG_DATA_HOME", "/.local/share"); !home.empty())
    folders.push_back(home);
  std::string dirs = env("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share/:/usr/share/";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    const std::string entry = dirs.substr(start, colon - start);
    if (Absolute(entry)) folders.push_back(WithoutTrailingSlash(entry));
    start = colon + 1;
  }
  return folders;
}

std::string XdgPicturesFolder(const TEnvironment& env, const std::string& userDirs) {
  const std::string home = env("HOME");
  if (!Absolute(home)) return std::string();
  const std::string base = WithoutTrailingSlash(home);
  std::string folder = base + "/Pictures";
  std::istringstream lines(userDirs);
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    // The file's own rule: a value is "$HOME/..." or an absolute path, without other variables.
    const std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
      folder = WithoutTrailingSlash(base + value.substr(5));
    else if (Absolute(value))
      folder = WithoutTrailingSlash(value);
  }
  return folder;
}

std::string XdgPicturesFolder(const TEnvironment& env) {
  const std::string config = XdgConfigHome(env);
  std::ostringstream text;
  if (!config.empty()) {
    std::ifstream file(config + "/user-dirs.dirs");
    text << file.rdbuf();
  }
  return XdgPicturesFolder(env, text.str());
}
