// The Edit window's Tracks list as the helper drives it (ProToolsRouteDiscovery as TrackVisibility)
// against the in-process stand-in: hidden tracks shown for the solo-routing read and hidden again,
// recorded in the isolation journal meanwhile, and what a helper that died with them shown left
// hidden again by the next put-back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/IsolationJournal.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PrintSourcePlanning.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// "Kick" reaches the main output through "Verb", an aux input the user hid; "Spare" is hidden
// too and routed nowhere special; "Snare" is shown.
void song(standin::SessionDocument& session) {
  session.tracks.clear();
  const auto audio = [](std::string name, std::string output, bool hidden) {
    standin::StandInTrack t;
    t.id = t.name = std::move(name);
    t.output = std::move(output);
    t.hidden = hidden;
    return t;
  };
  session.tracks.push_back(audio("Kick", "Verb Bus", false));
  session.tracks.push_back(audio("Snare", "Out 1-2", false));
  session.tracks.push_back(audio("Spare", "Out 1-2", true));
  standin::StandInTrack verb;
  verb.id = verb.name = "Verb";
  verb.type = "TT_Aux";
  verb.format = "TF_Stereo";
  verb.input = "Verb Bus";
  verb.hidden = true;
  session.tracks.push_back(verb);
  session.buses.push_back(standin::StandInIOPath{"Verb Bus", "Stereo", true, "Out 1-2"});
}

class TrackVisibilityTest : public ::testing::Test {
 protected:
  TrackVisibilityTest() {
    drivers.run([&] { drivers.client->connect("Varda!", "Orvin 2"); });
  }

  std::map<std::string, bool> hidden() const {
    std::map<std::string, bool> states;
    for (const auto& t : drivers.session().tracks) states[t.name] = t.hidden;
    return states;
  }

  testsupport::StandInDrivers drivers{nlohmann::json::object(), song};
  std::filesystem::path journalFile = drivers.folder.path() / "Support" / std::string(IsolationJournal::kFileName);
  const std::map<std::string, bool> before{{"Kick", false}, {"Snare", false}, {"Spare", true}, {"Verb", true}};
};

TEST_F(TrackVisibilityTest, ShowsAndHidesByTheTracksListAndSaysWhatItCouldNot) {
  ASSERT_EQ(hidden(), before);
  TrackVisibility& visibility = *drivers.routeDiscovery;
  const TrackVisibility::Change shown =
      drivers.run([&] { return visibility.setShown({"Verb", "Snare", "Gone"}, true, {}); });
  EXPECT_TRUE(shown.listRead);
  EXPECT_THAT(shown.asAsked, ElementsAre("Verb", "Snare"));
  EXPECT_THAT(shown.notListed, ElementsAre("Gone"));
  EXPECT_FALSE(hidden().at("Verb"));
  // Shown, the aux input has its strip, and its route can be read.
  const auto io = drivers.run([&] { return drivers.routeDiscovery->trackIOReading({}); });
  ASSERT_TRUE(io.value.contains("Verb"));
  EXPECT_EQ(io.value.at("Verb").input, "Verb Bus");

  // A stopped token changes nothing more.
  std::stop_source stop;
  stop.request_stop();
  const TrackVisibility::Change stopped =
      drivers.run([&] { return visibility.setShown({"Verb"}, false, stop.get_token()); });
  EXPECT_THAT(stopped.asAsked, IsEmpty());
  EXPECT_FALSE(hidden().at("Verb"));

  const TrackVisibility::Change again = drivers.run([&] { return visibility.setShown({"Verb"}, false, {}); });
  EXPECT_THAT(again.asAsked, ElementsAre("Verb"));
  EXPECT_EQ(hidden(), before);
}

TEST_F(TrackVisibilityTest, TheSoloRoutingReadSeesHiddenRowsAndLeavesThemHiddenEvenWhenStopped) {
  IsolationJournal journal(journalFile);
  const auto tracks = drivers.run([&] { return drivers.client->getTrackList(); });
  const TrackIOByName io = drivers.run([&] {
    return PrintSourcePlanning::readSoloRouting(tracks, *drivers.client, *drivers.routeDiscovery, drivers.clock, {},
                                                drivers.routeDiscovery.get(), &journal);
  });
  ASSERT_TRUE(io.contains("Verb"));
  ASSERT_TRUE(io.contains("Spare"));
  EXPECT_EQ(io.at("Verb").input, "Verb Bus");
  EXPECT_THAT(PrintSourcePlanning::unreadHops(tracks, io), IsEmpty());
  EXPECT_EQ(hidden(), before);
  EXPECT_THAT(journal.recordedHidden(), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(journalFile));

  // Stopped before the read: nothing is shown, nothing left shown, and the aux input stays unread,
  // so a bus it takes is never called a dead end.
  std::stop_source stop;
  stop.request_stop();
  const TrackIOByName unread = drivers.run([&] {
    return PrintSourcePlanning::readSoloRouting(tracks, *drivers.client, *drivers.routeDiscovery, drivers.clock,
                                                stop.get_token(), drivers.routeDiscovery.get(), &journal);
  });
  EXPECT_THAT(PrintSourcePlanning::unreadHops(tracks, unread), ElementsAre("Verb"));
  EXPECT_EQ(hidden(), before);
  EXPECT_FALSE(std::filesystem::exists(journalFile));
}

TEST_F(TrackVisibilityTest, WhatADeadRunLeftShownIsHiddenAgainByTheNextPutBackOnly) {
  const std::string session = drivers.run([&] { return IsolationJournal::sessionIdentity(*drivers.client, {}); });
  // A run that showed the hidden tracks for its read and died before hiding them again.
  {
    IsolationJournal dead(journalFile);
    dead.setSession(session);
    dead.recordHidden({"Spare", "Verb", "Gone"});
    drivers.run([&] { return drivers.routeDiscovery->setShown({"Spare", "Verb"}, true, {}); });
  }
  ASSERT_TRUE(std::filesystem::exists(journalFile));
  ASSERT_FALSE(hidden().at("Verb"));

  // A start that cannot hide tracks, or that finds another session open, keeps the record.
  {
    IsolationJournal restarted(journalFile);
    drivers.run([&] { return restarted.putBackLeftover(*drivers.client, session, {}); });
    EXPECT_THAT(restarted.recordedHidden(), ElementsAre("Gone", "Spare", "Verb"));
    const IsolationJournal::HideTracks hide = [&](const std::vector<std::string>& names, std::stop_token stop) {
      return drivers.routeDiscovery->setShown(names, false, stop);
    };
    drivers.run([&] { return restarted.putBackLeftover(*drivers.client, "/elsewhere/Other.ptx", {}, hide); });
    EXPECT_FALSE(hidden().at("Verb"));
  }
  ASSERT_TRUE(std::filesystem::exists(journalFile));

  // With its session open: what is shown of the record is hidden again, and a track gone from the
  // session is dropped from it.
  IsolationJournal restarted(journalFile);
  const IsolationJournal::HideTracks hide = [&](const std::vector<std::string>& names, std::stop_token stop) {
    return drivers.routeDiscovery->setShown(names, false, stop);
  };
  drivers.run([&] { return restarted.putBackLeftover(*drivers.client, session, {}, hide); });
  EXPECT_EQ(hidden(), before);
  EXPECT_THAT(restarted.recordedHidden(), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(journalFile));
}

}  // namespace
}  // namespace orvin2
