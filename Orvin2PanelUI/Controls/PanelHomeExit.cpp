#include "Orvin2PanelUI/Controls/PanelHomeExit.h"

#include <utility>

namespace orvin2 {

void PanelHomeExit::setValue(HomeExit value) {
  const bool same = value.isOffered == value_.isOffered && value.needsConfirmation == value_.needsConfirmation &&
                    value.itemCount == value_.itemCount;
  value_ = std::move(value);
  if (!same) emit changed();
}

void PanelHomeExit::leave() {
  // The action may end this object's owner's screen; it runs on a copy.
  const auto action = value_.leave;
  if (action) action();
}

}  // namespace orvin2
