// protools-standin: the workstation stand-in as a program, for demonstrations and whole-system
// runs. Serves the scripting interface and publishes its user interface until SIGINT or SIGTERM.
//
//   protools-standin [--port P] [--session DIR] [--open FILE.ptx]... [--scenario FILE]
//                    [--endpoint PATH] [--bundle-identifier ID] [--ready-fd N]
//                    [--host-version 2025.10.0|2025.6.0|2024.10|none]
//                    [--line-breaks lf|crlf] [--aaf-media NAME.aaf]
//                    [--templates-root DIR] [--ptsl-delay-ms N]
//   protools-standin dump [--endpoint PATH]
//   protools-standin info-plist FILE
//
// The port defaults to PTSL_PORT (else 31416). --session opens (or creates) the session in DIR at
// start; --open opens a session file once the program has started (its interface published, even
// while a late scripting port does not listen yet), as the workstation does when it is launched
// with a document (the desktop's launcher passes one --open per document); without either
// no session is open. --scenario sets the user interface's switches from a JSON file (the same
// object the endpoint's "standin.set" takes; PROTOOLS_STANDIN_SCENARIO names one too).
// --line-breaks chooses how the session information text ends its lines (lf by default);
// --aaf-media makes the session's clips come from that AAF file. --templates-root (or
// PROTOOLS_STANDIN_TEMPLATES_ROOT) is the Session Templates folder a CreateSession from a template
// reads "<group>/<name>.ptxt" from (default "$HOME/Documents/Pro Tools/Session Templates").
// --ptsl-delay-ms (or PROTOOLS_STANDIN_PTSL_DELAY_MS) makes the scripting port listen only that
// many milliseconds after start, while the program is registered and its interface published at
// once, as the workstation's scripting service comes up after the application.
//
// A launch through the desktop passes documents as --open and the test's settings through the
// environment, so each setting a launched stand-in needs has its variable: PTSL_PORT,
// PROTOOLS_STANDIN_SCENARIO, PROTOOLS_STANDIN_TEMPLATES_ROOT, PROTOOLS_STANDIN_PTSL_DELAY_MS and
// PROTOOLS_STANDIN_READY_FD. A flag wins over its variable.
//
// The user interface is published on a Unix socket (--endpoint, else protools-standin-<pid>.ax in
// the per-user runtime folder). While serving, the program is registered in the workspace registry
// of this user as the workstation (com.avid.ProTools, or --bundle-identifier), with that endpoint
// and, when it runs from a bundle (".../<Name>.app/Contents/MacOS/protools-standin"), the bundle's
// path; it keeps the desktop record of which application is in front. A launch with
// ORVIN_WORKSPACE_ACTIVATES=0 does not take the front. When the registry cannot be reached it says
// so and serves anyway.
//
// --ready-fd (or PROTOOLS_STANDIN_READY_FD, for a launch through the desktop) writes one line
// "ready <port> <endpoint>" to file descriptor N once the program serves its scripting port (and
// has taken its documents), and keeps the descriptor open until the program ends: a harness reads
// the line to know it serves and the end of file to know it has ended, instead of polling.
//
// When a switch makes it quit (quitDuringOpen) the program ends as on SIGTERM: it leaves the
// registry and the front, and exits with status 0.
//
// `dump` prints the running stand-in's observable state, input log, transport and scripting
// requests (for people): the endpoint of the workstation's registry entry, or --endpoint.
// `info-plist` writes the Info.plist of the stand-in's bundle ("Pro Tools.app"), as the build
// assembles it.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Accessibility/EndpointServer.h"
#include "Platform/Accessibility/SocketEndpointClient.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Logging/Logging.h"
#include "Platform/Workspace/Workspace.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaProToolsKit/Envelope/PTSLEndpoint.h"
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

constexpr std::string_view kUsage =
    "usage: protools-standin [--port P] [--session DIR] [--open FILE.ptx]... [--scenario FILE]\n"
    "                        [--endpoint PATH] [--bundle-identifier ID] [--ready-fd N]\n"
    "                        [--host-version 2025.10.0|2025.6.0|2024.10|none]\n"
    "                        [--line-breaks lf|crlf] [--aaf-media NAME.aaf]\n"
    "                        [--templates-root DIR] [--ptsl-delay-ms N]\n"
    "       protools-standin dump [--endpoint PATH]\n"
    "       protools-standin info-plist FILE\n";
constexpr std::string_view kScenarioVariable = "PROTOOLS_STANDIN_SCENARIO";
constexpr std::string_view kReadyFdVariable = "PROTOOLS_STANDIN_READY_FD";
constexpr std::string_view kTemplatesRootVariable = "PROTOOLS_STANDIN_TEMPLATES_ROOT";
constexpr std::string_view kScriptingDelayVariable = "PROTOOLS_STANDIN_PTSL_DELAY_MS";
// The longest scripting delay taken: a day.
constexpr std::int64_t kMaxScriptingDelayMs = 24LL * 3600 * 1000;
// The largest scenario file read.
constexpr std::uintmax_t kMaxScenarioSize = 1 << 20;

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

std::optional<std::chrono::milliseconds> parseMilliseconds(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxScriptingDelayMs) return std::nullopt;
  return std::chrono::milliseconds(value);
}

int fail(const std::string& message) { return orvintools::refuseUsage("protools-standin", message, kUsage); }

// The options of serving, each with its value.
constexpr orvintools::ToolOption kServeOptions[] = {
    {.name = "--port", .takesValue = true},
    {.name = "--session", .takesValue = true},
    {.name = "--open", .takesValue = true, .repeats = true},
    {.name = "--scenario", .takesValue = true},
    {.name = "--endpoint", .takesValue = true},
    {.name = "--bundle-identifier", .takesValue = true},
    {.name = "--ready-fd", .takesValue = true},
    {.name = "--host-version", .takesValue = true},
    {.name = "--templates-root", .takesValue = true},
    {.name = "--ptsl-delay-ms", .takesValue = true},
    {.name = "--line-breaks", .takesValue = true},
    {.name = "--aaf-media", .takesValue = true},
};
constexpr orvintools::ToolOption kDumpOptions[] = {{.name = "--endpoint", .takesValue = true}};

// The switches in the scenario file `file`. Throws std::runtime_error.
nlohmann::json readScenario(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw std::runtime_error("cannot read the scenario " + file.string() + ": " + error.message());
  if (size > kMaxScenarioSize) throw std::runtime_error("the scenario " + file.string() + " is too large");
  std::ifstream stream(file, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    throw std::runtime_error("the scenario " + file.string() + " is not a JSON object");
  }
  return json;
}

// The bundle the program was started from: the ".app" folder three levels above the executable
// as it was named at start (links not resolved, so a bundle may link to the built program).
std::optional<std::filesystem::path> bundleOf(const char* argv0) {
  std::error_code error;
  const auto executable = std::filesystem::absolute(argv0, error);
  if (error) return std::nullopt;
  const auto macOS = executable.parent_path();
  const auto contents = macOS.parent_path();
  const auto bundle = contents.parent_path();
  if (macOS.filename() != "MacOS" || contents.filename() != "Contents" || bundle.extension() != ".app") {
    return std::nullopt;
  }
  return bundle.lexically_normal();
}

// The Info.plist of the stand-in's bundle: the workstation's identifier, the program as its
// executable, English as its development region.
int writeInfoPlist(int argc, char** argv) {
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, {}, 2);
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "protools-standin", kUsage)) return *status;
  if (line.operands().size() != 1) return fail("info-plist needs the output file");
  const std::string& file = line.operands().front();
  using platform::Bundle;
  try {
    const platform::Dictionary info{
        {std::string(Bundle::kIdentifierKey), std::string(standin::ProToolsStandIn::kBundleIdentifier)},
        {std::string(Bundle::kNameKey), "Pro Tools"},
        {std::string(Bundle::kExecutableKey), "protools-standin"},
        {"CFBundleDevelopmentRegion", "en"},
    };
    const platform::Data bytes = Bundle::encodeInfoPlist(info);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "protools-standin: %s\n", e.what());
    return 2;
  }
  return 0;
}

bool activatesAtLaunch() {
  const char* value = std::getenv(platform::Workspace::kActivatesEnvironmentVariable.data());
  return !value || std::string_view(value) != "0";
}

int dump(int argc, char** argv) {
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, kDumpOptions, 2);
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "protools-standin", kUsage)) return *status;
  if (!line.operands().empty()) return fail("unexpected argument " + line.operands().front());
  std::optional<std::string> endpoint = line.value("--endpoint");
  if (!endpoint) {
    try {
      for (const auto& application : platform::Workspace::shared().runningApplications("com.avid.ProTools")) {
        if (application.accessibilityEndpoint) endpoint = application.accessibilityEndpoint->string();
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "protools-standin: cannot read the workspace: %s\n", e.what());
    }
  }
  if (!endpoint) {
    std::fprintf(stderr, "protools-standin: no running stand-in publishes its interface\n");
    return 1;
  }
  platform::ax::SocketEndpointClient client(platform::SteadyClock::shared());
  const auto state = client.call(*endpoint, {{"op", "standin.state"}});
  const auto inputs = client.call(*endpoint, {{"op", "standin.log"}, {"log", "input"}});
  const auto scripting = client.call(*endpoint, {{"op", "standin.log"}, {"log", "scripting"}});
  if (!state || !inputs || !scripting) {
    std::fprintf(stderr, "protools-standin: %s does not answer\n", endpoint->c_str());
    return 1;
  }
  std::cout << nlohmann::json{{"state", *state}, {"input", *inputs}, {"scripting", *scripting}}.dump(2) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Logging::configure({});
  if (argc > 1 && std::string_view(argv[1]) == "dump") return dump(argc, argv);
  if (argc > 1 && std::string_view(argv[1]) == "info-plist") return writeInfoPlist(argc, argv);
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, kServeOptions);
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "protools-standin", kUsage)) return *status;
  if (!line.operands().empty()) return fail("unexpected argument " + line.operands().front());
  standin::StandInOptions options;
  options.port = varda::protools::PTSLEndpoint::portFromEnvironment();
  std::vector<std::filesystem::path> documents;
  std::optional<std::filesystem::path> scenario;
  std::optional<int> readyFd;
  if (const char* named = std::getenv(kScenarioVariable.data()); named && *named) scenario = named;
  if (const char* named = std::getenv(kReadyFdVariable.data()); named && *named) {
    const auto fd = parsePort(named);
    if (!fd || *fd < 3) return fail("invalid file descriptor in " + std::string(kReadyFdVariable));
    readyFd = *fd;
  }
  if (const char* named = std::getenv(kTemplatesRootVariable.data()); named && *named) {
    options.templatesRoot = std::filesystem::absolute(std::filesystem::path(named));
  }
  if (const char* named = std::getenv(kScriptingDelayVariable.data()); named && *named) {
    const auto delay = parseMilliseconds(named);
    if (!delay) return fail("invalid delay in " + std::string(kScriptingDelayVariable));
    options.scriptingDelay = *delay;
  }
  for (const auto& [argument, given] : line.given()) {
    const std::string_view value = given;
    if (argument == "--port") {
      const auto port = parsePort(value);
      if (!port) return fail("invalid port " + std::string(value));
      options.port = *port;
    } else if (argument == "--session") {
      options.sessionFolder = std::filesystem::absolute(std::filesystem::path(value));
    } else if (argument == "--open") {
      documents.push_back(std::filesystem::absolute(std::filesystem::path(value)));
    } else if (argument == "--scenario") {
      scenario = std::filesystem::path(value);
    } else if (argument == "--endpoint") {
      options.accessibilityEndpoint = std::filesystem::absolute(std::filesystem::path(value));
    } else if (argument == "--bundle-identifier") {
      if (!platform::RunningApplication::isValidBundleIdentifier(value)) {
        return fail("invalid bundle identifier " + std::string(value));
      }
      options.ui.bundleIdentifier = std::string(value);
    } else if (argument == "--ready-fd") {
      const auto fd = parsePort(value);
      if (!fd || *fd < 3) return fail("invalid file descriptor " + std::string(value));
      readyFd = *fd;
    } else if (argument == "--host-version") {
      auto profile = standin::HostProfile::named(value);
      if (!profile) return fail("unknown host version " + std::string(value));
      options.profile = std::move(*profile);
    } else if (argument == "--templates-root") {
      options.templatesRoot = std::filesystem::absolute(std::filesystem::path(value));
    } else if (argument == "--ptsl-delay-ms") {
      const auto delay = parseMilliseconds(value);
      if (!delay) return fail("invalid delay " + std::string(value));
      options.scriptingDelay = *delay;
    } else if (argument == "--line-breaks") {
      if (value != "lf" && value != "crlf") return fail("unknown line breaks " + std::string(value));
      options.sessionInfoText.lineBreak = value == "lf" ? standin::LineBreak::lf : standin::LineBreak::crLf;
    } else if (argument == "--aaf-media") {
      if (value.empty() || value.find('/') != std::string_view::npos) {
        return fail("invalid AAF file name " + std::string(value));
      }
      options.sessionInfoText.aafMediaFile = std::string(value);
    }
  }
  try {
    if (scenario) options.ui.switches = readScenario(*scenario);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  options.bundlePath = bundleOf(argv[0]);
  options.ui.frontmostAtStart = activatesAtLaunch();
  try {
    if (!options.accessibilityEndpoint) {
      options.accessibilityEndpoint =
          platform::ax::EndpointServer::defaultPath("protools-standin-" + std::to_string(::getpid()));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "protools-standin: the user interface is not published: %s\n", e.what());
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
  // A switch that makes the workstation quit ends the program as SIGTERM does.
  options.onQuit = [] {
    std::fprintf(stderr, "protools-standin: quitting, as a switch asked\n");
    ::kill(::getpid(), SIGTERM);
  };
  std::atomic<bool> scriptingFailed = false;
  try {
    const bool activates = options.ui.frontmostAtStart;
    standin::ProToolsStandIn standIn(std::move(options));
    if (const auto endpoint = standIn.accessibilityEndpoint()) {
      std::fprintf(stderr, "protools-standin: user interface on %s\n", endpoint->c_str());
    }
    if (!documents.empty()) standIn.ui().openDocuments(documents, activates);
    // The ready line once the scripting port listens, which may come later than the rest.
    std::thread announcer([&] {
      if (!standIn.waitUntilServing(std::chrono::hours(25))) {
        if (standIn.failedToServe()) {
          scriptingFailed = true;
          ::kill(::getpid(), SIGTERM);
        }
        return;
      }
      std::fprintf(stderr, "protools-standin: serving on %s\n", standIn.address().c_str());
      if (readyFd) {
        const auto endpoint = standIn.accessibilityEndpoint();
        const std::string line = "ready " + std::to_string(standIn.port()) + " " +
                                 (endpoint ? endpoint->string() : std::string("-")) + "\n";
        if (::write(*readyFd, line.data(), line.size()) < 0) std::perror("protools-standin: --ready-fd");
        // Left open: it closes when the program ends.
      }
    });
    int received = 0;
    sigwait(&signals, &received);
    std::fprintf(stderr, "protools-standin: %s received, stopping\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    standIn.stop();
    announcer.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "protools-standin: %s\n", e.what());
    return 1;
  }
  if (scriptingFailed) {
    std::fprintf(stderr, "protools-standin: the scripting interface could not start\n");
    return 1;
  }
  return 0;
}
