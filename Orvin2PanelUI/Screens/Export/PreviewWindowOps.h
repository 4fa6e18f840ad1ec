// PreviewWindowOps: what the print preview reads of Pro Tools' windows: the Main Counter's text, to
// keep its playhead on Pro Tools' own position. A host that can read the workstation's windows hands
// one to the export model; the panel reads no windows, so it has none, and the preview's clock then
// follows the transport on its own.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

namespace orvin2 {

class PreviewWindowOps {
 public:
  virtual ~PreviewWindowOps() = default;
  // The Main Counter's text as Pro Tools shows it, or none when it cannot be read. Called on a
  // worker thread; blocks until the read is done or `stop` is requested.
  virtual std::optional<std::string> mainCounterText(std::stop_token stop) = 0;
};

}  // namespace orvin2
