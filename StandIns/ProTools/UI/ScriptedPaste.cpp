/*
 * Injects two outcomes around a Paste, both driven by the model's trackEdits switches. The check
 * beforehand uses up one planned failure per call, so asking it has a side effect; the step
 * afterwards only schedules a dialog and returns at once.
 */
#include "StandIns/ProTools/UI/ScriptedPaste.h"

#include <memory>

#include "StandIns/ProTools/UI/DialogWindow.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {

std::optional<std::pair<std::string, std::string>> ScriptedPaste::refusal(UiModel& model) {
  auto& switches = model.switches().trackEdits;
  if (switches.failPastes <= 0) return std::nullopt;
  // With failPastes at 2, two Pastes are refused and the third finds 0 and runs.
  --switches.failPastes;
  model.touch();
  return std::pair{std::string(kFailureType), std::string(kFailureText)};
}

void ScriptedPaste::completed(UiModel& model) {
  const auto& switches = model.switches().trackEdits;
  if (!switches.pasteConfirmation) return;
  model.after(UiModel::milliseconds(switches.pasteConfirmationDelayMs), [](UiModel& m) {
    DialogWindow::Spec spec;
    spec.title = std::string(kConfirmationTitle);
    spec.text = std::string(kConfirmationText);
    spec.buttons = {"Cancel", "OK"};
    spec.defaultButton = "OK";
    spec.cancelButton = "Cancel";
    m.open(std::make_unique<DialogWindow>(std::move(spec)));
  });
}

}  // namespace standin::ui
