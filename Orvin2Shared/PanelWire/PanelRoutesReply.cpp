#include "Orvin2Shared/PanelWire/PanelRoutesReply.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {
namespace {

bool precedes(const std::string& a, const std::string& b) {
  return platform::Normalization::compareCanonically(a, b) < 0;
}

template <class Value>
PanelRoutesReply withNotes(PanelRouteScope scope, const RouteDiscoveryReading<Value>& reading) {
  PanelRoutesReply reply;
  reply.scope = scope;
  reply.missing = reading.missing;
  reply.caveats = reading.caveats;
  return reply;
}

template <class Value>
RouteDiscoveryReading<Value> readingOf(Value value, const PanelRoutesReply& reply) {
  return RouteDiscoveryReading<Value>{std::move(value), reply.missing, reply.caveats};
}

std::optional<std::string> absentWhenEmpty(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

PanelRoutesReply PanelRoutesReply::fromAssigned(std::vector<RouteOutput> routes) {
  PanelRoutesReply reply;
  reply.scope = PanelRouteScope::assigned;
  reply.routes = std::move(routes);
  return reply;
}

PanelRoutesReply PanelRoutesReply::fromAllRoutes(const RouteDiscoveryReading<std::vector<RouteOutput>>& reading) {
  PanelRoutesReply reply = withNotes(PanelRouteScope::all, reading);
  reply.routes = reading.value;
  return reply;
}

PanelRoutesReply PanelRoutesReply::fromFolderInputs(const RouteDiscoveryReading<FolderInputs>& reading) {
  PanelRoutesReply reply = withNotes(PanelRouteScope::folderInputs, reading);
  reply.folderInputs.reserve(reading.value.size());
  for (const auto& [folder, inputBus] : reading.value) reply.folderInputs.push_back({folder, inputBus});
  std::stable_sort(reply.folderInputs.begin(), reply.folderInputs.end(),
                   [](const PanelFolderInput& a, const PanelFolderInput& b) { return precedes(a.folder, b.folder); });
  return reply;
}

PanelRoutesReply PanelRoutesReply::fromTrackIO(const RouteDiscoveryReading<TrackIOByName>& reading) {
  PanelRoutesReply reply = withNotes(PanelRouteScope::trackOutputs, reading);
  reply.trackOutputs.reserve(reading.value.size());
  for (const auto& [track, io] : reading.value) {
    reply.trackOutputs.push_back({track, io.output.value_or(std::string{}), io.input.value_or(std::string{})});
  }
  std::stable_sort(reply.trackOutputs.begin(), reply.trackOutputs.end(),
                   [](const PanelTrackOutput& a, const PanelTrackOutput& b) { return precedes(a.track, b.track); });
  return reply;
}

FolderInputs PanelRoutesReply::folderInputsMap() const {
  FolderInputs map;
  for (const PanelFolderInput& entry : folderInputs) map[entry.folder] = entry.inputBus;
  return map;
}

std::vector<PanelRoutesReply::TrackIOTriple> PanelRoutesReply::trackIOPairs() const {
  std::vector<TrackIOTriple> triples;
  triples.reserve(trackOutputs.size());
  for (const PanelTrackOutput& entry : trackOutputs) triples.push_back({entry.track, entry.input, entry.output});
  return triples;
}

std::string_view PanelRoutesReply::partName(PanelRouteScope scope) {
  switch (scope) {
    case PanelRouteScope::assigned:
      return "the assigned routes";
    case PanelRouteScope::all:
      return "the route catalogue";
    case PanelRouteScope::folderInputs:
      return "the routing folders' inputs";
    case PanelRouteScope::trackOutputs:
      return "the tracks' inputs and outputs";
  }
  return "the routes";
}

PanelRoutesReply PanelRoutesReply::failed(PanelRouteScope scope, std::string_view reason) {
  PanelRoutesReply reply;
  reply.scope = scope;
  reply.missing.push_back(std::string(partName(scope)) + " (" + std::string(reason) + ")");
  return reply;
}

RouteDiscoveryReading<std::vector<RouteOutput>> PanelRoutesReply::routesReading() const {
  return readingOf(routes, *this);
}

RouteDiscoveryReading<FolderInputs> PanelRoutesReply::folderInputsReading() const {
  return readingOf(folderInputsMap(), *this);
}

RouteDiscoveryReading<TrackIOByName> PanelRoutesReply::trackIOReading() const {
  TrackIOByName byName;
  for (const TrackIOTriple& triple : trackIOPairs()) {
    byName[triple.track] = TrackIO{absentWhenEmpty(triple.input), absentWhenEmpty(triple.output)};
  }
  return readingOf(std::move(byName), *this);
}

PanelRoutesReply PanelRoutesReply::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelRoutesReply reply;
  reply.scope = decoder.decode("scope", PanelRouteScope::all);
  reply.routes = decoder.decode("routes", std::vector<RouteOutput>{});
  reply.folderInputs = decoder.decode("folderInputs", std::vector<PanelFolderInput>{});
  reply.trackOutputs = decoder.decode("trackOutputs", std::vector<PanelTrackOutput>{});
  reply.missing = decoder.decode("missing", std::vector<std::string>{});
  reply.caveats = decoder.decode("caveats", std::vector<std::string>{});
  return reply;
}

platform::Value PanelRoutesReply::encode() const {
  return platform::KeyedEncoder()
      .encode("scope", scope)
      .encode("routes", routes)
      .encode("folderInputs", folderInputs)
      .encode("trackOutputs", trackOutputs)
      .encode("missing", missing)
      .encode("caveats", caveats)
      .value();
}

}  // namespace orvin2
