/*
 * Checks how track names are matched to their parent folders, with a fake PTSL client and a
 * virtual clock, so waits between readings cost no real time. membershipReadParents makes one
 * parents() call and returns the map, the number of track list requests and the virtual time
 * spent, which the first test compares row by row. The second test passes a track list straight to
 * unsatisfiedContainers and needs neither client nor clock.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsFolderMembership.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Concurrency/VirtualClock.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tests/Support/VirtualTimeRun.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

namespace pt = varda::protools;
using ParentMap = ProToolsFolderMembership::ParentMap;
using testing::ElementsAre;

pt::Track membershipTrack(std::string name, std::string parent = "") {
  return pt::Track{.name = std::move(name), .parent = std::move(parent)};
}

// What one parents() call gave and cost. An unset map means the reading failed; an empty map means
// the list was read but held none of the names asked for.
struct MembershipReading {
  std::optional<ParentMap> map;
  std::size_t reads = 0;
  long waitedMs = 0;
};

// parents() over a fixed track list (or a failing one).
MembershipReading membershipReadParents(std::optional<std::vector<pt::Track>> tracks, const std::vector<std::string>& names,
                    const std::function<bool(const ParentMap&)>& settled) {
  auto client = std::make_shared<::testsupport::FakePTSLClient>();
  client->onGetTrackList([tracks]() -> std::vector<pt::Track> {
    if (!tracks) throw pt::PTSLError::commandFailed("no list");
    return *tracks;
  });
  platform::VirtualClock clock;
  const auto start = clock.now();
  MembershipReading reading;
  ::testsupport::runOnVirtualTime(
      clock, [&] { reading.map = ProToolsFolderMembership(client, clock).parents(names, settled); },
      [] { return std::size_t{1}; });
  reading.reads = client->callCount("getTrackList");
  reading.waitedMs =
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count());
  return reading;
}

// A name absent from the map counts as not placed, so {"Bass", "Ghost"} stays false while Ghost
// has no track. An empty list of names gives true.
bool membershipAllIn(const ParentMap& map, const std::vector<std::string>& names, const std::string& folder) {
  for (const auto& name : names) {
    const auto found = map.find(name);
    if (found == map.end() || found->second != folder) return false;
  }
  return true;
}

TEST(FolderMembership, ReadsUntilSettledOrTheBudgetIsSpent) {
  const std::vector<pt::Track> session = {membershipTrack("Drums"), membershipTrack("Kick", "Drums"), membershipTrack("Bass"),
                                          membershipTrack("Kick", "Other")};
  struct Case {
    const char* what;
    std::optional<std::vector<pt::Track>> tracks;
    std::vector<std::string> names;
    std::function<bool(const ParentMap&)> settled;
    std::optional<ParentMap> expected;
    std::size_t reads;
  };
  const std::vector<Case> cases = {
      {"a missing name never settles a placement: 25 readings, 24 waits", session, {"Bass", "Ghost"},
       [](const ParentMap& m) { return membershipAllIn(m, {"Bass", "Ghost"}, ""); }, ParentMap{{"Bass", ""}}, 25},
      {"a missing name settles a move-out at once", session, {"Ghost"},
       [](const ParentMap& m) { return !m.contains("Ghost") || m.at("Ghost") != "OrvinMove"; }, ParentMap{}, 1},
      {"the later of two equal names decides", session, {"Kick"},
       [](const ParentMap& m) { return m.at("Kick") == "Other"; }, ParentMap{{"Kick", "Other"}}, 1},
      {"a failed reading ends it without a wait", std::nullopt, {"Kick"}, [](const ParentMap&) { return false; },
       std::nullopt, 1},
  };
  for (const Case& c : cases) {
    const MembershipReading reading = membershipReadParents(c.tracks, c.names, c.settled);
    EXPECT_EQ(reading.map, c.expected) << c.what;
    EXPECT_EQ(reading.reads, c.reads) << c.what;
    // Waits fall between readings, so 25 readings cost 24 intervals and a single reading costs 0.
    // The subtraction is unsigned, so a row must expect at least one reading.
    EXPECT_EQ(reading.waitedMs, static_cast<long>(c.reads - 1) * ProToolsFolderMembership::kReadingIntervalMs)
        << c.what;
  }
}

TEST(FolderMembership, NamesOnlyTheContainersStillOutOfOrder) {
  const std::vector<pt::Track> session = {membershipTrack("Drums"), membershipTrack("Kick", "Drums"), membershipTrack("Snare", "Drums"),
                                          membershipTrack("Bass"),  membershipTrack("Gtr"),           membershipTrack("Vox"),
                                          membershipTrack("Notes")};
  // The wanted order is one flat list that is split by parent: Snare and Kick belong to Drums, the
  // other four names to the top level. Notes is in neither expected list because the wanted order
  // doesn't name it. ElementsAre also fixes the order of the containers, top level first.
  EXPECT_THAT(ProToolsFolderMembership::unsatisfiedContainers(session, {"Bass", "Drums", "Snare", "Kick", "Vox", "Gtr"}),
              ElementsAre(TrackReorderPlan::Container{.folder = "",
                                                      .current = {"Drums", "Bass", "Gtr", "Vox"},
                                                      .desired = {"Bass", "Drums", "Vox", "Gtr"}},
                          TrackReorderPlan::Container{
                              .folder = "Drums", .current = {"Kick", "Snare"}, .desired = {"Snare", "Kick"}}));
  // In order already; names the wanted order lacks (Notes) and names the session lacks change nothing.
  EXPECT_TRUE(ProToolsFolderMembership::unsatisfiedContainers(session, {"Drums", "Kick", "Ghost", "Snare", "Bass", "Vox"})
                  .empty());
}

}  // namespace
}  // namespace orvin2
