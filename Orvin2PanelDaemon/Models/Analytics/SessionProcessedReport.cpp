/*
 * Condenses a job's kind, its running time and either an outcome or an exception into one flat
 * record for analytics. properties() drives the work: it picks the run type, then either
 * classifies the exception or counts failed items and warnings from the outcome. Both paths end in
 * importRun() and exportRun(), which read the job's payload and not its result, so a failed run
 * still tells what had been asked for. Exceptions become short text codes through the local
 * helpers, with the type name as the last resort.
 */
#include "Orvin2PanelDaemon/Models/Analytics/SessionProcessedReport.h"

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/Models/Jobs/JobProgressMapping.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <typeinfo>

namespace orvin2 {
namespace {

using varda::protools::PTSLError;

std::string scriptingCode(PTSLError::Kind kind) {
  switch (kind) {
    case PTSLError::Kind::connectionFailed: return "ptsl.connection_failed";
    case PTSLError::Kind::timeout: return "ptsl.timeout";
    case PTSLError::Kind::commandFailed: return "ptsl.command_failed";
    // Shares its code with the fallback after the switch, so the two cannot be told apart in the
    // summary.
    case PTSLError::Kind::protocolVersionMismatch: return "ptsl.other";
    case PTSLError::Kind::noOpenSession: return "ptsl.no_open_session";
    case PTSLError::Kind::notConnected: return "ptsl.not_connected";
  }
  // Reached for a value that has no case above. As the switch has no default label, compilers that
  // check enum switches can still warn about an unhandled kind.
  return "ptsl.other";
}

std::string coreCode(CoreError::Kind kind) {
  switch (kind) {
    case CoreError::Kind::notImplemented: return "core.not_implemented";
    case CoreError::Kind::invalidState: return "core.invalid_state";
    case CoreError::Kind::automationFailed: return "core.automation_failed";
  }
  return "core.other";
}

// The readable name of a type, without the namespaces (and enclosing classes) it sits in; template
// arguments are kept as they are.
std::string unqualifiedTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the owner has to release it with std::free
  // and not with delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                  std::free);
  // When demangling fails the raw mangled name is used, so the result still identifies the type.
  const std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  std::size_t start = 0;
  int depth = 0;
  // Only a "::" outside all brackets moves the start. In "varda::Box<std::string>" the first one
  // sets start to 7 and the one inside the brackets sits at depth 1, which leaves
  // "Box<std::string>". Writing the bound as i + 1 < size keeps name[i + 1] in range and does not
  // wrap for an empty name.
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<' || name[i] == '(') ++depth;
    if (name[i] == '>' || name[i] == ')') --depth;
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
  }
  std::string result = name.substr(start);
  // Changes ASCII letters only, so the code does not vary with the process locale.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return result;
}

bool isCancellation(const std::exception_ptr& error) {
  // std::rethrow_exception has undefined behaviour for a null pointer, so null must be ruled out
  // first.
  if (!error) return false;
  try {
    // An exception_ptr does not expose its type; rethrowing lets the handlers below test it, and
    // classes derived from CancellationError match too.
    std::rethrow_exception(error);
  } catch (const platform::CancellationError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

SessionProcessedProperties SessionProcessedReport::properties(const QueueJobKind& kind,
                                                              std::chrono::steady_clock::duration elapsed,
                                                              const QueueJobOutcome* outcome,
                                                              std::exception_ptr failure) {
  using Properties = SessionProcessedProperties;
  Properties report;
  // The export payload is tested first, and a kind that is neither export nor organize is reported
  // as an import.
  report.type = kind.exportPayload() != nullptr ? Properties::RunType::exportJob
                : kind.isOrganize()             ? Properties::RunType::organize
                                                : Properties::RunType::importJob;
  // duration_cast drops the fraction, so 59.9 s is reported as 59.
  report.durationSeconds = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
  if (failure) {
    report.outcome = isCancellation(failure) ? Properties::Outcome::cancelled : Properties::Outcome::failed;
    report.errorCode = errorCode(failure);
  } else {
    report.outcome = Properties::Outcome::completed;
    report.itemsFailed = failedItems(outcome);
    if (outcome != nullptr) {
      const auto* exported = outcome->exportOutcome();
      const auto* imported = outcome->importOutcome();
      // Only warnings are counted here, separately from itemsFailed. The export outcome is looked
      // at first, and an outcome holding neither result gives 0.
      report.itemsWarning = static_cast<std::int64_t>(exported ? exported->warnings.size()
                                                      : imported ? imported->warnings.size()
                                                                 : 0);
    }
  }
  // Both builders are called whatever the run type, since each returns nothing when its own
  // payload is absent.
  report.importRun = importRun(kind);
  report.exportRun = exportRun(kind);
  return report;
}

std::optional<std::string> SessionProcessedReport::errorCode(std::exception_ptr error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& thrown) {
    // The pointer is good only while this handler keeps the exception alive; the code is returned
    // as its own string, so nothing refers to the exception afterwards.
    return errorCode(&thrown);
  } catch (...) {
    // Catches thrown values that do not derive from std::exception, for example an int.
    return "other.unknown";
  }
}

std::optional<std::string> SessionProcessedReport::errorCode(const std::exception* error) {
  if (error == nullptr) return std::nullopt;
  // The casts also accept derived classes, so a subclass of PTSLError gets a scripting code and
  // does not reach the type-name fallback.
  if (const auto* scripting = dynamic_cast<const PTSLError*>(error)) return scriptingCode(scripting->kind());
  if (const auto* core = dynamic_cast<const CoreError*>(error)) return coreCode(core->kind());
  if (dynamic_cast<const platform::CancellationError*>(error) != nullptr) return "cancelled";
  // typeid on the dereferenced pointer gives the dynamic type, so a std::runtime_error held as
  // std::exception yields "other.runtime_error".
  return "other." + unqualifiedTypeName(typeid(*error));
}

std::int64_t SessionProcessedReport::failedItems(const QueueJobOutcome* outcome) {
  if (outcome == nullptr) return 0;
  if (const auto* imported = outcome->importOutcome()) {
    // Adds the list sizes without matching entries: 2 skipped, 1 routing failure and no deletion
    // failure give 3.
    return static_cast<std::int64_t>(imported->skipped.size() + imported->routingFailures.size() +
                                     imported->deletionFailures.size());
  }
  if (const auto* exported = outcome->exportOutcome()) {
    return exported->failedBounces() + static_cast<std::int64_t>(exported->skippedPrints.size());
  }
  return 0;
}

std::string SessionProcessedReport::destinationKind(const ImportDestination& destination) {
  // There is no catch-all overload, so an alternative added to the variant stops std::visit from
  // compiling until it is given a name here.
  struct Kind {
    std::string operator()(const ImportDestination::NewSession&) const { return "new_session"; }
    std::string operator()(const ImportDestination::ExistingSession&) const { return "existing_session"; }
    std::string operator()(const ImportDestination::Template&) const { return "template"; }
    std::string operator()(const ImportDestination::TemplateFile&) const { return "template_file"; }
    std::string operator()(const ImportDestination::CurrentSession&) const { return "current_session"; }
  };
  return std::visit(Kind{}, destination.destination);
}

std::optional<SessionProcessedProperties::ImportRun> SessionProcessedReport::importRun(const QueueJobKind& kind) {
  const auto* payload = kind.importPayload();
  if (payload == nullptr) return std::nullopt;
  const auto& data = payload->data;
  SessionProcessedProperties::ImportRun run;
  run.trackCount = static_cast<std::int64_t>(data.tracks.size());
  run.destination = destinationKind(payload->destination);
  run.placement = std::string(platform::rawValue(data.placeTracks));
  run.mode = std::string(platform::rawValue(data.importMode));
  // These three flags record that a setting is present, not its value: a normalize ceiling of 0.0
  // still turns gainStaging on.
  run.stripSilence = !data.stripSilenceParams.empty();
  run.bpmMatch = data.sessionTempoBPM.has_value();
  run.gainStaging = data.normalizeCeilingDBFS.has_value();
  return run;
}

std::vector<std::string> SessionProcessedReport::formats(const ExportData& exportData) {
  // The set both removes duplicates and sorts: WAV with MP3 plus AIFF with MP3 becomes aiff, mp3,
  // wav.
  std::set<std::string> names;
  const auto add = [&names](AudioFormat format, bool includeMp3) {
    names.emplace(platform::rawValue(format));
    if (includeMp3) names.emplace(platform::rawValue(AudioFormat::mp3));
  };
  // A non-empty list replaces the single format entirely; exportData's own audioFormat and
  // includeMp3 are then not read.
  if (!exportData.multipleAudioFormats.empty()) {
    for (const auto& entry : exportData.multipleAudioFormats) add(entry.audioFormat, entry.includeMp3);
  } else {
    add(exportData.audioFormat, exportData.includeMp3);
  }
  return {names.begin(), names.end()};
}

std::optional<SessionProcessedProperties::ExportRun> SessionProcessedReport::exportRun(const QueueJobKind& kind) {
  const auto* payload = kind.exportPayload();
  if (payload == nullptr) return std::nullopt;
  const auto& data = payload->exportData;
  SessionProcessedProperties::ExportRun run;
  // Counts the prints the payload asks for, not those that were finished.
  run.printCount = static_cast<std::int64_t>(JobProgressMapping::checklistNames(data).size());
  run.formats = formats(data);
  // The order decides: a selected project wins over any location, and a missing location counts as
  // the session folder. Testing for absence first also keeps the location from being dereferenced
  // when it is empty.
  if (data.selectedProjectID) {
    run.delivery = "vezori";
  } else if (!data.location || data.location->isSessionFolder) {
    run.delivery = "session";
  } else {
    run.delivery = "local";
  }
  return run;
}

}  // namespace orvin2
