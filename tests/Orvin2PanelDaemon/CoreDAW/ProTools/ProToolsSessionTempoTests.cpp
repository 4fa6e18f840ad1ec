// The session tempo step: its rules (rounding, refusal, dialog title, the tempo field and its
// reading after typing) as tables, and its drive of the Tempo Operations window of the in-process
// workstation stand-in on one virtual clock.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionTempo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

using Kind = FocusGatedSteps::Result::Kind;
using Tempo = ProToolsSessionTempo;

TEST(ProToolsSessionTempoRulesTest, UsesTheTempoAsAWholeNumberRoundedHalfAwayFromZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double bpm;
    std::string name;
    std::optional<std::string> refusal;
  };
  const std::vector<Case> cases = {
      {120, "Tempo 120 BPM", std::nullopt},
      {119.5, "Tempo 120 BPM", std::nullopt},
      {120.49, "Tempo 120 BPM", std::nullopt},
      {128.6, "Tempo 129 BPM", std::nullopt},
      {0.5, "Tempo 1 BPM", std::nullopt},
      {0.4, "Tempo 0 BPM", "0 BPM is not a tempo"},
      {-3, "Tempo -3 BPM", "-3 BPM is not a tempo"},
      {-0.5, "Tempo -1 BPM", "-1 BPM is not a tempo"},
      {nan, "Tempo nan BPM", "nan BPM is not a tempo"},
      {infinity, "Tempo inf BPM", "inf BPM is not a tempo"},
      {1e300, "Tempo 1e+300 BPM", "1e+300 BPM is not a tempo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tempo::stepName(c.bpm), c.name);
    EXPECT_EQ(Tempo::refusal(c.bpm), c.refusal);
  }
  EXPECT_EQ(Tempo::roundedTempo(128.6), 129);
  EXPECT_EQ(Tempo::roundedTempo(std::nan("")), std::nullopt);
}

TEST(ProToolsSessionTempoRulesTest, FindsTheDialogByTempoInItsTitleIgnoringCase) {
  struct Case {
    std::optional<std::string> title;
    bool dialog;
  };
  for (const Case& c : {Case{"Tempo Operations", true}, Case{"TEMPO", true}, Case{"Time Operations", false},
                        Case{"", false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.title.value_or("(untitled)"));
    EXPECT_EQ(Tempo::isTempoDialogTitle(c.title), c.dialog);
  }
}

TEST(ProToolsSessionTempoRulesTest, TakesTheFieldThatShowsADecimalNumber) {
  struct Case {
    std::string value;
    bool tempo;
  };
  for (const Case& c : {Case{"120.0000", true}, Case{" 96.5 ", true}, Case{"1|1|000", false}, Case{"120", false},
                        Case{"1.2|3", false}, Case{"120.0 BPM", false}, Case{".", false}, Case{"", false}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Tempo::isTempoFieldValue(c.value), c.tempo);
  }
}

TEST(ProToolsSessionTempoRulesTest, ChecksWhatTheFieldReadsAfterTyping) {
  struct Case {
    std::optional<std::string> value;
    bool reads;
  };
  for (const Case& c : {Case{"129.0000", true}, Case{"129", true}, Case{" 129.0 ", true}, Case{"120.0000", false},
                        Case{"129.5000", false}, Case{"1291.0000", false}, Case{"", false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.value.value_or("(unreadable)"));
    EXPECT_EQ(Tempo::readsAs(c.value, 129), c.reads);
  }
  EXPECT_EQ(Tempo::mismatchReason(129, "120.0000"),
            "the Tempo Operations dialog's tempo field reads 120.0000 after typing, not 129");
  EXPECT_EQ(Tempo::mismatchReason(129, std::nullopt),
            "the Tempo Operations dialog's tempo field reads ? after typing, not 129");
}

}  // namespace
}  // namespace orvin2
