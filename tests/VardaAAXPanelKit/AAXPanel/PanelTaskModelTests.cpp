// The host drop-task vocabulary: the edit-mode word, the requests' rules, result validation,
// bounded failure messages, progress and the recorder that lets a task end once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHostEditMode.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHostEditModeError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskHandler.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskRequestError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskResultError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskTerminalRecorder.h"

namespace {

using namespace varda::panelkit;
using testing::ElementsAre;
using Policy = PanelHostEditMode::UnknownModifierPolicy;

std::string TaskModelMessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no error";
}

TEST(PanelHostEditMode, DecodesTheHostWordAndGivesItBack) {
  const PanelHostEditMode grid(0x00070004, Policy::reject);
  EXPECT_EQ(grid.base, PanelHostEditMode::Base::grid);
  EXPECT_TRUE(grid.isOverride && grid.isRelative && grid.snapsToGrid);
  EXPECT_EQ(grid.unknownModifierBits, 0u);
  EXPECT_EQ(grid.rawValue(), 0x00070004u);

  const PanelHostEditMode unknown(0x00080001, Policy::preserve);
  EXPECT_EQ(unknown.base, PanelHostEditMode::Base::slip);
  EXPECT_EQ(unknown.unknownModifierBits, 0x0008u);
  EXPECT_EQ(unknown.rawValue(), 0x00080001u);
  EXPECT_EQ(PanelHostEditMode(0x80000003, Policy::preserve).unknownModifierBits, 0x8000u);

  EXPECT_EQ(TaskModelMessageOf([] { PanelHostEditMode(0x00080001, Policy::reject); }),
            "unknown host edit mode modifiers 0x8");
  for (Policy policy : {Policy::preserve, Policy::reject}) {
    EXPECT_EQ(TaskModelMessageOf([&] { PanelHostEditMode(0x80000005, policy); }), "unsupported host edit mode base 0x5");
  }
  EXPECT_EQ(TaskModelMessageOf([] { PanelHostEditMode(0x0000000A, Policy::preserve); }),
            "unsupported host edit mode base 0xa");
  EXPECT_TRUE(PanelHostEditMode(PanelHostEditMode::Base::spot, true, false, false)
                  .hasSameBase(PanelHostEditMode(0x00000003, Policy::preserve)));
}

TEST(PanelTaskRequests, EachRequestChecksItsRulesInOrder) {
  const PanelHostEditMode slip(PanelHostEditMode::Base::slip, false, false, false);
  const struct {
    const char* label;
    std::function<void()> make;
    std::string expected;
  } cases[] = {
      {"a valid track drop", [&] { PanelDropToTrackRequest({{"t1", 0x00010002}}, slip, -5, "d"); }, "no error"},
      {"no targets, whatever else is wrong",
       [&] { PanelDropToTrackRequest({}, slip, 0, std::string("a\0b", 3)); }, "the task named no target track"},
      {"the third identifier empty",
       [&] { PanelDropToTrackRequest({{"a", 1}, {"b", 1}, {"", 1}}, slip, 0, "d"); }, "track identifier 2 is empty"},
      {"a NUL in an identifier",
       [&] { PanelDropToTrackRequest({{std::string("a\0", 2), 1}}, slip, 0, "d"); }, "track_id contains a NUL byte"},
      {"a NUL in the drag data", [&] { PanelDropToTimelineRequest(slip, 0, std::string("\0", 1)); },
       "drag_data contains a NUL byte"},
      {"a host drop", [&] { PanelDropToHostRequest(slip, "d"); }, "no error"},
      {"a file drop without a folder", [&] { PanelDropToFileRequest(std::nullopt, "d"); }, "no error"},
      {"a file drop into an ftp folder", [&] { PanelDropToFileRequest(PanelURL("ftp://host/dir/"), "d"); },
       "ftp is not an absolute file directory"},
      {"a file drop into a relative folder", [&] { PanelDropToFileRequest(PanelURL("out/dir"), "d"); },
       "no scheme is not an absolute file directory"},
      {"a folder path with a NUL", [&] { PanelDropToFileRequest(PanelURL("file:///a%00/"), "d"); },
       "file_directory contains a NUL byte"},
  };
  for (const auto& row : cases) EXPECT_EQ(TaskModelMessageOf(row.make), row.expected) << row.label;
}

TEST(PanelTaskRequests, DecodingRunsTheSameRules) {
  const PanelDropToTrackRequest track({{"t1", 0x00010002}}, PanelHostEditMode(0x00090001, Policy::preserve), 480, "d");
  EXPECT_EQ(platform::decodeValue<PanelDropToTrackRequest>(track.encode()), track);
  const PanelDropToFileRequest file(PanelURL::fileURL("/out", true), "d");
  EXPECT_EQ(platform::JsonCoding::write(file.encode()), R"({"directoryURL":"file:\/\/\/out\/","dragData":"d"})");
  EXPECT_EQ(platform::decodeValue<PanelDropToFileRequest>(file.encode()), file);
  EXPECT_EQ(TaskModelMessageOf([] {
              platform::decodeValue<PanelDropToTrackRequest>(
                  platform::JsonCoding::read(R"({"tracks":[],"hostEditMode":1,"timeSamples":0,"dragData":"d"})"));
            }),
            "the task named no target track");
}

TEST(PanelTaskResult, ValidationAgainstTheFamily) {
  const auto absolute = PanelURL::fileURL("/a.wav");
  const struct {
    const char* label;
    PanelTaskResult result;
    PanelTaskFamily family;
    std::string expected;
  } cases[] = {
      {"no files", PanelTaskResult::completed({}), PanelTaskFamily::dropToTrack, "no error"},
      {"transpose for a track drop", PanelTaskResult::completed({absolute}, std::vector<float>{1}),
       PanelTaskFamily::dropToTrack, "dropToTrack has no transpose_semitones result field"},
      {"3 files, 2 values", PanelTaskResult::completed({absolute, absolute, absolute}, std::vector<float>{1, 2}),
       PanelTaskFamily::dropToFile, "2 semitone values for 3 files"},
      {"a NaN value", PanelTaskResult::completed({absolute, absolute}, std::vector<float>{0, std::nanf("")}),
       PanelTaskFamily::dropToFile, "semitone value 1 is not finite"},
      {"a relative file before any transpose check",
       PanelTaskResult::completed({PanelURL("file:a.wav")}, std::vector<float>{1, 2}), PanelTaskFamily::dropToTrack,
       "a result file is not an absolute file path"},
      {"a web URL", PanelTaskResult::completed({PanelURL("https://h/a.wav")}), PanelTaskFamily::dropToFile,
       "a result file is not an absolute file path"},
      {"a failure passes", PanelTaskResult::failed(PanelTaskFailure::unsupported(PanelTaskFamily::dropToHost)),
       PanelTaskFamily::dropToHost, "no error"},
      {"cancelled passes", PanelTaskResult::cancelled(), PanelTaskFamily::dropToFile, "no error"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(TaskModelMessageOf([&] { row.result.validated(row.family); }), row.expected) << row.label;
  }
}

TEST(PanelTaskFailure, MessagesAreBoundedToWholeCharactersWithoutNUL) {
  EXPECT_EQ(PanelTaskFailure(PanelTaskFailure::Code::ioFailure, std::string(600, 'a')).message(), std::string(512, 'a'));
  EXPECT_EQ(PanelTaskFailure(PanelTaskFailure::Code::ioFailure, std::string("a\0b", 3)).message(), "ab");
  std::string threeByte;
  for (int i = 0; i < 200; ++i) threeByte += "\xE2\x82\xAC";  // the euro sign
  EXPECT_EQ(PanelTaskFailure(PanelTaskFailure::Code::ioFailure, threeByte).message().size(), 510u);
  EXPECT_EQ(PanelTaskFailure::unsupported(PanelTaskFamily::dropToFile).message(),
            "task family dropToFile is not implemented by this panel");
  EXPECT_EQ(platform::decodeValue<PanelTaskFailure>(PanelTaskFailure(PanelTaskFailure::Code::cancelledByHost, "x").encode()),
            PanelTaskFailure(PanelTaskFailure::Code::cancelledByHost, "x"));
  EXPECT_EQ(panelTaskFailureCode(7), std::nullopt);
}

TEST(PanelTaskProgress, OnlyFiniteFractionsInRange) {
  EXPECT_EQ(PanelTaskProgress::make(0)->fraction(), 0.0);
  EXPECT_EQ(PanelTaskProgress::make(1)->fraction(), 1.0);
  EXPECT_FALSE(PanelTaskProgress::make(1.5));
  EXPECT_FALSE(PanelTaskProgress::make(std::nan("")));
  EXPECT_THAT(TaskModelMessageOf([] { platform::decodeValue<PanelTaskProgress>(platform::JsonCoding::read("1.5")); }),
              testing::HasSubstr("progress 1.5 is outside 0...1"));
}

TEST(PanelTaskTerminalRecorder, ProgressOnlyRisesAndTheTaskEndsOnce) {
  std::vector<double> forwarded;
  int cancels = 0;
  PanelTaskTerminalRecorder recorder([&](PanelTaskProgress p) { forwarded.push_back(p.fraction()); },
                                     [&] { ++cancels; });
  std::vector<bool> accepted;
  for (double value : {0.3, 0.2, 0.5, 0.5, std::nan(""), -0.1, 1.5}) accepted.push_back(recorder.report(value));
  EXPECT_THAT(accepted, ElementsAre(true, false, true, false, false, false, false));
  EXPECT_THAT(forwarded, ElementsAre(0.3, 0.5));
  EXPECT_TRUE(recorder.finish(PanelTaskResult::completed({})));
  EXPECT_FALSE(recorder.report(0.9));
  EXPECT_FALSE(recorder.cancel());
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(recorder.terminalResult(), PanelTaskResult::completed({}));

  PanelTaskTerminalRecorder first([](PanelTaskProgress) {}, [&] { ++cancels; });
  EXPECT_TRUE(first.report(0));
  EXPECT_TRUE(first.finish(PanelTaskResult::cancelled()));
  EXPECT_FALSE(first.finish(PanelTaskResult::completed({})));
  EXPECT_EQ(cancels, 1);
  PanelTaskTerminalRecorder second({}, [&] { ++cancels; });
  EXPECT_TRUE(second.cancel());
  EXPECT_FALSE(second.cancel());
  EXPECT_EQ(cancels, 2);
}

TEST(PanelTaskHandler, AHandlerAnswersOnlyTheFamiliesItImplements) {
  struct FilesOnly : PanelTaskHandler {
    using PanelTaskHandler::handle;
    PanelTaskResult handle(const PanelDropToFileRequest&, const Progress&, std::stop_token) override {
      return PanelTaskResult::completed({});
    }
  } handler;
  const PanelHostEditMode slip(PanelHostEditMode::Base::slip, false, false, false);
  const PanelTaskResult track = handler.handle(PanelDropToTrackRequest({{"t", 1}}, slip, 0, "d"), {}, {});
  ASSERT_NE(track.asFailed(), nullptr);
  EXPECT_EQ(track.asFailed()->code(), PanelTaskFailure::Code::unsupportedTask);
  EXPECT_EQ(track.asFailed()->message(), "task family dropToTrack is not implemented by this panel");
  EXPECT_EQ(handler.handle(PanelDropToFileRequest(std::nullopt, "d"), {}, {}), PanelTaskResult::completed({}));
}

}  // namespace
