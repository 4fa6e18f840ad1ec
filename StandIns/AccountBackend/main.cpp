// account-backend-standin: serves the account back-end stand-in on 127.0.0.1 until interrupted.
//
//   account-backend-standin --port P [--anon-key K] [--no-confirm-email] [--token-lifetime SECONDS]
//                           [--login-button URL]
//
// --login-button offers the browser ("Google") sign-in, its page at URL.
// Prints the address it serves on, then one line "code <email> <code>" for every code it
// "e-mails", so a person or a script can finish a sign-up.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "StandIns/AccountBackend/AccountBackendStandIn.h"
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

bool parseNumber(std::string_view text, long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

constexpr std::string_view kUsage =
    "usage: account-backend-standin --port P [--anon-key K] [--no-confirm-email] "
    "[--token-lifetime SECONDS] [--login-button URL]\n";
constexpr orvintools::ToolOption kOptions[] = {
    {.name = "--port", .takesValue = true},           {.name = "--anon-key", .takesValue = true},
    {.name = "--login-button", .takesValue = true},   {.name = "--no-confirm-email"},
    {.name = "--token-lifetime", .takesValue = true},
};

int refuse(const std::string& why) { return orvintools::refuseUsage("account-backend-standin", why, kUsage); }

}  // namespace

int main(int argc, char** argv) {
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, kOptions);
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "account-backend-standin", kUsage)) {
    return *status;
  }
  if (!line.operands().empty()) return refuse("unexpected argument " + line.operands().front());
  standin::AccountBackendStandIn::Options options;
  long port = 0;
  std::optional<std::string> loginButton;
  for (const auto& [argument, value] : line.given()) {
    long number = 0;
    if (argument == "--port" && parseNumber(value, number) && number >= 0 && number <= 65535) {
      port = number;
    } else if (argument == "--anon-key") {
      options.anonKey = value;
    } else if (argument == "--login-button") {
      loginButton = value;
    } else if (argument == "--no-confirm-email") {
      options.confirmEmail = false;
    } else if (argument == "--token-lifetime" && parseNumber(value, number) && number >= 0) {
      options.accessTokenLifetime = std::chrono::seconds(number);
    } else {
      return refuse("invalid value " + value + " for " + argument);
    }
  }

  std::mutex outputMutex;
  options.onCode = [&outputMutex](const std::string& email, const std::string& code) {
    const std::lock_guard lock(outputMutex);
    std::cout << "code " << email << ' ' << code << std::endl;
  };

  // The signals are taken by sigwait below, so every thread must have them blocked.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  standin::AccountBackendStandIn backend(options);
  if (loginButton) {
    backend.setUtilsRows({nlohmann::json{
        {"dynamic_components", {{"login_button", {{"url", *loginButton}, {"is_active", true}}}}}}});
  }
  try {
    backend.start(static_cast<std::uint16_t>(port));
  } catch (const std::exception& error) {
    std::cerr << "account-backend-standin: " << error.what() << '\n';
    return 1;
  }
  {
    const std::lock_guard lock(outputMutex);
    std::cout << "account-backend-standin listening on " << backend.url() << " (apikey " << backend.anonKey() << ")"
              << std::endl;
  }
  int received = 0;
  sigwait(&signals, &received);
  backend.stop();
  return 0;
}
