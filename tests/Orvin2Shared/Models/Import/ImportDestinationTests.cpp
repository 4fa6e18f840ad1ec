/*
 * Checks how an import destination is stored and compared: it is a choice of one case, written as
 * a JSON object whose key names the case and whose value holds that case's fields. One list of
 * sample values is compared with a golden document and sent through JSON and property lists.
 * Malformed texts are then decoded for their DecodingError, whose kind, path or description is
 * checked. Equality is tested last, on values built directly and without any coding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;
using D = ImportDestination;

platform::FileUrl url(const char* path) { return platform::FileUrl(std::filesystem::path(path)); }

// One destination of every case, in declaration order, as the golden fixture holds them.
std::vector<ImportDestination> everyCase() {
  // The order matters: the whole list is compared with the fixture, and destinations[3] is later
  // read as the Template. A case inserted before that one shifts the index.
  return {
      D::CurrentSession{},
      D::NewSession{"Song One", url("/Users/ana/Sessions/")},
      D::ExistingSession{url("/Users/ana/Sessions/Old Song/Old Song.ptx")},
      D::Template{"", "Band Mix", "Song Two", url("/Users/ana/Sessions/")},
      D::TemplateFile{url("/Users/ana/Templates/Band.ptxt"), "Song Three", url("/Users/ana/Sessions/")},
  };
}

TEST(ImportDestinationTest, EveryCaseMatchesItsGoldenDocumentAndRoundTrips) {
  const std::vector<ImportDestination> destinations = everyCase();
  EXPECT_EQ(jsonOf(destinations), fixture("Import/ImportDestinations.json"));
  EXPECT_EQ(fromJson<std::vector<ImportDestination>>(fixture("Import/ImportDestinations.json")), destinations);
  for (const auto& destination : destinations) {
    EXPECT_EQ(throughPropertyList(destination), destination);
  }
  // A default-constructed destination is the current session, and a case without values still
  // writes an empty object under its key.
  EXPECT_EQ(jsonOf(ImportDestination{}), R"({"currentSession":{}})");
  // An empty template group is written and read back as empty text.
  EXPECT_EQ(fromJson<D>(jsonOf(destinations[3])).as<D::Template>()->group, "");
}

TEST(ImportDestinationTest, ExactlyOneKnownCaseKeyMustBePresent) {
  // The unknown key "later" does not count towards the number of cases, so one known key remains
  // and decoding succeeds.
  const D newSession = fromJson<D>(R"({"newSession":{"name":"A","folder":"file:///S/"},"later":1})");
  // The assertion ends the test on a null pointer, which the next line would otherwise
  // dereference.
  ASSERT_NE(newSession.as<D::NewSession>(), nullptr);
  EXPECT_EQ(newSession.as<D::NewSession>()->name, "A");
  EXPECT_EQ(fromJson<D>(R"({"currentSession":{"extra":true}})"), D{});
  // These objects hold zero, zero and two known case keys, since "current" is not a case name. Too
  // few and too many give the same error.
  for (const char* json : {R"({})", R"({"current":{}})",
                           R"({"newSession":{"name":"A","folder":"file:///S/"},"existingSession":{"url":"file:///a"}})"}) {
    const DecodingError error = failureOf<D>(json);
    EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << json;
    EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.") << json;
  }
}

TEST(ImportDestinationTest, EveryValueOfACaseIsRequiredWithItsKind) {
  // For a missing key the path ends at the object that lacks it, as in "newSession" without its
  // folder. For a bad value it goes on to the field, as in "newSession.name" for the number 3. A
  // null gives valueNotFound rather than typeMismatch.
  const struct {
    const char* json;
    DecodingError::Kind kind;
    const char* path;
  } cases[] = {
      {R"({"currentSession":true})", DecodingError::Kind::typeMismatch, "currentSession"},
      {R"({"currentSession":null})", DecodingError::Kind::valueNotFound, "currentSession"},
      {R"({"template":{"template":"T","sessionName":"S","folder":"file:///S/"}})", DecodingError::Kind::keyNotFound,
       "template"},
      {R"({"newSession":{"name":"A"}})", DecodingError::Kind::keyNotFound, "newSession"},
      {R"({"newSession":{"name":3,"folder":"file:///S/"}})", DecodingError::Kind::typeMismatch, "newSession.name"},
      {R"({"existingSession":{"url":"not a url"}})", DecodingError::Kind::dataCorrupted, "existingSession.url"},
      {R"({"templateFile":{"url":"file:///T.ptxt","sessionName":"S","folder":null}})", DecodingError::Kind::valueNotFound,
       "templateFile.folder"},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<D>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
}

TEST(ImportDestinationTest, EqualityIsTheCaseAndItsValues) {
  const D song = D::NewSession{"Caf\xC3\xA9", url("/S/")};
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(song, (D::NewSession{"Caf\xC3\xA9", url("/S/")}));
  EXPECT_EQ(song, (D::NewSession{"Cafe\xCC\x81", url("/S/")})) << "canonically equivalent names are the same name";
  EXPECT_NE(song, (D::NewSession{"Cafe", url("/S/")}));
  EXPECT_NE(song, (D::NewSession{"Caf\xC3\xA9", url("/T/")}));
  // Both sides carry the same url, so the case itself has to make them differ.
  EXPECT_NE(D(D::ExistingSession{url("/S/")}), D(D::TemplateFile{url("/S/"), "", url("/S/")}));
  // Only the letter case of the group differs, so text is compared with regard to case.
  EXPECT_NE(D(D::Template{"G", "T", "S", url("/S/")}), D(D::Template{"g", "T", "S", url("/S/")}));
  EXPECT_NE(D{}, song);
}

}  // namespace
}  // namespace orvin2
