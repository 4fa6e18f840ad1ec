/*
 * Asks for the published panel version in one blocking GET and turns the answer into a Result. A
 * transport or status failure passes through as it came, a body that cannot be read becomes
 * `malformed`, and otherwise the parsed update, or none, is returned.
 */
#include "Orvin2PanelUI/Screens/Updates/PanelUpdateService.h"

#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/CodingError.h"

namespace orvin2 {

PanelUpdateService::PanelUpdateService(platform::HttpClient& http, std::string baseAddress, std::string product,
                                       PanelUpdate::DownloadKeys keys)
    : http_(http), baseAddress_(std::move(baseAddress)), product_(std::move(product)), keys_(std::move(keys)) {}

PanelUpdateService::Result PanelUpdateService::latest(std::stop_token stop) const {
  using Kind = PanelUpdateError::Kind;
  const WebApplicationGet get{.subject = "panel update",
                              .baseAddress = baseAddress_,
                              .path = std::string(kPath),
                              .headers = {{"Cache-Control", "no-cache"}},
                              .timeout = kTimeout};
  auto answer = get.send(http_, std::move(stop));
  // PanelUpdateError is an alias of WebApplicationError, so the failure goes into the Result
  // without conversion.
  if (auto* failure = std::get_if<WebApplicationError>(&answer)) return *failure;
  const std::string& body = std::get<std::string>(answer);
  // Stays empty when the body reads well but offers nothing, which is a success and not an error.
  std::optional<PanelUpdate> update;
  // Other exception types are not caught here and leave latest().
  try {
    update = PanelUpdate::published(product_, body, keys_);
  } catch (const platform::DecodingError&) {
    Log::network().error("panel update: 200 with a body that is not the contract");
    return PanelUpdateError{Kind::malformed};
  }
  Log::network().notice("panel update: published {}{}", update ? update->version : "nothing",
                        update && update->isMandatory ? " (mandatory)" : "");
  return update;
}

}  // namespace orvin2
