// ptsl-monitor: prints what the scripting client sees of the running workstation: the open
// session, its tracks, then every session event as it happens, until interrupted (or at once with
// --once). A developer's window onto the scripting interface; it changes nothing in the session.
//
//   ptsl-monitor [--port P] [--once]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <pthread.h>
#include <string>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Envelope/PTSLEndpoint.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

using namespace varda::protools;

// A value outside the listed ones gets the plain word "event" instead of failing. The returned
// views point at string literals, so they stay valid for the whole run.
std::string_view eventName(ProToolsSessionEvent event) {
  switch (event) {
    case ProToolsSessionEvent::opened: return "session opened";
    case ProToolsSessionEvent::created: return "session created";
    case ProToolsSessionEvent::closed: return "session closed";
    case ProToolsSessionEvent::proToolsQuit: return "Pro Tools quit";
    case ProToolsSessionEvent::subscribed: return "listening for session events";
  }
  return "event";
}

// A PTSLError from the session query is taken to mean that no session is open, and is printed as
// such. The track query stands outside the try, so its errors reach main, which ends the program
// with status 1.
void printSession(PTSLClient& client) {
  try {
    const SessionInfo info = client.sessionInfo();
    fmt::print("Session: {}\n  file: {}\n  {} Hz, {} bit\n", info.name, info.path ? info.path->string() : "(unknown)",
               info.sampleRate, info.bitDepth);
  } catch (const PTSLError& error) {
    fmt::print("Session: none ({})\n", error.message());
    return;
  }
  const auto tracks = client.getTrackList();
  fmt::print("Tracks ({}):\n", tracks.size());
  for (const auto& track : tracks) {
    // The widths are minimums: a name longer than 28 characters is printed whole and pushes its
    // row to the right. The colour is padded to eight hex digits, so 255 shows as #000000FF.
    fmt::print("  {:<28} {:<10} {:<8} colour #{:08X}{}{}\n", track.name, label(track.type), label(track.format),
               track.color, track.parent.empty() ? "" : "  in " + track.parent, track.isHidden ? "  (hidden)" : "");
  }
}

struct Options {
  // This default applies when main leaves the port out of its initializer; a valid --port then
  // replaces it.
  std::uint16_t port = PTSLEndpoint::portFromEnvironment();
  bool once = false;
};

constexpr std::string_view kUsage = "usage: ptsl-monitor [--port P] [--once]\n";
constexpr orvintools::ToolOption kOptions[] = {{.name = "--port", .takesValue = true}, {.name = "--once"}};

// The port in `text`, 1 to 65535 written in decimal digits only; none otherwise.
std::optional<std::uint16_t> portIn(const std::string& text) {
  // Five digits at most keep std::stoi within int, so it cannot throw here. "70000" passes this
  // line and fails the range check below, "00080" gives 80, and "-1" or "80 " is refused for its
  // characters.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int port = std::stoi(text);
  if (port <= 0 || port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

}  // namespace

int main(int argc, char** argv) {
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, kOptions);
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "ptsl-monitor", kUsage)) return *status;
  if (!line.operands().empty()) {
    return orvintools::refuseUsage("ptsl-monitor", "unexpected argument " + line.operands().front(), kUsage);
  }
  Options options{.once = line.has("--once")};
  if (const std::optional<std::string> port = line.value("--port")) {
    const std::optional<std::uint16_t> parsed = portIn(*port);
    if (!parsed) return orvintools::refuseUsage("ptsl-monitor", "invalid port " + *port, kUsage);
    options.port = *parsed;
  }
  // Interrupts are taken by a waiting thread, which can end the event stream safely.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // The mask must be set before any thread starts, because new threads inherit it. If one thread
  // left these signals unblocked, the default action could end the process there before sigwait
  // took them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto transport = std::make_shared<GRPCChannelPTSLTransport>(std::string(PTSLEndpoint::host), options.port);
  auto client = std::make_shared<GRPCPTSLClient>(std::string(PTSLEndpoint::host), options.port, transport, "monitor",
                                                 PTSLHeaderVersion::current);
  try {
    client->connect("Varda!", "Orvin 2");
    fmt::print("Connected to 127.0.0.1:{} ({})\n", options.port,
               client->hostVersion() ? client->hostVersion()->description() : "version unknown");
    printSession(*client);
  } catch (const std::exception& error) {
    fmt::print(stderr, "ptsl-monitor: {}\n", error.what());
    return 1;
  }
  // The waiting thread does not exist yet, so this return has nothing to release.
  if (options.once) return 0;

  auto events = client->sessionEventStream();
  // The lambda holds events by reference, so the thread is declared after it and is therefore
  // joined before events is destroyed. The stop token is ignored because sigwait cannot see it;
  // only a signal ends the wait.
  std::jthread interrupter([&events, signals](std::stop_token) {
    int received = 0;
    sigwait(&signals, &received);
    events->cancel();
  });
  try {
    // An empty result ends the loop; an event is printed and the wait resumes.
    while (const auto event = events->next({})) {
      fmt::print("event: {}\n", eventName(*event));
      // Output to a pipe or file is normally buffered in blocks, so without this an event line
      // could stay unseen until much later.
      std::fflush(stdout);
      if (*event == ProToolsSessionEvent::opened || *event == ProToolsSessionEvent::created) printSession(*client);
    }
  } catch (const std::exception& error) {
    fmt::print(stderr, "ptsl-monitor: event stream ended: {}\n", error.what());
    // The jthread destructor joins on return and would hang while sigwait is still waiting.
    // SIGTERM is blocked in that thread, so sigwait receives it and the process is not killed.
    pthread_kill(interrupter.native_handle(), SIGTERM);
    return 1;
  }
  // The stream ended on its own (Pro Tools closed it): release the waiting thread.
  pthread_kill(interrupter.native_handle(), SIGTERM);
  return 0;
}
