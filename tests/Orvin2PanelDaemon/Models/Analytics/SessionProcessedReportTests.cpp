/*
 * Checks how a finished import, organize or export is summed up as a flat set of analytics
 * properties. Small builders make a job with chosen settings, and SessionProcessedReport turns the
 * job, its duration, its outcome and its failure into properties whose wire form is compared, key
 * order included. A failure decides the result: with one present the run is cancelled or failed,
 * and nothing is counted from the outcome. The later tests take the parts one at a time: error
 * codes, formats, delivery, destination and missing outcomes.
 */
#include "Orvin2PanelDaemon/Models/Analytics/SessionProcessedReport.h"

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using varda::protools::PTSLError;
using Properties = SessionProcessedProperties;

// The defaults describe the first import case, and other cases name just the fields they change.
// Designated initialisers must follow declaration order, so moving a field here can stop those
// cases from compiling.
struct ImportSettings {
  int tracks = 12;
  ImportDestination destination = ImportDestination::NewSession{"Song", platform::FileUrl("/tmp")};
  PlaceTracksType placement = PlaceTracksType::topOfSession;
  ImportMode mode = ImportMode::routing;
  bool stripSilence = true;
  bool tempo = false;
  bool normalize = false;
  bool organize = false;
};

// Turns the switches into the payload fields from which the report derives its flags. An organize
// is the same payload with isOrganize set, which is what changes the type from "import" to
// "organize".
QueueJobKind importJob(const ImportSettings& settings) {
  ImportJobPayload payload;
  // The tracks are default-made, since the report takes just their number: 12 here becomes a
  // track_count of 12.
  payload.data.tracks.resize(static_cast<std::size_t>(settings.tracks));
  payload.data.placeTracks = settings.placement;
  payload.data.importMode = settings.mode;
  // The report's flags follow from data being present: one entry in the strip-silence map, a tempo
  // or a ceiling turns the matching flag on, and leaving it out turns the flag off.
  if (settings.stripSilence) payload.data.stripSilenceParams["Drums"] = StripSilenceParams{};
  if (settings.tempo) payload.data.sessionTempoBPM = 120.0;
  if (settings.normalize) payload.data.normalizeCeilingDBFS = -1.0f;
  payload.destination = settings.destination;
  payload.isOrganize = settings.organize;
  return QueueJobKind{payload};
}

// The master counts as one more print in the report: 3 prints with the master give a print_count
// of 4, and 0 prints with it give 1. The audio format keeps its default, which the expected values
// show as "wav".
ExportData exportData(int prints, bool includeMaster) {
  ExportData data;
  for (int i = 0; i < prints; ++i) {
    Print print;
    print.name = "Print " + std::to_string(i);
    data.prints.push_back(print);
  }
  data.includeMaster = includeMaster;
  return data;
}

QueueJobKind exportJob(ExportData data) {
  ExportJobPayload payload;
  payload.sessionName = "Song";
  payload.exportData = std::move(data);
  return QueueJobKind{payload};
}

// Keeps the concrete type of the error, which the error code is derived from. Pass the error as
// its own type; through a base-class variable it would be sliced and reported under the base's
// name.
template <class E>
std::exception_ptr failure(E error) {
  return std::make_exception_ptr(std::move(error));
}

TEST(SessionProcessedReportTest, RunsAreSummedUpAsTheServiceExpects) {
  AutomationOutcome imported;
  // These add up to 4 failed items: 1 skipped file, 2 routing failures and 1 deletion failure. The
  // warning is counted apart, as 1.
  imported.skipped = {"a.wav"};
  imported.routingFailures = {"Bus 1", "Bus 2"};
  imported.deletionFailures = {"Old"};
  imported.warnings = {"w"};
  const QueueJobOutcome importOutcome{imported};

  ExportOutcome exported;
  // One of the two bounces carries an error. With the skipped print below that makes 2 failed
  // items, while the bounce without an error adds nothing.
  exported.results = {{platform::Uuid::random(), "Mix", "WAV", "mix.wav", std::nullopt},
                      {platform::Uuid::random(), "Stems", "WAV", "stems.wav", std::string("disk full")}};
  exported.skippedPrints = {"Inst"};
  exported.warnings = {"w1", "w2"};
  const QueueJobOutcome exportOutcome{exported};

  struct Case {
    const char* name;
    Properties properties;
    platform::Dictionary expected;
  };
  // Durations are cut to whole seconds and not below zero, so 2900ms gives 2 and -5s gives 0. The
  // cancelled organize is handed the import outcome with its 4 failures and still expects 0,
  // because the failure takes precedence. The error_code key is left out altogether when there is
  // no failure.
  const Case cases[] = {
      {"a successful import: no error code at all",
       SessionProcessedReport::properties(importJob({}), 2900ms, &importOutcome, nullptr),
       {{"type", "import"}, {"outcome", "completed"}, {"duration_s", 2}, {"items_failed", 4}, {"items_warning", 1},
        {"track_count", 12}, {"destination", "new_session"}, {"placement", "Top Session"}, {"mode", "routing"},
        {"strip_silence", true}, {"bpm_match", false}, {"gain_staging", false}}},
      {"a cancelled organize",
       SessionProcessedReport::properties(
           importJob({.destination = ImportDestination::CurrentSession{}, .placement = PlaceTracksType::belowATrack,
                      .mode = ImportMode::matchTemplate, .stripSilence = false, .tempo = true, .normalize = true,
                      .organize = true}),
           -5s, &importOutcome, failure(platform::CancellationError())),
       {{"type", "organize"}, {"outcome", "cancelled"}, {"duration_s", 0}, {"items_failed", 0}, {"items_warning", 0},
        {"error_code", "cancelled"}, {"track_count", 12}, {"destination", "current_session"},
        {"placement", "Below Track"}, {"mode", "matchTemplate"}, {"strip_silence", false}, {"bpm_match", true},
        {"gain_staging", true}}},
      {"an export failing with a scripting time-out",
       SessionProcessedReport::properties(exportJob(exportData(3, true)), 61s, nullptr,
                                          failure(PTSLError::timeout("no answer"))),
       {{"type", "export"}, {"outcome", "failed"}, {"duration_s", 61}, {"items_failed", 0}, {"items_warning", 0},
        {"error_code", "ptsl.timeout"}, {"print_count", 4}, {"formats", platform::Array{"wav"}},
        {"delivery", "session"}}},
      {"a completed export counts failed bounces and skipped prints",
       SessionProcessedReport::properties(exportJob(exportData(2, false)), 1s, &exportOutcome, nullptr),
       {{"type", "export"}, {"outcome", "completed"}, {"duration_s", 1}, {"items_failed", 2}, {"items_warning", 2},
        {"print_count", 2}, {"formats", platform::Array{"wav"}}, {"delivery", "session"}}},
      {"a completed run whose reply could not be encoded",
       SessionProcessedReport::properties(exportJob(exportData(0, true)), 0s, nullptr,
                                          failure(platform::EncodingError(platform::CodingPath{}, "bad"))),
       {{"type", "export"}, {"outcome", "failed"}, {"duration_s", 0}, {"items_failed", 0}, {"items_warning", 0},
        {"error_code", "other.encodingerror"}, {"print_count", 1}, {"formats", platform::Array{"wav"}},
        {"delivery", "session"}}},
  };
  for (const auto& c : cases) {
    const auto wire = c.properties.wireProperties();
    EXPECT_EQ(wire, c.expected) << c.name;
    // Checked apart from the values so that the order of the keys is fixed as well: error_code,
    // when present, stands between the shared counts and the fields of the job kind.
    EXPECT_EQ(wire.keys(), c.expected.keys()) << c.name << ": key order";
  }
}

// A type that no rule knows, used to show that the fallback code is made from the type's name, in
// lower case and without its namespace.
struct LocalFailure : std::exception {};

TEST(SessionProcessedReportTest, ErrorCodesNameTheKindOfFailure) {
  struct Case {
    std::exception_ptr error;
    std::optional<std::string> expected;
  };
  // Known errors map to a fixed code under "ptsl." or "core."; a version mismatch has none of its
  // own and falls to "ptsl.other". Other exceptions are named by type, so the message "x" does not
  // reach the code. The thrown int has no std::exception to ask and gives "other.unknown".
  const Case cases[] = {
      {nullptr, std::nullopt},
      {failure(PTSLError::connectionFailed("x")), "ptsl.connection_failed"},
      {failure(PTSLError::timeout("x")), "ptsl.timeout"},
      {failure(PTSLError::commandFailed("x")), "ptsl.command_failed"},
      {failure(PTSLError::protocolVersionMismatch("x")), "ptsl.other"},
      {failure(PTSLError::noOpenSession("x")), "ptsl.no_open_session"},
      {failure(PTSLError::notConnected()), "ptsl.not_connected"},
      {failure(CoreError::notImplemented("x")), "core.not_implemented"},
      {failure(CoreError::invalidState("x")), "core.invalid_state"},
      {failure(CoreError::automationFailed("x")), "core.automation_failed"},
      {failure(platform::CancellationError()), "cancelled"},
      {failure(std::runtime_error("x")), "other.runtime_error"},
      {failure(platform::DecodingError::dataCorrupted({}, "x")), "other.decodingerror"},
      {failure(LocalFailure()), "other.localfailure"},
      {failure(42), "other.unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(SessionProcessedReport::errorCode(c.error), c.expected);

  // The same rules hold when a plain exception pointer is passed: null means no code, and a
  // CoreError is recognised through its base pointer.
  const std::exception* none = nullptr;
  EXPECT_EQ(SessionProcessedReport::errorCode(none), std::nullopt);
  const CoreError core = CoreError::invalidState("x");
  EXPECT_EQ(SessionProcessedReport::errorCode(&core), "core.invalid_state");
}

TEST(SessionProcessedReportTest, FormatsAreSortedAndUnique) {
  // One entry can add two names: this one gives both "wav" and "mp3".
  MultipleAudioFormat wavWithMp3;
  wavWithMp3.audioFormat = AudioFormat::wav;
  wavWithMp3.includeMp3 = true;
  MultipleAudioFormat aiff;
  aiff.audioFormat = AudioFormat::aiff;

  struct Case {
    AudioFormat format;
    bool includeMp3;
    std::vector<MultipleAudioFormat> multiple;
    std::vector<std::string> expected;
  };
  // The mp3 row with includeMp3 also set shows the removal of duplicates, as both settings name
  // the same format and the result lists it once.
  const Case cases[] = {
      {AudioFormat::mp3, false, {wavWithMp3, aiff}, {"aiff", "mp3", "wav"}},  // the list wins over the own format
      {AudioFormat::wav, true, {}, {"mp3", "wav"}},
      {AudioFormat::mp3, true, {}, {"mp3"}},
      {AudioFormat::aiff, false, {}, {"aiff"}},
  };
  for (const auto& c : cases) {
    ExportData data;
    data.audioFormat = c.format;
    data.includeMp3 = c.includeMp3;
    data.multipleAudioFormats = c.multiple;
    EXPECT_EQ(SessionProcessedReport::formats(data), c.expected);
  }
}

TEST(SessionProcessedReportTest, DeliveryFollowsProjectAndFolder) {
  ExportLocation custom;
  custom.isSessionFolder = false;
  custom.customDirectory = "/tmp/prints";
  // Left at its defaults, which count as the session folder; the table expects "session" for it,
  // the same as for no location at all.
  ExportLocation sessionFolder;

  struct Case {
    std::optional<std::string> project;
    std::optional<ExportLocation> location;
    const char* expected;
  };
  // The project is looked at first: the first row has a custom folder too, and the project still
  // decides. Without a project the folder decides between "local" and "session".
  const Case cases[] = {
      {"project-1", custom, "vezori"},
      {std::nullopt, custom, "local"},
      {std::nullopt, sessionFolder, "session"},
      {std::nullopt, std::nullopt, "session"},
  };
  for (const auto& c : cases) {
    ExportData data;
    data.selectedProjectID = c.project;
    data.location = c.location;
    const auto run = SessionProcessedReport::exportRun(exportJob(data));
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->delivery, c.expected);
  }
  // Each summary answers for its own kind of job and is empty for the other, so a report does not
  // mix import fields with export fields.
  EXPECT_EQ(SessionProcessedReport::exportRun(importJob({})), std::nullopt);
  EXPECT_EQ(SessionProcessedReport::importRun(exportJob(ExportData{})), std::nullopt);
}

TEST(SessionProcessedReportTest, DestinationKinds) {
  const platform::FileUrl folder("/tmp");
  // One row for each kind of destination. The strings are what the analytics service receives, so
  // renaming a type must not change them.
  const std::pair<ImportDestination, const char*> cases[] = {
      {ImportDestination::NewSession{"A", folder}, "new_session"},
      {ImportDestination::ExistingSession{folder}, "existing_session"},
      {ImportDestination::Template{"G", "T", "S", folder}, "template"},
      {ImportDestination::TemplateFile{folder, "S", folder}, "template_file"},
      {ImportDestination::CurrentSession{}, "current_session"},
  };
  for (const auto& [destination, expected] : cases) {
    EXPECT_EQ(SessionProcessedReport::destinationKind(destination), expected);
  }
}

TEST(SessionProcessedReportTest, NoOutcomeCountsNothing) {
  EXPECT_EQ(SessionProcessedReport::failedItems(nullptr), 0);
  // Neither outcome nor failure is given, and the run still counts as completed with zero items. A
  // missing outcome by itself is not a failure; the export whose reply could not be encoded is
  // failed because of its exception.
  const auto report = SessionProcessedReport::properties(importJob({}), 3s, nullptr, nullptr);
  EXPECT_EQ(report.outcome, Properties::Outcome::completed);
  EXPECT_EQ(report.itemsFailed, 0);
  EXPECT_EQ(report.itemsWarning, 0);
}

}  // namespace
}  // namespace orvin2
