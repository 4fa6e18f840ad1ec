// How the stand-in reads the two token spellings, and what an older host refuses.
#include <gtest/gtest.h>

#include "Platform/Coding/JsonCoding.h"
#include "StandIns/ProTools/CommandRefusal.h"
#include "StandIns/ProTools/HostVocabulary.h"

namespace standin {
namespace {

using varda::protools::PTSLCommand;

// The older spelling can't be had by one rule for all prefixes: TLFilter_ and SLType_ are dropped
// outright, TType_ shortens to TT_, and BDepth_24 loses its underscore while BDepth_None keeps
// one. The last three tokens must come back unchanged.
TEST(HostVocabularyTest, ReadsEveryTokenInItsOlderSpelling) {
  const std::pair<const char*, const char*> cases[] = {
      {"TLFilter_All", "All"},
      {"TType_BasicFolder", "TT_BasicFolder"},
      {"TBool_True", "TB_True"},
      {"BDepth_None", "Bit_None"},
      {"BDepth_24", "Bit24"},
      {"SRate_48000", "SR_48000"},
      {"SLType_Start", "Start"},
      {"EMFType_WAV", "EM_WAV"},
      {"TT_Audio", "TT_Audio"},
      {"CPTarget_Tracks", "CPTarget_Tracks"},
      {"TLType_Samples", "TLType_Samples"},
  };
  for (const auto& [token, older] : cases) EXPECT_EQ(HostVocabulary::olderSpelling(token), older) << token;
}

struct StrictCase {
  const char* label;
  PTSLCommand command;
  const char* body;
  bool refused;
};

TEST(HostVocabularyTest, AnOlderHostRefusesNewerTokensAndKeysButNotNamesThatLookLikeThem) {
  // Refusal depends on where a word stands. A filter token nested in a list is found, yet
  // TType_Audio passes as a track name, since users may name tracks freely.
  const StrictCase cases[] = {
      {"newer filter", PTSLCommand::getTrackList, R"({"track_filter_list":[{"filter":"TLFilter_All"}]})", true},
      {"older filter", PTSLCommand::getTrackList, R"({"track_filter_list":[{"filter":"All"}]})", false},
      {"newer flag", PTSLCommand::setTimelineSelection, R"({"in_time":"0","pre_roll_enabled":"TBool_True"})", true},
      {"newer key", PTSLCommand::exportMix, R"({"file_name":"mix","start_time":{}})", true},
      {"same key elsewhere", PTSLCommand::getTimelineSelection, R"({"location_type":"TLType_Seconds"})", false},
      {"name like a token", PTSLCommand::deleteTracks, R"({"track_names":["TType_Audio"]})", false},
      {"alias every host knows", PTSLCommand::selectTracksByName, R"({"selection_mode":"SMode_Add"})", false},
  };
  for (const auto& c : cases) {
    // Parsed outside the try block, so a failure to read the body can't count as a refusal.
    const auto body = platform::JsonCoding::read(c.body);
    // Starts false for each case, because a call that accepts the body simply returns.
    bool refused = false;
    try {
      HostVocabulary::refuseNewerVocabulary(c.command, body);
    } catch (const CommandRefusal& refusal) {
      refused = true;
      // Checked only when something was thrown; the comparison after the block catches a refusal
      // that was expected but never came.
      EXPECT_EQ(refusal.type, "PT_InvalidParameter");
    }
    EXPECT_EQ(refused, c.refused) << c.label;
  }
}

}  // namespace
}  // namespace standin
