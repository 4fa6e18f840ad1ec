// Playback through a real sound server: the test starts a private PipeWire server with one null sink
// and a WirePlumber session manager that links streams to it, in a runtime folder of its own (no
// user session, no D-Bus), finds the sink through the device registry and plays a short mix through
// the mix player. Where the daemons are not installed or cannot start, the test is skipped and says
// why.
#include <gmock/gmock.h>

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
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "Platform/AudioOutput/PipeWireAudioOutput.h"
#include "Platform/AudioOutput/PipeWireDeviceRegistry.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/OrvinEditorEngine/Core/MixTestAudio.h"
#include "tests/Support/TemporaryFolder.h"

extern char** environ;

namespace orvin::editor::pipewiretest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kSinkName = "orvin-test-null-sink";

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

void writeText(const fs::path& file, const char* text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::optional<fs::path> findProgram(const std::string& name) {
  const char* path = ::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::string tail(const fs::path& file) {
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
      std::this_thread::sleep_for(10ms);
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

// A private PipeWire server and session manager in a fresh runtime folder.
class PrivateSoundServer {
 public:
  // The reason the daemons cannot run here, or nothing once the server answers on its socket.
  std::optional<std::string> start() {
    const auto server = findProgram("pipewire");
    const auto session = findProgram("wireplumber");
    if (!server || !session) return std::string("pipewire or wireplumber is not installed");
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
    sessionProgram_ = *session;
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
      std::this_thread::sleep_for(10ms);
    }
    if (!fs::exists(socket)) return "pipewire did not open its socket: " + server_.log();
    if (auto failure = session_.start(sessionProgram_, environment_, root / "wireplumber.log")) return failure;
    socket_ = socket;
    return std::nullopt;
  }

  bool sessionManagerExited() { return session_.hasExited(); }
  std::string logs() const { return "pipewire: " + server_.log() + "\nwireplumber: " + session_.log(); }
  const fs::path& socket() const { return socket_; }
  const fs::path& folder() const { return folder_.path(); }

 private:
  testsupport::TemporaryFolder folder_{"orvin-pipewire"};
  fs::path socket_;
  fs::path serverProgram_;
  fs::path sessionProgram_;
  std::vector<std::string> environment_;
  // Declared after the folder: the daemons end before their folder is removed.
  Daemon server_;
  Daemon session_;
};

TEST(PipeWirePlaybackTest, PlaysAMixThroughAPrivateServersNullSinkChosenFromTheDeviceRegistry) {
  PrivateSoundServer sound;
  if (auto reason = sound.start()) GTEST_SKIP() << "no private sound server: " << *reason;
  // The client library of this process reaches the private server only.
  ScopedVariable remote("PIPEWIRE_REMOTE", sound.socket().string());
  ScopedVariable runtime("PIPEWIRE_RUNTIME_DIR", sound.socket().parent_path().string());

  const auto registry = platform::PipeWireDeviceRegistry::connect();
  ASSERT_NE(registry, nullptr) << sound.logs();
  // The session manager publishes the default sink once it has taken charge of the server.
  platform::AudioOutputDeviceList devices;
  for (int round = 0; round < 1000; ++round) {
    devices = registry->devices();
    if (devices.systemDefaultUid == kSinkName) break;
    if (sound.sessionManagerExited()) GTEST_SKIP() << "wireplumber exited at start: " << sound.logs();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(devices.devices.size(), 1u) << sound.logs();
  EXPECT_EQ(devices.devices.front().uid, kSinkName);
  EXPECT_EQ(devices.devices.front().name, "Orvin Test Null Sink");
  ASSERT_EQ(devices.systemDefaultUid, kSinkName) << sound.logs();

  // Two short stems: 48 kHz stereo and 44.1 kHz mono (resampled by the prefetcher).
  const fs::path a = sound.folder() / "a.wav";
  const fs::path b = sound.folder() / "b.wav";
  mixtest::writeWav(a, 48'000, 2, 24'000, [](int c, std::int64_t k) { return mixtest::toneSample(1, c, k); });
  mixtest::writeWav(b, 44'100, 1, 22'050, [](int c, std::int64_t k) { return mixtest::toneSample(2, c, k); });
  std::vector<Track> tracks;
  for (const fs::path& file : {a, b}) {
    tracks.emplace_back(platform::Uuid::random(), file.filename().string(),
                        std::vector<TrackClip>{TrackClip(platform::Uuid::random(), file.filename().string(), 0, file, nullptr, 0, 0.5)},
                        static_cast<std::int64_t>(tracks.size()), TrackCategory{});
  }

  std::shared_ptr<platform::AudioOutput> output = platform::PipeWireAudioOutput::connect();
  ASSERT_NE(output, nullptr) << sound.logs();
  EXPECT_EQ(output->deviceSampleRate(), 48'000);
  ManualMainLoop loop;
  auto queue = std::make_shared<ThreadedTaskQueue>(platform::SteadyClock::shared());
  StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue, registry);
  player.setOutputDevice(std::string(kSinkName));
  player.setTracks(tracks);
  player.play();
  ASSERT_TRUE(player.isPlaying()) << "the stream did not start\n" << sound.logs();

  // The server's graph drives the stream in real time; a stream never linked to the sink would never
  // be asked for sound. The bound only keeps a broken link from hanging the test.
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (player.currentTime() < 0.5 && std::chrono::steady_clock::now() < giveUp) {
    loop.runPending();
    std::this_thread::sleep_for(10ms);
  }
  const double played = player.currentTime();
  const platform::AudioOutput::Statistics statistics = output->statistics();
  EXPECT_TRUE(player.isPlaying());
  player.stop();
  EXPECT_GE(played, 0.5 - 1e-9) << "the stream stalled\n" << sound.logs();
  EXPECT_GT(statistics.quantum, 0u);
}

// The sound server restarts while the mix plays: the output notices, waits out the outage with
// growing pauses between its attempts (a handful in all, not a tight loop), reconnects once the
// server answers, and the player, told of it, starts the stream again: the playhead moves on.
TEST(PipeWirePlaybackTest, PlaybackGoesOnAfterTheSoundServerRestarts) {
  PrivateSoundServer sound;
  if (auto reason = sound.start()) GTEST_SKIP() << "no private sound server: " << *reason;
  ScopedVariable remote("PIPEWIRE_REMOTE", sound.socket().string());
  ScopedVariable runtime("PIPEWIRE_RUNTIME_DIR", sound.socket().parent_path().string());
  auto capture = platform::LogCapture({.subsystem = "com.varda.platform", .category = "audio"});

  const fs::path long_ = sound.folder() / "long.wav";
  mixtest::writeWav(long_, 48'000, 2, 20 * 48'000, [](int c, std::int64_t k) { return mixtest::toneSample(1, c, k); });
  std::vector<Track> tracks{Track(platform::Uuid::random(), "long",
                                  std::vector<TrackClip>{TrackClip(platform::Uuid::random(), "long", 0, long_, nullptr, 0, 20)},
                                  0, TrackCategory{})};
  std::shared_ptr<platform::AudioOutput> output = platform::PipeWireAudioOutput::connect();
  ASSERT_NE(output, nullptr) << sound.logs();
  ManualMainLoop loop;
  auto queue = std::make_shared<ThreadedTaskQueue>(platform::SteadyClock::shared());
  StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue);
  player.setTracks(tracks);
  player.play();
  ASSERT_TRUE(player.isPlaying()) << sound.logs();

  const auto playsUntil = [&](double time) {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (player.currentTime() < time && std::chrono::steady_clock::now() < giveUp) {
      loop.runPending();
      std::this_thread::sleep_for(10ms);
    }
    return player.currentTime() >= time;
  };
  ASSERT_TRUE(playsUntil(0.2)) << "the stream never played\n" << sound.logs();
  if (sound.sessionManagerExited()) GTEST_SKIP() << "wireplumber exited at start: " << sound.logs();

  ASSERT_EQ(sound.restart(), std::nullopt);
  const double atRestart = player.currentTime();
  EXPECT_TRUE(playsUntil(atRestart + 0.5)) << "playback did not go on after the restart\n" << sound.logs();
  EXPECT_TRUE(player.isPlaying());
  player.stop();

  const auto messages = capture.messages();
  EXPECT_THAT(messages, ::testing::Contains(::testing::HasSubstr("The sound server went away")));
  EXPECT_THAT(messages, ::testing::Contains("The sound server answers again"));
  const auto attempts = std::count_if(messages.begin(), messages.end(), [](const std::string& message) {
    return message.find("does not answer") != std::string::npos;
  });
  EXPECT_LE(attempts, 8) << "the output retried without pausing";
}

}  // namespace
}  // namespace orvin::editor::pipewiretest
