/*
 * Checks how a transport state is read from the host's token and how states compare. Four tokens
 * map to kinds of their own, and any other text in the cases becomes `other`, which keeps that
 * text after trimming.
 */
#include "VardaProToolsKit/Models/PTSLTransportState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varda::protools {
namespace {

using Kind = PTSLTransportState::Kind;

// Trimming comes first, then an exact, case-sensitive match. A line break is not trimmed, so
// "TS_TransportPlaying" followed by one is no longer a known token and is kept with its break.
TEST(PTSLTransportStateTests, ReadsTokensTrimmingOnlyHorizontalSpace) {
  struct Case {
    std::string token;
    Kind kind;
    // Empty for the four known kinds. An `other` read from blank text is empty as well, so only
    // kind() tells them apart.
    std::string otherToken;  // what an `other` keeps
  };
  const std::vector<Case> cases = {
      {"TS_TransportStopped", Kind::stopped, ""},
      {"TS_TransportPlaying", Kind::playing, ""},
      {"TS_TransportRecording", Kind::recording, ""},
      {"TS_TransportPlayingHalfSpeed", Kind::playingHalfSpeed, ""},
      {" TS_TransportPlaying\t", Kind::playing, ""},
      {"\u00A0\u2003TS_TransportStopped\u3000", Kind::stopped, ""},  // no-break, em and ideographic spaces
      {"TS_TransportPlaying\n", Kind::other, "TS_TransportPlaying\n"},  // line breaks stay
      {"\r\nTS_TransportStopped", Kind::other, "\r\nTS_TransportStopped"},
      {"TState_TransportStopped", Kind::other, "TState_TransportStopped"},
      {"TS_TransportIsStopping", Kind::other, "TS_TransportIsStopping"},
      {"TS_TransportRecordingHalfSpeed", Kind::other, "TS_TransportRecordingHalfSpeed"},
      {"ts_transportstopped", Kind::other, "ts_transportstopped"},
      {"  TS_TransportScrub ", Kind::other, "TS_TransportScrub"},
      {"", Kind::other, ""},
      {" \t ", Kind::other, ""},
  };
  for (const auto& c : cases) {
    const PTSLTransportState state = PTSLTransportState::fromToken(c.token);
    EXPECT_EQ(state.kind(), c.kind) << '"' << c.token << '"';
    EXPECT_EQ(state.token(), c.otherToken) << '"' << c.token << '"';
    EXPECT_EQ(state.isStopped(), c.kind == Kind::stopped) << '"' << c.token << '"';
  }
}

// Equality looks at the kind and, for `other`, at the kept text. An `other` built directly from
// "TS_TransportStopped" stays `other` and differs from the stopped state; it is fromToken that
// recognizes the known tokens.
TEST(PTSLTransportStateTests, OtherStatesAreEqualByTheirToken) {
  EXPECT_EQ(PTSLTransportState::fromToken("TS_TransportScrub"), PTSLTransportState::other("TS_TransportScrub"));
  EXPECT_NE(PTSLTransportState::other("TS_TransportScrub"), PTSLTransportState::other("TS_TransportShuttle"));
  EXPECT_EQ(PTSLTransportState::fromToken(" TS_TransportStopped"), PTSLTransportState(Kind::stopped));
  EXPECT_NE(PTSLTransportState(Kind::stopped), PTSLTransportState::other("TS_TransportStopped"));
}

}  // namespace
}  // namespace varda::protools
