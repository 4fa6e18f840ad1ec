// panel-helper-fake: the helper program the launcher tests install and start (see
// HelperBundleFixture.h for what it does and reports).
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "HelperBundleFixture.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelSelfInstallEntry.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstall.h"

namespace {

using namespace varda::panelkit;

// Writes `text` as <report folder>/<name>-<pid>, whole (through a rename).
void report(const std::string& name, const std::string& text) {
  const char* folder = std::getenv(testing::kReportVariable);
  // Without a report folder nothing is written, and the program carries on as usual.
  if (folder == nullptr) return;
  const std::string file = std::string(folder) + "/" + name + "-" + std::to_string(::getpid());
  {
    // The enclosing block closes the stream, so the text is flushed before the rename makes it
    // visible under its final name. wholeReports skips names that end in ".partial".
    std::ofstream out(file + ".partial");
    out << text;
  }
  std::rename((file + ".partial").c_str(), file.c_str());
}

std::string openDescriptors() {
  std::string list;
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return list;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    // Reading the folder opens a descriptor that is itself listed there; it is left out because
    // the program did not inherit it.
    if (name == "." || name == ".." || std::stoi(std::string(name)) == ::dirfd(folder)) continue;
    list += (list.empty() ? "" : " ") + std::string(name);
  }
  ::closedir(folder);
  return list;
}

// What descriptors 0 to 2 lead to ("/dev/null /dev/null /dev/null").
std::string standardDescriptors() {
  std::string list;
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    char target[512] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    // readlink adds no terminator and returns the length, or -1 for a descriptor that isn't open,
    // which is reported as "closed".
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    list += (descriptor == 0 ? "" : " ") + (length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "closed");
  }
  return list;
}

[[noreturn]] void waitToBeKilled() {
  while (true) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
  if (PanelSelfInstallEntry::isAsked(argc, argv)) {
    std::string arguments;
    for (int index = 1; index < argc; ++index) arguments += std::string(argv[index]) + "\n";
    // Reported before the mode is looked at, so "fail" and "hang" leave a report as well.
    report("self-install", arguments);
    const char* mode = std::getenv(testing::kSelfInstallModeVariable);
    // An unset variable means "install", and any value other than "fail" or "hang" also goes on to
    // the install below.
    const std::string_view chosen = mode != nullptr ? mode : "install";
    if (chosen == "fail") return PanelHelperSelfInstall::failed;
    if (chosen == "hang") waitToBeKilled();
    PanelSelfInstallEntry::installSelfIfAsked(testing::fakeHelperPaths(), testing::kFakeBundleIdentifier, argc, argv);
    return PanelHelperSelfInstall::failed;  // not reached: the entry ends the process
  }
  // The text is put together before report opens its own file, so that file's descriptor doesn't
  // appear in the list.
  report("started", "arguments " + std::to_string(argc - 1) + "\nsession " + std::to_string(::getsid(0)) +
                        "\nfds " + openDescriptors() + "\nstdio " + standardDescriptors() + "\n");
  waitToBeKilled();
}
