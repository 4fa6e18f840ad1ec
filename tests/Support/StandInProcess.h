// StandInProcess: the real `protools-standin` program started as a child of the test from its
// assembled bundle, with a scenario of switches, and the port and endpoint it says it serves on.
//
// The child inherits the test's environment, so it registers in the workspace registry of the
// test's XDG_RUNTIME_DIR and publishes its interface there. Construction returns once the program
// has written its ready line (it serves both interfaces by then), or throws when it ends first.
// Destruction ends it with SIGTERM, so that it leaves the registry, and reaps it.
//
// Test ops on its endpoint (standin.set, standin.state, standin.log) go through call().
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Accessibility/SocketEndpointClient.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "tests/Support/ChildProcess.h"

namespace testsupport {

class StandInProcess {
 public:
  // Starts `<bundle>/Contents/MacOS/protools-standin` on a free scripting port with the session in
  // `sessionFolder` and `scenario` as its switches, and `moreArguments` after them (a host version,
  // say); its standard error goes to `stderrFile`.
  StandInProcess(const std::filesystem::path& bundle, const std::filesystem::path& sessionFolder,
                 const nlohmann::json& scenario, const std::filesystem::path& scenarioFile,
                 const std::filesystem::path& stderrFile, const std::vector<std::string>& moreArguments = {}) {
    std::ofstream(scenarioFile) << scenario.dump();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    ::fcntl(fds[1], F_SETFD, 0);  // the child inherits the write end
    try {
      std::vector<std::string> arguments{"--port",     "0", "--session", sessionFolder.string(), "--scenario",
                                         scenarioFile.string(), "--ready-fd", std::to_string(fds[1])};
      arguments.insert(arguments.end(), moreArguments.begin(), moreArguments.end());
      const auto program = bundle / "Contents" / "MacOS" / "protools-standin";
      child_ = std::make_unique<ChildProcess>(program, arguments, stderrFile);
    } catch (...) {
      ::close(fds[0]);
      ::close(fds[1]);
      throw;
    }
    ::close(fds[1]);
    const std::string line = readLine(fds[0]);
    ::close(fds[0]);
    std::istringstream fields(line.starts_with("ready ") ? line.substr(6) : std::string());
    fields >> port_ >> endpoint_;
    if (port_ == 0 || endpoint_.empty()) throw std::runtime_error("the stand-in did not get ready: '" + line + "'");
  }
  ~StandInProcess() {
    if (child_ && child_->isRunning()) {
      ::kill(child_->pid(), SIGTERM);
      child_->waitForExit();
    }
  }
  StandInProcess(const StandInProcess&) = delete;
  StandInProcess& operator=(const StandInProcess&) = delete;

  pid_t pid() const { return child_->pid(); }
  std::uint16_t port() const { return port_; }
  const std::filesystem::path& endpoint() const { return endpoint_; }

  // A test op's reply; throws when the program refuses it.
  nlohmann::json call(const nlohmann::json& request) {
    const auto reply = client_->call(endpoint_.string(), request);
    if (!reply) throw std::runtime_error("the stand-in refused " + request.dump());
    return *reply;
  }
  nlohmann::json state() { return call({{"op", "standin.state"}}); }
  // The input log (or another of its logs) from entry `since` on.
  nlohmann::json log(const std::string& which = "input", std::uint64_t since = 0) {
    return call({{"op", "standin.log"}, {"log", which}, {"since", since}});
  }
  void set(const nlohmann::json& switches) { call({{"op", "standin.set"}, {"switches", switches}}); }

 private:
  // The first line written on `fd`; empty when the writer closes it first.
  static std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }

  std::unique_ptr<ChildProcess> child_;
  std::uint16_t port_ = 0;
  std::filesystem::path endpoint_;
  std::shared_ptr<platform::ax::SocketEndpointClient> client_ =
      std::make_shared<platform::ax::SocketEndpointClient>(platform::SteadyClock::shared());
};

}  // namespace testsupport
