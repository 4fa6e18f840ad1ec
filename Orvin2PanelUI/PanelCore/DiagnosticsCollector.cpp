/*
 * Runs a script as a child process and reports either the archive it made or a failure. start()
 * creates a Run, which holds everything that belongs to one collection, and connects the process's
 * signals and a time limit to it. Those paths meet in finish(), which ends the Run and calls the
 * callback. A non-null run_ means a collection is running, so the signal handlers may use it until
 * finish() takes it away.
 */
#include "Orvin2PanelUI/PanelCore/DiagnosticsCollector.h"

#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// The code of a failure that has no exit status: the collector could not start, was killed by a
// signal, or ran out of time.
constexpr int kNoExitStatus = -1;

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

DiagnosticsFailure failure(int code, const QString& output) {
  return {code, output.isEmpty() ? std::string(DiagnosticsCollector::kFailedMessage) : output.toStdString()};
}

}  // namespace

struct DiagnosticsCollector::Run {
  // Deleted later: the process is finished from inside its own signals.
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QByteArray output;
  std::function<void(DiagnosticsOutcome)> done;
  varda::panelkit::PanelClockTimers::Id timer = 0;
  bool timedOut = false;
};

DiagnosticsCollector::DiagnosticsCollector(std::optional<fs::path> script, varda::panelkit::PanelClockTimers& timers)
    : script_(std::move(script)), timers_(timers) {}

DiagnosticsCollector::~DiagnosticsCollector() {
  if (!run_) return;
  // Disconnecting comes first, because the kill and the wait below would otherwise deliver
  // `finished` to an object being destroyed. The wait blocks for one second at most.
  QObject::disconnect(run_->process.get(), nullptr, nullptr, nullptr);
  stopForGood();
  run_->process->waitForFinished(1000);
  timers_.cancel(run_->timer);
}

bool DiagnosticsCollector::start(const fs::path& folder, std::function<void(DiagnosticsOutcome)> done) {
  if (run_) return false;
  if (!script_) {
    done(DiagnosticsFailure{kMissingCode, std::string(kMissingMessage)});
    return true;
  }
  run_ = std::make_unique<Run>();
  run_->done = std::move(done);
  QProcess& process = *run_->process;
  process.setProgram(qText(kShell));
  process.setArguments({QString::fromStdString(script_->string()), qText(kOutputOption),
                        QString::fromStdString(folder.string())});
  process.setProcessChannelMode(QProcess::MergedChannels);
  // A script that reads its input gets end of file at once instead of waiting until the time
  // limit.
  process.setStandardInputFile(QProcess::nullDevice());
  // A group of its own, so that stopping it also stops what it started (an archiver, a copy).
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                   [this] { run_->output += run_->process->readAllStandardOutput(); });
  QObject::connect(&process, &QProcess::finished, &process, [this](int exitCode, QProcess::ExitStatus status) {
    run_->output += run_->process->readAllStandardOutput();
    // Tested before the exit status, because the kill on time-out also shows up as CrashExit.
    if (run_->timedOut) {
      finish(DiagnosticsFailure{kNoExitStatus, std::string(kTimedOutMessage)});
    } else if (status == QProcess::CrashExit) {
      finish(failure(kNoExitStatus, QString::fromUtf8(run_->output)));
    } else {
      finish(interpret(exitCode, run_->output));
    }
  });
  QObject::connect(&process, &QProcess::errorOccurred, &process, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      finish(DiagnosticsFailure{kNoExitStatus, run_->process->errorString().toStdString()});
    }
  });
  run_->timer = timers_.startAfter(kTimeLimit, [this] {
    if (!run_) return;
    run_->timer = 0;
    run_->timedOut = true;
    // Only the kill happens here; the `finished` signal that follows reports the time-out.
    stopForGood();
  });
  process.start();
  return true;
}

void DiagnosticsCollector::stopForGood() {
  const qint64 pid = run_->process->processId();
  // A negative id addresses the whole process group: process 4321 leads group 4321, so the signal
  // goes to -4321. The test for a positive id matters, as kill() with 0 would hit the panel's own
  // group.
  if (pid > 0) ::kill(static_cast<pid_t>(-pid), SIGKILL);
  run_->process->kill();
}

void DiagnosticsCollector::finish(DiagnosticsOutcome outcome) {
  // Emptying run_ before the callback lets the callback start another collection. No member is
  // touched after the callback, and the process is deleted later because one of its signals may
  // still be on the stack.
  std::unique_ptr<Run> run = std::move(run_);
  timers_.cancel(run->timer);
  QObject::disconnect(run->process.get(), nullptr, nullptr, nullptr);
  run->process.release()->deleteLater();
  run->done(std::move(outcome));
}

DiagnosticsOutcome DiagnosticsCollector::interpret(int exitCode, const QByteArray& output) {
  const QString text = QString::fromUtf8(output);
  if (exitCode == 0) {
    const QString prefix = qText(kCreatedPrefix);
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
      if (!line.startsWith(prefix)) continue;
      // The prefix is 9 characters long, so "Created: /tmp/a.zip" leaves "/tmp/a.zip".
      const QString path = line.mid(prefix.size());
      std::error_code ignored;
      const fs::path archive = path.toStdString();
      if (path.endsWith(u".zip") && fs::is_regular_file(archive, ignored)) return archive;
      break;
    }
  }
  return failure(exitCode, text);
}

}  // namespace orvin2
