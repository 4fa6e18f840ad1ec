// PanelUpdateService: asks the web application which panel version is published
// ("<base>/api/downloads/panel", GET, "Accept: application/json", 12 s) and classifies the answer:
// the update (or none) on 200 with a body of the contract, else refused (any other status),
// malformed (200 with another body) or unreachable (no answer). Each call writes one line beginning
// "panel update: " to the "network" log. No retries, no cache, no state between calls: throttling
// belongs to the store.
//
// latest() blocks its thread for at most the time-out; the store runs it off the GUI thread. Safe
// to call from several threads at once; the HTTP client must outlive the service.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <variant>

#include "Orvin2PanelUI/CoreServices/WebApplication/WebApplicationGet.h"
#include "Orvin2PanelUI/Screens/Updates/PanelUpdate.h"

namespace orvin2 {

using PanelUpdateError = WebApplicationError;

class PanelUpdateService {
 public:
  using Result = std::variant<std::optional<PanelUpdate>, PanelUpdateError>;

  static constexpr std::string_view kPath = "/api/downloads/panel";
  static constexpr std::chrono::milliseconds kTimeout{12000};

  PanelUpdateService(platform::HttpClient& http, std::string baseAddress, std::string product,
                     PanelUpdate::DownloadKeys keys = PanelUpdate::buildKeys());

  Result latest(std::stop_token stop = {}) const;

 private:
  platform::HttpClient& http_;
  const std::string baseAddress_;
  const std::string product_;
  const PanelUpdate::DownloadKeys keys_;
};

}  // namespace orvin2
