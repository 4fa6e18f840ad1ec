/*
 * Launches the desktop opener as a child process with an empty signal mask, looked up through PATH
 * and given this process's environment.
 */
#include "Platform/Workspace/DesktopOpener.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace platform {

int spawnDesktopOpener(const std::string& argument, pid_t& pid) {
  // argv needs writable char pointers, so both strings are copied into locals that outlive the
  // spawn call.
  std::string program(kDesktopOpenerProgram);
  std::string text = argument;
  char* argv[] = {program.data(), text.data(), nullptr};
  posix_spawnattr_t attributes;
  if (const int initialised = ::posix_spawnattr_init(&attributes); initialised != 0) return initialised;
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  const int spawned = ::posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns its error number directly; errno is not consulted.
  return spawned;
}

}  // namespace platform
