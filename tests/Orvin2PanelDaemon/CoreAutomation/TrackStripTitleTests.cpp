// The one table of track strip kinds: every reader that finds strips by their title sees the same
// strips, audio to basic folder.
#include "Orvin2PanelDaemon/CoreAutomation/TrackStripTitle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/ProToolsAX.h"

namespace orvin2 {
namespace {

TEST(TrackStripTitleTest, ParsesTheTitleOfEveryTrackKind) {
  struct Case {
    std::string title;
    std::optional<TrackStripTitle> expected;
  };
  const std::vector<Case> cases = {
      {"Kick - Audio Track ", TrackStripTitle{"Kick", TrackStripKind::audio}},
      {"FX - Aux Track ", TrackStripTitle{"FX", TrackStripKind::aux}},
      {"Drums - VCA Track ", TrackStripTitle{"Drums", TrackStripKind::vca}},
      {"Drums - Routing Folder Track ", TrackStripTitle{"Drums", TrackStripKind::routingFolder}},
      {"Keys - Instrument Track ", TrackStripTitle{"Keys", TrackStripKind::instrument}},
      {"Synth - MIDI Track ", TrackStripTitle{"Synth", TrackStripKind::midi}},
      {"Master 1 - Master Track ", TrackStripTitle{"Master 1", TrackStripKind::master}},
      {"Stems - Basic Folder Track ", TrackStripTitle{"Stems", TrackStripKind::basicFolder}},
      {"\t Lead - Audio Track  - Audio Track ", TrackStripTitle{"Lead - Audio Track", TrackStripKind::audio}},
      {"Kick - Audio Track", std::nullopt},  // no final blank
      {"  - Audio Track ", std::nullopt},    // no name
      {"Kick", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TrackStripTitle::parse(c.title), c.expected) << c.title;
}

TEST(TrackStripTitleTest, TheAccessibilityReadersKnowEveryKindOfStrip) {
  for (const TrackStripTitle::Suffix& suffix : TrackStripTitle::kSuffixes) {
    const std::string title = "Track" + std::string(suffix.text);
    EXPECT_TRUE(TrackStripTitle::isStripTitle(title)) << title;
    EXPECT_TRUE(ProToolsAX::isTrackGroup(title)) << title;
    EXPECT_EQ(TrackStripTitle::parse(title), (TrackStripTitle{"Track", suffix.kind})) << title;
  }
  // A strip with no name is still a strip (read as untitled), but names no track.
  EXPECT_TRUE(TrackStripTitle::isStripTitle(" - Audio Track "));
  EXPECT_FALSE(TrackStripTitle::parse(" - Audio Track "));
}

}  // namespace
}  // namespace orvin2
