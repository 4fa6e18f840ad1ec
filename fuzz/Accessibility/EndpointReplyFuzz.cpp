// Fuzz target of the endpoint wire's readers.
//
// The bytes are read as the lines an endpoint sends back: each line is handed to the client as
// the reply to a waiting request, both as it stands and with its "id" made to match, for every
// operation of the accessibility backend. Whatever arrives, each call must end (the channel is
// closed after the lines, so nothing waits for a clock) in a value of the promised shape or an
// error kind, never in a crash or a hang; an accepted value must write back to the same tagged
// form. The same lines are then read as requests by the server side (into a small tree) and as
// input requests, which must answer or refuse them without failing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Accessibility/BackendEndpointService.h"
#include "Platform/Accessibility/EndpointBackend.h"
#include "Platform/Accessibility/EndpointClient.h"
#include "Platform/Accessibility/EndpointProtocol.h"
#include "Platform/Accessibility/TreeBackend.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Events/InputEventCoding.h"

namespace {

using namespace platform;
using namespace platform::ax;
using json = nlohmann::json;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "EndpointReplyFuzz: %s\n", what);
  std::abort();
}

std::vector<std::string_view> splitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t newline = bytes.find('\n');
    lines.push_back(bytes.substr(0, newline));
    if (newline == std::string_view::npos) break;
    bytes.remove_prefix(newline + 1);
  }
  return lines;
}

// A transport whose endpoint answers every request with the fuzz input's lines.
class ScriptedClient final : public EndpointClient {
 public:
  ScriptedClient(Sleeper& sleeper, std::vector<std::string_view> lines)
      : EndpointClient(sleeper), lines_(std::move(lines)) {}

 protected:
  AxError transmit(const std::string&, std::uint64_t id, const std::string&) override {
    const std::uint64_t channel = newChannel();
    if (!bindToChannel(id, channel)) fail("a fresh channel refused the call");
    for (const std::string_view line : lines_) {
      deliver(channel, line);
      json reply = json::parse(line, nullptr, /*allow_exceptions=*/false);
      if (reply.is_object()) {
        reply["id"] = id;
        deliver(channel, reply.dump(-1, ' ', false, json::error_handler_t::replace));
      }
    }
    channelClosed(channel);
    return AxError::success;
  }

 private:
  std::vector<std::string_view> lines_;
};

void checkValue(const Result<Value>& result) {
  if (!result.ok()) {
    if (result.error() == AxError::success) fail("a failed result without an error kind");
    return;
  }
  const json tagged = EndpointProtocol::encodeValue(result.value());
  if (EndpointProtocol::decodeValue(tagged, "fuzz") != result.value()) fail("an accepted value does not read back");
}

void readAsReplies(const std::vector<std::string_view>& lines) {
  VirtualClock clock;
  auto client = std::make_shared<ScriptedClient>(clock, lines);
  EndpointBackend backend(client, [](pid_t) { return std::optional<std::string>("fuzz"); });
  const Element app = backend.appElement(1);

  checkValue(backend.copy(app, "AXRole"));
  const auto slots = backend.copyMulti(app, {"AXRole", "AXTitle"});
  if (slots.ok()) {
    if (slots.value().size() != 2) fail("copyMulti answered the wrong number of slots");
    for (const auto& slot : slots.value()) checkValue(slot);
  }
  (void)backend.set(app, "AXValue", Value::fromString("x"));
  (void)backend.isSettable(app, "AXValue");
  (void)backend.perform(app, "AXPress");
  (void)backend.attributeNames(app);
  (void)backend.actionNames(app);
  const auto pid = backend.pid(app);
  if (pid.ok() && pid.value() <= 0) fail("a pid that is not positive");
  if (client->pendingCount() != 0) fail("a call is still waiting");

  for (const std::string_view line : lines) {
    const auto reply = EndpointProtocol::decodeReply(line);
    if (reply && reply->id > EndpointProtocol::kMaxId) fail("an id out of range");
  }
}

void readAsRequests(const std::vector<std::string_view>& lines) {
  TreeBackend tree;
  const Element window = tree.addElement(tree.application(), "AXWindow", "Edit: Fuzz");
  tree.setSettable(window, "AXMain");
  tree.setAction(window, "AXRaise", [] { return AxError::success; });
  BackendEndpointService service(tree, std::string(TreeBackend::kDefaultEndpoint));
  for (const std::string_view line : lines) {
    std::string reply;
    EndpointService::dispatch(service, line, [&](std::string text) { reply = std::move(text); });
    if (reply.empty() || reply.back() != '\n') fail("a request went unanswered");
    if (!json::accept(std::string_view(reply).substr(0, reply.size() - 1))) fail("a reply that is not JSON");
    (void)InputEventCoding::decode(json::parse(line, nullptr, /*allow_exceptions=*/false));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = splitLines(bytes);
  readAsReplies(lines);
  readAsRequests(lines);
  return 0;
}
