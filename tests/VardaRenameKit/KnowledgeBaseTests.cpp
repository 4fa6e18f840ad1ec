/*
 * Covers how a JSON document becomes a compiled knowledge base and how the resource file is found.
 * Compilation is checked through its products: the entry list, the search patterns and the table
 * of which entries own each pattern. Malformed documents must raise a decoding error instead of
 * loading in part. The last tests work on temporary folders and an environment variable, and cover
 * the lookup order and the error raised when no file turns up.
 */
#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/VardaRenameError.h"

#include "Platform/Coding/CodingError.h"

#include "RenameTestSupport.h"

#include <gtest/gtest.h>

namespace varda::rename {
namespace {

using test::bytesOf;

// The pattern index of `form` (exact normalised text), found by searching the form itself.
std::optional<std::int32_t> patternOf(const KnowledgeBase& kb, std::string_view form) {
  // Shorter patterns inside the form match too: searching "hi hat" also meets the single-space
  // pattern made from "--". Only a match that spans the whole form identifies its own pattern.
  for (const auto& match : kb.automaton().search(bytesOf(form))) {
    if (match.start == 0 && match.end == static_cast<std::int32_t>(form.size())) return match.patternIndex;
  }
  return std::nullopt;
}

// An object without a keep, or with an empty one, makes no entry and uses up no id: six instrument
// objects give ids 0 to 3, and general information continues at 4. The options weak and info make
// an entry categorizable; main or no option makes it an instrument. "Main" is not a known
// spelling, so that entry loses its option and stays an instrument.
TEST(KnowledgeBaseTest, CompilesEntriesInDocumentOrderWithDenseIds) {
  const auto kb = KnowledgeBase::fromData(R"({"version":2,"instruments":[
      {"category":"drums","instrument":"Kick","keep":"kick","option":"main","wholeWord":true},
      {"category":"drums","instrument":"Nothing"},
      {"category":"drums","keep":""},
      {"category":"synth","keep":"pad","option":"weak"},
      {"category":"fx","keep":"riser","option":"info"},
      {"category":"keys","keep":"piano","option":"Main"}],
    "generalInfo":[{"category":"mic","type":"position","keep":"top","instrument":"x","option":"strong"},
      {"category":"mic"}]})");
  // Categories come out in upper case. The general information entry has neither instrument nor
  // option although the document gives it both.
  const std::vector<KBEntry> expected{
      {0, EntryKind::instrument, "DRUMS", "Kick", "kick", EntryOption::main, true},
      {1, EntryKind::categorizable, "SYNTH", std::nullopt, "pad", EntryOption::weak, false},
      {2, EntryKind::categorizable, "FX", std::nullopt, "riser", EntryOption::info, false},
      {3, EntryKind::instrument, "KEYS", std::nullopt, "piano", std::nullopt, false},
      {4, EntryKind::generalInfo, "MIC", std::nullopt, "top", std::nullopt, false},
  };
  EXPECT_EQ(kb.entries(), expected);
  EXPECT_EQ(kb.version(), 2);
  // Building from a string in this way involves no cache.
  EXPECT_EQ(kb.cacheOutcome(), KBCache::Outcome::disabled);
}

TEST(KnowledgeBaseTest, RegistersNormalisedFormsWithTheirOwners) {
  // The forms reduce to five patterns: "hi hat", "HI HAT", "hihat", "sweep" and a single space
  // from "--". Repeating "hi hat" among the alternatives adds neither a pattern nor a second
  // owner.
  const auto kb = KnowledgeBase::fromData(R"({"version":1,"instruments":[
      {"category":"drums","keep":"hi-hat","alternatives":["hi hat","HI_HAT","hihat","hi hat"]},
      {"category":"Drums","keep":"hihat"},
      {"category":"perc","keep":"hihat"},
      {"category":"fx","keep":"90bpm","alternatives":["sweep","--"]}],
    "generalInfo":[]})");
  const auto hiHat = patternOf(kb, "hi hat");
  const auto hihat = patternOf(kb, "hihat");
  const auto sweep = patternOf(kb, "sweep");
  const auto space = patternOf(kb, " ");
  // Each optional is dereferenced below, so the test must stop if one is empty. Index 0 still
  // passes, because the check is for presence and not for value.
  ASSERT_TRUE(hiHat && hihat && sweep && space);
  const auto& owners = kb.patternOwners();
  // "hi-hat" and "hi hat" normalise alike: one owner, canonical.
  EXPECT_EQ(owners[static_cast<std::size_t>(*hiHat)], (std::vector<FormOwner>{{0, true}}));
  // The upper-case spelling is its own pattern, stored but never matched.
  EXPECT_EQ(owners.size(), 5u);
  // Owners are listed by entry id, and the flag tells whether the form is the entry's keep (true)
  // or one of its alternatives (false).
  EXPECT_EQ(owners[static_cast<std::size_t>(*hihat)], (std::vector<FormOwner>{{0, false}, {1, true}, {2, true}}));
  EXPECT_EQ(kb.formCategoryCount()[static_cast<std::size_t>(*hihat)], 2);  // DRUMS (either case), PERC
  // "90bpm" normalises to nothing: the entry exists, only its alternatives are patterns.
  EXPECT_EQ(kb.entries()[3].keep, "90bpm");
  EXPECT_EQ(owners[static_cast<std::size_t>(*sweep)], (std::vector<FormOwner>{{3, false}}));
  EXPECT_EQ(owners[static_cast<std::size_t>(*space)], (std::vector<FormOwner>{{3, false}}));
  EXPECT_TRUE(patternOf(kb, "HI HAT") == std::nullopt);
}

TEST(KnowledgeBaseTest, RefusesDocumentsThatDoNotDecode) {
  // Each document breaks one rule: wrong root, missing required key, fractional version or wrong
  // value type. The mic object without a keep would be accepted by itself, so its numeric type is
  // what gets it refused; a wrong type is an error even where no entry would result.
  const char* documents[] = {
      "not json",
      "[]",
      R"({"instruments":[],"generalInfo":[]})",
      R"({"version":1,"generalInfo":[]})",
      R"({"version":1,"instruments":[]})",
      R"({"version":1.5,"instruments":[],"generalInfo":[]})",
      R"({"version":1,"instruments":[{"keep":"kick"}],"generalInfo":[]})",
      R"({"version":1,"instruments":[{"category":"drums","keep":7}],"generalInfo":[]})",
      R"({"version":1,"instruments":[{"category":"drums","keep":"k","wholeWord":"yes"}],"generalInfo":[]})",
      R"({"version":1,"instruments":[{"category":"drums","keep":"k","alternatives":"kk"}],"generalInfo":[]})",
      R"({"version":1,"instruments":[],"generalInfo":[{"category":"mic","type":3}]})",
      R"({"version":1,"instruments":[],"generalInfo":[],"adjectives":{"tone":"bright"}})",
  };
  for (const char* json : documents) {
    EXPECT_THROW(KnowledgeBase::fromData(json), platform::DecodingError) << json;
  }
  // Unknown keys are ignored, so a document with additional fields still loads.
  EXPECT_NO_THROW(KnowledgeBase::fromData(R"({"version":1,"instruments":[],"generalInfo":[],"extra":true})"));
}

TEST(KnowledgeBaseTest, LocatesTheResourceInTheCallersFolderThenTheEnvironment) {
  test::TemporaryFolder folder;
  const auto callers = folder.path() / "callers";
  const auto configured = folder.path() / "configured";
  // Output streams do not create folders, so both must exist before the files are written.
  std::filesystem::create_directories(callers);
  std::filesystem::create_directories(configured);
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the lookup runs.
  std::ofstream(callers / "knowledge_base.json") << test::instrumentsJson({{"keys", "piano"}});
  std::ofstream(configured / "knowledge_base.json") << test::instrumentsJson({{"bass", "bass"}});
  std::ofstream(folder.path() / "other.json") << test::instrumentsJson({{"bass", "bass"}});

  test::ScopedEnvironment environment(KnowledgeBase::kResourceEnvironmentVariable, configured.string());
  // The variable is already set here, which proves that the caller's folder goes first. The folder
  // "empty" is never created, so the second lookup falls through to the variable.
  EXPECT_EQ(KnowledgeBase::locateResource(callers), callers / "knowledge_base.json");
  EXPECT_EQ(KnowledgeBase::locateResource(folder.path() / "empty"), configured / "knowledge_base.json");
  {
    // The variable may also name a file directly, and then the file need not be called
    // knowledge_base.json.
    test::ScopedEnvironment file(KnowledgeBase::kResourceEnvironmentVariable, (folder.path() / "other.json").string());
    EXPECT_EQ(KnowledgeBase::locateResource(), folder.path() / "other.json");
  }
}

TEST(KnowledgeBaseTest, ResourceErrorNamesTheResourceAndTheWayOut) {
  const auto error = VardaRenameError::resourceNotFound("knowledge_base.json");
  EXPECT_EQ(error.kind(), VardaRenameError::Kind::resourceNotFound);
  EXPECT_EQ(error.name(), "knowledge_base.json");
  // Copied into a string because what() returns a plain character pointer, which has no
  // starts_with or find.
  const std::string description = error.what();
  EXPECT_TRUE(description.starts_with("VardaRenameKit: could not locate bundled resource 'knowledge_base.json'. "));
  EXPECT_NE(description.find("explicitly via KnowledgeBase(contentsOf:) or KnowledgeBase(data:)."), std::string::npos);
}

// Only meaningful in a build whose fixed resource folder holds no knowledge base.
TEST(KnowledgeBaseTest, MissingResourceIsReportedByName) {
  test::TemporaryFolder folder;
  // Points the variable at a path that does not exist, so a value set outside the test cannot
  // supply a knowledge base.
  test::ScopedEnvironment environment(KnowledgeBase::kResourceEnvironmentVariable, (folder.path() / "none").string());
  try {
    (void)KnowledgeBase::bundled(folder.path());
    // Reached only if nothing was thrown. The try block is used instead of EXPECT_THROW because
    // the caught error's kind, name and text are checked as well.
    FAIL() << "expected resourceNotFound";
  } catch (const VardaRenameError& error) {
    EXPECT_EQ(error.kind(), VardaRenameError::Kind::resourceNotFound);
    EXPECT_EQ(error.name(), "knowledge_base.json");
    EXPECT_TRUE(std::string(error.what()).starts_with(
        "VardaRenameKit: could not locate bundled resource 'knowledge_base.json'. "));
  }
}

}  // namespace
}  // namespace varda::rename
