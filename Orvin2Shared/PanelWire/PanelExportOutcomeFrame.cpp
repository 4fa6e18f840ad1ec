/*
 * Carries an export outcome between processes: from() flattens it into a frame, encode() and
 * decode() pass the frame through a keyed value, and toExportOutcome() rebuilds the outcome.
 * Result identifiers do not make the trip.
 */
#include "Orvin2Shared/PanelWire/PanelExportOutcomeFrame.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelExportOutcomeFrame PanelExportOutcomeFrame::from(const ExportOutcome& outcome) {
  PanelExportOutcomeFrame frame;
  frame.requestedBounces = outcome.requestedBounces;
  frame.results.reserve(outcome.results.size());
  for (const auto& result : outcome.results) frame.results.push_back(PanelBounceResultFrame::from(result));
  frame.skippedPrints = outcome.skippedPrints;
  frame.warnings = outcome.warnings;
  // With no folder the frame keeps its default empty text, which toExportOutcome() reads back as
  // no folder; the two conditions must stay paired.
  if (outcome.outputDirectory) frame.outputDirectory = outcome.outputDirectory->path().string();
  return frame;
}

ExportOutcome PanelExportOutcomeFrame::toExportOutcome() const {
  ExportOutcome outcome;
  outcome.requestedBounces = requestedBounces;
  outcome.results.reserve(results.size());
  // The identifier is made inside the loop so that each result gets its own; one made ahead of the
  // loop would be shared by the whole list.
  for (const auto& result : results) outcome.results.push_back(result.toBounceResult(platform::Uuid::random()));
  outcome.skippedPrints = skippedPrints;
  outcome.warnings = warnings;
  // The optional stays unset for an empty text, so callers see no folder instead of a URL built
  // from an empty path.
  if (!outputDirectory.empty()) outcome.outputDirectory = platform::FileUrl(outputDirectory);
  return outcome;
}

PanelExportOutcomeFrame PanelExportOutcomeFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelExportOutcomeFrame frame;
  frame.requestedBounces = decoder.decode<std::int64_t>("requestedBounces", 0);
  frame.results = decoder.decode("results", std::vector<PanelBounceResultFrame>{});
  frame.skippedPrints = decoder.decode("skippedPrints", std::vector<std::string>{});
  frame.warnings = decoder.decode("warnings", std::vector<std::string>{});
  frame.outputDirectory = decoder.decode<std::string>("outputDirectory", {});
  return frame;
}

platform::Value PanelExportOutcomeFrame::encode() const {
  return platform::KeyedEncoder()
      .encode("requestedBounces", requestedBounces)
      .encode("results", results)
      .encode("skippedPrints", skippedPrints)
      .encode("warnings", warnings)
      .encode("outputDirectory", outputDirectory)
      .value();
}

}  // namespace orvin2
