// DAWRouting: how the rest of the helper sets the output of a group of tracks.
//
// The routing pass of the import and organize runs (and routing retry) calls setRoute once per
// destination with the tracks that go there. It relies on two outcomes only: the call returns once
// every track shows the route, and it throws CoreError when they do not (the caller then records
// those tracks as failed, logs the error's text and goes on). The helper's one implementation is
// ProToolsRouting.
#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

class DAWRouting {
 public:
  virtual ~DAWRouting() = default;

  // Routes every track of `trackNames` (the first is the one whose pop-up is used) to `routeName`,
  // an output path or bus as the workstation names it. Throws CoreError when the routing cannot be
  // done or verified; platform::CancellationError when `stop` is requested while waiting for the
  // workstation.
  virtual void setRoute(const std::vector<std::string>& trackNames, std::string_view routeName,
                        std::stop_token stop = {}) = 0;

 protected:
  DAWRouting() = default;
  DAWRouting(const DAWRouting&) = default;
  DAWRouting& operator=(const DAWRouting&) = default;
};

}  // namespace orvin2
