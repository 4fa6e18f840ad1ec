#include "Platform/Accessibility/EndpointClient.h"

#include <utility>

#include "Platform/Accessibility/EndpointLogging.h"
#include "Platform/Accessibility/EndpointProtocol.h"

namespace platform::ax {

using json = nlohmann::json;

EndpointClient::EndpointClient(Sleeper& sleeper) : sleeper_(sleeper) {}

EndpointClient::~EndpointClient() = default;

Result<json> EndpointClient::call(const std::string& endpoint, json request, std::optional<Clock::Duration> timeout) {
  if (!request.is_object()) return AxError::illegalArgument;
  if (endpoint.empty()) return AxError::invalidElement;
  const Clock::Duration wait = timeout.value_or(defaultTimeout());

  std::uint64_t id = 0;
  {
    const std::lock_guard lock(mutex_);
    id = nextId_++;
    pending_.emplace(id, Pending{endpoint, 0, std::nullopt});
  }
  std::string op;
  if (const auto field = request.find(EndpointProtocol::kOp); field != request.end() && field->is_string()) {
    op = field->get<std::string>();
  }
  const std::string line = EndpointProtocol::encodeRequest(id, std::move(request));
  AxError sent = AxError::success;
  if (line.size() > EndpointProtocol::kMaxRequestLength) {
    endpointLogger().error("endpoint request {} ({}) not sent: {} bytes is over the limit", id, op, line.size());
    sent = AxError::illegalArgument;
  } else {
    sent = transmit(endpoint, id, line);
  }

  std::unique_lock lock(mutex_);
  if (sent != AxError::success) {
    pending_.erase(id);
    return sent;
  }
  bool answered = false;
  try {
    answered = sleeper_.waitFor(lock, replied_, wait, std::stop_token(),
                                [this, id] { return pending_.at(id).reply.has_value(); });
  } catch (...) {
    pending_.erase(id);
    throw;
  }
  const auto node = pending_.extract(id);
  if (!answered) {
    endpointLogger().notice("endpoint request {} ({}) to {} got no reply in time", id, op, endpoint);
    return AxError::cannotComplete;
  }
  return std::move(*node.mapped().reply);
}

void EndpointClient::setDefaultTimeout(Clock::Duration timeout) {
  const std::lock_guard lock(mutex_);
  defaultTimeout_ = timeout > Clock::Duration::zero() ? timeout : kDefaultTimeout;
}

Clock::Duration EndpointClient::defaultTimeout() const {
  const std::lock_guard lock(mutex_);
  return defaultTimeout_;
}

std::size_t EndpointClient::pendingCount() const {
  const std::lock_guard lock(mutex_);
  return pending_.size();
}

std::uint64_t EndpointClient::newChannel() {
  const std::lock_guard lock(mutex_);
  return nextChannel_++;
}

bool EndpointClient::bindToChannel(std::uint64_t id, std::uint64_t channel) {
  const std::lock_guard lock(mutex_);
  if (closedChannels_.contains(channel)) return false;
  const auto pending = pending_.find(id);
  if (pending == pending_.end()) return false;
  pending->second.channel = channel;
  return true;
}

void EndpointClient::deliver(std::uint64_t channel, std::string_view line) {
  std::optional<EndpointProtocol::Reply> reply = EndpointProtocol::decodeReply(line);
  if (!reply) {
    endpointLogger().error("endpoint reply dropped: not a reply ({} bytes)", line.size());
    return;
  }
  const std::lock_guard lock(mutex_);
  const auto pending = pending_.find(reply->id);
  if (pending == pending_.end() || pending->second.channel != channel || pending->second.reply) {
    endpointLogger().info("endpoint reply {} dropped: no request waits for it", reply->id);
    return;
  }
  pending->second.reply = std::move(reply->body);
  replied_.notify_all();
}

void EndpointClient::channelClosed(std::uint64_t channel) {
  const std::lock_guard lock(mutex_);
  closedChannels_.insert(channel);
  bool ended = false;
  for (auto& [id, pending] : pending_) {
    if (pending.channel == channel && !pending.reply) {
      pending.reply = Result<json>(AxError::cannotComplete);
      ended = true;
    }
  }
  if (ended) replied_.notify_all();
}

}  // namespace platform::ax
