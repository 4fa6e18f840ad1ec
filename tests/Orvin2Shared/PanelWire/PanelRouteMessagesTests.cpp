// Route discovery and routing retry bodies: their keys and defaults through real binary property
// list bytes, the helper's replies built from readings (order, notes) and the panel's readings
// rebuilt from them.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Orvin2Shared/PanelWire/PanelRetryRoutingRequest.h"
#include "Orvin2Shared/PanelWire/PanelRoutesReply.h"
#include "Orvin2Shared/PanelWire/PanelRoutesRequest.h"
#include "Orvin2Shared/PanelWire/PanelRoutingPassReply.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "tests/Orvin2Shared/PanelWire/BodyCodingSupport.h"

namespace orvin2 {
namespace {

using platform::Value;
using namespace panelwiretests;

// Leaves type and mapped output absent unless given, so a test names only what it depends on.
RouteOutput route(std::string name, std::optional<RouteOutputType> type = std::nullopt,
                  std::optional<std::string> mapped = std::nullopt) {
  return RouteOutput{std::move(name), type, std::move(mapped)};
}

// ---- Requests ----

TEST(PanelRoutesRequestTest, EveryScopeRoundTripsAsItsText) {
  // These texts are the wire form of the scopes. An unknown text is rejected by decoding, so panel
  // and helper must agree on each spelling.
  const std::vector<std::pair<PanelRouteScope, std::string>> cases{{PanelRouteScope::assigned, "assigned"},
                                                                    {PanelRouteScope::all, "all"},
                                                                    {PanelRouteScope::folderInputs, "folderInputs"},
                                                                    {PanelRouteScope::trackOutputs, "trackOutputs"}};
  for (const auto& [scope, text] : cases) {
    const PanelRoutesRequest request{scope};
    // Looks at the encoded text itself, since a round trip alone would also pass with a
    // misspelling shared by encode and decode.
    EXPECT_EQ(*request.encode().dictionaryIf()->find("scope")->stringIf(), text);
    EXPECT_EQ(throughBytes(request), request) << text;
  }
}

TEST(PanelRoutesRequestTest, HelperServesAllForAMissingScopeOrAnUndecodableBody) {
  // scopeToServe takes raw bytes and turns every decoding failure into a scope, so the helper
  // always has something to serve. Only a valid body gets its own scope; "Assigned" falls back to
  // all because the match is case-sensitive.
  const struct {
    const char* name;
    platform::Data payload;
    PanelRouteScope served;
  } cases[] = {
      {"asked", bytesOf(PanelRoutesRequest{PanelRouteScope::trackOutputs}.encode()), PanelRouteScope::trackOutputs},
      {"no scope", bytesOf(dictionary({})), PanelRouteScope::all},
      {"empty payload", {}, PanelRouteScope::all},
      {"garbage", {0x62, 0x70, 0x6C, 0x69, 0x73, 0x74}, PanelRouteScope::all},
      {"not a dictionary", bytesOf(Value("assigned")), PanelRouteScope::all},
      {"unknown scope", bytesOf(dictionary({{"scope", Value("Assigned")}})), PanelRouteScope::all},
      {"scope of the wrong kind", bytesOf(dictionary({{"scope", Value(std::int64_t{1})}})), PanelRouteScope::all},
  };
  for (const auto& c : cases) EXPECT_EQ(PanelRoutesRequest::scopeToServe(c.payload), c.served) << c.name;
}

TEST(PanelRoutesRequestTest, AnUnknownScopeFailsTheBody) {
  // Ordinary decoding is strict. The fallback to all belongs to scopeToServe, so code that decodes
  // the request directly must expect a throw for a scope it does not know.
  EXPECT_THROW(fromValue<PanelRoutesRequest>(dictionary({{"scope", Value("everything")}})), platform::DecodingError);
  EXPECT_THROW(fromValue<PanelRoutesReply>(dictionary({{"scope", Value("everything")}})), platform::DecodingError);
}

// ---- Routes reply, helper side ----

TEST(PanelRoutesReplyTest, AllRoutesKeepTheReaderOrderTheirKeyedFormAndTheNotes) {
  // A reading holds the value, then the notes on what is missing, then the caveats. The three
  // routes cover a type alone, a type with a mapped output, and neither; their order is not
  // alphabetical, so sorting them would show.
  const RouteDiscoveryReading<std::vector<RouteOutput>> reading{
      {route("Out 1-2", RouteOutputType::output), route("FX Bus", RouteOutputType::bus, "Out 3-4"), route("Drums")},
      {"the bus list (I/O Setup did not open)"},
      {"kinds guessed"}};
  const PanelRoutesReply reply = PanelRoutesReply::fromAllRoutes(reading);
  EXPECT_EQ(reply.scope, PanelRouteScope::all);
  // Each factory fills only the list that belongs to its scope and leaves the other two empty.
  EXPECT_TRUE(reply.folderInputs.empty());
  EXPECT_TRUE(reply.trackOutputs.empty());

  const PanelRoutesReply back = throughBytes(reply);
  EXPECT_EQ(back, reply);
  // RouteOutput's equality ignores the mapped output, so check it travelled on its own.
  ASSERT_EQ(back.routes.size(), 3u);
  EXPECT_EQ(back.routes[1].mappedOutput, "Out 3-4");
  EXPECT_EQ(back.routes[2].type, std::nullopt);
  EXPECT_EQ(back.routesReading(), reading);
  // The note on the bus list makes the reading incomplete even though three routes arrived.
  EXPECT_FALSE(back.routesReading().isComplete());
}

TEST(PanelRoutesReplyTest, AFailedReadArrivesIncompleteNotAsAnEmptyCatalogue) {
  // The value is empty and only the missing note tells a failed read from a session without
  // routes. If the note were lost on the way, the panel would take the empty list for a complete
  // answer.
  const RouteDiscoveryReading<std::vector<RouteOutput>> failed{{}, {"the route catalogue (the read was cancelled)"}, {}};
  const auto arrived = throughBytes(PanelRoutesReply::fromAllRoutes(failed)).routesReading();
  EXPECT_TRUE(arrived.value.empty());
  EXPECT_FALSE(arrived.isComplete());
  EXPECT_EQ(arrived.missing, failed.missing);

  // A partial read keeps both what was found and the notes about the rest, including the caveat.
  const RouteDiscoveryReading<FolderInputs> partial{{{"Drums", "Bus 1"}}, {"the folder Keys (no input selector)"},
                                                    {"one folder read twice"}};
  EXPECT_EQ(throughBytes(PanelRoutesReply::fromFolderInputs(partial)).folderInputsReading(), partial);

  const RouteDiscoveryReading<TrackIOByName> tracks{{{"Kick", TrackIO{"In 1", "Drums"}}}, {"the track Snare (hidden)"},
                                                    {}};
  EXPECT_EQ(throughBytes(PanelRoutesReply::fromTrackIO(tracks)).trackIOReading(), tracks);
}

TEST(PanelRoutesReplyTest, FolderInputsAreSortedByCodePointUpperCaseFirst) {
  // "Z" is U+005A and "a" is U+0061, so "Zeta" comes before "alpha". A comparison that ignores
  // case would put it last.
  const RouteDiscoveryReading<FolderInputs> reading{{{"alpha", "Bus 2"}, {"Zeta", "Bus 1"}, {"beta", "Bus 3"}}, {}, {}};
  const PanelRoutesReply reply = PanelRoutesReply::fromFolderInputs(reading);
  EXPECT_EQ(reply.scope, PanelRouteScope::folderInputs);
  EXPECT_EQ(reply.folderInputs,
            (std::vector<PanelFolderInput>{{"Zeta", "Bus 1"}, {"alpha", "Bus 2"}, {"beta", "Bus 3"}}));
  EXPECT_TRUE(reply.routes.empty());
}

TEST(PanelRoutesReplyTest, NamesSortAfterCanonicalComposition) {
  // "é" decomposed (e + U+0301) sorts as the composed U+00E9, after "f"; a byte-wise sort would
  // put it between "e" and "f".
  const std::string decomposed = "e\xCC\x81";
  const RouteDiscoveryReading<TrackIOByName> reading{{{decomposed, TrackIO{}}, {"f", TrackIO{}}, {"e", TrackIO{}}}, {}, {}};
  const PanelRoutesReply reply = PanelRoutesReply::fromTrackIO(reading);
  ASSERT_EQ(reply.trackOutputs.size(), 3u);
  EXPECT_EQ(reply.trackOutputs[0].track, "e");
  EXPECT_EQ(reply.trackOutputs[1].track, "f");
  // Composition serves only as the sort key. The name itself is sent with its original decomposed
  // bytes, so it still matches the name that was read.
  EXPECT_EQ(reply.trackOutputs[2].track, decomposed);
}

TEST(PanelRoutesReplyTest, AbsentTrackIOTravelsEmptyAndComesBackAbsent) {
  // Covers a missing output, a full pair and a track with neither side.
  const RouteDiscoveryReading<TrackIOByName> reading{
      {{"Bass", TrackIO{"In 3", std::nullopt}}, {"Kick", TrackIO{"In 1", "Drums"}}, {"Pad", TrackIO{}}}, {}, {}};
  const PanelRoutesReply reply = PanelRoutesReply::fromTrackIO(reading);
  // Mind the order of the fields: PanelTrackOutput is track, output, input, while TrackIO is
  // input, output. Absent sides become empty text, so Bass, which has only an input, is written as
  // "", "In 3".
  EXPECT_EQ(reply.trackOutputs, (std::vector<PanelTrackOutput>{{"Bass", "", "In 3"}, {"Kick", "Drums", "In 1"},
                                                              {"Pad", "", ""}}));
  const PanelRoutesReply back = throughBytes(reply);
  // The reading turns empty text back into absent values, whereas trackIOPairs() leaves it empty,
  // and it lists the input before the output.
  EXPECT_EQ(back.trackIOReading(), reading);
  EXPECT_EQ(back.trackIOPairs()[0], (PanelRoutesReply::TrackIOTriple{"Bass", "In 3", ""}));
}

TEST(PanelRoutesReplyTest, AssignedRoutesCarryNoNotes) {
  // fromAssigned takes a plain list with no notes, so the reply reads as complete whatever the
  // list holds.
  const PanelRoutesReply reply = PanelRoutesReply::fromAssigned({route("Out 1-2"), route("FX")});
  EXPECT_EQ(reply.scope, PanelRouteScope::assigned);
  EXPECT_EQ(throughBytes(reply), reply);
  EXPECT_TRUE(reply.routesReading().isComplete());
}

// ---- Routes reply, panel side ----

TEST(PanelRoutesReplyTest, DuplicatesAreKeptInPairsAndTheLaterWinsInMaps) {
  // Filled by hand because a reply built from a map could not hold the same name twice.
  PanelRoutesReply reply;
  reply.folderInputs = {{"Drums", "Bus 1"}, {"", "Bus 9"}, {"Drums", "Bus 2"}};
  reply.trackOutputs = {{"Kick", "Out 1", "In 1"}, {"Kick", "", "In 2"}};
  // The second Drums entry replaces the first, leaving Bus 2. The empty folder name is kept as a
  // key like any other.
  EXPECT_EQ(reply.folderInputsMap(), (FolderInputs{{"", "Bus 9"}, {"Drums", "Bus 2"}}));
  // The list form keeps both Kick entries in the order they arrived, so a caller that has to
  // notice duplicates should use it and not the map.
  EXPECT_EQ(reply.trackIOPairs(), (std::vector<PanelRoutesReply::TrackIOTriple>{{"Kick", "In 1", "Out 1"},
                                                                                 {"Kick", "In 2", ""}}));
  // The later entry replaces the earlier one as a whole. Its empty output becomes absent and is
  // not filled in with Out 1 from the first Kick.
  EXPECT_EQ(reply.trackIOReading().value, (TrackIOByName{{"Kick", TrackIO{"In 2", std::nullopt}}}));
}

TEST(PanelRoutesReplyTest, EveryKeyIsWrittenAndMissingKeysReadAsDefaults) {
  // Even a default reply writes all six keys, empty lists included, in this order.
  const Value encoded = PanelRoutesReply{}.encode();
  EXPECT_EQ(platform::Decoder(encoded).keys(),
            (std::vector<std::string>{"scope", "routes", "folderInputs", "trackOutputs", "missing", "caveats"}));

  // The nested entries are as lenient as the reply itself: a folder or track record with no keys
  // decodes to its default.
  EXPECT_EQ(fromValue<PanelRoutesReply>(dictionary({})), PanelRoutesReply{});
  EXPECT_EQ(fromValue<PanelFolderInput>(dictionary({})), PanelFolderInput{});
  EXPECT_EQ(fromValue<PanelTrackOutput>(dictionary({})), PanelTrackOutput{});
  // Unknown keys are ignored.
  EXPECT_EQ(fromValue<PanelRoutesReply>(dictionary({{"elapsed", Value(1.5)}})), PanelRoutesReply{});
}

TEST(PanelRoutesReplyTest, AValueOfTheWrongKindFailsTheWholeBody) {
  // The wrong kind sits at the top, in a list element or in a field of a nested record. Each one
  // fails the reply, so the panel never gets a list with the bad entries quietly dropped.
  const std::vector<std::pair<std::string, Value>> cases{
      {"routes", Value("Out 1-2")},
      {"folderInputs", Value(platform::Array{Value("Drums")})},
      {"trackOutputs", Value(platform::Array{dictionary({{"track", Value(true)}})})},
      {"missing", Value(platform::Array{Value(std::int64_t{3})})},
      {"caveats", Value(true)},
  };
  for (const auto& [key, value] : cases) {
    EXPECT_THROW(fromValue<PanelRoutesReply>(dictionary({{key, value}})), platform::DecodingError) << key;
  }
  // An array in place of the dictionary is an error too; it does not count as a body whose keys
  // are all missing.
  EXPECT_THROW(fromValue<PanelRoutesReply>(Value(platform::Array{})), platform::DecodingError);
}

// ---- Routing retry ----

TEST(PanelRoutingRetryTest, AssignmentsKeepTheirOrderThroughEveryConversion) {
  // Kick is assigned twice on purpose. Keying the list by track would lose one entry and sorting
  // it would move Bass, and either would break the equality.
  const std::vector<RouteAssignment> assignments{{"Kick", "Drums"}, {"Bass", "Low End"}, {"Kick", "FX"}};
  const PanelRetryRoutingRequest request = PanelRetryRoutingRequest::from(assignments);
  EXPECT_EQ(throughBytes(request).toRouteAssignments(), assignments);

  // The failures are listed in the reverse of their order in the request, so the reply must keep
  // the order it was given and not restore the request's.
  const RoutingPassResult result{{"Low End", "FX"}, {assignments[2], assignments[0]}};
  const PanelRoutingPassReply reply = PanelRoutingPassReply::from(result);
  EXPECT_EQ(throughBytes(reply), reply);
  EXPECT_EQ(throughBytes(reply).result(), result);
}

TEST(PanelRoutingRetryTest, EmptyListsAreWrittenAndMissingKeysReadAsNoFailures) {
  const Value request = PanelRetryRoutingRequest{}.encode();
  // Checks the encoded value directly, because decoding would hide a missing key behind its
  // default. The assertions end the test before a null pointer is dereferenced.
  const Value* assignments = request.dictionaryIf()->find("assignments");
  ASSERT_NE(assignments, nullptr);
  ASSERT_NE(assignments->arrayIf(), nullptr);
  EXPECT_TRUE(assignments->arrayIf()->empty());

  const Value passReply = PanelRoutingPassReply{}.encode();
  EXPECT_EQ(platform::Decoder(passReply).keys(),
            (std::vector<std::string>{"failedBuses", "failedAssignments"}));
  // With no keys at all the pass counts as clean, so an empty dictionary cannot be told from a
  // retry in which nothing failed.
  EXPECT_TRUE(fromValue<PanelRoutingPassReply>(dictionary({})).result().isClean());
  EXPECT_EQ(fromValue<PanelRetryRoutingRequest>(dictionary({})), PanelRetryRoutingRequest{});
  // A missing route reads as empty text and the track is kept, so an assignment may arrive without
  // a route name.
  EXPECT_EQ(fromValue<PanelRouteAssignmentFrame>(dictionary({{"track", Value("Kick")}})),
            (PanelRouteAssignmentFrame{"Kick", ""}));
}

TEST(PanelRoutingRetryTest, AValueOfTheWrongKindFailsTheBody) {
  // The last two cases bury the wrong value deeper, in a failed assignment's route and in a bus
  // name, and the error must still reach the caller.
  EXPECT_THROW(fromValue<PanelRetryRoutingRequest>(dictionary({{"assignments", Value("Kick")}})),
               platform::DecodingError);
  EXPECT_THROW(fromValue<PanelRoutingPassReply>(
                   dictionary({{"failedAssignments", Value(platform::Array{dictionary({{"route", Value(2.0)}})})}})),
               platform::DecodingError);
  EXPECT_THROW(fromValue<PanelRoutingPassReply>(dictionary({{"failedBuses", Value(platform::Array{Value(false)})}})),
               platform::DecodingError);
}

}  // namespace
}  // namespace orvin2
