// Template read bodies: keys and defaults through real binary property list bytes, the content and
// error conversions in both directions, the progress detail and the panel's reading of a reply.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Orvin2Shared/PanelWire/PanelTemplateProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelTemplateReply.h"
#include "Orvin2Shared/PanelWire/PanelTemplateRequest.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "tests/Orvin2Shared/PanelWire/BodyCodingSupport.h"

namespace orvin2 {
namespace {

using platform::Value;
using namespace panelwiretests;
using Folder = ProToolsTemplateContent::Folder;
using TemplateTrack = ProToolsTemplateContent::TemplateTrack;

// toOutcome reports a failed read by throwing, so this helper catches the error and hands it back
// for comparison. If nothing is thrown, ADD_FAILURE marks the test as failed but lets it run on,
// and the value returned after it only satisfies the return type. That value equals an error some
// tests expect, so the recorded failure is what exposes an unexpected success.
SessionTemplateReadError readErrorOf(const PanelTemplateReply& reply) {
  try {
    (void)reply.toOutcome();
  } catch (const SessionTemplateReadError& error) {
    return error;
  }
  ADD_FAILURE() << "the reply was read as a success";
  return SessionTemplateReadError::proToolsUnavailable();
}

// Sets values beside absent ones: a folder with and without an input bus, tracks with and without
// a folder, a route with and without a mapped output. The colours include 0xFFFFFFFF and
// 0x00000001, so neither a full 32-bit value nor a very small one may be altered on the way.
ProToolsTemplateContent sampleContent() {
  return ProToolsTemplateContent{
      platform::FileUrl(std::filesystem::path("/Users/ana/Templates/Band Mix.ptxt")),
      platform::FileUrl(std::filesystem::path("/Users/ana/Sessions/Live 1.ptx")),
      {Folder{"Drums", TemplateFolderKind::routing, "Drum Bus", 0xFF112233},
       Folder{"Keys", TemplateFolderKind::basic, std::nullopt, 0}},
      {TemplateTrack{"Kick", 0xFF445566, "Drums", TemplateTrackKind::audio},
       TemplateTrack{"Verb", 0xFFFFFFFF, std::nullopt, TemplateTrackKind::aux},
       TemplateTrack{"Master VCA", 0x00000001, std::nullopt, TemplateTrackKind::vca}},
      {RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt},
       RouteOutput{"Drum Bus", RouteOutputType::bus, "Out 3-4"}}};
}

// ---- Request and progress ----

TEST(PanelTemplateRequestTest, RoundTripsAndReadsDefaults) {
  const PanelTemplateRequest request{"/Users/ana/t.ptxt", true};
  EXPECT_EQ(throughBytes(request), request);
  // Both keys are written even when the request holds only defaults.
  EXPECT_EQ(keysOf(PanelTemplateRequest{}.encode()), (std::vector<std::string>{"path", "useCache"}));
  EXPECT_EQ(fromValue<PanelTemplateRequest>(dictionary({})), PanelTemplateRequest{});
  EXPECT_THROW(fromValue<PanelTemplateRequest>(dictionary({{"useCache", Value("yes")}})), platform::DecodingError);
}

// Pins each phase to a fixed position from 0 to 6 and checks that it stays below kTotalPhases.
// Inserting or reordering phases shifts these positions and has to be matched here.
TEST(PanelTemplateProgressTest, EveryPhaseTravelsAtItsPositionAndComesBack) {
  const std::vector<std::pair<SessionTemplateReadPhase, std::uint64_t>> cases{
      {SessionTemplateReadPhase::readingCache, 0},    {SessionTemplateReadPhase::waitingForProTools, 1},
      {SessionTemplateReadPhase::closingSession, 2},  {SessionTemplateReadPhase::creatingSession, 3},
      {SessionTemplateReadPhase::readingTracks, 4},   {SessionTemplateReadPhase::readingRouting, 5},
      {SessionTemplateReadPhase::restoringSession, 6}};
  for (const auto& [phase, position] : cases) {
    EXPECT_EQ(PanelTemplateProgressFrame::position(phase), position);
    EXPECT_LT(position, PanelTemplateProgressFrame::kTotalPhases);
    EXPECT_EQ(PanelTemplateProgressFrame::phaseFromDetail(PanelTemplateProgressFrame::detailBytes(phase)), phase);
  }
  // Decodes the detail bytes by hand to show that they carry the phase as its name. The position
  // is not what phaseFromDetail reads back.
  const platform::Data detail = PanelTemplateProgressFrame::detailBytes(SessionTemplateReadPhase::readingRouting);
  EXPECT_EQ(fromValue<PanelTemplateProgressFrame>(platform::BinaryPropertyList::decode(detail)).phase,
            "readingRouting");
}

// phaseFromDetail must answer nullopt for each of these instead of throwing. The cases cover bytes
// that do not decode, a missing or empty phase, a name that does not match exactly and a phase of
// the wrong kind.
TEST(PanelTemplateProgressTest, AnUnreadableReportIsIgnored) {
  const struct {
    const char* name;
    platform::Data detail;
  } cases[] = {
      {"empty", {}},
      {"not a property list", {'p', 'h', 'a', 's', 'e'}},
      {"no phase", bytesOf(dictionary({}))},
      {"empty phase", bytesOf(dictionary({{"phase", Value("")}}))},
      {"other letter case", bytesOf(dictionary({{"phase", Value("ReadingRouting")}}))},
      {"unknown phase", bytesOf(dictionary({{"phase", Value("bouncing")}}))},
      {"phase of the wrong kind", bytesOf(dictionary({{"phase", Value(std::int64_t{5})}}))},
  };
  for (const auto& c : cases) EXPECT_EQ(PanelTemplateProgressFrame::phaseFromDetail(c.detail), std::nullopt) << c.name;
}

// ---- Errors ----

TEST(PanelTemplateErrorFrameTest, EveryCaseTravelsWithItsCodeAndDetail) {
  // The detail is a single text, so readIncomplete joins its missing parts with newlines: Tracks
  // and Routing travel as one text of two lines. proToolsUnavailable has nothing to add and sends
  // an empty detail.
  const struct {
    SessionTemplateReadError error;
    const char* code;
    const char* detail;
  } cases[] = {
      {SessionTemplateReadError::templateFolderNotWritable("read-only volume"), "templateFolderNotWritable",
       "read-only volume"},
      {SessionTemplateReadError::createSessionFailed("dialog timed out"), "createSessionFailed", "dialog timed out"},
      {SessionTemplateReadError::readFailed("no Edit window"), "readFailed", "no Edit window"},
      {SessionTemplateReadError::readIncomplete({"Tracks", "Routing"}), "readIncomplete", "Tracks\nRouting"},
      {SessionTemplateReadError::sessionNotRestored("/Users/ana/Live 1.ptx"), "sessionNotRestored",
       "/Users/ana/Live 1.ptx"},
      {SessionTemplateReadError::proToolsUnavailable(), "proToolsUnavailable", ""},
  };
  for (const auto& c : cases) {
    const PanelTemplateErrorFrame frame = PanelTemplateErrorFrame::from(c.error);
    EXPECT_EQ(frame, (PanelTemplateErrorFrame{c.code, c.detail}));
    EXPECT_EQ(throughBytes(frame).toReadError(), c.error) << c.code;
  }
}

TEST(PanelTemplateErrorFrameTest, MissingPartsDropEmptyItemsOnArrival) {
  // The empty item survives the joining as two newlines in a row. Splitting gives Tracks, an empty
  // item and Routing, and the empty one is then dropped, so three parts sent arrive as two.
  const PanelTemplateErrorFrame frame =
      PanelTemplateErrorFrame::from(SessionTemplateReadError::readIncomplete({"Tracks", "", "Routing"}));
  EXPECT_EQ(frame.detail, "Tracks\n\nRouting");
  EXPECT_EQ(frame.toReadError().missing(), (std::vector<std::string>{"Tracks", "Routing"}));

  // An empty list and an empty detail stand for each other. Without dropping empty items,
  // splitting the empty text would produce one blank part and the error would no longer equal the
  // one sent.
  const PanelTemplateErrorFrame none = PanelTemplateErrorFrame::from(SessionTemplateReadError::readIncomplete({}));
  EXPECT_EQ(none.detail, "");
  EXPECT_EQ(none.toReadError(), SessionTemplateReadError::readIncomplete({}));
  EXPECT_EQ((PanelTemplateErrorFrame{"readIncomplete", "\nA\n"}).toReadError().missing(),
            (std::vector<std::string>{"A"}));
}

// Codes are compared exactly, so a different letter case counts as unknown. An unknown code
// becomes readFailed and keeps the detail, so the explanation is not lost when the code is not
// recognised.
TEST(PanelTemplateErrorFrameTest, UnknownCodesReadAsReadFailedAndUnavailableIgnoresDetail) {
  for (const char* code : {"readFailed", "", "ReadFailed", "diskFull", "proToolsunavailable"}) {
    EXPECT_EQ((PanelTemplateErrorFrame{code, "why"}).toReadError(), SessionTemplateReadError::readFailed("why"))
        << code;
  }
  // The detail is dropped here because this error carries none; the result must equal one built
  // without it.
  EXPECT_EQ((PanelTemplateErrorFrame{"proToolsUnavailable", "anything"}).toReadError(),
            SessionTemplateReadError::proToolsUnavailable());
  EXPECT_EQ(fromValue<PanelTemplateErrorFrame>(dictionary({})), PanelTemplateErrorFrame{});
}

// ---- Content ----

TEST(PanelTemplateContentFrameTest, ContentRoundTripsThroughTheWire) {
  const ProToolsTemplateContent content = sampleContent();
  const PanelTemplateContentFrame frame = PanelTemplateContentFrame::from(content);
  EXPECT_EQ(frame.sourcePath, "/Users/ana/Templates/Band Mix.ptxt");
  // An absent input bus is written as empty text, since the frame's field is a plain string. The
  // track below does the same for its absent folder.
  EXPECT_EQ(frame.folders[1], (PanelTemplateFolderFrame{"Keys", "", 0, "basic"}));
  EXPECT_EQ(frame.tracks[2], (PanelTemplateTrackFrame{"Master VCA", 1, "", "vca"}));

  const PanelTemplateContentFrame back = throughBytes(frame);
  EXPECT_EQ(back, frame);
  // The conversion back turns those empty texts into absent values again, which is what lets the
  // rebuilt content equal the original.
  const ProToolsTemplateContent rebuilt = back.toTemplateContent();
  EXPECT_EQ(rebuilt, content);
  EXPECT_EQ(rebuilt.routes[1].mappedOutput, "Out 3-4");
  EXPECT_EQ(keysOf(frame.encode()),
            (std::vector<std::string>{"sourcePath", "sessionPath", "folders", "tracks", "routes"}));
}

// On the wire an empty text and an absent value look the same, so a bus or folder set to an empty
// text comes back as nullopt. Only a text of length zero is treated this way: two spaces are kept
// as a name.
TEST(PanelTemplateContentFrameTest, EmptyTextsArriveAsAbsent) {
  const Folder emptyBus{"FX", TemplateFolderKind::routing, "", 0};
  EXPECT_EQ(PanelTemplateFolderFrame::from(emptyBus).toFolder().inputBus, std::nullopt);
  EXPECT_EQ((PanelTemplateFolderFrame{"FX", "  ", 0, "routing"}).toFolder().inputBus, "  ");
  const TemplateTrack emptyFolder{"Kick", 0, "", TemplateTrackKind::audio};
  EXPECT_EQ(PanelTemplateTrackFrame::from(emptyFolder).toTemplateTrack().folder, std::nullopt);
}

// An unrecognised kind does not fail the conversion but falls back, and the fallback differs by
// type: routing for folders, audio for tracks. So Basic with a capital letter becomes a routing
// folder and VCA in capitals becomes an audio track.
TEST(PanelTemplateContentFrameTest, KindsAreMatchedExactly) {
  const std::vector<std::pair<std::string, TemplateFolderKind>> folderKinds{
      {"basic", TemplateFolderKind::basic}, {"routing", TemplateFolderKind::routing},
      {"Basic", TemplateFolderKind::routing}, {"", TemplateFolderKind::routing}};
  for (const auto& [text, kind] : folderKinds) {
    EXPECT_EQ((PanelTemplateFolderFrame{"F", "", 0, text}).toFolder().kind, kind) << text;
  }
  const std::vector<std::pair<std::string, TemplateTrackKind>> trackKinds{
      {"aux", TemplateTrackKind::aux}, {"vca", TemplateTrackKind::vca}, {"audio", TemplateTrackKind::audio},
      {"VCA", TemplateTrackKind::audio}, {"midi", TemplateTrackKind::audio}};
  for (const auto& [text, kind] : trackKinds) {
    EXPECT_EQ((PanelTemplateTrackFrame{"T", 0, "", text}).toTemplateTrack().kind, kind) << text;
  }
}

TEST(PanelTemplateContentFrameTest, MissingKeysReadAsDefaults) {
  EXPECT_EQ(fromValue<PanelTemplateContentFrame>(dictionary({})), PanelTemplateContentFrame{});
  // The default kind texts, routing here and audio for tracks, name the same kinds that an
  // unrecognised text falls back to, so a missing kind and an unknown one convert alike.
  EXPECT_EQ(fromValue<PanelTemplateFolderFrame>(dictionary({})), (PanelTemplateFolderFrame{"", "", 0, "routing"}));
  EXPECT_EQ(fromValue<PanelTemplateTrackFrame>(dictionary({})), (PanelTemplateTrackFrame{"", 0, "", "audio"}));
}

TEST(PanelTemplateContentFrameTest, AColourOutsideTheUnsigned32BitRangeFailsTheBody) {
  // 0xFFFFFFFF is the largest colour that fits and must be accepted unchanged.
  EXPECT_EQ(fromValue<PanelTemplateFolderFrame>(dictionary({{"colorArgb", Value(std::uint64_t{0xFFFFFFFF})}})).colorArgb,
            0xFFFFFFFFu);
  // -1 and 0x100000000 lie just outside the two ends of the 32-bit range. They are refused, not
  // wrapped around, which would have turned the second into 0.
  const std::vector<Value> bad{Value(std::int64_t{-1}), Value(std::uint64_t{0x100000000}), Value("red")};
  for (const Value& colour : bad) {
    const Value folder = dictionary({{"colorArgb", colour}});
    EXPECT_THROW(fromValue<PanelTemplateFolderFrame>(folder), platform::DecodingError);
    EXPECT_THROW(fromValue<PanelTemplateTrackFrame>(folder), platform::DecodingError);
    // The bad colour sits one level down, inside the folder list, and still fails the whole
    // content body; the folder is not skipped.
    EXPECT_THROW(fromValue<PanelTemplateContentFrame>(dictionary({{"folders", Value(platform::Array{folder})}})),
                 platform::DecodingError);
  }
}

// ---- Reply ----

TEST(PanelTemplateReplyTest, ASuccessCarriesContentAndWarning) {
  // The warning uses the same error type as a failure, but toOutcome returns it beside the content
  // and does not throw it.
  const SessionTemplateReadOutcome outcome{sampleContent(),
                                           SessionTemplateReadError::sessionNotRestored("/Users/ana/Live 1.ptx")};
  const PanelTemplateReply reply = PanelTemplateReply::succeeded(outcome);
  EXPECT_EQ(keysOf(reply.encode()), (std::vector<std::string>{"content", "warning"}));
  EXPECT_EQ(throughBytes(reply).toOutcome(), outcome);

  // Without a warning the key is left out altogether, and its absence reads back as nullopt.
  const SessionTemplateReadOutcome clean{sampleContent(), std::nullopt};
  EXPECT_EQ(keysOf(PanelTemplateReply::succeeded(clean).encode()), (std::vector<std::string>{"content"}));
  EXPECT_EQ(throughBytes(PanelTemplateReply::succeeded(clean)).toOutcome(), clean);
}

TEST(PanelTemplateReplyTest, FailuresWinAndAnEmptyReplyIsReadFailed) {
  const PanelTemplateReply failed = PanelTemplateReply::failed(SessionTemplateReadError::readIncomplete({"Routing"}));
  EXPECT_EQ(keysOf(failed.encode()), (std::vector<std::string>{"failure"}));
  EXPECT_EQ(readErrorOf(throughBytes(failed)), SessionTemplateReadError::readIncomplete({"Routing"}));

  // Sets a failure by hand on a reply that already has content. toOutcome has to throw the failure
  // and must not return the content.
  PanelTemplateReply both = PanelTemplateReply::succeeded({sampleContent(), std::nullopt});
  both.failure = PanelTemplateErrorFrame::from(SessionTemplateReadError::proToolsUnavailable());
  EXPECT_EQ(readErrorOf(throughBytes(both)), SessionTemplateReadError::proToolsUnavailable());

  // A reply with neither content nor failure decodes without error; it is toOutcome that turns it
  // into readFailed with this exact text.
  EXPECT_EQ(readErrorOf(fromValue<PanelTemplateReply>(dictionary({}))),
            SessionTemplateReadError::readFailed("the Orvin 2 helper returned no template content"));
  EXPECT_EQ(readErrorOf(PanelTemplateReply::readFailed("disk full")), SessionTemplateReadError::readFailed("disk full"));
}

// These replies fail while being decoded, before toOutcome is reached, so the caller sees a
// DecodingError and not a SessionTemplateReadError. The warning may be absent, yet a wrong kind
// inside it still fails the reply.
TEST(PanelTemplateReplyTest, AWrongKindInsideFailsTheWholeReply) {
  EXPECT_THROW(fromValue<PanelTemplateReply>(dictionary({{"content", Value("none")}})), platform::DecodingError);
  EXPECT_THROW(fromValue<PanelTemplateReply>(dictionary({{"warning", dictionary({{"code", Value(false)}})}})),
               platform::DecodingError);
}

}  // namespace
}  // namespace orvin2
