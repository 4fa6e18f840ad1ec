#include "Orvin2PanelDaemon/CoreNetworking/LoopbackSignInError.h"

#include <string>

namespace orvin2 {

LoopbackSignInError::LoopbackSignInError(Failure failure)
    : std::runtime_error(std::string(sentence(failure))), failure_(failure) {}

std::string_view LoopbackSignInError::sentence(Failure failure) {
  switch (failure) {
    case Failure::cannotListen: return kCannotListenText;
    case Failure::timedOut: return kTimedOutText;
    case Failure::cancelled: return kCancelledText;
    case Failure::noToken: return kNoTokenText;
  }
  return kCancelledText;
}

}  // namespace orvin2
