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

namespace {

bool parseNumber(std::string_view text, long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

int usage() {
  std::cerr << "usage: account-backend-standin --port P [--anon-key K] [--no-confirm-email] "
               "[--token-lifetime SECONDS] [--login-button URL]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  standin::AccountBackendStandIn::Options options;
  long port = 0;
  std::optional<std::string> loginButton;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    long number = 0;
    if (argument == "--port" && hasValue && parseNumber(argv[i + 1], number) && number >= 0 && number <= 65535) {
      port = number;
      ++i;
    } else if (argument == "--anon-key" && hasValue) {
      options.anonKey = argv[++i];
    } else if (argument == "--login-button" && hasValue) {
      loginButton = argv[++i];
    } else if (argument == "--no-confirm-email") {
      options.confirmEmail = false;
    } else if (argument == "--token-lifetime" && hasValue && parseNumber(argv[i + 1], number) && number >= 0) {
      options.accessTokenLifetime = std::chrono::seconds(number);
      ++i;
    } else {
      return usage();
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
