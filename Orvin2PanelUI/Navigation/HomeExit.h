// HomeExit: what the shell tells the screens below it about leaving for the dashboard: whether it
// is offered, whether it asks for confirmation first, how many items that confirmation speaks of,
// and the action that leaves.
//
// The root view publishes one to the screen it shows; a screen with no publisher sees the
// default-made value, which offers nothing and whose action does nothing. A plain value.
#pragma once

#include <functional>

namespace orvin2 {

struct HomeExit {
  bool isOffered = false;
  bool needsConfirmation = false;
  int itemCount = 0;
  std::function<void()> leave = [] {};
};

}  // namespace orvin2
