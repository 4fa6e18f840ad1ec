// What the panel costs the host while nothing changes: the plug-in host stand-in (plugin-host) opens
// the panel beside the workstation stand-in and the real helper, the helper trusted, waits until
// Home shows and lets it settle, then runs its own event loop alone (its "idle" step, no polling) and
// reports the processor time its whole process spent meanwhile and the frames its windows drew. The
// same host with the untrusted helper (the Accessibility gate showing), on the guided tour's first
// card (a first run: the welcome's Start, the hub, its import column; the card's demonstration and
// narration over before the stretch) and with an empty view (a copy of the bundle without its panel
// library, so the host shows its fallback text) are measured the same way.
//
// Each case runs once (one iteration): 30 s of idling when run as a benchmark, 1 s in the build's
// smoke run (ORVIN_BENCH_SMOKE). Counters: cpu_ms (processor time over the idle stretch), idle_s,
// core_percent (cpu_ms as a share of one core over the stretch) and frames_per_s.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/Support/ChildProcess.h"
#include "tests/Support/ReservedLoopbackPort.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPluginHost = ORVIN_BENCH_PLUGIN_HOST;
constexpr const char* kStandIn = ORVIN_BENCH_PROTOOLS_STANDIN;
constexpr const char* kBundle = ORVIN_BENCH_PANEL_BUNDLE;
bool smoke() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr; }
int idleSeconds() { return smoke() ? 1 : 30; }
// How long the panel is left to settle once its screen shows (its first reads and frames).
constexpr int kSettleMilliseconds = 2000;
// The tour's first card settles once its demo cursor has clicked and its narration has ended.
int tourSettleMilliseconds() { return smoke() ? 2000 : 10000; }

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One measured setting: fresh per-user folders, the workstation stand-in with a session open, and
// the helper the panel installs; removed with everything in them at the end.
class IdleRig {
 public:
  IdleRig() {
    char pattern[] = "/tmp/orvin-idle-bench.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    root_ = pattern;
    for (const char* folder : {"config", "data", "cache", "runtime"}) fs::create_directories(root_ / folder);
    ::chmod((root_ / "runtime").c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QUICK_BACKEND", "software", 1);
    ::setenv("QSG_RENDER_LOOP", "basic", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const std::uint16_t port = scriptingPort_.port();
    ::setenv("PTSL_PORT", std::to_string(port).c_str(), 1);
    fs::create_directories(root_ / "song");
    standIn_.emplace(kStandIn, std::vector<std::string>{"--port", std::to_string(port), "--session",
                                                          (root_ / "song" / "Song").string()},
                     root_ / "standin.err");
    // A first opening installs the helper (it then waits at the gate, untrusted).
    ready_ = open(kBundle, {"wait-for:AccessibilityGateView"}).find("AccessibilityGateView: done") != std::string::npos;
    stopHelpers();
  }
  ~IdleRig() {
    stopHelpers();
    standIn_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  bool ready() const { return ready_; }
  const fs::path& root() const { return root_; }

  // Grants the Accessibility permission to the installed helper.
  void trustTheHelper() {
    std::optional<fs::path> helper;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "data")) {
      if (entry.path().filename() == "orvin2-panel-daemon" && entry.path().parent_path().filename() == "MacOS") {
        helper = entry.path();
      }
    }
    if (!helper) return;
    const fs::path folder = root_ / "config" / "orvin-accessibility";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    std::ofstream(folder / "trusted.json") << "{\"trusted\": [\"" << helper->string() << "\"]}\n";
    ::chmod((folder / "trusted.json").c_str(), 0600);
  }

  // Forgets the product's stored values: the next opening is a first run, the welcome unseen.
  void forgetStoredValues() const {
    std::error_code ignored;
    fs::remove(root_ / "config" / "com.varda-co.orvin2.json", ignored);
  }

  // Opens `bundle` in the host, runs `steps`, and answers what the host printed.
  std::string open(const fs::path& bundle, const std::vector<std::string>& steps) const {
    std::string command = quoted(kPluginHost) + " open --size 342x765 --bundle " + quoted(bundle.string());
    for (const std::string& step : steps) command += " --step " + quoted(step);
    const fs::path out = root_ / "host.out";
    command += " >" + quoted(out.string()) + " 2>>" + quoted((root_ / "host.err").string());
    (void)std::system(command.c_str());
    return readFile(out);
  }

  // Stops the helpers whose programs lie under the rig's folders and waits for them to end.
  void stopHelpers() const {
    if (root_.empty()) return;
    std::vector<pid_t> helpers;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::error_code error;
      const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
      if (error || !exe.string().starts_with(root_.string())) continue;
      helpers.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    for (pid_t pid : helpers) ::kill(pid, SIGTERM);
    for (pid_t pid : helpers) {
      for (int turn = 0; turn < 200 && ::kill(pid, 0) == 0; ++turn) ::usleep(50'000);
    }
  }

 private:
  fs::path root_;
  // The stand-in's scripting port, kept from anything else on the machine until the stand-in quits.
  testsupport::ReservedLoopbackPort scriptingPort_;
  std::optional<testsupport::ChildProcess> standIn_;
  bool ready_ = false;
};

IdleRig& rig() {
  static IdleRig* made = new IdleRig();  // kept for every case; its folders go at exit below
  static const bool cleanedAtExit = [] {
    std::atexit([] { delete made; });
    return true;
  }();
  (void)cleanedAtExit;
  return *made;
}

// Runs the host over `bundle` through `steps` (their last one waiting for what the case shows, when
// it has any), lets it settle for `settleMilliseconds`, idles it and puts the processor time and the
// frames of the idle stretch into the state's counters.
void measureIdle(benchmark::State& state, const fs::path& bundle, std::vector<std::string> steps,
                 int settleMilliseconds = kSettleMilliseconds) {
  if (!rig().ready()) {
    state.SkipWithError("the panel never opened beside the stand-in and the helper");
    return;
  }
  const int seconds = idleSeconds();
  const std::optional<std::string> shown =
      !steps.empty() && steps.back().starts_with("wait-for:") ? std::optional(steps.back() + ": done") : std::nullopt;
  steps.push_back("idle:" + std::to_string(settleMilliseconds));
  steps.push_back("idle:" + std::to_string(seconds * 1000));
  double cpu = -1;
  int frames = -1;
  for (auto _ : state) {
    const std::string printed = rig().open(bundle, steps);
    rig().stopHelpers();
    // The last idle line is the measured stretch.
    const std::regex line("idle ([0-9]+) ms: cpu ([0-9.]+) ms, ([0-9]+) frames");
    for (auto it = std::sregex_iterator(printed.begin(), printed.end(), line); it != std::sregex_iterator(); ++it) {
      cpu = std::stod((*it)[2].str());
      frames = std::stoi((*it)[3].str());
    }
    if (cpu < 0 || (shown && printed.find("step " + *shown) == std::string::npos)) {
      state.SkipWithError(("the host did not idle as asked: " + printed).c_str());
      return;
    }
  }
  state.counters["cpu_ms"] = cpu;
  state.counters["idle_s"] = seconds;
  state.counters["core_percent"] = cpu / (seconds * 1000.0) * 100.0;
  state.counters["frames_per_s"] = static_cast<double>(frames) / seconds;
}

void BM_PanelIdleAtHome(benchmark::State& state) {
  rig().trustTheHelper();
  measureIdle(state, kBundle, {"wait-for:HomeView"});
}

void BM_PanelIdleAtTheAccessibilityGate(benchmark::State& state) {
  const fs::path trusted = rig().root() / "config" / "orvin-accessibility" / "trusted.json";
  std::error_code ignored;
  fs::remove(trusted, ignored);
  measureIdle(state, kBundle, {"wait-for:AccessibilityGateView"});
}

// A first run of the trusted panel up to the guided tour's first card, the import flow's, as a new
// user meets it: the welcome's Start opens the hub, whose import column starts the flow. The card's
// spotlight, demo cursor and presenter lens stay on screen, the cursor at rest once it has clicked.
void BM_PanelIdleOnTheTourFirstCard(benchmark::State& state) {
  rig().trustTheHelper();
  rig().forgetStoredValues();
  measureIdle(state, kBundle,
              {"wait-for:PanelWelcomeOverlay", "click:welcomeStart", "wait-for:OnboardingHubView",
               "wait-for:hubColumn:import", "click:hubColumn:import", "wait-for:tourCard"},
              tourSettleMilliseconds());
  rig().forgetStoredValues();
}

void BM_HostIdleWithAnEmptyView(benchmark::State& state) {
  // The bundle without its panel library: the host shows its fallback text in the panel's place.
  const fs::path copy = rig().root() / "empty" / fs::path(kBundle).filename();
  std::error_code ignored;
  if (!fs::exists(copy)) {
    fs::create_directories(copy.parent_path());
    fs::copy(kBundle, copy, fs::copy_options::recursive, ignored);
    fs::remove(copy / "Contents" / "Frameworks" / "libOrvin2PanelUI.so", ignored);
  }
  measureIdle(state, copy, {});
}

BENCHMARK(BM_PanelIdleAtHome)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelIdleAtTheAccessibilityGate)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelIdleOnTheTourFirstCard)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostIdleWithAnEmptyView)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
