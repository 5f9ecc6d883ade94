#include "files/ProgramFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "core/SysUtils.h"
#include "files/FileWrite.h"

namespace {

std::string Joined(const std::string& folder, const std::string& relative) {
  return std::filesystem::path(folder + "/" + relative).lexically_normal().string();
}

std::string ExecutablePath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace

TSystemView ThisSystem() {
  return {ExecutablePath(), ProcessEnvironment(),
          [](const std::string& path) {
            struct stat info;
            return stat(path.c_str(), &info) == 0;
          },
          [](const std::string& path) { return access(path.c_str(), W_OK) == 0; }};
}

std::vector<std::string> DataFileCandidates(const std::string& relative,
                                            const TProgramLayout& layout,
                                            const TSystemView& system) {
  std::vector<std::string> candidates{relative};
  if (!system.executable.empty())
    candidates.push_back(
        Joined(ExtractFilePath(system.executable) + layout.dataFromExecutable, relative));
  for (const std::string& folder : XdgDataFolders(system.environment))
    candidates.push_back(Joined(folder + "/" + layout.name, relative));
  return candidates;
}

std::string FindDataFile(const std::string& relative, const TProgramLayout& layout,
                         const TSystemView& system) {
  const auto candidates = DataFileCandidates(relative, layout, system);
  for (const std::string& path : candidates)
    if (system.exists(path)) return path;
  return candidates.front();
}

std::string FindHelperProgram(const std::string& fromExecutable, const TSystemView& system) {
  if (system.executable.empty()) return "";
  const std::string folder = ExtractFilePath(system.executable);
  for (const std::string& path :
       {Joined(folder, fromExecutable), folder + ExtractFileName(fromExecutable)})
    if (system.exists(path)) return path;
  return "";
}

std::string SettingsFile(const TProgramLayout& layout, const TSystemView& system) {
  const std::string beside = ChangeFileExt(system.executable, ".ini");
  const std::string configHome = XdgConfigHome(system.environment);
  if (!system.executable.empty()) {
    const bool ours = system.exists(beside) ? system.writable(beside)
                                            : system.writable(ExtractFilePath(system.executable));
    if (ours || configHome.empty()) return beside;
  }
  if (configHome.empty()) return layout.name + ".ini";
  return configHome + "/" + layout.name + "/" + layout.name + ".ini";
}

std::string RecentCapturesFolder(const TProgramLayout& layout, const TEnvironment& env) {
  const std::string state = XdgStateHome(env);
  return state.empty() ? state : state + "/" + layout.name + "/captures";
}

void CreateFoldersAbove(const std::string& file) {
  MakeFoldersAbove(ExtractFilePath(file), 0700);
}
