// orvin-panel-probe COMMAND [ARGUMENT] [--bundle PLUGIN]
//
//   state                    connects (installing and starting the helper when none answers) and
//                            prints the helper's Accessibility trust and whether it is busy
//   classify FILE            the helper's verdict for an audio file
//   account currentAccount   the account the helper is signed in with
//   report panelOpened       sends the panel-opened report and waits for the helper's answer
//
// The panel's own daemon client does the work, on a Qt event loop and the real clock, from the
// current XDG folders: the helper is installed from the plug-in bundle given with --bundle ("<build>/
// bundle/Orvin Panel.aaxplugin") when none lies beside this program, and started with the real
// launcher. The client's notes ("connected to daemon …") are printed as they come. When the helper
// cannot be had, the message the panel would show is printed. Exit status: 0 on an answer, 1 when
// the helper could not be reached or refused, 2 on a usage error.
#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Platform/Concurrency/SteadyClock.h"

namespace {

using orvin2::PanelDaemonClient;

struct Options {
  std::string command;
  std::string argument;
  std::optional<std::filesystem::path> bundle;
};

int usage() {
  std::fprintf(stderr,
               "usage: orvin-panel-probe state | classify FILE | account currentAccount | report panelOpened "
               "[--bundle PLUGIN]\n");
  return 2;
}

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--bundle" && i + 1 < argc) {
      options.bundle = argv[++i];
    } else {
      words.emplace_back(argument);
    }
  }
  if (words.empty()) return std::nullopt;
  options.command = words[0];
  if (options.command == "state" && words.size() == 1) return options;
  if (words.size() != 2) return std::nullopt;
  options.argument = words[1];
  if (options.command == "classify") return options;
  if (options.command == "account" && options.argument == "currentAccount") return options;
  if (options.command == "report" && options.argument == "panelOpened") return options;
  return std::nullopt;
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

const char* yesNo(bool value) { return value ? "true" : "false"; }

// Says why the helper cannot be had, when it cannot.
bool reachable(const PanelDaemonClient& client) {
  if (client.isConnected()) return true;
  say(client.unavailableMessage().value_or("the Orvin 2 helper is not running"));
  return false;
}

QCoro::Task<int> probe(PanelDaemonClient& client, const Options& options) {
  if (options.command == "state") {
    co_await client.ensureRunning();
    if (!reachable(client)) co_return 1;
    co_await client.readState();
    say(std::string("axTrusted: ") + yesNo(client.axTrusted()));
    say(std::string("isBusy: ") + yesNo(client.isBusy()));
    co_return 0;
  }
  if (options.command == "classify") {
    const orvin2::PanelClassifyReply reply = co_await client.classify(options.argument, 60);
    if (!reply.classification) {
      say(reply.failure.value_or(std::string(orvin2::PanelClassifyReply::kNoVerdictText)));
      co_return 1;
    }
    const orvin2::AudioClassification verdict = reply.toClassification();
    say("verdict: " + verdict.label + " (" + std::to_string(verdict.confidence) + ")");
    co_return 0;
  }
  if (options.command == "account") {
    const orvin2::PanelAccountReply reply = co_await client.account(orvin2::PanelAccountRequest{}, 30);
    if (reply.failure) {
      say(*reply.failure);
      co_return 1;
    }
    say(reply.account ? "account: " + reply.account->email : std::string("account: none"));
    co_return 0;
  }
  const bool answered = co_await client.reportAndWait(orvin2::PanelAnalyticsRequest::panelOpened());
  if (!reachable(client)) co_return 1;
  say(answered ? "report: sent" : "report: not answered");
  co_return answered ? 0 : 1;
}

QCoro::Task<void> probeAndQuit(PanelDaemonClient& client, Options options) {
  const int status = co_await probe(client, options);
  QCoreApplication::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse(argc, argv);
  if (!options) return usage();
  QCoreApplication application(argc, argv);
  platform::SteadyClock clock;
  PanelDaemonClient::Configuration configuration = PanelDaemonClient::configuration();
  if (options->bundle) {
    configuration.additionalSourceBundles = {*options->bundle / "Contents" / "Resources" /
                                             (orvin2::Orvin2Wire::packaging().displayName() + ".app")};
  }
  PanelDaemonClient client(std::move(configuration), clock);
  client.setLog(say);
  QMetaObject::invokeMethod(
      &application, [&] { probeAndQuit(client, *options); }, Qt::QueuedConnection);
  return QCoreApplication::exec();
}
