// PrivateSoundServer: a PipeWire server of the test's own, with one null sink clocked by a dummy
// driver and, unless the test asks for none, a WirePlumber session manager that links streams to
// it, in a runtime folder of its own (no user session, no D-Bus, no real-time module, no ALSA).
// A test points its process (ScopedVariable) or the programs it starts at socket(); where the
// daemons are not installed or cannot start, start() says why, for the test to skip with.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AudioOutput/PipeWireDeviceRegistry.h"
#include "tests/Support/TemporaryFolder.h"

namespace testsupport {

namespace soundserver {

namespace fs = std::filesystem;

// The server: the native protocol, client nodes for the players, a dummy driver clocking a null sink
// (the only device), and the default metadata. No real-time module, no D-Bus, no ALSA.
constexpr const char* kServerConfig = R"(
context.properties = {
    core.daemon = true
    core.name = pipewire-0
    default.clock.rate = 48000
    support.dbus = false
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-access args = { } }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
]
context.objects = [
    { factory = spa-node-factory
        args = {
            factory.name = support.node.driver
            node.name = Dummy-Driver
            node.group = pipewire.dummy
            priority.driver = 20000
        }
    }
    { factory = adapter
        args = {
            factory.name = support.null-audio-sink
            node.name = orvin-test-null-sink
            node.description = "Orvin Test Null Sink"
            media.class = Audio/Sink
            audio.position = [ FL FR ]
            node.group = pipewire.dummy
            object.linger = true
        }
    }
]
)";

// The session manager: only what links a stream to its target (or the default sink) and publishes
// the default sink; no device monitors, no persistent state.
constexpr const char* kSessionConfig = R"(
context.properties = {
    log.level = 2
    wireplumber.script-engine = lua-scripting
    support.dbus = false
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-session-manager }
]
wireplumber.components = [
    { name = libwireplumber-module-lua-scripting, type = module }
    { name = main.lua, type = config/lua }
]
)";

constexpr const char* kSessionScript = R"(
policy = { move = false, follow = false }
components = {
    { "libwireplumber-module-metadata", type = "module" },
    { "libwireplumber-module-si-node", type = "module" },
    { "libwireplumber-module-si-audio-adapter", type = "module" },
    { "libwireplumber-module-si-standard-link", type = "module" },
    { "libwireplumber-module-si-audio-endpoint", type = "module" },
    { "libwireplumber-module-default-nodes-api", type = "module" },
    { "libwireplumber-module-default-nodes", type = "module", args = { ["use-persistent-storage"] = false } },
    { "create-item.lua", type = "script/lua", args = policy },
    { "policy-node.lua", type = "script/lua", args = policy },
}
)";

inline void writeText(const fs::path& file, const char* text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

inline std::optional<fs::path> findProgram(const std::string& name) {
  const char* path = ::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

inline std::string tail(const fs::path& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

// A daemon started with its own environment, its output in a log file; ended (SIGTERM, then
// SIGKILL) and reaped when the object goes away.
class Daemon {
 public:
  Daemon() = default;
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  ~Daemon() { end(); }

  // The reason it could not start, or nothing.
  std::optional<std::string> start(const fs::path& program, const std::vector<std::string>& environment, const fs::path& log) {
    log_ = log;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> arguments{program.string()};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const int status = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (status != 0) {
      pid_ = -1;
      return program.string() + " could not be started: " + std::strerror(status);
    }
    return std::nullopt;
  }

  bool hasExited() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    return false;
  }

  std::string log() const { return tail(log_); }

  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int round = 0; round < 200; ++round) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  fs::path log_;
};

// Sets an environment variable of this process for the object's lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* previous = ::getenv(name)) saved_ = previous;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (saved_) ::setenv(name_, saved_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// A private PipeWire server and, unless told otherwise, a session manager in a fresh runtime
// folder.
class PrivateSoundServer {
 public:
  static constexpr const char* kSinkName = "orvin-test-null-sink";

  // What links a player's stream to the sink: the session manager, or nothing (the stream is made
  // and never asked for sound).
  enum class Linking { sessionManager, none };

  // The reason the daemons cannot run here, or nothing once the server answers on its socket.
  std::optional<std::string> start(Linking linking = Linking::sessionManager) {
    linking_ = linking;
    const auto server = findProgram("pipewire");
    const auto session = findProgram("wireplumber");
    if (!server) return std::string("pipewire is not installed");
    if (linking == Linking::sessionManager && !session) return std::string("wireplumber is not installed");
    const fs::path root = folder_.path();
    writeText(root / "server" / "pipewire.conf", kServerConfig);
    writeText(root / "session" / "wireplumber.conf", kSessionConfig);
    writeText(root / "session" / "main.lua.d" / "50-linking.lua", kSessionScript);
    fs::create_directories(root / "runtime");
    fs::create_directories(root / "state");
    environment_ = {
        "PATH=/usr/bin:/bin",
        "HOME=" + (root / "state").string(),
        "XDG_RUNTIME_DIR=" + (root / "runtime").string(),
        "XDG_STATE_HOME=" + (root / "state").string(),
        "XDG_CONFIG_HOME=" + (root / "state").string(),
        "XDG_DATA_HOME=" + (root / "state").string(),
        // No session bus: nothing of the configurations needs one, and none is reached by accident.
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
        "PIPEWIRE_CONFIG_DIR=" + (root / "server").string(),
        "WIREPLUMBER_CONFIG_DIR=" + (root / "session").string(),
    };
    serverProgram_ = *server;
    if (session) sessionProgram_ = *session;
    return launch();
  }

  // Ends both daemons, as a user's sound server restart does, and starts them again on the same
  // socket; the reason they could not start again, or nothing.
  std::optional<std::string> restart() {
    session_.end();
    server_.end();
    fs::remove(folder_.path() / "runtime" / "pipewire-0");
    fs::remove(folder_.path() / "runtime" / "pipewire-0.lock");
    return launch();
  }

  std::optional<std::string> launch() {
    const fs::path root = folder_.path();
    if (auto failure = server_.start(serverProgram_, environment_, root / "pipewire.log")) return failure;
    const fs::path socket = root / "runtime" / "pipewire-0";
    for (int round = 0; round < 500 && !fs::exists(socket); ++round) {
      if (server_.hasExited()) return "pipewire exited at start: " + server_.log();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!fs::exists(socket)) return "pipewire did not open its socket: " + server_.log();
    if (linking_ == Linking::sessionManager) {
      if (auto failure = session_.start(sessionProgram_, environment_, root / "wireplumber.log")) return failure;
    }
    socket_ = socket;
    return std::nullopt;
  }

  // Waits until the session manager has taken charge of the server (it publishes the sink as the
  // default); the reason it did not, or nothing.
  std::optional<std::string> waitForDefaultSink(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const ScopedVariable remote("PIPEWIRE_REMOTE", socket_.string());
    const ScopedVariable runtime("PIPEWIRE_RUNTIME_DIR", socket_.parent_path().string());
    const auto registry = platform::PipeWireDeviceRegistry::connect();
    if (registry == nullptr) return "the private server does not answer: " + logs();
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < giveUp) {
      if (registry->devices().systemDefaultUid == kSinkName) return std::nullopt;
      if (sessionManagerExited()) return "wireplumber exited at start: " + logs();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "wireplumber published no default sink: " + logs();
  }

  bool sessionManagerExited() { return session_.hasExited(); }
  std::string logs() const { return "pipewire: " + server_.log() + "\nwireplumber: " + session_.log(); }
  const fs::path& socket() const { return socket_; }
  const fs::path& folder() const { return folder_.path(); }

 private:
  TemporaryFolder folder_{"orvin-pipewire"};
  Linking linking_ = Linking::sessionManager;
  fs::path socket_;
  fs::path serverProgram_;
  fs::path sessionProgram_;
  std::vector<std::string> environment_;
  // Declared after the folder: the daemons end before their folder is removed.
  Daemon server_;
  Daemon session_;
};

}  // namespace soundserver

using soundserver::PrivateSoundServer;
using soundserver::ScopedVariable;

}  // namespace testsupport
