// ProgramsRunningFrom: finds and stops the processes whose program lies in a folder: the helpers a
// panel installed into a test's own data folder and started from there. Every panel view starts its
// helper when it appears, and a started helper outlives whoever started it, so a test that opens the
// real panel stops them when it ends; a helper of the user's own, or of another test, runs from
// another folder and is left alone.
//
// Linux only (/proc). Any thread; the processes must belong to this user.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace testsupport {

// The processes whose executable lies in `folder` (links resolved on both sides).
inline std::vector<pid_t> ProgramsRunningFrom(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path root = std::filesystem::weakly_canonical(folder, error);
  std::vector<pid_t> found;
  if (error) return found;
  const std::string prefix = root.string() + "/";
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    const std::filesystem::path program = std::filesystem::read_symlink(entry.path() / "exe", unreadable);
    if (unreadable) continue;
    if (program.string().rfind(prefix, 0) == 0) found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

// Whether `pid` has ended: reaped here when it is a child of this process, or gone, or a zombie
// left for its own parent.
inline bool ProcessHasEnded(pid_t pid) {
  if (::waitpid(pid, nullptr, WNOHANG) == pid) return true;
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || (close + 2 < line.size() && line[close + 2] == 'Z');
}

// Asks every process running from `folder` to stop (SIGTERM, which a helper takes as a shutdown
// request) and waits until each has ended; one still running after `grace` is killed. Answers how
// many there were.
inline std::size_t StopProgramsRunningFrom(const std::filesystem::path& folder,
                                           std::chrono::milliseconds grace = std::chrono::seconds(10)) {
  const std::vector<pid_t> running = ProgramsRunningFrom(folder);
  for (const pid_t pid : running) ::kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  for (const pid_t pid : running) {
    while (!ProcessHasEnded(pid)) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return running.size();
}

}  // namespace testsupport
