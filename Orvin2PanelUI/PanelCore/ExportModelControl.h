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
  // Lets go of the prints made for the session shown before; those a session keeps come back
  // when the model next loads that session.
  virtual void clearSessionPrints() = 0;
  // Drops the session's prints and favourite tracks from memory and rebuilds the prints list, so
  // prints the queue has just made are read afresh (what the session keeps comes back at the next
  // load).
  virtual void rereadPrints() = 0;
  // No print selected, and no anchor for a range selection.
  virtual void clearPrintSelection() = 0;
};

}  // namespace orvin2
