#include "Orvin2PanelUI/Screens/Updates/PanelUpdateService.h"

#include <exception>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Http/HttpClient.h"
#include "Platform/Http/HttpError.h"

namespace orvin2 {

std::string PanelUpdateError::description() const {
  switch (kind) {
    case Kind::refused:
      return "refused(status: " + std::to_string(status) + ")";
    case Kind::malformed:
      return "malformed";
    case Kind::unreachable:
      break;
  }
  return "unreachable";
}

PanelUpdateService::PanelUpdateService(platform::HttpClient& http, std::string baseAddress, std::string product,
                                       PanelUpdate::DownloadKeys keys)
    : http_(http), baseAddress_(std::move(baseAddress)), product_(std::move(product)), keys_(std::move(keys)) {}

PanelUpdateService::Result PanelUpdateService::latest(std::stop_token stop) const {
  using Kind = PanelUpdateError::Kind;
  if (baseAddress_.empty()) return PanelUpdateError{Kind::unreachable};
  platform::HttpRequest request;
  request.url = baseAddress_ + std::string(kPath);
  request.headers = {{"Accept", "application/json"}, {"Cache-Control", "no-cache"}};
  request.timeout = kTimeout;
  platform::HttpResponse response;
  try {
    response = http_.send(request, std::move(stop));
  } catch (const std::exception& error) {
    Log::network().error("panel update: unreachable \u2014 {}", error.what());
    return PanelUpdateError{Kind::unreachable};
  }
  if (response.status != 200) {
    Log::network().error("panel update: {} refused with {}", kPath, response.status);
    return PanelUpdateError{Kind::refused, response.status};
  }
  std::optional<PanelUpdate> update;
  try {
    update = PanelUpdate::published(product_, response.body, keys_);
  } catch (const platform::DecodingError&) {
    Log::network().error("panel update: 200 with a body that is not the contract");
    return PanelUpdateError{Kind::malformed};
  }
  Log::network().notice("panel update: published {}{}", update ? update->version : "nothing",
                        update && update->isMandatory ? " (mandatory)" : "");
  return update;
}

}  // namespace orvin2
