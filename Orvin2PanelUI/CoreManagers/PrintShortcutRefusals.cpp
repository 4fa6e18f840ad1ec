#include "Orvin2PanelUI/CoreManagers/PrintShortcutRefusals.h"

namespace orvin2 {

PrintShortcutRefusals& PrintShortcutRefusals::shared() {
  // Never destroyed: views may observe it until the process ends.
  static PrintShortcutRefusals* const refusals = new PrintShortcutRefusals();
  return *refusals;
}

}  // namespace orvin2
