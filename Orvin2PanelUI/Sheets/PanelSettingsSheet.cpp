/*
 * Holds no open flag of its own: the state is read from and written to PanelNavigation, and its
 * change signal is passed on, so opening or closing from elsewhere reaches this sheet's observers
 * too.
 */
#include "Orvin2PanelUI/Sheets/PanelSettingsSheet.h"

#include <utility>

#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"

namespace orvin2 {

PanelSettingsSheet::PanelSettingsSheet(PanelNavigation& navigation, Services services, QObject* parent)
    : QObject(parent), navigation_(navigation), services_(std::move(services)) {
  connect(&navigation_, &PanelNavigation::isPresentingSettingsChanged, this, &PanelSettingsSheet::isPresentedChanged);
}

bool PanelSettingsSheet::isPresented() const { return navigation_.isPresentingSettings(); }

void PanelSettingsSheet::done() {
  const std::optional<OnboardingStep> step =
      services_.currentOnboardingStep ? services_.currentOnboardingStep() : std::nullopt;
  // Onboarding steps that point at a settings section or render in the print editor outlive the
  // sheet; on those, done() only closes it.
  if (step && !step->pointsAtSettingsSection && !step->rendersInPrintEditor && services_.dismissOnboarding) {
    services_.dismissOnboarding();
  }
  dismiss();
}

void PanelSettingsSheet::dismiss() { navigation_.setPresentingSettings(false); }

}  // namespace orvin2
