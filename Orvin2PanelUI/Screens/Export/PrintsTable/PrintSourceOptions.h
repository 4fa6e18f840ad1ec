// PrintSourceOptions: what a print row's mix-source control offers and writes back.
//
// A print bounces from its own source when it has one, else from the one it inherits (its own
// inherited source, else the session's). The control offers the session's routes, puts an
// inherited source the session lacks in front, and offers "No mapped output" only when the print
// has no source at all. Choosing the inherited source clears the print's own, so the print follows
// the session again. Sources compare by name and type (RouteOutput's equality). Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

struct Print;

class PrintSourceOptions final {
 public:
  static constexpr std::string_view kNoSourceTitle = "No mapped output";
  static constexpr std::string_view kNoSourceHelp =
      "No bus in Pro Tools' I/O Setup is mapped to an output. Pick a mix source, or prints without one are skipped.";
  static constexpr std::string_view kReadingRoutes = "Reading routes\u2026";
  static constexpr std::string_view kNoRoutes = "No routes available";

  // An entry: a route, or none for the no-source entry.
  using Option = std::optional<RouteOutput>;

  PrintSourceOptions() = delete;

  static Option inherited(const Print& print, const Option& projectMixSource);
  static Option effective(const Print& print, const Option& projectMixSource);
  static std::vector<Option> options(const Print& print, const std::vector<RouteOutput>& routes,
                                     const Option& projectMixSource);
  // What the print's own source becomes when `chosen` is picked: none when it is the inherited one.
  static Option written(const Option& chosen, const Print& print, const Option& projectMixSource);
  // The scrubbed name, or "No mapped output".
  static std::string title(const Option& option);
  // "Mix source — <name>", or the no-source explanation.
  static std::string help(const Option& option);
};

}  // namespace orvin2
