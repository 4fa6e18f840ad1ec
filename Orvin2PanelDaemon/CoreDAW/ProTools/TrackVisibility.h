// TrackVisibility: shows and hides tracks of the open session, which the scripting interface cannot
// do. A hidden track has no strip in the Edit window, so what only the strips tell (a hidden aux
// input's or routing folder's input and output) is read with the hidden tracks shown for the read
// and hidden again after it.
//
// The helper's implementation presses the show/hide toggles of the Edit window's Tracks list
// (ProToolsRouteDiscovery); tests give a fake. Blocks until done; never throws.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

namespace orvin2 {

class TrackVisibility {
 public:
  struct Change {
    // The asked tracks that are now as asked (those that were so already included), in the
    // order asked.
    std::vector<std::string> asAsked;
    // The asked tracks that the list does not hold (no longer in the session).
    std::vector<std::string> notListed;
    // Whether the list (and a row of it) could be read at all; when not, nothing was changed.
    bool listRead = false;
  };

  virtual ~TrackVisibility() = default;

  // Shows (`shown`) or hides every track of `tracks` that is not so already, by its exact name. A
  // stopped token changes nothing more (give an empty token to put states back whatever happens).
  virtual Change setShown(const std::vector<std::string>& tracks, bool shown, std::stop_token stop) = 0;
};

}  // namespace orvin2
