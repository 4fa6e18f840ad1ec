// orvin-panel-probe COMMAND [ARGUMENT] [--bundle PLUGIN]
//
//   state                    connects (installing and starting the helper when none answers) and
//                            prints the helper's Accessibility trust and whether it is busy
//   classify FILE            the helper's verdict for an audio file
//   account currentAccount   the account the helper is signed in with
//   report panelOpened       sends the panel-opened report and waits for the helper's answer
//   queue JOB... [--cancel-running N]
//                            runs the jobs, in order, through the panel's job queue and prints
//                            a line for each progress report a job gets (its step, what it does
//                            and the share done), then each job's final status, the queue's
//                            headline and the run summary.
//                            A JOB is --import or --organize with a track-set name (nothing else
//                            set; the session open in Pro Tools) or an ImportJobPayload JSON file
//                            (*.json), or --export with a session file to export from (default
//                            settings) or an ExportJobPayload JSON file. --cancel-running N
//                            cancels job N (from 1) as the processing screen does, once it has
//                            reported progress.
//
// The panel's own daemon client does the work, on a Qt event loop and the real clock, from the
// current XDG folders: the helper is installed from the plug-in bundle given with --bundle ("<build>/
// bundle/Orvin Panel.aaxplugin") when none lies beside this program, and started with the real
// launcher. The client's notes ("connected to daemon …") are printed as they come. When the helper
// cannot be had, the message the panel would show is printed. Exit status: 0 on an answer (for a
// queue: every job completed), 1 when the helper could not be reached or refused (a job did not
// complete), 2 on a usage error.
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2Shared/Models/Jobs/JobProgress.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Workspace/Workspace.h"
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

using orvin2::Orvin2Panel;
using orvin2::PanelDaemonClient;

// One job of a queue run, as the command line gave it.
struct QueuedJob {
  orvin2::QueueJobKind kind;
  std::string title;
};

struct Options {
  std::string command;
  std::string argument;
  std::optional<std::filesystem::path> bundle;
  std::vector<QueuedJob> jobs;
  // The job (from 1) to cancel once it runs.
  std::optional<std::size_t> cancelRunning;
};

constexpr std::string_view kProgram = "orvin-panel-probe";
constexpr std::string_view kUsage =
    "usage: orvin-panel-probe state | classify FILE | account currentAccount | report panelOpened | "
    "queue {--import NAME|FILE.json | --organize NAME|FILE.json | --export SESSION|FILE.json}... "
    "[--cancel-running N] [--bundle PLUGIN]\n";
constexpr orvintools::ToolOption kOptions[] = {
    {.name = "--bundle", .takesValue = true},
    {.name = "--import", .takesValue = true, .repeats = true},
    {.name = "--organize", .takesValue = true, .repeats = true},
    {.name = "--export", .takesValue = true, .repeats = true},
    {.name = "--cancel-running", .takesValue = true},
};

template <class Payload>
Payload readPayload(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const platform::Value document = platform::JsonCoding::read(text);
  return Payload::decode(platform::Decoder(document));
}

bool isPayloadFile(std::string_view argument) { return argument.ends_with(".json"); }

// The job an option names; throws when its payload file cannot be read.
QueuedJob jobFor(std::string_view option, const std::string& argument) {
  if (option == "--export") {
    orvin2::ExportJobPayload payload;
    if (isPayloadFile(argument)) {
      payload = readPayload<orvin2::ExportJobPayload>(argument);
    } else {
      payload.sessionName = std::filesystem::path(argument).stem().string();
      payload.sessionPath = argument;
    }
    std::string title = payload.sessionName;
    return QueuedJob{orvin2::QueueJobKind{std::move(payload)}, std::move(title)};
  }
  orvin2::ImportJobPayload payload;
  if (isPayloadFile(argument)) {
    payload = readPayload<orvin2::ImportJobPayload>(argument);
  } else {
    payload.data.name = argument;
  }
  payload.isOrganize = option == "--organize";
  std::string title = payload.data.name;
  return QueuedJob{orvin2::QueueJobKind{std::move(payload)}, std::move(title)};
}

// The options of `line`, or why they make no probe (printed by the caller). A job's payload file
// that cannot be read is said at once and refuses the line too.
std::optional<Options> optionsOf(const orvintools::ToolCommandLine& line, std::string& why) {
  Options options;
  if (const std::optional<std::string> bundle = line.value("--bundle")) options.bundle = *bundle;
  for (const auto& [option, argument] : line.given()) {
    if (option != "--import" && option != "--organize" && option != "--export") continue;
    try {
      options.jobs.push_back(jobFor(option, argument));
    } catch (const std::exception& error) {
      why = argument + ": " + error.what();
      return std::nullopt;
    }
  }
  if (const std::optional<std::string> number = line.value("--cancel-running")) {
    if (number->empty() || number->find_first_not_of("0123456789") != std::string::npos || number->size() > 6) {
      why = "--cancel-running takes a job's number";
      return std::nullopt;
    }
    options.cancelRunning = std::stoul(*number);
  }
  const std::vector<std::string>& words = line.operands();
  why = "no probe of that shape";
  if (words.empty()) return std::nullopt;
  options.command = words[0];
  if (options.command == "queue") {
    if (words.size() != 1 || options.jobs.empty()) return std::nullopt;
    if (options.cancelRunning && (*options.cancelRunning < 1 || *options.cancelRunning > options.jobs.size())) {
      return std::nullopt;
    }
    return options;
  }
  if (!options.jobs.empty() || options.cancelRunning) return std::nullopt;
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
    orvin2::PanelAccountRequest request;
    const orvin2::PanelAccountReply reply = co_await client.account(std::move(request), 30);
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

// A job's final status as one line: "completed · <its summary>" ("completed with issues · …" for a
// job whose card says so), "failed · <message>", "cancelled".
std::string describe(const orvin2::QueueJobStatus& status) {
  if (const auto* completed = status.as<orvin2::QueueJobStatus::Completed>()) {
    const std::string ended = completed->outcome.isComplete() ? "completed \u00B7 " : "completed with issues \u00B7 ";
    if (const orvin2::AutomationOutcome* outcome = completed->outcome.importOutcome()) {
      return ended + outcome->successMessage();
    }
    return ended + completed->outcome.exportOutcome()->successMessage();
  }
  if (const auto* failed = status.as<orvin2::QueueJobStatus::Failed>()) return "failed \u00B7 " + failed->message;
  if (status.is<orvin2::QueueJobStatus::Cancelled>()) return "cancelled";
  return status.is<orvin2::QueueJobStatus::Queued>() ? "queued" : "running";
}

// A running job's progress as one line: the step its checklist is at (when it has one), what it
// does now and the share done, "Importing audio \u00B7 Importing 1 of 2 \u00B7 40%".
std::string describe(const orvin2::JobProgress& progress) {
  std::string line;
  for (const orvin2::QueueJobItem& item : progress.items) {
    if (item.state == orvin2::QueueJobItem::State::running) line = item.name + " \u00B7 ";
  }
  const long percent = std::lround(std::clamp(progress.fraction, 0.0, 1.0) * 100);
  return line + progress.detail + " \u00B7 " + std::to_string(percent) + "%";
}

// Runs the jobs through the queue, one engine run for all of them, prints each progress report as
// it arrives and how each job ended.
void runQueue(orvin2::PanelQueue& queue, const Options& options) {
  std::vector<orvin2::QueueJob> jobs;
  for (const QueuedJob& job : options.jobs) {
    jobs.push_back(queue.enqueue(job.kind, job.title, job.kind.exportPayload() ? "export" : "import"));
  }
  struct Progress {
    bool cancelled = false;
    bool printed = false;
    // The last progress line printed for each job, so that a change of the queue that is not a
    // report of that job prints nothing.
    std::vector<std::string> lastReport;
  };
  auto progress = std::make_shared<Progress>();
  progress->lastReport.resize(jobs.size());
  QObject::connect(&queue, &orvin2::QueueManaging::changed, &queue, [&queue, jobs, options, progress] {
    if (progress->printed) return;
    for (std::size_t index = 0; index < jobs.size(); ++index) {
      const auto status = queue.statuses().find(jobs[index].id);
      const auto* running = status == queue.statuses().end() ? nullptr
                                                               : status->second.as<orvin2::QueueJobStatus::Running>();
      if (!running || running->progress.detail == orvin2::PanelQueue::kStartingDetail) continue;
      const std::string line = describe(running->progress);
      if (line == progress->lastReport[index]) continue;
      progress->lastReport[index] = line;
      say("job " + std::to_string(index + 1) + " (" + jobs[index].subtitle + " " + jobs[index].title + "): " + line);
    }
    if (options.cancelRunning && !progress->cancelled) {
      // Once the job's run has reported progress, as a user sees it moving.
      const orvin2::QueueJob& target = jobs[*options.cancelRunning - 1];
      const auto status = queue.statuses().find(target.id);
      const auto* running = status == queue.statuses().end() ? nullptr
                                                               : status->second.as<orvin2::QueueJobStatus::Running>();
      if (running && running->progress.detail != orvin2::PanelQueue::kStartingDetail && !queue.isStartingHelper()) {
        progress->cancelled = true;
        queue.cancelRunning(target.id);
      }
    }
    if (queue.isProcessing()) return;
    progress->printed = true;
    bool allCompleted = true;
    for (std::size_t index = 0; index < jobs.size(); ++index) {
      const auto status = queue.statuses().find(jobs[index].id);
      if (status == queue.statuses().end()) continue;
      allCompleted = allCompleted && status->second.is<orvin2::QueueJobStatus::Completed>();
      say("job " + std::to_string(index + 1) + " (" + jobs[index].subtitle + " " + jobs[index].title +
          "): " + describe(status->second));
    }
    say("headline: " + queue.headline());
    say("summary: " + queue.completionSummary().value_or(std::string()));
    QCoreApplication::exit(allCompleted ? 0 : 1);
  });
  queue.startEngine();
}

// Runs the probe's command with its client; the client is gone when this returns.
int run(QCoreApplication& application, const Options& options) {
  platform::SteadyClock clock;
  PanelDaemonClient::Configuration configuration = PanelDaemonClient::configuration(Orvin2Panel::identity());
  if (options.bundle) {
    configuration.additionalSourceBundles = {*options.bundle / "Contents" / "Resources" /
                                             (orvin2::Orvin2Wire::packaging().displayName() + ".app")};
  }
  PanelDaemonClient client(std::move(configuration), clock);
  client.setLog(say);
  if (options.command == "queue") {
    std::optional<platform::Workspace> workspace;
    try {
      workspace.emplace(platform::Workspace::shared());
    } catch (const std::exception& error) {
      std::fprintf(stderr, "no workspace: %s\n", error.what());
      return 1;
    }
    orvin2::PanelQueue queue(client, clock, *workspace);
    QMetaObject::invokeMethod(
        &application, [&] { runQueue(queue, options); }, Qt::QueuedConnection);
    return QCoreApplication::exec();
  }
  QMetaObject::invokeMethod(
      &application, [&] { probeAndQuit(client, options); }, Qt::QueuedConnection);
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, kOptions);
  if (const std::optional<int> status = orvintools::endBeforeWork(line, kProgram, kUsage)) return *status;
  std::string why;
  const std::optional<Options> options = optionsOf(line, why);
  if (!options) return orvintools::refuseUsage(kProgram, why, kUsage);
  QCoreApplication application(argc, argv);
  const int status = run(application, *options);
  // The client's end answers whoever still waited with a lost connection, and those waits resume
  // through the event loop: let them finish before the application goes, so that none is left
  // suspended (and its frame unreleased) at exit.
  QCoreApplication::sendPostedEvents();
  return status;
}
