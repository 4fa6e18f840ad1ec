// The range-end fields' rules: the timecode and bars-beats values (parse, canonical text, clamping,
// foreign shapes) and their cells (typed digits, moving on, pasted tails, clearing, the raw field).
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Controls/BarsBeatsCells.h"
#include "Orvin2PanelUI/Controls/PrintBarsBeats.h"
#include "Orvin2PanelUI/Controls/PrintTimecode.h"
#include "Orvin2PanelUI/Controls/TimecodeCells.h"

namespace orvin2 {
namespace {

TEST(PrintTimecodeTest, ParsesToCanonicalTextOrNothing) {
  struct Row {
    const char* text;
    std::optional<std::string> canonical;
  };
  const Row rows[] = {
      {" 1:2:3:4\t", "01:02:03:04"},
      {"01:02:03;04", "01:02:03;04"},
      {"01:02:03:04;", "01:02:03;04"},  // a trailing ";" is the last separator: drop frame
      {"01::02:03:04", "01:02:03:04"},  // the empty piece is dropped
      {"01 : 02 : 03 : 04", "01:02:03:04"},
      {"01:75:03:04", "01:59:03:04"},
      {"99:59:59:99", "99:59:59:99"},
      {"01;02:03:04", std::nullopt},
      {"01:02;03;04", std::nullopt},
      {"01:02:03", std::nullopt},
      {"01:02:03:04:05", std::nullopt},
      {"001:02:03:04", std::nullopt},
      {"-1:02:03:04", std::nullopt},
      {"00:00:10:00|00:00:20:00", std::nullopt},
      {"\u0661:02:03:04", std::nullopt},  // another script's digit
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"words", std::nullopt},
  };
  for (const auto& row : rows) {
    const auto parsed = PrintTimecode::parse(row.text);
    EXPECT_EQ(parsed ? std::optional(parsed->text()) : std::nullopt, row.canonical) << row.text;
  }
  EXPECT_EQ((PrintTimecode{1, 2, 3, 4, false}.fields()), (std::array<std::string, 4>{"01", "02", "03", "04"}));
}

TEST(PrintBarsBeatsTest, ParsesToCanonicalTextOrNothing) {
  struct Row {
    const char* text;
    std::optional<std::string> canonical;
    bool readsAsWritten;
  };
  const Row rows[] = {
      {"12|3|5", "12|3|005", true},
      {"12|3", "12|3|000", true},
      {" 5 | 2 | 480 ", "5|2|480", true},
      {"\u00A05|2|480\t", "5|2|480", true},  // a no-break space is horizontal white space
      {"0|0|000", "1|1|000", false},
      {"1|1|999", "1|1|959", false},
      {"9999|99|959", "9999|99|959", true},
      {"1|1|", std::nullopt, false},
      {"|1|000", std::nullopt, false},
      {"10000|1|000", std::nullopt, false},
      {"1|100|000", std::nullopt, false},
      {"1|2|3|4", std::nullopt, false},
      {"a|b|c", std::nullopt, false},
      {"00:00:10:00", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const auto& row : rows) {
    const auto parsed = PrintBarsBeats::parse(row.text);
    EXPECT_EQ(parsed ? std::optional(parsed->text()) : std::nullopt, row.canonical) << row.text;
    EXPECT_EQ(PrintBarsBeats::readsAsWritten(row.text), row.readsAsWritten) << row.text;
  }
}

// One step of a field: an edit of a cell (or a text from outside, cell -1), what the bound text,
// the cells and the raw field then say, and whether the focus moved on.
struct Step {
  int cell;
  const char* input;
  const char* text;
  std::vector<std::string> cells;
  bool movesOn = false;
  bool raw = false;
};

template <typename Cells>
void play(const char* name, const std::vector<Step>& steps) {
  Cells field;
  field.syncFromText("");
  int index = 0;
  for (const auto& step : steps) {
    bool moved = false;
    if (step.cell < 0) {
      field.syncFromText(step.input);
    } else if (step.cell == 9) {
      field.normalize();
    } else {
      moved = field.edit(static_cast<std::size_t>(step.cell), step.input);
    }
    const std::vector<std::string> cells(field.cells().begin(), field.cells().end());
    EXPECT_EQ(field.text(), step.text) << name << " step " << index;
    EXPECT_EQ(cells, step.cells) << name << " step " << index;
    EXPECT_EQ(moved, step.movesOn) << name << " step " << index;
    EXPECT_EQ(field.showsRawField(), step.raw) << name << " step " << index;
    ++index;
  }
}

constexpr int kOutside = -1;
constexpr int kFocusMoved = 9;

TEST(TimecodeCellsTest, TypingPastingClearingAndForeignTexts) {
  play<TimecodeCells>("typing", {
      {0, "1", "01:00:00:00", {"1", "", "", ""}},
      {0, "12", "12:00:00:00", {"12", "", "", ""}, true},
      {3, "12", "12:00:00:12", {"12", "", "", "12"}, false},  // frames keep the focus
      {1, "5", "12:05:00:12", {"12", "5", "", "12"}},
      {kFocusMoved, "", "12:05:00:12", {"12", "05", "", "12"}},  // an empty cell stays empty
      {1, "05x", "12:05:00:12", {"12", "05", "", "12"}},  // the letter is removed, nothing written
  });
  play<TimecodeCells>("pasting", {
      {2, "take 10:00:00:00", "10:00:00:00", {"10", "00", "00", "00"}},
      {2, "01:02:03;04", "01:02:03;04", {"01", "02", "03", "04"}},
      {1, "no: time", "01:02:03;04", {"01", "02", "03", "04"}},  // nothing parses: nothing changes
      {0, "", "00:02:03;04", {"", "02", "03", "04"}},
      {1, "", "00:00:03;04", {"", "", "03", "04"}},
      {2, "", "00:00:00;04", {"", "", "", "04"}},
      {3, "", "", {"", "", "", ""}},  // every cell cleared: empty text, drop frame off
      {0, "1", "01:00:00:00", {"1", "", "", ""}},
  });
  play<TimecodeCells>("foreign", {
      {kOutside, "Verse to the end", "Verse to the end", {"", "", "", ""}, false, true},
      {kOutside, "00:03:00:00", "00:03:00:00", {"00", "03", "00", "00"}},
      {kOutside, "  ", "  ", {"", "", "", ""}},
  });
}

TEST(BarsBeatsCellsTest, TypingPastingClearingAndForeignTexts) {
  play<BarsBeatsCells>("typing", {
      {0, "5", "5|1|000", {"5", "", ""}},
      {0, "12345", "1234|1|000", {"1234", "", ""}},
      {1, "123", "1234|12|000", {"1234", "12", ""}},
      {0, "4|", "4|12|000", {"4", "12", ""}, true},
      {2, "7|", "4|12|007", {"4", "12", "7"}},  // the separator is dropped, the focus stays
      {kFocusMoved, "", "4|12|007", {"4", "12", "007"}},
      {2, "0007", "4|12|000", {"4", "12", "000"}},
      {0, "", "1|12|000", {"", "12", "000"}},
      {1, "", "1|1|000", {"", "", "000"}},
      {2, "", "", {"", "", ""}},
  });
  play<BarsBeatsCells>("pasting", {
      {0, "5", "5|1|000", {"5", "", ""}},
      {0, "53|2|240", "53|2|240", {"53", "2", "240"}},
      {1, "1|2|3|4", "2|3|004", {"2", "3", "004"}},
      {1, "a|b|c", "2|3|004", {"2", "3", "004"}},
  });
  play<BarsBeatsCells>("foreign", {
      {kOutside, "00:00:10:00", "00:00:10:00", {"", "", ""}, false, true},
      {kOutside, "2|1", "2|1", {"2", "1", "000"}},
      // Written from outside, a position that reads only by clamping is shown as it stands.
      {kOutside, "0|0|000", "0|0|000", {"1", "1", "000"}, false, true},
      {kOutside, "9|2|480", "9|2|480", {"9", "2", "480"}},
      {0, "", "1|2|480", {"", "2", "480"}},
  });
}

TEST(RangeEndCellsTest, TheRawFieldGivesWayOnlyWhenTheTextReads) {
  BarsBeatsCells bars;
  bars.syncFromText("0|0|000");
  bars.rawFieldLostFocus();
  EXPECT_TRUE(bars.showsRawField());
  bars.syncFromText("1|1|000");
  EXPECT_FALSE(bars.showsRawField());
  TimecodeCells timecode;
  timecode.syncFromText("soon");
  timecode.rawFieldLostFocus();
  EXPECT_TRUE(timecode.showsRawField());
  timecode.syncFromText("");
  EXPECT_FALSE(timecode.showsRawField());
}

}  // namespace
}  // namespace orvin2
