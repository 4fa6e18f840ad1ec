// webapp-standin: serves the web application stand-in on 127.0.0.1 until interrupted.
//
//   webapp-standin --port P [--notifications FILE] [--latest FILE] [--downloads FILE]
//                  [--status PATH=CODE]... [--delay-ms PATH=MS]... [--storage DIR]
//                  [--login-user EMAIL:PASSWORD --backend URL [--anon-key KEY]]
//
// The files hold the JSON each feed answers (a feed without one answers 404); with --storage the
// files below DIR are served under "/storage/" (the demo packs' file storage); "/login" signs the
// --login-user in at the account back-end --backend and sends the browser back to the helper. Prints the address
// it serves on, then one line "request <method> <path>" per request.
#include <signal.h>

#include <charconv>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

#include "StandIns/WebApp/WebAppStandIn.h"
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

bool parseNumber(std::string_view text, long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<std::string> readFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// "PATH=NUMBER".
bool parsePair(std::string_view text, std::string& path, long& number) {
  const std::size_t equals = text.rfind('=');
  if (equals == std::string_view::npos || equals == 0) return false;
  path = std::string(text.substr(0, equals));
  return parseNumber(text.substr(equals + 1), number) && number >= 0;
}

constexpr std::string_view kUsage =
    "usage: webapp-standin --port P [--notifications FILE] [--latest FILE] [--downloads FILE] "
    "[--status PATH=CODE]... [--delay-ms PATH=MS]... [--storage DIR] "
    "[--login-user EMAIL:PASSWORD --backend URL [--anon-key KEY]]\n";
constexpr orvintools::ToolOption kOptions[] = {
    {.name = "--port", .takesValue = true},          {.name = "--notifications", .takesValue = true},
    {.name = "--latest", .takesValue = true},        {.name = "--downloads", .takesValue = true},
    {.name = "--status", .takesValue = true, .repeats = true},
    {.name = "--delay-ms", .takesValue = true, .repeats = true},
    {.name = "--storage", .takesValue = true},       {.name = "--backend", .takesValue = true},
    {.name = "--anon-key", .takesValue = true},      {.name = "--login-user", .takesValue = true},
};

int refuse(const std::string& why) { return orvintools::refuseUsage("webapp-standin", why, kUsage); }

}  // namespace

int main(int argc, char** argv) {
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, kOptions);
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "webapp-standin", kUsage)) return *status;
  if (!line.operands().empty()) return refuse("unexpected argument " + line.operands().front());
  standin::WebAppStandIn::Options options;
  long port = 0;
  for (const auto& [argument, given] : line.given()) {
    const char* value = given.c_str();
    long number = 0;
    std::string path;
    if (argument == "--port" && parseNumber(value, number) && number <= 65535) {
      port = number;
    } else if (argument == "--notifications" || argument == "--latest" || argument == "--downloads") {
      std::optional<std::string> body = readFile(value);
      if (!body) {
        std::cerr << "webapp-standin: cannot read " << value << '\n';
        return 1;
      }
      (argument == "--notifications" ? options.notifications
                                     : argument == "--latest" ? options.latestNotification : options.downloads) =
          std::move(body);
    } else if (argument == "--storage") {
      options.storage = value;
    } else if (argument == "--backend") {
      options.backend = value;
    } else if (argument == "--anon-key") {
      options.anonKey = value;
    } else if (argument == "--login-user" && std::string_view(value).find(':') != std::string_view::npos) {
      // The first colon ends the address: a password may hold colons of its own.
      const std::string_view user = value;
      const std::size_t colon = user.find(':');
      options.loginUser = standin::WebAppStandIn::LoginUser{std::string(user.substr(0, colon)),
                                                            std::string(user.substr(colon + 1))};
    } else if (argument == "--status" && parsePair(value, path, number)) {
      options.statuses[path] = static_cast<int>(number);
    } else if (argument == "--delay-ms" && parsePair(value, path, number)) {
      options.delays[path] = std::chrono::milliseconds(number);
    } else {
      return refuse("invalid value " + given + " for " + argument);
    }
  }
  std::mutex outputMutex;
  options.onRequest = [&outputMutex](const std::string& line) {
    const std::lock_guard lock(outputMutex);
    std::cout << "request " << line << std::endl;
  };

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  standin::WebAppStandIn webApp(options);
  try {
    webApp.start(static_cast<std::uint16_t>(port));
  } catch (const std::exception& error) {
    std::cerr << "webapp-standin: " << error.what() << '\n';
    return 1;
  }
  {
    const std::lock_guard lock(outputMutex);
    std::cout << "webapp-standin listening on " << webApp.url() << std::endl;
  }
  int received = 0;
  sigwait(&signals, &received);
  webApp.stop();
  return 0;
}
