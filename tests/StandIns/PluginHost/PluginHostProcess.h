// PluginHostProcess: runs the real plugin-host program on a bundle and collects its exit code, its
// standard output and its standard error (the plug-in's and the panel library's log lines).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/TemporaryFolder.h"

namespace testsupport {

struct PluginHostRun {
  int exitCode = -1;
  std::string output;
  std::string errors;

  // The lines of standard error that contain `text`.
  std::vector<std::string> errorLinesWith(const std::string& text) const {
    std::vector<std::string> lines;
    std::istringstream stream(errors);
    for (std::string line; std::getline(stream, line);) {
      if (line.find(text) != std::string::npos) lines.push_back(line);
    }
    return lines;
  }
};

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the program with `arguments`; `onLine`, when given, sees each line of standard output as
// the program writes it (a step's "done" line, say), on the calling thread, before the run ends.
inline PluginHostRun RunPluginHost(const std::vector<std::string>& arguments,
                                   const std::function<void(const std::string&)>& onLine = {}) {
  TemporaryFolder folder("plugin-host-run");
  const std::filesystem::path errors = folder.path() / "stderr.txt";
  // Under the sanitizers the program runs without the leak check: GCC 12's LeakSanitizer crashes
  // while scanning the dynamic TLS that the plug-in's dlopen'd images create (it reads a block at
  // a bogus address and reports a fatal error at exit). The in-process tests keep the leak check.
  std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                        ShellQuoted(ORVIN_PLUGIN_HOST_PROGRAM);
  for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
  command += " 2>" + ShellQuoted(errors.string());
  PluginHostRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::string line;
  for (std::size_t read; (read = std::fread(buffer, 1, onLine ? 1 : sizeof buffer, pipe)) > 0;) {
    run.output.append(buffer, read);
    if (!onLine) continue;
    if (buffer[0] != '\n') {
      line.push_back(buffer[0]);
    } else {
      onLine(line);
      line.clear();
    }
  }
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors);
  run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

}  // namespace testsupport
