/*
 * Runs AXUIElement against an in-memory accessibility tree whose attributes, failures and request
 * count the tests control. The SearchTree fixture covers the depth-limited walks, their order,
 * their cancellation and unreadable children. The other tests cover single reads: failures and
 * values of the wrong type come back as absent optionals, and text is turned into numbers by
 * strict rules. Elements are wrapped together with the tree, and changes made to the tree
 * afterwards show up in the next read.
 */
#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Accessibility/TreeBackend.h"

namespace orvin2 {
namespace {

namespace ax = platform::ax;
using ::testing::ElementsAre;

// root
//   a1 (AXGroup "hit")
//     b1 (AXGroup "hit")
//       c1 (AXButton "hit")
//         d1 (AXButton "hit")
//   a2 (AXButton "miss")
//     b2 (AXButton "hit")
class SearchTree : public ::testing::Test {
 protected:
  // The order of these calls matters: a1 joins root before a2, and the expected pre-order results
  // rely on a1's whole branch being visited before a2.
  SearchTree() {
    root = tree.addElement(tree.application(), "AXWindow", "root");
    a1 = tree.addElement(root, "AXGroup", "hit");
    b1 = tree.addElement(a1, "AXGroup", "hit");
    c1 = tree.addElement(b1, "AXButton", "hit");
    d1 = tree.addElement(c1, "AXButton", "hit");
    a2 = tree.addElement(root, "AXButton", "miss");
    b2 = tree.addElement(a2, "AXButton", "hit");
  }

  AXUIElement wrap(const ax::Element& element) { return AXUIElement(tree, element); }
  // Keeps the order in which the elements were found, so comparing labels also checks the order of
  // the walk.
  std::vector<std::string> ids(const std::vector<AXUIElement>& found) {
    std::vector<std::string> names;
    for (const AXUIElement& element : found) names.push_back(name(element.element()));
    return names;
  }
  // Looks the label up by element identity, since titles can't tell the elements apart: five of
  // the seven are titled "hit". An element outside the fixture becomes "?", which matches no
  // expected label.
  std::string name(const ax::Element& element) {
    for (const auto& [label, known] : std::vector<std::pair<std::string, ax::Element>>{
             {"root", root}, {"a1", a1}, {"b1", b1}, {"c1", c1}, {"d1", d1}, {"a2", a2}, {"b2", b2}}) {
      if (known == element) return label;
    }
    return "?";
  }

  ax::TreeBackend tree;
  ax::Element root, a1, b1, c1, d1, a2, b2;
};

TEST_F(SearchTree, FirstDescendantTestsDownToTheDepthGiven) {
  // Needs both conditions: a1 and b1 fail on the role and a2 on the title, which leaves b2, c1 and
  // d1 as possible answers.
  const auto isButtonHit = [](const AXUIElement& element) {
    return element.role() == "AXButton" && element.title() == "hit";
  };
  struct Case {
    int depth;
    std::optional<std::string> expected;
  };
  // c1 is three levels down (pre-order finds it before b2, two levels down under a2).
  for (const Case& c : std::vector<Case>{{-1, std::nullopt}, {0, std::nullopt}, {1, std::nullopt}, {2, "b2"},
                                         {3, "c1"}, {20, "c1"}}) {
    // With depth 2 the walk goes root, a1, b1, a2, b2 and answers b2. With depth 3 it reaches c1
    // below b1 before it gets to a2, so the deeper element wins.
    const std::optional<AXUIElement> found = wrap(root).firstDescendant(c.depth, isButtonHit);
    EXPECT_EQ(found ? std::optional<std::string>(name(found->element())) : std::nullopt, c.expected)
        << "depth " << c.depth;
  }
  // The start element is tested first, even at depth 0.
  EXPECT_EQ(wrap(a1).firstDescendant(0, [](const AXUIElement&) { return true; })->element(), a1);
}

TEST_F(SearchTree, DescendantsCollectInPreOrder) {
  const auto isHit = [](const AXUIElement& element) { return element.title() == "hit"; };
  struct Case {
    int depth;
    // When false, a match is collected but its subtree is skipped: a1 hides b1, c1 and d1. a2
    // doesn't match, so the walk still enters it and finds b2.
    bool intoMatches;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {0, true, {}},
      {1, true, {"a1"}},
      {3, true, {"a1", "b1", "c1", "b2"}},
      {4, true, {"a1", "b1", "c1", "d1", "b2"}},
      {4, false, {"a1", "b2"}},  // nothing inside a match
      {-3, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(wrap(root).descendants(c.depth, c.intoMatches, isHit)), c.expected)
        << "depth " << c.depth << " into matches " << c.intoMatches;
  }
  // The start element comes first when it matches.
  EXPECT_THAT(ids(wrap(a1).descendants(1, true, isHit)), ElementsAre("a1", "b1"));
}

TEST_F(SearchTree, CancellationStopsDescentButNotTheElementsAlreadyListed) {
  std::stop_source stop;
  stop.request_stop();
  const auto any = [](const AXUIElement&) { return true; };
  EXPECT_EQ(wrap(root).firstDescendant(5, any, stop.get_token())->element(), root) << "the start element still matches";
  // Root is tested but its title isn't "hit", and with the stop already requested its children
  // aren't searched, so nothing is found although a1 would match.
  EXPECT_FALSE(wrap(root).firstDescendant(
      5, [](const AXUIElement& element) { return element.title() == "hit"; }, stop.get_token()));
  EXPECT_THAT(ids(wrap(root).descendants(5, true, any, stop.get_token())), ElementsAre("root"));

  // Stop requested while a1 is tested: a1's children are never read, but its sibling a2, already
  // listed, is still tested.
  std::stop_source midWalk;
  std::vector<std::string> tested;
  // Accepts every element, so only the stop can shorten the result. The separate record shows that
  // b1 and b2 were not even tested, rather than tested and dropped.
  const auto recordAndStopAtA1 = [&](const AXUIElement& element) {
    tested.push_back(name(element.element()));
    if (element.element() == a1) midWalk.request_stop();
    return true;
  };
  EXPECT_THAT(ids(wrap(root).descendants(5, true, recordAndStopAtA1, midWalk.get_token())),
              ElementsAre("root", "a1", "a2"));
  EXPECT_THAT(tested, ElementsAre("root", "a1", "a2"));
}

TEST_F(SearchTree, AnElementWhoseChildrenCannotBeReadIsALeaf) {
  // Only the read of the children fails. The title of a1 is still readable, so a1 is itself a hit
  // while b1, c1 and d1 drop out, and the walk carries on to a2 and b2.
  tree.failWith(a1, "AXChildren", ax::AxError::cannotComplete);
  EXPECT_TRUE(wrap(a1).children().empty());
  EXPECT_THAT(ids(wrap(root).descendants(5, true, [](const AXUIElement& e) { return e.title() == "hit"; })),
              ElementsAre("a1", "b2"));
}

TEST(AXUIElementTests, RoleAndTitleInOneRequest) {
  ax::TreeBackend tree;
  const ax::Element titled = tree.addElement(tree.application(), "AXButton", "OK");
  const ax::Element untitled = tree.addElement(tree.application(), "AXButton");
  const ax::Element numbered = tree.addElement(tree.application(), "AXButton");
  tree.setAttribute(numbered, "AXTitle", ax::Value::fromNumber(3));
  const ax::Element gone = tree.addElement(tree.application(), "AXButton", "Gone");
  // The handle stays in use after the removal, so this case covers an element that disappears
  // between being found and being read.
  tree.remove(gone);
  const ax::Element timingOut = tree.addElement(tree.application(), "AXButton", "Late");
  // The failure is tied to the title alone, so the role from the same request must survive.
  tree.failWith(timingOut, "AXTitle", ax::AxError::cannotComplete);

  struct Case {
    ax::Element element;
    AXUIElement::RoleAndTitle expected;
    const char* why;
  };
  const std::vector<Case> cases = {
      {titled, {"AXButton", "OK"}, "both"},
      {untitled, {"AXButton", std::nullopt}, "a role without a title"},
      {numbered, {"AXButton", std::nullopt}, "a title that is no text"},
      {gone, {std::nullopt, std::nullopt}, "the whole call fails"},
      {timingOut, {"AXButton", std::nullopt}, "one slot fails"},
  };
  for (const Case& c : cases) {
    // Taken before the wrapper is made, so the difference of one also shows that wrapping an
    // element sends no request. A failed call counts as one too, which rules out a retry.
    const std::size_t before = tree.requestCount();
    EXPECT_EQ(AXUIElement(tree, c.element).roleAndTitle(), c.expected) << c.why;
    EXPECT_EQ(tree.requestCount() - before, 1u) << c.why << ": one round trip";
  }
}

TEST(AXUIElementTests, TypedReadsAreAbsentOnAnyFailure) {
  ax::TreeBackend tree;
  const ax::Element field = tree.addElement(tree.application(), "AXTextField", "Name");
  const AXUIElement element(tree, field);
  EXPECT_EQ(element.stringValue(), std::nullopt) << "unsupported";
  // The same wrapper is read again after each change to the tree, so these checks would also fail
  // if it remembered an earlier value.
  tree.setAttribute(field, "AXValue", ax::Value::fromNumber(4));
  EXPECT_EQ(element.stringValue(), std::nullopt) << "a number is no text";
  EXPECT_EQ(element.numberAttribute("AXValue"), 4.0);
  tree.setNoValue(field, "AXValue");
  EXPECT_EQ(element.numberAttribute("AXValue"), std::nullopt) << "no value";
  tree.setAttribute(field, "AXPosition", ax::Value::fromSize({3, 4}));
  EXPECT_EQ(element.position(), std::nullopt) << "a size is no point";
  // Callers can tell an element that has no rows attribute from a table with zero rows, so the two
  // results must not be merged.
  EXPECT_EQ(element.rows(), std::nullopt) << "no rows attribute is absent, not empty";
  tree.setAttribute(field, "AXRows", ax::Value::fromElements({}));
  EXPECT_EQ(element.rows().value().size(), 0u) << "an empty table";
  tree.setAttribute(field, "AXSelected", ax::Value::fromNumber(1));
  EXPECT_EQ(element.boolAttribute("AXSelected"), true) << "a number reads as a Boolean";
}

TEST(AXUIElementTests, DoubleValueReadsTheLeadingNumberOfAText) {
  ax::TreeBackend tree;
  const ax::Element slider = tree.addElement(tree.application(), "AXSlider");
  const AXUIElement element(tree, slider);
  struct Case {
    ax::Value value;
    std::optional<double> expected;
  };
  // Text has to start with the number, and a unit may follow: "12.5 dB" gives 12.5. A second dot
  // or a sign further in spoils the whole text, so "1.2.3" gives nothing rather than 1.2, and
  // "5-3" nothing rather than 5.
  const std::vector<Case> cases = {
      {ax::Value::fromNumber(-3.5), -3.5},
      {ax::Value::fromBool(true), 1.0},
      {ax::Value::fromString("12.5 dB"), 12.5},
      {ax::Value::fromString("-48"), -48.0},
      {ax::Value::fromString("+3dB"), 3.0},
      {ax::Value::fromString("-"), std::nullopt},
      {ax::Value::fromString(""), std::nullopt},
      {ax::Value::fromString(" 12"), std::nullopt},
      {ax::Value::fromString("dB 12"), std::nullopt},
      {ax::Value::fromString("1.2.3"), std::nullopt},
      {ax::Value::fromString("5-3"), std::nullopt},
      {ax::Value::fromPoint({1, 2}), std::nullopt},
  };
  // One slider serves all cases, each overwriting the value before it.
  for (const Case& c : cases) {
    tree.setAttribute(slider, "AXValue", c.value);
    EXPECT_EQ(element.doubleValue(), c.expected) << c.value.description();
  }
}

// An element may report any number as its position; the log line never turns one into an
// overflowed integer.
TEST(AXUIElementTests, CoordinateTextIsTheWholePartOrAQuestionMark) {
  // The fraction is cut off towards zero, so -3.9 gives "-3" and not "-4". 1e300 is finite but
  // beyond the range of any built-in integer type, and converting such a double, or a NaN, to an
  // integer is undefined in C++, so the range has to be checked before the conversion.
  const std::vector<std::pair<double, std::string>> cases = {
      {412.75, "412"},
      {-3.9, "-3"},
      {0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "?"},
      {std::numeric_limits<double>::infinity(), "?"},
      {-std::numeric_limits<double>::infinity(), "?"},
      {1e300, "?"},
      {-1e300, "?"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(coordinateText(value), expected) << value;
}

}  // namespace
}  // namespace orvin2
