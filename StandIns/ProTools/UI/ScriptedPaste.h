// ScriptedPaste: what the user interface adds to a Paste asked for through the scripting interface:
// under its switches, the failure of the next Pastes (a scripting error) and a confirmation about
// automation right after a Paste, which the helper's confirmation sweep answers.
//
// WorkstationUi calls it for the scripting host, before and after each Paste, inside a transaction.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace standin::ui {

class UiModel;

class ScriptedPaste {
 public:
  ScriptedPaste() = delete;

  static constexpr std::string_view kConfirmationTitle = "Paste Automation";
  static constexpr std::string_view kConfirmationText =
      "The pasted material replaces the automation of the selected tracks. Continue?";
  static constexpr std::string_view kFailureType = "PT_UnknownError";
  static constexpr std::string_view kFailureText = "The paste could not be completed";

  // The error (type, message) the Paste about to run fails with, counting down failPastes; nothing
  // when it may run.
  static std::optional<std::pair<std::string, std::string>> refusal(UiModel& model);
  // After a Paste: the automation confirmation ("OK" default, "Cancel"), after its delay, when the
  // pasteConfirmation switch is on.
  static void completed(UiModel& model);
};

}  // namespace standin::ui
