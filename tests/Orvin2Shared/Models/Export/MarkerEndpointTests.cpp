/*
 * Checks marker endpoints, the marker options they are built from, and the ranges made of two
 * endpoints. Display names and picker lists are compared directly, while stored forms go through
 * JSON and property lists by way of the support helpers. Ranges can be read from two layouts, a
 * current one with nested "start" and "end" objects and an older one with four flat keys, but are
 * written only in the current one. Equality and hashing are tested together, since the types serve
 * as keys in hashed containers.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "Orvin2Shared/Models/Export/MarkerEndpoint.h"
#include "Orvin2Shared/Models/Export/MarkerRange.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

TEST(MarkerEndpointTest, DisplayNames) {
  const struct {
    MarkerEndpoint endpoint;
    const char* expected;
  } cases[] = {
      {MarkerEndpoint::sessionStart(), "Session Start"},
      {MarkerEndpoint::sessionEnd(), "Session End"},
      {MarkerEndpoint::marker(7, ""), "Marker 7"},
      {MarkerEndpoint::marker(7, "Verse"), "7 \u00B7 Verse"},
      {MarkerEndpoint::marker(12, " "), "12 \u00B7  "},  // a blank name stays
      {MarkerEndpoint::marker(-3, "Pre"), "-3 \u00B7 Pre"},
      {MarkerEndpoint::marker(0, ""), "Marker 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.endpoint.displayName(), c.expected);
}

TEST(MarkerEndpointTest, PickerOptionsKeepTheGivenOrder) {
  // The numbers are out of order and one marker occurs twice on purpose: the option lists must
  // neither sort nor drop duplicates, and the unnamed marker must stay in them.
  const std::vector<MarkerOption> markers{{5, "Chorus"}, {2, ""}, {5, "Chorus"}};
  // The session start comes before the markers here, and the session end comes after them in the
  // end options. Neither list offers the other fixed endpoint.
  EXPECT_EQ(MarkerEndpoint::startOptions(markers),
            (std::vector<MarkerEndpoint>{MarkerEndpoint::sessionStart(), MarkerEndpoint::marker(5, "Chorus"),
                                         MarkerEndpoint::marker(2, ""), MarkerEndpoint::marker(5, "Chorus")}));
  EXPECT_EQ(MarkerEndpoint::endOptions(markers),
            (std::vector<MarkerEndpoint>{MarkerEndpoint::marker(5, "Chorus"), MarkerEndpoint::marker(2, ""),
                                         MarkerEndpoint::marker(5, "Chorus"), MarkerEndpoint::sessionEnd()}));
  // Without markers each picker still has one choice, its own session boundary.
  EXPECT_EQ(MarkerEndpoint::startOptions({}), std::vector<MarkerEndpoint>{MarkerEndpoint::sessionStart()});
  EXPECT_EQ(MarkerEndpoint::endOptions({}), std::vector<MarkerEndpoint>{MarkerEndpoint::sessionEnd()});
}

TEST(MarkerEndpointTest, EqualityAndHashingTakeNumberAndName) {
  EXPECT_NE(MarkerEndpoint::marker(3, "Verse"), MarkerEndpoint::marker(3, "Chorus"));
  EXPECT_NE(MarkerEndpoint::marker(3, "Verse"), MarkerEndpoint::marker(4, "Verse"));
  // The kind takes part in the comparison, so a marker with number 0 and no name is still not the
  // session start.
  EXPECT_NE(MarkerEndpoint::marker(0, ""), MarkerEndpoint::sessionStart());
  EXPECT_NE(MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd());
  EXPECT_EQ(MarkerEndpoint::marker(3, "Caf\u00e9"), MarkerEndpoint::marker(3, "Cafe\u0301"));
  // Unordered containers need equal values to have equal hashes. The name goes in with one
  // spelling of the accented letter and is looked up with the other, so hashing the raw bytes
  // would break this lookup.
  const std::unordered_set<MarkerEndpoint> set{MarkerEndpoint::marker(3, "Caf\u00e9"), MarkerEndpoint::sessionEnd()};
  EXPECT_EQ(set.count(MarkerEndpoint::marker(3, "Cafe\u0301")), 1u);
  // Canonical comparison does not strip accents: the plain letter e is a different name.
  EXPECT_EQ(set.count(MarkerEndpoint::marker(3, "Cafe")), 0u);
  EXPECT_EQ((MarkerOption{3, "Caf\u00e9"}), (MarkerOption{3, "Cafe\u0301"}));
  EXPECT_EQ(std::hash<MarkerOption>{}({3, "Caf\u00e9"}), std::hash<MarkerOption>{}({3, "Cafe\u0301"}));
  EXPECT_NE((MarkerOption{3, "A"}), (MarkerOption{4, "A"}));
}

TEST(MarkerEndpointTest, StoredForms) {
  // The written text can differ from the text read. A session end drops its number and name
  // without checking them, so even the mistyped name 7 passes; a marker fills absent or null
  // values with 0 and an empty name; and keys given in another order come out as kind, number,
  // name.
  const struct {
    const char* json;
    MarkerEndpoint expected;
    const char* written;
  } cases[] = {
      {R"({"kind":"sessionStart"})", MarkerEndpoint::sessionStart(), R"({"kind":"sessionStart"})"},
      {R"({"kind":"sessionEnd","number":3,"name":7})", MarkerEndpoint::sessionEnd(), R"({"kind":"sessionEnd"})"},
      {R"({"kind":"marker"})", MarkerEndpoint::marker(0, ""), R"({"kind":"marker","number":0,"name":""})"},
      {R"({"name":"Bridge","kind":"marker","number":9})", MarkerEndpoint::marker(9, "Bridge"),
       R"({"kind":"marker","number":9,"name":"Bridge"})"},
      {R"({"kind":"marker","number":null,"name":null})", MarkerEndpoint::marker(0, ""),
       R"({"kind":"marker","number":0,"name":""})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto endpoint = fromJson<MarkerEndpoint>(c.json);
    EXPECT_EQ(endpoint, c.expected);
    EXPECT_EQ(jsonOf(endpoint), c.written);
    EXPECT_EQ(throughPropertyList(endpoint), endpoint);
  }
}

TEST(MarkerEndpointTest, ReadingFailsWithoutAKnownKindOrWithMistypedValues) {
  using Kind = DecodingError::Kind;
  // A missing kind is reported at the object itself, hence the empty path, while a null or unknown
  // kind is reported at "kind". The text "4" has the wrong type for a number, but 1.5 is a number
  // without an exact integer value and so counts as corrupted data.
  const struct {
    const char* json;
    Kind kind;
    const char* path;
  } cases[] = {
      {R"({"number":1})", Kind::keyNotFound, ""},
      {R"({"kind":"Marker"})", Kind::dataCorrupted, "kind"},
      {R"({"kind":"session_start"})", Kind::dataCorrupted, "kind"},
      {R"({"kind":null})", Kind::valueNotFound, "kind"},
      {R"({"kind":"marker","number":"4"})", Kind::typeMismatch, "number"},
      {R"({"kind":"marker","number":1.5})", Kind::dataCorrupted, "number"},
      {R"({"kind":"marker","name":4})", Kind::typeMismatch, "name"},
      {R"("marker")", Kind::typeMismatch, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const DecodingError error = failureOf<MarkerEndpoint>(c.json);
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(pathOf(error), c.path);
  }
  // The message is compared word for word, so renaming the type it mentions or rephrasing the text
  // fails here.
  EXPECT_EQ(failureOf<MarkerEndpoint>(R"({"kind":"Marker"})").debugDescription(),
            "Cannot initialize Kind from invalid String value Marker");
}

// ---- Marker ranges ----

TEST(MarkerRangeTest, WritesTheGoldenDocumentAndRoundTrips) {
  // Between them the two ranges use each kind of endpoint, an empty name, a negative number and a
  // name with a character outside ASCII.
  const std::vector<MarkerRange> ranges{
      {MarkerEndpoint::sessionStart(), MarkerEndpoint::marker(4, "")},
      {MarkerEndpoint::marker(-2, "Verse \u00B7 2"), MarkerEndpoint::sessionEnd()},
  };
  EXPECT_EQ(jsonOf(ranges), fixture("Export/MarkerRanges.json"));
  EXPECT_EQ(fromJson<std::vector<MarkerRange>>(fixture("Export/MarkerRanges.json")), ranges);
  EXPECT_EQ(throughPropertyList(ranges), ranges);
}

TEST(MarkerRangeTest, ReadsTheCurrentFormOnlyWhenCompleteAndTheOlderFormOtherwise) {
  // This is what the older layout yields for an endpoint whose number and name are both absent.
  const auto unnamedZero = MarkerEndpoint::marker(0, "");
  // The nested layout counts only when "start" and "end" are both there, and then stray older keys
  // are ignored. With "start" alone even a sound value is dropped: adding endNumber 3 and endName
  // X gives marker 0 to marker 3, not session start to marker 3. A null "start" counts as absent.
  const struct {
    const char* json;
    MarkerRange expected;
  } cases[] = {
      {R"({"start":{"kind":"sessionStart"},"end":{"kind":"marker","number":4,"name":""}})",
       {MarkerEndpoint::sessionStart(), MarkerEndpoint::marker(4, "")}},
      {R"({"startNumber":2,"startName":"Verse","endNumber":5,"endName":"Outro"})",
       {MarkerEndpoint::marker(2, "Verse"), MarkerEndpoint::marker(5, "Outro")}},
      {R"({"start":{"kind":"sessionStart"}})", {unnamedZero, unnamedZero}},
      {R"({"start":{"kind":"sessionStart"},"end":{"kind":"sessionEnd"},"startNumber":9})",
       {MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd()}},
      {R"({"start":{"kind":"sessionStart"},"endNumber":3,"endName":"X"})", {unnamedZero, MarkerEndpoint::marker(3, "X")}},
      // "end" is only looked at after a "start", so a broken lone "end" does not matter.
      {R"({"end":{"number":1},"startNumber":1})", {MarkerEndpoint::marker(1, ""), unnamedZero}},
      {R"({"start":null,"end":{"kind":"sessionEnd"}})", {unnamedZero, unnamedZero}},
      {R"({})", {unnamedZero, unnamedZero}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto range = fromJson<MarkerRange>(c.json);
    EXPECT_EQ(range, c.expected);
    EXPECT_EQ(throughJson(range), range);
  }
  // Reading the older layout and writing it again converts it: the four flat keys become two
  // nested objects.
  EXPECT_EQ(jsonOf(fromJson<MarkerRange>(R"({"startNumber":2,"startName":"Verse","endNumber":5,"endName":"Outro"})")),
            R"({"start":{"kind":"marker","number":2,"name":"Verse"},"end":{"kind":"marker","number":5,"name":"Outro"}})");
}

TEST(MarkerRangeTest, ReadingFails) {
  using Kind = DecodingError::Kind;
  // A broken "start" fails the read and does not fall back to the older keys, although those could
  // all be absent without an error. The older keys may be missing, but a value that is present
  // must have the right type.
  const struct {
    const char* json;
    Kind kind;
    const char* path;
  } cases[] = {
      {R"({"start":{"number":1}})", Kind::keyNotFound, "start"},
      {R"({"start":{"kind":"sessionStart"},"end":{"kind":"end"}})", Kind::dataCorrupted, "end.kind"},
      {R"({"startNumber":"2"})", Kind::typeMismatch, "startNumber"},
      {R"({"endName":false})", Kind::typeMismatch, "endName"},
      {R"([])", Kind::typeMismatch, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const DecodingError error = failureOf<MarkerRange>(c.json);
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(pathOf(error), c.path);
  }
}

TEST(MarkerRangeTest, EqualRangesHashEqually) {
  const MarkerRange a{MarkerEndpoint::marker(1, "Caf\u00e9"), MarkerEndpoint::sessionEnd()};
  const MarkerRange b{MarkerEndpoint::marker(1, "Cafe\u0301"), MarkerEndpoint::sessionEnd()};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<MarkerRange>{}(a), std::hash<MarkerRange>{}(b));
  // Swapping the two endpoints gives a different range.
  EXPECT_NE(a, (MarkerRange{MarkerEndpoint::sessionEnd(), MarkerEndpoint::marker(1, "Caf\u00e9")}));
}

}  // namespace
}  // namespace orvin2
