// Fuzz target of the endpoint wire's readers.
//
// The bytes are read as the lines an endpoint sends back: each line is offered to the client as
// the reply to a waiting request, both as it stands and with its "id" made to match, for every
// operation of the accessibility backend. Whatever arrives, each call must end (the channel is
// closed after the lines, so nothing waits for a clock) in a value of the promised shape or an
// error kind, never in a crash or a hang; an accepted value must write back to the same tagged
// form. The same lines are then read as requests by the server side (into a small tree) and as
// input requests, which must answer or refuse them without failing.
//
// Reading a line is what a run costs (a JSON parse of an 80-byte line takes about a quarter of a
// millisecond in the sanitized, unoptimised build), so each line is read once for the input: as it
// stands, as the client reads it, and as a JSON object, to be sent again with a call's id. Every call then
// gets the one line that answers it, exactly the first the endpoint's lines would have answered it
// with; the first call also gets every other line, so the client's drop of what answers nothing is
// run too. The log is quiet: its lines are no check, and the store they would fill grows with every
// input, which libFuzzer takes for a leak to look for after each one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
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
#include "Platform/Logging/Logging.h"

namespace {

using namespace platform;
using namespace platform::ax;
using json = nlohmann::json;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "EndpointReplyFuzz: %s\n", what);
  std::abort();
}

// One line of the input, read once.
struct Line {
  std::string_view text;
  // What the client reads in the line as it stands.
  std::optional<EndpointProtocol::Reply> reply;
  // The line as JSON (discarded when it is none), and whether it is an object, which is sent again
  // with the waiting call's id.
  json parsed;
  bool isObject = false;
  // Whether the object with a call's id reads as a reply (no id the client gives could change that).
  bool answersWithAnyId = false;
};

std::string withId(const json& object, std::uint64_t id) {
  json reply = object;
  reply["id"] = id;
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<Line> readLines(std::string_view bytes) {
  std::vector<Line> lines;
  while (!bytes.empty()) {
    const std::size_t newline = bytes.find('\n');
    Line line;
    line.text = bytes.substr(0, newline);
    line.reply = EndpointProtocol::decodeReply(line.text);
    if (line.reply && line.reply->id > EndpointProtocol::kMaxId) fail("an id out of range");
    line.parsed = json::parse(line.text, nullptr, /*allow_exceptions=*/false);
    line.isObject = line.parsed.is_object();
    if (line.isObject) line.answersWithAnyId = EndpointProtocol::decodeReply(withId(line.parsed, 1)).has_value();
    lines.push_back(std::move(line));
    if (newline == std::string_view::npos) break;
    bytes.remove_prefix(newline + 1);
  }
  return lines;
}

// A transport whose endpoint answers every request with the fuzz input's lines: line by line, as
// it stands and then with the call's id, up to the first that answers. The first call is also sent
// the lines that answer nothing and those after its answer.
class ScriptedClient final : public EndpointClient {
 public:
  ScriptedClient(Sleeper& sleeper, const std::vector<Line>& lines) : EndpointClient(sleeper), lines_(lines) {}

 protected:
  AxError transmit(const std::string&, std::uint64_t id, const std::string&) override {
    const std::uint64_t channel = newChannel();
    if (!bindToChannel(id, channel)) fail("a fresh channel refused the call");
    const bool everyLine = !sentEveryLine_;
    sentEveryLine_ = true;
    bool answered = false;
    for (const Line& line : lines_) {
      if (answered && !everyLine) break;
      const bool answersAsItStands = line.reply && line.reply->id == id;
      if (everyLine || (answersAsItStands && !answered)) deliver(channel, line.text);
      answered = answered || answersAsItStands;
      if (line.isObject && (everyLine || (line.answersWithAnyId && !answered))) {
        deliver(channel, withId(line.parsed, id));
      }
      answered = answered || line.answersWithAnyId;
    }
    channelClosed(channel);
    return AxError::success;
  }

 private:
  const std::vector<Line>& lines_;
  bool sentEveryLine_ = false;
};

void checkValue(const Result<Value>& result) {
  if (!result.ok()) {
    if (result.error() == AxError::success) fail("a failed result without an error kind");
    return;
  }
  const json tagged = EndpointProtocol::encodeValue(result.value());
  if (EndpointProtocol::decodeValue(tagged, "fuzz") != result.value()) fail("an accepted value does not read back");
}

void readAsReplies(const std::vector<Line>& lines) {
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
}

void readAsRequests(const std::vector<Line>& lines) {
  TreeBackend tree;
  const Element window = tree.addElement(tree.application(), "AXWindow", "Edit: Fuzz");
  tree.setSettable(window, "AXMain");
  tree.setAction(window, "AXRaise", [] { return AxError::success; });
  BackendEndpointService service(tree, std::string(TreeBackend::kDefaultEndpoint));
  for (const Line& line : lines) {
    std::string reply;
    EndpointService::dispatch(service, line.text, [&](std::string text) { reply = std::move(text); });
    if (reply.empty() || reply.back() != '\n') fail("a request went unanswered");
    if (!json::accept(std::string_view(reply).substr(0, reply.size() - 1))) fail("a reply that is not JSON");
    (void)InputEventCoding::decode(line.parsed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::Logging::setMinimumLevel(platform::LogLevel::fault);
    return true;
  }();
  (void)quiet;
  const std::vector<Line> lines = readLines(std::string_view(reinterpret_cast<const char*>(data), size));
  readAsReplies(lines);
  readAsRequests(lines);
  return 0;
}
