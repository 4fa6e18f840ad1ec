// EscapeResponder: what a screen answers to a bare Escape key through its PanelEscapeMonitor:
// whether Escape means anything there now, whether the screen is busy (Escape is then swallowed and
// does nothing), whether something is selected, and the two things Escape can do.
//
// The workflow sheet (PanelWorkflowSheet) and the settings window (SettingsWindowModel) implement
// it; it lies with the controls so that a screen's model can answer it without reaching up into the
// shell's sheets. The monitor calls it on the GUI thread, asking isBusy() and hasSelection() once for
// every key press before it decides anything.
#pragma once

namespace orvin2 {

class EscapeResponder {
 public:
  virtual ~EscapeResponder() = default;

  // The monitor acts at all.
  virtual bool acceptsEscape() const = 0;
  virtual bool isBusy() const = 0;
  virtual bool hasSelection() const = 0;
  virtual void clearSelection() = 0;
  virtual void askHome() = 0;
};

}  // namespace orvin2
