// Starts the desktop's opener (xdg-open) on one argument: a folder to show, a web address to visit.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

inline constexpr const char* kDesktopOpenerProgram = "xdg-open";

// Starts the opener with `argument` as its one argument (no shell) and no signal blocked, whatever
// the calling thread blocks: a program that blocks its termination signals in every thread (the
// helper does, for its signal thread) must not hand that mask on. Returns 0 and the child's pid in
// `pid`, or the error number of the failed start. The caller reaps the child.
int spawnDesktopOpener(const std::string& argument, pid_t& pid);

}  // namespace platform
