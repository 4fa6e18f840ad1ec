/*
 * Turns a rate in hertz into the dialog's pop-up title, falling back to 48 kHz exactly where
 * ProToolsBounceRequest::sampleRate does.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceDialogPlan.h"

namespace orvin2 {

std::string ProToolsBounceDialogPlan::sampleRateLabelFor(long long rateHz) {
  switch (rateHz) {
    case 44100: return "44.1 kHz";
    case 88200: return "88.2 kHz";
    case 96000: return "96 kHz";
    case 176400: return "176.4 kHz";
    case 192000: return "192 kHz";
    default: return "48 kHz";
  }
}

}  // namespace orvin2
