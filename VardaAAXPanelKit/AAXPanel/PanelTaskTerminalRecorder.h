// PanelTaskTerminalRecorder: lets one drop task end exactly once and its progress only rise.
// Whichever of finish() and cancel() comes first decides the end; afterwards nothing is accepted.
//
// Thread-safety: any thread. The three operations run one at a time, and the callbacks run inside
// the operation that triggers them, before the next operation starts: a progress handed to
// onProgress therefore always precedes the end, and none follows it.
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "VardaAAXPanelKit/AAXPanel/PanelTaskProgress.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskResult.h"

namespace varda::panelkit {

class PanelTaskTerminalRecorder {
 public:
  using OnProgress = std::function<void(PanelTaskProgress)>;
  using OnCancel = std::function<void()>;

  explicit PanelTaskTerminalRecorder(OnProgress onProgress = {}, OnCancel onCancel = {});
  PanelTaskTerminalRecorder(const PanelTaskTerminalRecorder&) = delete;
  PanelTaskTerminalRecorder& operator=(const PanelTaskTerminalRecorder&) = delete;

  // Accepts a finite value in 0...1 above the last accepted one while the task is open, and hands
  // it to onProgress. Returns whether it was accepted.
  bool report(double fraction);
  // Ends the task with `result` unless it has ended; a cancelled result calls onCancel once.
  bool finish(PanelTaskResult result);
  // Ends the task as cancelled unless it has ended, calling onCancel once.
  bool cancel();

  std::optional<PanelTaskResult> terminalResult() const;
  bool isTerminal() const;
  std::optional<PanelTaskProgress> progress() const;

 private:
  mutable std::mutex mutex_;
  std::optional<PanelTaskResult> terminal_;
  std::optional<PanelTaskProgress> lastProgress_;
  OnProgress onProgress_;
  OnCancel onCancel_;
};

}  // namespace varda::panelkit
