/*
 * Checks how jobs are stored: import and export payloads, the kind that wraps one of them, and the
 * job record around it. Payloads and jobs are written to JSON and compared with a stored fixture,
 * read back, and passed through a property list. Hand-written documents then cover the lenient
 * side, where optional keys may be absent, and the strict side, where the error's kind and key
 * path must match. The sample builders use fixed values because the fixtures are compared as exact
 * text.
 */
#include "Orvin2Shared/Models/Jobs/QueueJob.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

// Upper case matters: it is the form ids are written in, and the lower-case check near the end
// compares against this text.
constexpr const char* kJobId = "5F0C2A8E-3B1D-4E7A-9C64-2D8B1F7E0A93";
// The half second shows whether fractions survive encoding.
constexpr platform::Date kCreatedAt{787000000.5};

ImportJobPayload organizePayload() {
  MultiTrackImportData data;
  // A track's identifier is never stored, so the payload must be equal after a round trip without it.
  Instrument kick;
  kick.oldName = "Audio 1";
  kick.name = "Kick";
  kick.type = "Drums";
  data.tracks = {kick};
  return ImportJobPayload{data,
                          ImportDestination(ImportDestination::ExistingSession{platform::FileUrl(std::filesystem::path("/Users/ana/Sessions/Mix 1.ptx"))}),
                          true, "/Users/ana/Sessions/Mix 1.ptx"};
}

ExportJobPayload exportPayload() {
  ExportData exportData;
  exportData.baseFileName = "Song";
  Print mix;
  // A fixed id makes each call return an equal payload, which the comparison with a stored fixture
  // relies on.
  mix.id = *platform::Uuid::parse("0B5E7C1A-6F2D-4A3B-8E9C-1D2F3A4B5C6D");
  mix.name = "Mix";
  exportData.prints = {mix};
  return ExportJobPayload{"Song", std::nullopt, exportData};
}

// The parse result is dereferenced unchecked, so kJobId must stay a valid UUID.
QueueJob job(QueueJobKind kind) { return QueueJob{*platform::Uuid::parse(kJobId), "Organize", "12 tracks", std::move(kind), kCreatedAt}; }

TEST(JobPayloadTest, GoldenDocumentsAndRoundTrips) {
  const ImportJobPayload organize = organizePayload();
  const std::string importGolden = fixture("Jobs/ImportJobPayload.json");
  // Text equality pins key order and formatting as well as values, so a change in how a payload is
  // written needs a new fixture. Reading from the fixture and not from fresh output catches a
  // reader and writer that drift together.
  EXPECT_EQ(jsonOf(organize), importGolden);
  EXPECT_EQ(fromJson<ImportJobPayload>(importGolden), organize);
  EXPECT_EQ(throughPropertyList(organize), organize);

  const ExportJobPayload exporting = exportPayload();
  const std::string exportGolden = fixture("Jobs/ExportJobPayload.json");
  EXPECT_EQ(jsonOf(exporting), exportGolden);
  EXPECT_EQ(fromJson<ExportJobPayload>(exportGolden), exporting);
  EXPECT_EQ(throughPropertyList(exporting), exporting);
}

TEST(JobPayloadTest, ThePlannedSessionTravelsWithTheJobAndOlderPayloadsNameOnlyItsPath) {
  ImportJobPayload organize = organizePayload();
  organize.setPlannedSession(PlannedSession{"Song", "/s/Song.ptx", SessionFileIdentity{2049, 1234567}});
  const std::string json = jsonOf(organize);
  // The search text runs across both keys, so it fixes that the name comes directly before the
  // file identity.
  EXPECT_NE(json.find(R"("sessionName":"Song","sessionFile":{"device":2049,"inode":1234567})"), std::string::npos) << json;
  EXPECT_EQ(fromJson<ImportJobPayload>(json), organize);
  EXPECT_EQ(throughPropertyList(organize), organize);
  EXPECT_EQ(organize.plannedSession(), (PlannedSession{"Song", "/s/Song.ptx", SessionFileIdentity{2049, 1234567}}));

  // An older panel's organize: the path alone names the session, under its file's name.
  const ImportJobPayload older =
      fromJson<ImportJobPayload>(R"({"data":{},"destination":{"currentSession":{}},"isOrganize":true,"sessionPath":"/s/Song.ptx"})");
  // The name is the file name without its extension: "/s/Song.ptx" gives "Song". The file identity
  // stays empty, as the document has none.
  EXPECT_EQ(older.plannedSession(), (PlannedSession{"Song", "/s/Song.ptx", std::nullopt}));
  // With no path there is no planned session at all.
  EXPECT_EQ(fromJson<ImportJobPayload>(R"({"data":{},"destination":{"currentSession":{}}})").plannedSession(), std::nullopt);
}

TEST(JobPayloadTest, MissingOptionalKeysTakeTheirDefaults) {
  // Without "isOrganize" an import payload is an import, and writing it again states that.
  const ImportJobPayload bare = fromJson<ImportJobPayload>(R"({"destination":{"currentSession":{}},"data":{}})");
  EXPECT_FALSE(bare.isOrganize);
  EXPECT_EQ(bare.sessionPath, std::nullopt);
  EXPECT_EQ(bare.destination, ImportDestination());
  EXPECT_EQ(bare.data, MultiTrackImportData());
  const std::string rewritten = jsonOf(bare);
  EXPECT_NE(rewritten.find(R"("isOrganize":false)"), std::string::npos) << rewritten;
  // An absent path is left out rather than written as null, while the flag is written even when
  // false.
  EXPECT_EQ(rewritten.find("sessionPath"), std::string::npos) << rewritten;

  // Null in an optional key reads like a missing one, and the unknown key "x" is ignored.
  EXPECT_EQ(fromJson<ImportJobPayload>(R"({"data":{},"destination":{"currentSession":{}},"isOrganize":null,"sessionPath":null,"x":1})"),
            bare);

  const ExportJobPayload exporting = fromJson<ExportJobPayload>(R"({"sessionName":"Song","sessionPath":null,"exportData":{}})");
  EXPECT_EQ(exporting, (ExportJobPayload{"Song", std::nullopt, ExportData{}}));
  EXPECT_EQ(jsonOf(exporting).find("sessionPath"), std::string::npos);
  EXPECT_EQ(fromJson<ExportJobPayload>(R"({"sessionName":"Song","sessionPath":"/s/Song.ptx","exportData":{}})").sessionPath,
            "/s/Song.ptx");
}

TEST(JobPayloadTest, RequiredKeysAndKindsAreChecked) {
  const struct {
    const char* json;
    DecodingError::Kind kind;
    // An absent key is reported at the object that lacks it, hence the empty path at the top
    // level; a null or wrongly typed value is reported at the key itself. So a missing "data"
    // gives keyNotFound at "", while "data":null gives valueNotFound at "data". The number 1 is
    // not taken as true for "isOrganize".
    const char* path;
  } importCases[] = {
      {R"({"destination":{"currentSession":{}}})", DecodingError::Kind::keyNotFound, ""},
      {R"({"data":{}})", DecodingError::Kind::keyNotFound, ""},
      {R"({"data":null,"destination":{"currentSession":{}}})", DecodingError::Kind::valueNotFound, "data"},
      {R"({"data":{},"destination":{"currentSession":{}},"isOrganize":"yes"})", DecodingError::Kind::typeMismatch, "isOrganize"},
      {R"({"data":{},"destination":{"currentSession":{}},"isOrganize":1})", DecodingError::Kind::typeMismatch, "isOrganize"},
      {R"({"data":{},"destination":{"currentSession":{}},"sessionPath":5})", DecodingError::Kind::typeMismatch, "sessionPath"},
      {R"({"data":{},"destination":{}})", DecodingError::Kind::typeMismatch, "destination"},
      {R"({"data":[],"destination":{"currentSession":{}}})", DecodingError::Kind::typeMismatch, "data"},
      {R"([])", DecodingError::Kind::typeMismatch, ""},
  };
  for (const auto& c : importCases) {
    const DecodingError error = failureOf<ImportJobPayload>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }

  const struct {
    const char* json;
    DecodingError::Kind kind;
    // Nested errors join the keys with dots: a rejected format inside the export data is located
    // at "exportData.audioFormat", and as text is not the wrong type there, the kind is
    // dataCorrupted.
    const char* path;
  } exportCases[] = {
      {R"({"exportData":{}})", DecodingError::Kind::keyNotFound, ""},
      {R"({"sessionName":"Song"})", DecodingError::Kind::keyNotFound, ""},
      {R"({"sessionName":null,"exportData":{}})", DecodingError::Kind::valueNotFound, "sessionName"},
      {R"({"sessionName":"Song","exportData":{"audioFormat":"WAV"}})", DecodingError::Kind::dataCorrupted, "exportData.audioFormat"},
      {R"({"sessionName":"Song","sessionPath":["/s"],"exportData":{}})", DecodingError::Kind::typeMismatch, "sessionPath"},
  };
  for (const auto& c : exportCases) {
    const DecodingError error = failureOf<ExportJobPayload>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
}

TEST(QueueJobKindTest, OneKnownCaseKeyWithItsPayloadUnderUnderscoreZero) {
  constexpr const char* kExport = R"({"sessionName":"Song","exportData":{}})";
  constexpr const char* kImport = R"({"data":{},"destination":{"currentSession":{}}})";

  // Unknown keys do not count at either level: "later" beside the case key and "_1" beside "_0"
  // are passed over.
  const QueueJobKind exporting = fromJson<QueueJobKind>(std::string(R"({"export":{"_0":)") + kExport + R"(,"_1":3},"later":{}})");
  ASSERT_NE(exporting.exportPayload(), nullptr);
  EXPECT_EQ(exporting.exportPayload()->sessionName, "Song");
  // The expected text borrows ExportData's own encoding, so fields added there do not break this
  // check.
  EXPECT_EQ(jsonOf(exporting), std::string(R"({"export":{"_0":{"sessionName":"Song","exportData":)") +
                                   jsonOf(ExportData{}) + "}}}");

  const QueueJobKind organizing =
      fromJson<QueueJobKind>(std::string(R"({"importJob":{"_0":{"data":{},"destination":{"currentSession":{}},"isOrganize":true}}})"));
  ASSERT_NE(organizing.importPayload(), nullptr);
  EXPECT_TRUE(organizing.isOrganize());
  EXPECT_FALSE(fromJson<QueueJobKind>(std::string(R"({"importJob":{"_0":)") + kImport + "}}").isOrganize());
  EXPECT_FALSE(exporting.isOrganize());

  const std::string notOneKey = "Invalid number of keys found, expected one.";
  // The three documents hold two known keys, no keys, and two unknown ones. The last counts as
  // zero because names are case-sensitive, so "Export" does not stand for "export".
  for (const std::string& json : {std::string(R"({"export":{"_0":)") + kExport + R"(},"importJob":{"_0":)" + kImport + "}}",
                                 std::string("{}"), std::string(R"({"organize":{"_0":{}},"Export":{}})")}) {
    const DecodingError error = failureOf<QueueJobKind>(json);
    EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << json;
    EXPECT_EQ(error.debugDescription(), notOneKey) << json;
    EXPECT_EQ(pathOf(error), "") << json;
  }

  // The payload placed directly under the case key, without its "_0" level.
  const DecodingError flat = failureOf<QueueJobKind>(std::string(R"({"export":)") + kExport + "}");
  EXPECT_EQ(flat.kind(), DecodingError::Kind::keyNotFound);
  // The path stops at the object that lacks "_0"; the missing key itself is looked for in the
  // error text checked next.
  EXPECT_EQ(pathOf(flat), "export");
  EXPECT_NE(std::string(flat.what()).find("_0"), std::string::npos) << flat.what();

  const DecodingError notAnObject = failureOf<QueueJobKind>(R"({"importJob":true})");
  EXPECT_EQ(notAnObject.kind(), DecodingError::Kind::typeMismatch);
  EXPECT_EQ(pathOf(notAnObject), "importJob");
  // The missing "destination" belongs to the inner payload, so the path includes the "_0" level.
  EXPECT_EQ(pathOf(failureOf<QueueJobKind>(R"({"importJob":{"_0":{"data":{}}}})")), "importJob._0");
}

TEST(QueueJobTest, GoldenDocumentsAndRoundTrips) {
  const QueueJob organize = job(QueueJobKind{organizePayload()});
  const std::string importGolden = fixture("Jobs/QueueJob-import.json");
  EXPECT_EQ(jsonOf(organize), importGolden);
  EXPECT_EQ(fromJson<QueueJob>(importGolden), organize);
  EXPECT_EQ(throughPropertyList(organize), organize);

  const QueueJob exporting = job(QueueJobKind{exportPayload()});
  const std::string exportGolden = fixture("Jobs/QueueJob-export.json");
  EXPECT_EQ(jsonOf(exporting), exportGolden);
  EXPECT_EQ(fromJson<QueueJob>(exportGolden), exporting);
  EXPECT_EQ(throughPropertyList(exporting), exporting);

  // A property list holds the date as a date; JSON as seconds since the reference date.
  const platform::Value listed =
      platform::BinaryPropertyList::decode(platform::BinaryPropertyList::encode(platform::encodeValue(exporting)));
  // The check goes through real property-list bytes, since a date in the value tree alone would
  // not show that the byte format keeps it.
  EXPECT_EQ(listed.dictionaryIf()->find("createdAt")->kind(), platform::Value::Kind::date);
}

TEST(QueueJobTest, EveryKeyIsRequired) {
  const platform::Value whole = platform::encodeValue(job(QueueJobKind{exportPayload()}));
  for (const char* key : {"id", "title", "subtitle", "kind", "createdAt"}) {
    // A fresh copy for each key keeps the removals from piling up, so the error is due to this key
    // alone.
    platform::Value partial = whole;
    partial.dictionaryIf()->erase(key);
    try {
      (void)platform::decodeValue<QueueJob>(partial);
      // Reached when decoding does not throw, which would otherwise pass silently.
      ADD_FAILURE() << "decoded without " << key;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound) << key;
    }
  }
  const struct {
    const char* key;
    platform::Value value;
    // The two bad ids are text, the right type, but one lacks a digit and the other has braces, so
    // they are dataCorrupted; the number 5 is a typeMismatch. A default-made value reads as null.
    // The empty "kind" dictionary fails because it has no case key.
    DecodingError::Kind kind;
  } wrong[] = {
      {"id", "5F0C2A8E-3B1D-4E7A-9C64-2D8B1F7E0A9", DecodingError::Kind::dataCorrupted},
      {"id", "{5F0C2A8E-3B1D-4E7A-9C64-2D8B1F7E0A93}", DecodingError::Kind::dataCorrupted},
      {"id", 5, DecodingError::Kind::typeMismatch},
      {"title", platform::Value(), DecodingError::Kind::valueNotFound},
      {"createdAt", "yesterday", DecodingError::Kind::typeMismatch},
      {"kind", platform::Dictionary{}, DecodingError::Kind::typeMismatch},
  };
  for (const auto& c : wrong) {
    platform::Value changed = whole;
    changed.dictionaryIf()->set(c.key, c.value);
    try {
      (void)platform::decodeValue<QueueJob>(changed);
      ADD_FAILURE() << "decoded with a wrong " << c.key;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.key;
      EXPECT_EQ(pathOf(error), c.key);
    }
  }
  // Identifiers read in either case and are written in upper case.
  platform::Value lower = whole;
  lower.dictionaryIf()->set("id", "5f0c2a8e-3b1d-4e7a-9c64-2d8b1f7e0a93");
  EXPECT_EQ(platform::decodeValue<QueueJob>(lower).id.text(), kJobId);
}

TEST(QueueJobTest, EqualityCoversIdentityAndEnqueueTime) {
  const QueueJobKind kind{exportPayload()};
  const QueueJob first = QueueJob::enqueued("Export", "1 print", kind, kCreatedAt);
  const QueueJob second = QueueJob::enqueued("Export", "1 print", kind, kCreatedAt);
  // Each enqueue draws a new id, so two jobs with the same content and time are still distinct.
  EXPECT_NE(first.id, second.id);
  EXPECT_NE(first, second);
  QueueJob sameId = second;
  // With the id copied the two jobs match, and the next change, one second later, then differs by
  // time alone.
  sameId.id = first.id;
  EXPECT_EQ(first, sameId);
  sameId.createdAt = platform::Date{kCreatedAt.secondsSinceReferenceDate + 1};
  EXPECT_NE(first, sameId);

  // An organize is an import job whose payload says so; the two kinds differ by that flag alone.
  ImportJobPayload import = organizePayload();
  import.isOrganize = false;
  EXPECT_NE(QueueJobKind{import}, QueueJobKind{organizePayload()});
  EXPECT_NE(QueueJobKind{import}, kind);
}

}  // namespace
}  // namespace orvin2
