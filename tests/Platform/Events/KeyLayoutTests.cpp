// KeyLayout: the US table, and the character → (key, Shift) map built from it by the typing
// rules (unshifted pass first, lower codes first, dead keys and multi-unit output skipped).
#include "Platform/Events/CurrentKeyLayout.h"
#include "Platform/Events/KeyLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

using Keystroke = KeyLayout::Keystroke;

TEST(KeyLayoutTest, TheUsTableSpotChecks) {
  struct Case {
    KeyCode code;
    std::u16string plain;
    std::u16string shifted;
  };
  const Case cases[] = {
      {0, u"a", u"A"},      {1, u"s", u"S"},   {10, u"§", u"±"},  {18, u"1", u"!"},  {22, u"6", u"^"},
      {23, u"5", u"%"},     {24, u"=", u"+"},  {27, u"-", u"_"},  {28, u"8", u"*"},  {30, u"]", u"}"},
      {33, u"[", u"{"},     {39, u"'", u"\""}, {41, u";", u":"},  {42, u"\\", u"|"}, {43, u",", u"<"},
      {44, u"/", u"?"},     {47, u".", u">"},  {49, u" ", u" "},  {50, u"`", u"~"},  {46, u"m", u"M"},
      // control keys
      {36, u"\r", u"\r"},   {48, u"\t", u"\t"}, {51, u"\x08", u"\x08"}, {53, u"\x1b", u"\x1b"},
      {76, u"\x03", u"\x03"},
      // keypad, the same with Shift
      {65, u".", u"."},     {67, u"*", u"*"},  {69, u"+", u"+"},  {75, u"/", u"/"},  {78, u"-", u"-"},
      {81, u"=", u"="},     {82, u"0", u"0"},  {89, u"7", u"7"},  {91, u"8", u"8"},  {92, u"9", u"9"},
      // keys without output
      {56, u"", u""},       {55, u"", u""},    {127, u"", u""},
  };
  const KeyLayout& us = KeyLayout::usAnsi();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(us.translate(c.code, false), c.plain);
    EXPECT_EQ(us.translate(c.code, true), c.shifted);
  }
  EXPECT_EQ(us.translate(128, false), u"") << "outside the keyboard";
  EXPECT_EQ(us.translate(126, false).size(), 1u) << "arrows give a private control character";
}

TEST(KeyLayoutTest, TheMapTakesTheFirstWayFoundUnshiftedFirst) {
  struct Case {
    char16_t character;
    std::optional<Keystroke> expected;
  };
  const Case cases[] = {
      {u'a', Keystroke{0, false}},
      {u'A', Keystroke{0, true}},
      {u'K', Keystroke{40, true}},
      {u'!', Keystroke{18, true}},
      {u'1', Keystroke{18, false}},   // the main key, not keypad 83
      {u'9', Keystroke{25, false}},   // not keypad 92
      {u'.', Keystroke{47, false}},   // not keypad 65
      {u'-', Keystroke{27, false}},   // not keypad 78
      {u'/', Keystroke{44, false}},   // not keypad 75
      {u'=', Keystroke{24, false}},   // not keypad 81
      {u'*', Keystroke{67, false}},   // keypad, because the unshifted pass comes first
      {u'+', Keystroke{69, false}},   // keypad, not Shift-=
      {u'_', Keystroke{27, true}},
      {u'"', Keystroke{39, true}},
      {u' ', Keystroke{49, false}},
      {u'\r', Keystroke{36, false}},
      {u'\t', Keystroke{48, false}},
      {u'\x1b', Keystroke{53, false}},  // Escape, not keypad Clear 71
      {u'\x03', Keystroke{76, false}},
      {u'§', Keystroke{10, false}},
      {u'é', std::nullopt},
      {u'ü', std::nullopt},
      {u'ß', std::nullopt},
      {u'…', std::nullopt},
  };
  const KeyLayout& us = KeyLayout::usAnsi();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.character));
    EXPECT_EQ(us.keyFor(c.character), c.expected);
  }
  EXPECT_EQ(us.keyFor(std::u16string_view(u"A")), (Keystroke{0, true}));
  EXPECT_FALSE(us.keyFor(std::u16string_view(u"e\u0301"))) << "a composed character is not one key";
  EXPECT_FALSE(us.keyFor(std::u16string_view(u"")));
}

TEST(KeyLayoutTest, ADeadKeyIsSkippedSoItsCharacterFallsBackToThePayload) {
  const KeyLayout dead = KeyLayout::usAnsi().withDeadKey(33);
  EXPECT_EQ(dead.translate(33, false), u"");
  EXPECT_FALSE(dead.keyFor(u'[')) << "only a dead key gives it";
  EXPECT_EQ(dead.keyFor(u'{'), (Keystroke{33, true})) << "the shifted key still types";
  EXPECT_EQ(KeyLayout::usAnsi().keyFor(u'['), (Keystroke{33, false})) << "the US table is untouched";
}

TEST(KeyLayoutTest, OnlyOneUnitThatIsNoSurrogateMakesAnEntry) {
  KeyLayout::Table table{};
  table[3] = {u"ab", u"\U0001F600"};  // several units; a surrogate pair
  table[4] = {std::u16string(1, char16_t(0xD800)), u"Q"};  // a lone surrogate
  table[5] = {u"b", u"q"};
  const KeyLayout layout(table);
  EXPECT_FALSE(layout.keyFor(u'a'));
  EXPECT_FALSE(layout.keyFor(char16_t(0xD83D)));
  EXPECT_FALSE(layout.keyFor(char16_t(0xD800)));
  EXPECT_EQ(layout.keyFor(u'Q'), (Keystroke{4, true}));
  EXPECT_EQ(layout.keyFor(u'b'), (Keystroke{5, false}));
  EXPECT_TRUE(KeyLayout().characterMap().empty()) << "no layout data: everything through the payload";
}

// The X server's keyboard map is read over the physical keys: each virtual key code's X key code
// (the evdev scan code + 8), and the characters X key symbols stand for.
TEST(CurrentKeyLayoutTest, KeyCodesAndSymbolsOfTheXServer) {
  EXPECT_EQ(x11KeyCode(0), 38u);   // A
  EXPECT_EQ(x11KeyCode(6), 52u);   // Z
  EXPECT_EQ(x11KeyCode(16), 29u);  // Y
  EXPECT_EQ(x11KeyCode(49), 65u);  // Space
  EXPECT_EQ(x11KeyCode(122), 0u) << "a function key is not read";
  EXPECT_EQ(x11SymbolText(0x61), u"a");
  EXPECT_EQ(x11SymbolText(0xe9), u"\u00e9");
  EXPECT_EQ(x11SymbolText(0x10020ac), u"\u20ac");
  EXPECT_EQ(x11SymbolText(0x101f600), u"\U0001f600");
  EXPECT_EQ(x11SymbolText(0xfe51), u"") << "a dead key types nothing";
  EXPECT_EQ(x11SymbolText(0), u"");
}

}  // namespace

}  // namespace platform
