/*
 * Runs one export at a time: exportTo() prepares and starts the collector, whose callback brings
 * the outcome to finished(). That either asks the file manager to show the archive or publishes
 * the failure's message, and clears the exporting flag last in both cases. Problems with the
 * panel's own log or with showing the archive are only logged and never reach the user's error
 * message.
 */
#include "Orvin2PanelUI/PanelCore/PanelDiagnosticsExport.h"

#include <unistd.h>

#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Orvin2PanelUI/PanelCore/PanelLogSnapshot.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Logging/Logging.h"
#include "Platform/Paths/PathError.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

const platform::Logger& diagnosticsLog() {
  static const platform::Logger logger("com.varda.Orvin2", "diagnostics");
  return logger;
}

// A false result or a PathError is only logged, so the export goes on without a newly written log;
// other exceptions pass through to exportTo().
void writeProcessLog() {
  try {
    if (!PanelLogSnapshot::write(platform::Logging::store(), PanelLogSnapshot::defaultFolder(), ::getpid())) {
      diagnosticsLog().error("The panel's log could not be written for the diagnostics");
    }
  } catch (const platform::PathError& error) {
    diagnosticsLog().error("The panel's log has no place: {}", error.what());
  }
}

}  // namespace

// The revealer's fallback uses workspace_ through this object, which works because workspace_ is
// declared, and so initialised, before revealer_.
PanelDiagnosticsExport::PanelDiagnosticsExport(Services services, QObject* parent)
    : QObject(parent),
      defaults_(services.defaults),
      workspace_(std::move(services.workspace)),
      writePanelLog_(services.writePanelLog ? std::move(services.writePanelLog) : std::function<void()>(writeProcessLog)),
      revealer_(std::move(services.fileManagerBus),
                [this](const fs::path& folder) { return workspace_.openFolder(folder); }),
      collector_(std::move(services.script), services.timers) {}

PanelDiagnosticsExport::~PanelDiagnosticsExport() = default;

void PanelDiagnosticsExport::exportTo(const QUrl& folder) {
  if (exporting_ || !folder.isLocalFile()) return;
  const fs::path chosen = folder.toLocalFile().toStdString();
  RememberedFolders(defaults_).remember(FilePickerLocation::logsArchive, chosen);
  emit startFolderChanged();
  setErrorMessage({});
  writePanelLog_();
  // Set before the start, so that even an outcome delivered from within start() would find the
  // flag set and clear it.
  setExporting(true);
  collector_.start(chosen, [this](const DiagnosticsOutcome& outcome) { finished(outcome); });
}

QUrl PanelDiagnosticsExport::startFolder() const {
  const auto folder = RememberedFolders(defaults_).startFolder(FilePickerLocation::logsArchive);
  return folder ? QUrl::fromLocalFile(QString::fromStdString(folder->string())) : QUrl();
}

void PanelDiagnosticsExport::dismissError() { setErrorMessage({}); }

void PanelDiagnosticsExport::finished(const DiagnosticsOutcome& outcome) {
  if (const auto* archive = std::get_if<fs::path>(&outcome)) {
    diagnosticsLog().notice("Diagnostics archive written: {}", archive->string());
    // The callback holds its own copy of the path and not this object, so it stays valid whenever
    // the reveal ends; exporting clears without waiting for it.
    revealer_.reveal({*archive}, [archive = *archive](FileRevealer::Outcome outcome) {
      if (outcome == FileRevealer::Outcome::failed) {
        diagnosticsLog().error("The diagnostics archive could not be shown: {}", archive.string());
      }
    });
  } else {
    const auto& failure = std::get<DiagnosticsFailure>(outcome);
    diagnosticsLog().error("Diagnostics export failed ({} {})", DiagnosticsCollector::kErrorDomain, failure.code);
    setErrorMessage(QString::fromStdString(failure.message));
  }
  setExporting(false);
}

void PanelDiagnosticsExport::setExporting(bool exporting) {
  if (exporting_ == exporting) return;
  exporting_ = exporting;
  emit exportingChanged();
}

// Dismissing with no message showing emits nothing, as empty equals empty.
void PanelDiagnosticsExport::setErrorMessage(const QString& message) {
  if (errorMessage_ == message) return;
  errorMessage_ = message;
  emit errorMessageChanged();
}

}  // namespace orvin2
