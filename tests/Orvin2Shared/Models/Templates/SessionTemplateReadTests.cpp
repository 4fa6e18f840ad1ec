/*
 * Pins the phases, errors and outcome of reading a session template: their order, stored texts,
 * user-facing sentences and equality. Phases are checked against one table that serves both as the
 * expected order and as the expected texts. Errors are made through factories named after their
 * cases, can be thrown as exceptions, and give the same sentence through message() and what(). An
 * outcome joins the content read with an optional error used as a warning, so a template can be
 * read while the user's session still failed to reopen.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Templates/SessionTemplateReadError.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadOutcome.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadPhase.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReading.h"

namespace orvin2 {
namespace {

using Phase = SessionTemplateReadPhase;

TEST(SessionTemplateReadPhaseTest, OrderRawValuesAndTitles) {
  // Rows must stay in declaration order, since the loop pairs row i with case i.
  const struct {
    Phase phase;
    const char* rawValue;
    const char* title;
  } phases[] = {
      {Phase::readingCache, "readingCache", "Reading the template\u2026"},
      {Phase::waitingForProTools, "waitingForProTools", "Waiting for Pro Tools\u2026"},
      {Phase::closingSession, "closingSession", "Closing your session\u2026"},
      {Phase::creatingSession, "creatingSession", "Creating a session from the template\u2026"},
      {Phase::readingTracks, "readingTracks", "Reading the template's tracks\u2026"},
      {Phase::readingRouting, "readingRouting", "Reading the template's routing\u2026"},
      {Phase::restoringSession, "restoringSession", "Restoring your session\u2026"},
  };
  const std::vector<Phase> all = platform::allCases<Phase>();
  // A case added to the enum without a row here must end the test now: the loop runs to all.size()
  // and would index past the end of phases.
  ASSERT_EQ(all.size(), std::size(phases));
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i], phases[i].phase) << i;
    EXPECT_EQ(platform::rawValue(phases[i].phase), phases[i].rawValue);
    EXPECT_EQ(platform::fromRawValue<Phase>(phases[i].rawValue), phases[i].phase);
    EXPECT_EQ(title(phases[i].phase), phases[i].title);
  }
  // Raw values match character for character: other letter case, a trailing space and empty text
  // all give no phase.
  for (const char* notAPhase : {"ReadingCache", "readingcache", "readingTracks ", ""}) {
    EXPECT_EQ(platform::fromRawValue<Phase>(notAPhase), std::nullopt) << notAPhase;
  }
}

TEST(SessionTemplateReadErrorTest, MessagesPutThePayloadIn) {
  using Error = SessionTemplateReadError;
  // The payload is put in as it stands, even when empty, so readFailed("") ends right after the
  // colon and its space. Missing items are joined with "; ": {"routing", "folders"} reads
  // "routing; folders", and an empty list leaves just the full stop.
  const struct {
    Error error;
    const char* message;
  } cases[] = {
      {Error::templateFolderNotWritable("permission denied"),
       "Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: permission denied"},
      {Error::createSessionFailed("timed out"),
       "Pro Tools couldn\u2019t create a session from this template: timed out"},
      {Error::readFailed("no tracks"), "Couldn\u2019t read the template\u2019s tracks: no tracks"},
      {Error::readFailed(""), "Couldn\u2019t read the template\u2019s tracks: "},
      {Error::readIncomplete({"routing", "folders"}),
       "The template couldn\u2019t be fully read, so nothing was applied or saved. Still unread: routing; folders. "
       "Make sure the Pro Tools Edit window is open, then load the template again."},
      {Error::readIncomplete({}),
       "The template couldn\u2019t be fully read, so nothing was applied or saved. Still unread: . "
       "Make sure the Pro Tools Edit window is open, then load the template again."},
      {Error::sessionNotRestored("/Users/ana/Mix.ptx"),
       "The template was read, but your session couldn\u2019t be reopened. Reopen it by hand: /Users/ana/Mix.ptx"},
      {Error::sessionNotRestored(""),
       "The template was read, but your session couldn\u2019t be reopened. Reopen it by hand: "},
      {Error::proToolsUnavailable(), "Open a session in Pro Tools, then use the current session as your template."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.message(), c.message);
    // what() gives a C string, so the characters are compared; EXPECT_EQ on two char pointers
    // would compare addresses.
    EXPECT_STREQ(c.error.what(), c.message);
  }
}

TEST(SessionTemplateReadErrorTest, EqualWhenTheSameCaseWithEqualPayloads) {
  using Error = SessionTemplateReadError;
  EXPECT_EQ(Error::readFailed("a"), Error::readFailed("a"));
  EXPECT_NE(Error::readFailed("a"), Error::readFailed("b"));
  // The payload is the same, so only the case can tell these apart.
  EXPECT_NE(Error::readFailed("a"), Error::createSessionFailed("a"));
  EXPECT_NE(Error::templateFolderNotWritable("/a"), Error::sessionNotRestored("/a"));
  EXPECT_EQ(Error::readIncomplete({"routing"}), Error::readIncomplete({"routing"}));
  // The missing list compares as a sequence: the same two items in another order make a different
  // error.
  EXPECT_NE(Error::readIncomplete({"routing", "folders"}), Error::readIncomplete({"folders", "routing"}));
  EXPECT_NE(Error::readIncomplete({}), Error::proToolsUnavailable());

  const Error incomplete = Error::readIncomplete({"routing"});
  EXPECT_EQ(incomplete.kind(), Error::Kind::readIncomplete);
  EXPECT_EQ(incomplete.missing(), std::vector<std::string>{"routing"});
  EXPECT_EQ(Error::sessionNotRestored("/a").path(), "/a");
  EXPECT_EQ(Error::createSessionFailed("x").detail(), "x");
}

TEST(SessionTemplateReadErrorTest, ThrownAndCaughtWithItsMessage) {
  try {
    throw SessionTemplateReadError::proToolsUnavailable();
  } catch (const std::exception& error) {
    // Caught as std::exception, so what() has to reach the full sentence through the base class.
    EXPECT_STREQ(error.what(), "Open a session in Pro Tools, then use the current session as your template.");
  }
  // A copy keeps its own message.
  std::string copiedMessage;
  {
    const SessionTemplateReadError original = SessionTemplateReadError::readFailed("gone");
    const SessionTemplateReadError copy = original;
    // The text is taken while copy is alive, because the pointer from what() may not outlive its
    // object.
    copiedMessage = copy.what();
  }
  EXPECT_EQ(copiedMessage, "Couldn\u2019t read the template\u2019s tracks: gone");
}

TEST(SessionTemplateReadOutcomeTest, TheWarningTakesPartInEquality) {
  const ProToolsTemplateContent content{platform::FileUrl("/t/Band.ptxt"), platform::FileUrl("/s/Mix.ptx"), {}, {}, {}};
  const SessionTemplateReadOutcome plain{content, std::nullopt};
  SessionTemplateReadOutcome warned = plain;
  warned.warning = SessionTemplateReadError::sessionNotRestored("/s/Mix.ptx");
  EXPECT_EQ(plain, plain);
  EXPECT_NE(plain, warned);
  // Starts from warned rather than plain, so both sides hold a warning and only its path differs.
  SessionTemplateReadOutcome otherWarning = warned;
  otherWarning.warning = SessionTemplateReadError::sessionNotRestored("/s/Other.ptx");
  EXPECT_NE(warned, otherWarning);
}

}  // namespace
}  // namespace orvin2
