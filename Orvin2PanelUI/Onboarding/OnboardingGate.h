// OnboardingGate: what ends a walkthrough step: the user pressing Next (`none`), or the real panel
// doing what the step asks (reaching a screen or a pane, audio arriving, the settings or the print
// editor opening, the queue finishing the job, a print being made).
//
// The onboarding state compares the gate of its current step with what the panel, the toolbar and
// the screens report. Equality compares the kind and, for the four kinds that carry one, the value.
// A plain value.
#pragma once

#include <variant>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Navigation/ExportScreens.h"
#include "Orvin2PanelUI/Navigation/ImportScreens.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsSection.h"

namespace orvin2 {

class OnboardingGate {
 public:
  enum class Kind {
    navigated,
    importPane,
    exportPane,
    settingsPane,
    none,
    filesImported,
    settingsOpened,
    processingFinished,
    printEditorOpened,
    printCreated,
  };

  // The user presses Next on the tour card.
  OnboardingGate() = default;

  // The panel reaches `screen` by the user's doing.
  static OnboardingGate navigated(AppState screen) { return {Kind::navigated, screen}; }
  // The organize or import screen shows `pane`.
  static OnboardingGate importPane(ImportScreens pane) { return {Kind::importPane, pane}; }
  // The export screen shows `pane`.
  static OnboardingGate exportPane(ExportScreens pane) { return {Kind::exportPane, pane}; }
  // The user picks `section` in the settings sidebar.
  static OnboardingGate settingsPane(SettingsSection section) { return {Kind::settingsPane, section}; }
  // One of the kinds without a value (Kind::none and the five events).
  static OnboardingGate event(Kind kind) { return {kind, std::monostate{}}; }

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  bool isNavigated(AppState screen) const { return *this == navigated(screen); }

  friend bool operator==(const OnboardingGate&, const OnboardingGate&) = default;

 private:
  using Payload = std::variant<std::monostate, AppState, ImportScreens, ExportScreens, SettingsSection>;
  OnboardingGate(Kind kind, Payload value) : kind_(kind), value_(value) {}

  Kind kind_ = Kind::none;
  Payload value_;
};

}  // namespace orvin2
