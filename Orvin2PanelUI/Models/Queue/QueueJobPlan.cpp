/*
 * Turns a queued job's payload into display text and an output folder, without running the job.
 * Each entry point asks the job for its export payload first and takes a null answer to mean an
 * import or organize. The checklist and the plan line are built separately from the same payload.
 * The plan line is the parts list joined together, so a change to the parts shows in both.
 */
#include "Orvin2PanelUI/Models/Queue/QueueJobPlan.h"

#include <algorithm>
#include <filesystem>
#include <type_traits>
#include <variant>

#include "Orvin2Shared/Models/Export/BounceFormat.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Jobs/SummaryLine.h"
#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2::QueueJobPlan {
namespace {

namespace fs = std::filesystem;

// The separator goes in even when one side is empty, so a print without a name still shows " —
// WAV".
std::string joined(std::string_view name, std::string_view detail) {
  std::string text(name);
  text += kItemSeparator;
  text += detail;
  return text;
}

std::string newSessionLabel(const std::string& name) { return "New session \u201C" + name + "\u201D"; }

// The session file's name without its extension; a trailing "/" is not a name of its own.
std::string sessionFileLabel(const fs::path& path) {
  // A path such as "/Songs/Mix.ptx/" has no file name of its own, so its parent "/Songs/Mix.ptx"
  // is used and gives "Mix"; without this step the label would be empty.
  fs::path file = path.has_filename() ? path : path.parent_path();
  return file.stem().string();
}

std::string destinationLabel(const ImportDestination& destination) {
  return std::visit(
      [](const auto& place) -> std::string {
        using Place = std::decay_t<decltype(place)>;
        if constexpr (std::is_same_v<Place, ImportDestination::CurrentSession>) {
          return "Current session";
        } else if constexpr (std::is_same_v<Place, ImportDestination::NewSession>) {
          return newSessionLabel(place.name);
        } else if constexpr (std::is_same_v<Place, ImportDestination::ExistingSession>) {
          return sessionFileLabel(place.url.path());
        } else {
          // Takes whichever alternative is not named above and compiles only if that has a
          // sessionName, so a new kind of destination without one stops the build instead of
          // getting a wrong label.
          return newSessionLabel(place.sessionName);
        }
      },
      destination.destination);
}

std::vector<QueueJobItem> importItems(const ImportJobPayload& payload) {
  std::vector<QueueJobItem> items;
  for (const Instrument& track : payload.data.tracks) items.push_back(QueueJobItem::make(track.name, QueueJobItem::State::pending));
  for (const std::string& removed : payload.data.tracksToDelete) {
    items.push_back(QueueJobItem::make(joined(kRemovalPrefix, removed), QueueJobItem::State::pending));
  }
  return items;
}

std::vector<QueueJobItem> exportItems(const ExportJobPayload& payload) {
  std::vector<QueueJobItem> items;
  // Prints form the outer loop, so prints A and B in WAV and MP3 list as A WAV, A MP3, B WAV, B
  // MP3.
  for (const Print& print : payload.exportData.prints) {
    for (const MultipleAudioFormat& format : payload.exportData.multipleAudioFormats) {
      items.push_back(QueueJobItem::make(joined(print.name, platform::label(format.audioFormat)), QueueJobItem::State::pending));
    }
  }
  return items;
}

std::vector<std::string> importSummaryParts(const ImportJobPayload& payload) {
  std::vector<std::string> parts{destinationLabel(payload.destination)};
  if (!payload.isOrganize) {
    parts.emplace_back(platform::label(payload.data.importAt));
    parts.emplace_back(platform::label(payload.data.placeTracks));
  }
  // Counts tracks, not distinct outputs: three tracks sent to the same output read "3 routed".
  const auto routed = std::ranges::count_if(payload.data.tracks, [](const Instrument& track) { return track.outputRoute.has_value(); });
  if (routed > 0) parts.push_back(std::to_string(routed) + " routed");
  return parts;
}

std::vector<std::string> exportSummaryParts(const ExportJobPayload& payload) {
  std::vector<std::string> parts{payload.sessionName};
  std::string formats;
  for (const MultipleAudioFormat& format : payload.exportData.multipleAudioFormats) {
    if (!formats.empty()) formats += ", ";
    formats += platform::label(format.audioFormat);
  }
  if (!formats.empty()) parts.push_back(std::move(formats));
  return parts;
}

}  // namespace

std::vector<QueueJobItem> plannedItems(const QueueJob& job) {
  if (const auto* payload = job.kind.exportPayload()) return exportItems(*payload);
  // Relies on a job without an export payload having an import payload; organize jobs share that
  // payload and differ by its isOrganize flag.
  return importItems(*job.kind.importPayload());
}

std::vector<std::string> planSummaryParts(const QueueJob& job) {
  const auto* payload = job.kind.exportPayload();
  std::vector<std::string> parts = payload != nullptr ? exportSummaryParts(*payload) : importSummaryParts(*job.kind.importPayload());
  // Filtering here covers both builders: an export with an empty session name and one WAV format
  // leaves just "WAV", with no blank part for planSummary to join.
  std::erase_if(parts, [](const std::string& part) { return part.empty(); });
  return parts;
}

std::string planSummary(const QueueJob& job) {
  SummaryLine line;
  for (const std::string& part : planSummaryParts(job)) line.add(part);
  return line.text();
}

std::optional<platform::FileUrl> outputDirectory(const QueueJob& job) {
  const auto* payload = job.kind.exportPayload();
  if (payload == nullptr) return std::nullopt;
  const auto& location = payload->exportData.location;
  // All three conditions must hold. A custom directory is ignored while the session folder is
  // chosen, and a custom choice with an empty directory falls through to the session path below.
  if (location && !location->isSessionFolder && !location->customDirectory.empty()) {
    return platform::FileUrl(fs::path(location->customDirectory));
  }
  if (payload->sessionPath && !payload->sessionPath->empty()) {
    // "/Songs/Mix/Mix.ptx" gives "/Songs/Mix/Bounced Files". The path is only composed; whether
    // the folder exists is not checked.
    return platform::FileUrl(fs::path(*payload->sessionPath).parent_path() / kBouncedFilesFolderName);
  }
  return std::nullopt;
}

}  // namespace orvin2::QueueJobPlan
