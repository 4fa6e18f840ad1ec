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

namespace {

using namespace varda::protools;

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
    fmt::print("  {:<28} {:<10} {:<8} colour #{:08X}{}{}\n", track.name, label(track.type), label(track.format),
               track.color, track.parent.empty() ? "" : "  in " + track.parent, track.isHidden ? "  (hidden)" : "");
  }
}

struct Options {
  std::uint16_t port = PTSLEndpoint::portFromEnvironment();
  bool once = false;
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--once") {
      options.once = true;
    } else if (argument == "--port" && index + 1 < argc) {
      const int port = std::atoi(argv[++index]);
      if (port <= 0 || port > 65535) return std::nullopt;
      options.port = static_cast<std::uint16_t>(port);
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::cerr << "usage: ptsl-monitor [--port P] [--once]\n";
    return 2;
  }
  // Interrupts are taken by a waiting thread, which can end the event stream safely.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto transport = std::make_shared<GRPCChannelPTSLTransport>(std::string(PTSLEndpoint::host), options->port);
  auto client = std::make_shared<GRPCPTSLClient>(std::string(PTSLEndpoint::host), options->port, transport, "monitor",
                                                 PTSLHeaderVersion::current);
  try {
    client->connect("Varda!", "Orvin 2");
    fmt::print("Connected to 127.0.0.1:{} ({})\n", options->port,
               client->hostVersion() ? client->hostVersion()->description() : "version unknown");
    printSession(*client);
  } catch (const std::exception& error) {
    fmt::print(stderr, "ptsl-monitor: {}\n", error.what());
    return 1;
  }
  if (options->once) return 0;

  auto events = client->sessionEventStream();
  std::jthread interrupter([&events, signals](std::stop_token) {
    int received = 0;
    sigwait(&signals, &received);
    events->cancel();
  });
  try {
    while (const auto event = events->next({})) {
      fmt::print("event: {}\n", eventName(*event));
      std::fflush(stdout);
      if (*event == ProToolsSessionEvent::opened || *event == ProToolsSessionEvent::created) printSession(*client);
    }
  } catch (const std::exception& error) {
    fmt::print(stderr, "ptsl-monitor: event stream ended: {}\n", error.what());
    pthread_kill(interrupter.native_handle(), SIGTERM);
    return 1;
  }
  // The stream ended on its own (Pro Tools closed it): release the waiting thread.
  pthread_kill(interrupter.native_handle(), SIGTERM);
  return 0;
}
