/*
 * Keeps the settings window's model in step with the navigation's request: followPresentation()
 * makes and opens a model when the request is raised and lets it go when it is cleared. done() and
 * dismiss() do not touch the window themselves; they clear the request, and the navigation's
 * signal brings the change back here.
 */
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSettingsSheet.h"

#include <utility>

#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsWindowModel.h"

namespace orvin2 {

PanelSettingsSheet::PanelSettingsSheet(PanelNavigation& navigation, Services services, QObject* parent)
    : QObject(parent), navigation_(navigation), services_(std::move(services)) {
  // Connected first, so isPresentedChanged goes out while window_ still holds its earlier value;
  // windowChanged follows.
  connect(&navigation_, &PanelNavigation::isPresentingSettingsChanged, this, &PanelSettingsSheet::isPresentedChanged);
  connect(&navigation_, &PanelNavigation::isPresentingSettingsChanged, this, &PanelSettingsSheet::followPresentation);
  followPresentation();
}

PanelSettingsSheet::~PanelSettingsSheet() = default;

QObject* PanelSettingsSheet::windowObject() const { return window_.get(); }

void PanelSettingsSheet::followPresentation() {
  // Request and model already agree, so a repeated call makes no second window.
  if (isPresented() == static_cast<bool>(window_)) return;
  if (!isPresented()) {
    // The window's model writes its pending settings as it goes; later, since the close may come
    // from inside one of its own calls.
    window_.release()->deleteLater();
    emit windowChanged();
    return;
  }
  if (!services_.makeWindow) return;
  window_ = services_.makeWindow([this] { done(); });
  if (window_) window_->open();
  emit windowChanged();
}

bool PanelSettingsSheet::isPresented() const { return navigation_.isPresentingSettings(); }

void PanelSettingsSheet::done() {
  const std::optional<OnboardingStep> step =
      services_.currentOnboardingStep ? services_.currentOnboardingStep() : std::nullopt;
  if (step && !step->pointsAtSettingsSection && !step->rendersInPrintEditor && services_.dismissOnboarding) {
    services_.dismissOnboarding();
  }
  dismiss();
}

void PanelSettingsSheet::dismiss() { navigation_.setPresentingSettings(false); }

}  // namespace orvin2
