/*
 * Opens a progress window through the model and schedules its closing at once, so callers need not
 * take it down.
 */
#include "StandIns/ProTools/UI/BusyWindow.h"

#include <memory>

#include "StandIns/ProTools/UI/ProgressWindow.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {

int BusyWindow::show(UiModel& model, std::int64_t durationMs, const std::string& text) {
  if (durationMs <= 0) return 0;
  const int instance = model.open(std::make_unique<ProgressWindow>(std::string(kTitle), "AXFloatingWindow", text));
  // Captures the instance number and not the window, so the callback holds no pointer to it.
  model.after(UiModel::milliseconds(durationMs), [instance](UiModel& m) { m.close(instance, "finished"); });
  return instance;
}

int BusyWindow::afterPresetRecall(UiModel& model) {
  return show(model, model.switches().trackEdits.presetRecallBusyMs, "Recalling Track Preset");
}

}  // namespace standin::ui
