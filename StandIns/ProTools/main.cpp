// protools-standin: the workstation stand-in as a program, for demonstrations and whole-system
// runs. Serves the scripting interface until SIGINT or SIGTERM.
//
//   protools-standin [--port P] [--session DIR] [--host-version 2025.10.0|2025.6.0|2024.10|none]
//                    [--line-breaks lf|crlf] [--aaf-media NAME.aaf]
//
// The port defaults to PTSL_PORT (else 31416); without --session no session is open at start.
// --line-breaks chooses how the session information text ends its lines (lf by default);
// --aaf-media makes the session's clips come from that AAF file. While serving, the program is
// registered in the workspace registry of this user as the workstation, so the system's detection
// finds it; when the registry cannot be reached it says so and serves anyway.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Logging/Logging.h"
#include "Platform/Workspace/Workspace.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaProToolsKit/Envelope/PTSLEndpoint.h"

namespace {

constexpr std::string_view kUsage =
    "usage: protools-standin [--port P] [--session DIR] [--host-version 2025.10.0|2025.6.0|2024.10|none]\n"
    "                        [--line-breaks lf|crlf] [--aaf-media NAME.aaf]\n";

std::optional<std::uint16_t> parsePort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "protools-standin: %s\n%s", message.c_str(), kUsage.data());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Logging::configure({});
  standin::StandInOptions options;
  options.port = varda::protools::PTSLEndpoint::portFromEnvironment();
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage.data(), stdout);
      return 0;
    }
    if (i + 1 >= argc) return fail("missing value for " + std::string(argument));
    const std::string_view value = argv[++i];
    if (argument == "--port") {
      const auto port = parsePort(value);
      if (!port) return fail("invalid port " + std::string(value));
      options.port = *port;
    } else if (argument == "--session") {
      options.sessionFolder = std::filesystem::absolute(std::filesystem::path(value));
    } else if (argument == "--host-version") {
      auto profile = standin::HostProfile::named(value);
      if (!profile) return fail("unknown host version " + std::string(value));
      options.profile = std::move(*profile);
    } else if (argument == "--line-breaks") {
      if (value != "lf" && value != "crlf") return fail("unknown line breaks " + std::string(value));
      options.sessionInfoText.lineBreak = value == "lf" ? standin::LineBreak::lf : standin::LineBreak::crLf;
    } else if (argument == "--aaf-media") {
      if (value.empty() || value.find('/') != std::string_view::npos) {
        return fail("invalid AAF file name " + std::string(value));
      }
      options.sessionInfoText.aafMediaFile = std::string(value);
    } else {
      return fail("unknown option " + std::string(argument));
    }
  }
  try {
    options.workspaceFolder = platform::Workspace::shared().folder();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "protools-standin: not registered in the workspace: %s\n", e.what());
  }

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before any thread starts, so only the wait below receives them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    standin::ProToolsStandIn standIn(std::move(options));
    std::fprintf(stderr, "protools-standin: serving on %s\n", standIn.address().c_str());
    int received = 0;
    sigwait(&signals, &received);
    std::fprintf(stderr, "protools-standin: %s received, stopping\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    standIn.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "protools-standin: %s\n", e.what());
    return 1;
  }
  return 0;
}
