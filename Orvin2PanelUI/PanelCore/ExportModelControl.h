// ExportModelControl: what the panel's screen changes ask of the export screen's model.
//
// The export screen's view model implements it; the navigator calls it on the GUI thread.
#pragma once

namespace orvin2 {

class ExportModelControl {
 public:
  virtual ~ExportModelControl() = default;

  // Takes the export settings afresh from the stored defaults.
  virtual void seedSettingsFromDefaults() = 0;
  // Forgets the prints made for the session shown before.
  virtual void clearSessionPrints() = 0;
  // Drops the session's prints and favourite tracks and rebuilds the prints list, so prints the
  // queue has just made are read afresh.
  virtual void rereadPrints() = 0;
  // No print selected, and no anchor for a range selection.
  virtual void clearPrintSelection() = 0;
};

}  // namespace orvin2
