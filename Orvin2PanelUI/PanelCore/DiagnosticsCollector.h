// DiagnosticsCollector: runs the diagnostics collector script that ships with the panel and reads
// which archive it made.
//
// The collector is started as `/bin/bash <script> --output <folder>` (an argument list: the folder
// never passes through a shell's parsing), with the panel's environment and working folder, its
// standard output and error merged into one pipe read to the end. It succeeds by exiting 0 with a
// line "Created: <absolute path of the archive>"; the first such line alone counts, and only when it
// names an existing file ending in ".zip". Anything else is a DiagnosticsFailure: the exit status as
// its code (0 for a success that named no archive) and the collector's whole output as its message,
// or kFailedMessage when it printed nothing. Output is decoded as UTF-8, invalid bytes replaced.
//
// A collector that neither exits nor closes its output within kTimeLimit (on the given timers'
// clock) is stopped, together with whatever it started (it runs in a process group of its own), and
// fails with kTimedOutMessage. A missing script fails with code 1 and kMissingMessage without
// starting anything; a collector that cannot be started fails with the system's reason.
//
// Lives on the GUI thread: start() returns at once and `done` runs later on that thread, exactly
// once per accepted start. Destroying the collector stops a running collection; its `done` never runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

class QByteArray;

namespace varda::panelkit {
class PanelClockTimers;
}

namespace orvin2 {

struct DiagnosticsFailure {
  int code = 0;
  std::string message;
  friend bool operator==(const DiagnosticsFailure&, const DiagnosticsFailure&) = default;
};

// The archive the collector made, or why there is none.
using DiagnosticsOutcome = std::variant<std::filesystem::path, DiagnosticsFailure>;

class DiagnosticsCollector {
 public:
  static constexpr std::string_view kErrorDomain = "Orvin.Diagnostics";
  // The script among the plug-in bundle's resources: Resources/collect_diagnostics.sh.
  static constexpr std::string_view kScriptName = "collect_diagnostics";
  static constexpr std::string_view kScriptExtension = "sh";
  static constexpr std::string_view kShell = "/bin/bash";
  static constexpr std::string_view kOutputOption = "--output";
  static constexpr std::string_view kCreatedPrefix = "Created: ";
  static constexpr int kMissingCode = 1;
  static constexpr std::string_view kMissingMessage = "The diagnostics collector is missing from this installation.";
  static constexpr std::string_view kFailedMessage = "The diagnostics collector failed.";
  static constexpr std::chrono::seconds kTimeLimit{120};
  static constexpr std::string_view kTimedOutMessage =
      "The diagnostics collector did not finish within two minutes and was stopped.";

  // `script` is the collector's path, none when the installation lacks it. `timers` (on this
  // thread) must outlive the collector.
  DiagnosticsCollector(std::optional<std::filesystem::path> script, varda::panelkit::PanelClockTimers& timers);
  ~DiagnosticsCollector();

  DiagnosticsCollector(const DiagnosticsCollector&) = delete;
  DiagnosticsCollector& operator=(const DiagnosticsCollector&) = delete;

  // Starts a collection into `folder`; false (and `done` never runs) while one is running. A missing
  // script calls `done` before start() returns.
  bool start(const std::filesystem::path& folder, std::function<void(DiagnosticsOutcome)> done);
  bool isRunning() const { return run_ != nullptr; }

  // What a collector that exited with `exitCode` after writing `output` made.
  static DiagnosticsOutcome interpret(int exitCode, const QByteArray& output);

 private:
  struct Run;

  void finish(DiagnosticsOutcome outcome);
  void stopForGood();

  std::optional<std::filesystem::path> script_;
  varda::panelkit::PanelClockTimers& timers_;
  std::unique_ptr<Run> run_;
};

}  // namespace orvin2
