// The task argument codec: the text rules, edit-mode decoding, each family's parser over real
// recording tasks, and checking and writing results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "VardaAAXPanelKit/Shim/AAXPanelTaskArguments.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_CRecordingTask.h"

namespace {

using namespace varda::panelkit::AAXPanelTask;
using Bytes = std::vector<std::uint8_t>;
using ArgumentMap = std::map<AAX_CTypeID, Bytes>;

// The shifts and byte casts lay the value out lowest byte first on any machine: 0x00010002 becomes
// 02 00 01 00.
Bytes LE32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 24)};
}

// The value goes through uint64_t so that a negative time shifts as a plain bit pattern: -7
// becomes F9 followed by seven FF bytes.
Bytes LE64(std::int64_t value) {
  Bytes bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
  return bytes;
}

// Adds the terminating NUL that the string arguments must carry; without it a parser answers "is
// not NUL-terminated". NULs already inside the text are kept.
Bytes Str(std::string_view text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// A complete, consistent drop that the refusal cases start from. The count of 2, the two
// NUL-terminated ids and the 8 bytes of stem formats have to agree, so a change to one means a
// change to the others.
ArgumentMap ValidTrackDrop() {
  return {{kTrackCountKey, LE32(2)},
          {kTrackIDsKey, Bytes{'a', 0, 'b', 0}},
          {kStemFormatsKey, [] {
             // Stem formats form one array of four-byte values in track order, so track "a" gets
             // 0x00010002 and track "b" gets 1.
             Bytes b = LE32(0x00010002);
             Bytes c = LE32(1);
             b.insert(b.end(), c.begin(), c.end());
             return b;
           }()},
          {kHostEditModeKey, LE32(3)},
          {kTimeSamplesKey, LE64(48000)},
          {kDragDataKey, Str("clips")}};
}

// Returns "ok" for a drop that parses, so a case that is wrongly accepted shows up as a mismatch
// with its expected message.
std::string TrackDropError(ArgumentMap arguments) {
  const AAX_CRecordingTask task(AAXPANEL_TASK_DROP_TO_TRACK, 1, std::move(arguments));
  const auto parsed = ParseDropToTrack(task);
  return parsed.ok ? "ok" : parsed.error;
}

// The pairs sit on both sides of the encoding limits: C2 80 is the smallest legal two-byte form
// and C1 BF falls just below it. The case with a NUL inside passes its length of 3, because a
// plain literal would end at the NUL and test only "a".
TEST(AAXPanelTaskText, StrictUTF8) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {std::string("a\0b", 3), true},
      {"\xC3\xA9", true},
      {"\xC2\x80", true},
      {"\xC1\xBF", false},          // overlong two-byte form
      {"\xE0\x9F\xBF", false},      // overlong three-byte form
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF0\x8F\xBF\xBF", false},  // overlong four-byte form
      {"\xE2\x82", false},          // cut short
      {"\x80", false},
      {"\xFF", false},
      {"\xC3\x28", false},  // bad continuation
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUTF8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
  // A null pointer counts as empty text only when the length is 0 too.
  EXPECT_TRUE(IsValidUTF8(nullptr, 0));
  EXPECT_FALSE(IsValidUTF8(nullptr, 1));
}

// The limit is 512 bytes, not characters, so a cut can land inside a multi-byte character.
TEST(AAXPanelTaskText, BoundedMessagesDropNULsAndCutOnACharacterBoundary) {
  EXPECT_EQ(BoundedMessage(std::string(600, 'x')), std::string(512, 'x'));
  // A two-byte character at bytes 511-512 is dropped whole.
  EXPECT_EQ(BoundedMessage(std::string(511, 'x') + "\xC3\xA9" + "tail"), std::string(511, 'x'));
  // NULs are taken out and the rest closes up; the text does not end at the first one.
  EXPECT_EQ(BoundedMessage(std::string("a\0b\0c", 5)), "abc");
  // Exactly 512 bytes is still within the limit and stays whole.
  EXPECT_EQ(BoundedMessage(std::string(512, 'y')), std::string(512, 'y'));
  // Continuation bytes alone hold no character start to cut at, so nothing is left.
  EXPECT_EQ(BoundedMessage(std::string(600, '\x80')), "");
}

TEST(AAXPanelTaskText, CodesFamiliesAndStemFormats) {
  EXPECT_EQ(Describe(AAX_FourCharCode("AXdF")), "AXdF");
  EXPECT_EQ(Describe(0), "????");
  // The bytes are 41, FF, 20 and 42: the space is kept as it is and only FF turns into a question
  // mark.
  EXPECT_EQ(Describe(0x41FF2042), "A? B");
  EXPECT_EQ(FamilyName(AAXPANEL_TASK_DROP_TO_TRACK), "DropToTrack");
  EXPECT_EQ(FamilyName(AAXPANEL_TASK_DROP_TO_FILE), "DropToFile");
  EXPECT_EQ(FamilyName(0x12345678u), "unknown");
  // Zero belongs to no family, and the output pointer may be null on this path.
  EXPECT_FALSE(FamilyFromTypeID(0, nullptr));

  // The low 16 bits are accepted at 0x200 but refused at 0 and at 0x201. The high 16 bits are
  // accepted at 0x3FF and refused at 0x400.
  const struct {
    std::uint32_t raw;
    bool supported;
  } stems[] = {{0x00000000, false}, {0x00050000, false}, {0x00000200, true}, {0x00000201, false},
               {0x00020002, true},  {0x03FF0001, true},  {0x04000001, false}, {0xFF9C0000, false}};
  for (const auto& stem : stems) EXPECT_EQ(IsSupportedStemFormatRawValue(stem.raw), stem.supported) << stem.raw;
}

// The base sits in the low 16 bits and the modifiers in the high 16. So 0x00070003 is base 3 with
// all three known flags set and no unknown bits left over.
TEST(AAXPanelTaskHostEditMode, DecodesKnownBitsAndKeepsUnknownOnesInPlace) {
  HostEditMode mode;
  std::string error;
  ASSERT_TRUE(DecodeHostEditMode(0x00070003, UnknownModifierPolicy::preserve, &mode, &error));
  EXPECT_EQ(mode, (HostEditMode{3, true, true, true, 0}));

  // Modifier 0x0008 is not one of the three known flags. It is stored shifted down, as 8, and
  // RawValue has to shift it back up to give the same number that came in.
  ASSERT_TRUE(DecodeHostEditMode(0x00080001, UnknownModifierPolicy::preserve, &mode, &error));
  EXPECT_EQ(mode.unknownModifierBits, 8);
  EXPECT_EQ(mode.RawValue(), 0x00080001u);
  ASSERT_TRUE(DecodeHostEditMode(0xFFFF0004, UnknownModifierPolicy::preserve, &mode, &error));
  EXPECT_EQ(mode.RawValue(), 0xFFFF0004u);

  // The same value that decodes under preserve is refused under reject; only the policy differs.
  EXPECT_FALSE(DecodeHostEditMode(0x00080001, UnknownModifierPolicy::reject, &mode, &error));
  EXPECT_EQ(error, "host_edit_mode carries modifier bits this build does not implement");
  // An unknown base is refused even under preserve, because the policy covers modifier bits alone.
  // The message gives the base in hex, so 10 reads as 0xa.
  EXPECT_FALSE(DecodeHostEditMode(10, UnknownModifierPolicy::preserve, &mode, &error));
  EXPECT_EQ(error, "host_edit_mode names base 0xa, which this build does not implement");
  // Both the base and a modifier are unknown here and the message names the base, so the base
  // fault takes precedence.
  EXPECT_FALSE(DecodeHostEditMode(0x00080005, UnknownModifierPolicy::reject, &mode, &error));
  EXPECT_EQ(error, "host_edit_mode names base 0x5, which this build does not implement");
}

TEST(AAXPanelTaskParsers, ADropToTrackParsesEveryField) {
  const AAX_CRecordingTask task(AAXPANEL_TASK_DROP_TO_TRACK, 1, ValidTrackDrop());
  const auto parsed = ParseDropToTrack(task);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  // Ids and stem formats are paired by position, and the tracks keep the order in which the host
  // listed them.
  EXPECT_THAT(parsed.value.tracks, testing::ElementsAre(TrackTarget{"a", 0x00010002}, TrackTarget{"b", 1}));
  EXPECT_EQ(parsed.value.hostEditMode.base, 3);
  EXPECT_EQ(parsed.value.timeSamples, 48000);
  EXPECT_EQ(parsed.value.dragData, "clips");
}

// Each case spoils one entry of a valid drop. Where that breaks several rules at once, the
// expected text also fixes the order of the checks.
TEST(AAXPanelTaskParsers, ADropToTrackIsRefusedWithTheFirstFaultsMessage) {
  // Starts from a new map on each call, so no case sees another's change.
  const auto with = [](AAX_CTypeID key, Bytes value) {
    ArgumentMap arguments = ValidTrackDrop();
    arguments[key] = std::move(value);
    return arguments;
  };
  const auto without = [](AAX_CTypeID key) {
    ArgumentMap arguments = ValidTrackDrop();
    arguments.erase(key);
    return arguments;
  };
  // A count of 0xFFFFFFFF reads as -1, so the count is signed. A count of 4097 is reported as such
  // although only two ids are present, so the bound comes before the id check. Two tracks need 2 *
  // 4 = 8 bytes of stem formats, hence the refusal of 12. The drag data of 0x100001 bytes also
  // lacks a NUL, yet its size is what gets reported, so size is checked before content.
  const struct {
    ArgumentMap arguments;
    std::string error;
  } cases[] = {
      {with(kTrackCountKey, LE32(3)), "argument 't_id' holds 2 strings for 3 tracks"},
      {with(kTrackCountKey, LE32(1)), "argument 't_id' holds more than 1 strings"},
      {with(kTrackIDsKey, Bytes{0}), "argument 't_id' entry 0 is empty"},
      {with(kTrackIDsKey, Bytes{'a', 0, 0}), "argument 't_id' entry 1 is empty"},
      {with(kTrackIDsKey, Bytes{'a', 0, 'b'}), "argument 't_id' is not NUL-terminated"},
      {with(kTrackIDsKey, Bytes{'a', 0, 0xC3, 0}), "argument 't_id' entry 1 is not valid UTF-8"},
      {with(kTrackCountKey, LE32(0)), "num_tracks is 0; a drop to track with no track is not a drop"},
      {with(kTrackCountKey, LE32(0xFFFFFFFF)), "num_tracks is -1; a drop to track with no track is not a drop"},
      {with(kTrackCountKey, LE32(4097)), "num_tracks is 4097, past this build's bound"},
      {with(kTrackCountKey, Bytes{2, 0}), "argument 't__#' is 2 bytes, expected 4"},
      {without(kTrackCountKey), "argument 't__#' is missing"},
      {with(kStemFormatsKey, Bytes(12, 1)), "argument 't_sf' is 12 bytes, expected 8"},
      {with(kStemFormatsKey, Bytes{2, 0, 1, 0, 0, 0, 5, 0}), "argument 't_sf' entry 1 is not a stem format"},
      {with(kHostEditModeKey, LE32(5)), "host_edit_mode names base 0x5, which this build does not implement"},
      {with(kTimeSamplesKey, LE32(5)), "argument 'samp' is 4 bytes, expected 8"},
      {with(kDragDataKey, Bytes{}), "argument 'tdat' is not NUL-terminated"},
      {with(kDragDataKey, Bytes{0}), "argument 'tdat' is empty"},
      {with(kDragDataKey, Bytes{'a', 0, 'b', 0}), "argument 'tdat' contains an embedded NUL"},
      {with(kDragDataKey, Bytes{0xFF, 0}), "argument 'tdat' is not valid UTF-8"},
      {with(kDragDataKey, Bytes(0x100001, 'x')), "argument 'tdat' declares 1048577 bytes, past this build's bound"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackDropError(c.arguments), c.error);
}

// A task whose argument buffers fail their queries.
class FaultyBufferTask final : public AAX_ITask {
 public:
  // Each value makes one query fail or give a false answer while the others behave, so the parser
  // gets exactly as far as that fault.
  enum class Fault { type, wrongType, size, negativeSize, data, noData };
  explicit FaultyBufferTask(Fault fault) : fault_(fault) {}

  // The comma operator stores the value first and then yields AAX_SUCCESS as the result.
  AAX_Result GetType(AAX_CTypeID* type) const override { return *type = AAXPANEL_TASK_DROP_TO_HOST, AAX_SUCCESS; }
  AAX_Result GetID(std::uint64_t* id) const override { return *id = 1, AAX_SUCCESS; }
  // Answers for any type, so no argument ever looks missing. The buffer is allocated here and
  // frees itself in Release, which leaves the parser responsible for releasing it.
  AAX_IACFDataBuffer* GetArgumentOfType(AAX_CTypeID type) const override { return new Buffer(type, fault_); }
  AAX_Result AddResult(const AAX_IACFDataBuffer*) override { return AAX_SUCCESS; }
  AAX_Result SetProgress(float) override { return AAX_SUCCESS; }
  AAX_Result SetDone(AAX_TaskCompletionStatus) override { return AAX_SUCCESS; }

 private:
  class Buffer final : public AAX_IACFDataBuffer {
   public:
    Buffer(AAX_CTypeID type, Fault fault) : type_(type), fault_(fault) {}
    // The wrong type ends in an unprintable byte, which is why the expected message shows it as
    // 'xyz?'.
    AAX_Result Type(AAX_CTypeID* type) const override {
      if (fault_ == Fault::type) return AAX_ERROR_UNIMPLEMENTED;
      *type = fault_ == Fault::wrongType ? AAX_FourCharCode("xyz\x01") : type_;
      return AAX_SUCCESS;
    }
    // The size of -1 comes with AAX_SUCCESS, so the parser has to check the value as well as the
    // result code.
    AAX_Result Size(std::int64_t* size) const override {
      if (fault_ == Fault::size) return AAX_ERROR_UNIMPLEMENTED;
      *size = fault_ == Fault::negativeSize ? -1 : 4;
      return AAX_SUCCESS;
    }
    // A null pointer is also handed over with AAX_SUCCESS, next to a declared size of 4.
    AAX_Result Data(const void** data) const override {
      if (fault_ == Fault::data) return AAX_ERROR_UNIMPLEMENTED;
      *data = fault_ == Fault::noData ? nullptr : &value_;
      return AAX_SUCCESS;
    }
    // No reference count is kept: AddRef does nothing and the first Release deletes the buffer, so
    // it must not be touched after that.
    void AddRef() override {}
    void Release() override { delete this; }

   private:
    AAX_CTypeID type_;
    Fault fault_;
    // Four bytes wide, to match the size that Size reports.
    std::uint32_t value_ = 1;
  };
  Fault fault_;
};

// All arguments are faulty in this task, yet each message names 'h_em', so ParseDropToHost reads
// the edit mode before the drag data.
TEST(AAXPanelTaskParsers, ArgumentBuffersThatFailTheirQueriesAreRefused) {
  const struct {
    FaultyBufferTask::Fault fault;
    std::string error;
  } cases[] = {
      {FaultyBufferTask::Fault::type, "argument 'h_em' would not report its type"},
      {FaultyBufferTask::Fault::wrongType, "argument 'h_em' arrived declaring type 'xyz?'"},
      {FaultyBufferTask::Fault::size, "argument 'h_em' would not report its size"},
      {FaultyBufferTask::Fault::negativeSize, "argument 'h_em' declares a negative size"},
      {FaultyBufferTask::Fault::data, "argument 'h_em' would not report its data"},
      {FaultyBufferTask::Fault::noData, "argument 'h_em' declares 4 bytes but has no data"},
  };
  for (const auto& c : cases) {
    const FaultyBufferTask task(c.fault);
    const auto parsed = ParseDropToHost(task);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(AAXPanelTaskParsers, TimelineHostAndFileDrops) {
  // 0x00040002 is base 2 with modifier bit 4, the one that sets snapsToGrid. A time before zero is
  // legal and keeps its sign.
  const AAX_CRecordingTask timeline(AAXPANEL_TASK_DROP_TO_TIMELINE, 1,
                                    {{kHostEditModeKey, LE32(0x00040002)}, {kTimeSamplesKey, LE64(-7)}, {kDragDataKey, Str("d")}});
  const auto parsedTimeline = ParseDropToTimeline(timeline);
  ASSERT_TRUE(parsedTimeline.ok) << parsedTimeline.error;
  EXPECT_TRUE(parsedTimeline.value.hostEditMode.snapsToGrid);
  EXPECT_EQ(parsedTimeline.value.timeSamples, -7);

  const AAX_CRecordingTask noTime(AAXPANEL_TASK_DROP_TO_TIMELINE, 1, {{kHostEditModeKey, LE32(1)}, {kDragDataKey, Str("d")}});
  EXPECT_EQ(ParseDropToTimeline(noTime).error, "argument 'samp' is missing");

  const AAX_CRecordingTask host(AAXPANEL_TASK_DROP_TO_HOST, 1, {{kHostEditModeKey, LE32(4)}, {kDragDataKey, Str("é")}});
  const auto parsedHost = ParseDropToHost(host);
  ASSERT_TRUE(parsedHost.ok);
  EXPECT_EQ(parsedHost.value.dragData, "é");

  // The directory is optional: without it the parse succeeds and hasDirectory is false.
  const AAX_CRecordingTask noDirectory(AAXPANEL_TASK_DROP_TO_FILE, 1, {{kDragDataKey, Str("d")}});
  const auto parsedFile = ParseDropToFile(noDirectory);
  ASSERT_TRUE(parsedFile.ok);
  EXPECT_FALSE(parsedFile.value.hasDirectory);
  // Once a directory is given it has to be absolute; a relative one fails the whole drop and is
  // not treated as absent.
  const AAX_CRecordingTask relative(AAXPANEL_TASK_DROP_TO_FILE, 1, {{kFileDirectoryKey, Str("out")}, {kDragDataKey, Str("d")}});
  EXPECT_EQ(ParseDropToFile(relative).error, "file_directory is not an absolute path");
  const AAX_CRecordingTask absolute(AAXPANEL_TASK_DROP_TO_FILE, 1, {{kFileDirectoryKey, Str("/out")}, {kDragDataKey, Str("d")}});
  EXPECT_EQ(ParseDropToFile(absolute).value.directory, "/out");
}

// A result is checked against the family it answers, since not all families have the same result
// fields.
TEST(AAXPanelTaskResults, ValidationRefusesWhatTheHostCannotTake) {
  TaskResult tooMany = TaskResult::Completed(std::vector<std::string>(4097, "/a"));
  TaskResult relative = TaskResult::Completed({"/a", "b"});
  // One semitone value for two files. DropToFile complains about the count, while DropToTrack
  // refuses the field itself, so the same result gives two different messages.
  TaskResult transposed = TaskResult::Completed({"/a", "/b"});
  transposed.hasTransposeSemitones = true;
  transposed.semitones = {1.0f};
  // The count is right here, so only the check for finite values can fail, at index 1.
  TaskResult notFinite = TaskResult::Completed({"/a", "/b"});
  notFinite.hasTransposeSemitones = true;
  notFinite.semitones = {1.0f, std::nanf("")};
  const struct {
    TaskResult result;
    Family family;
    std::string error;
  } cases[] = {
      {tooMany, Family::DropToFile, "the handler returned 4097 files, past this build's bound"},
      {relative, Family::DropToFile, "result file 1 is not an absolute UTF-8 path"},
      {TaskResult::Completed({"/a\xFF"}), Family::DropToFile, "result file 0 is not an absolute UTF-8 path"},
      {transposed, Family::DropToTrack, "DropToTrack has no transpose_semitones result field"},
      {transposed, Family::DropToFile, "1 semitone values for 2 files"},
      {notFinite, Family::DropToFile, "semitone value 1 is not finite"},
      {TaskResult::Completed({}), Family::DropToHost, ""},
      {TaskResult::Failure(3, "x"), Family::DropToHost, ""},
  };
  for (const auto& c : cases) {
    std::string error;
    // The expected return value comes from the message: an empty one means the result is valid.
    // The error string is new for each case, so this also shows that success writes nothing to it.
    EXPECT_EQ(ValidateResult(c.result, c.family, &error), c.error.empty()) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// The host receives the file count first, then the paths, then the semitones.
TEST(AAXPanelTaskResults, WritingPutsCountPathsAndSemitonesInOrder) {
  AAX_CRecordingTask empty(AAXPANEL_TASK_DROP_TO_FILE, 1, {});
  std::string error;
  // With no files only the count is written, as a four-byte 0; there is no empty paths entry.
  ASSERT_EQ(WriteResult(empty, Family::DropToFile, TaskResult::Completed({}), &error), AAX_SUCCESS);
  ASSERT_EQ(empty.GetJournal()->Results().size(), 1u);
  EXPECT_EQ(empty.GetJournal()->Results()[0].bytes, LE32(0));

  TaskResult result = TaskResult::Completed({"/a", "/bc"});
  result.hasTransposeSemitones = true;
  result.semitones = {-2.0f, 0.5f};
  AAX_CRecordingTask file(AAXPANEL_TASK_DROP_TO_FILE, 1, {});
  ASSERT_EQ(WriteResult(file, Family::DropToFile, result, &error), AAX_SUCCESS);
  const auto written = file.GetJournal()->Results();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0].type, kFileCountResultKey);
  // The paths share one buffer and each ends in its own NUL: 3 bytes for "/a" and 4 for "/bc".
  EXPECT_EQ(written[1].bytes, (Bytes{'/', 'a', 0, '/', 'b', 'c', 0}));
  EXPECT_EQ(written[2].type, kSemitonesResultKey);
  // Two floats of four bytes each.
  EXPECT_EQ(written[2].bytes.size(), 8u);

  // The host refuses only the paths. WriteResult passes the host's code on and stops there, so the
  // count already written stays in the journal and the semitones never follow.
  AAX_CRecordingTask::Hooks refusing;
  refusing.refusedResults[kFilePathsResultKey] = AAX_ERROR_INVALID_ARGUMENT;
  AAX_CRecordingTask refused(AAXPANEL_TASK_DROP_TO_FILE, 1, {}, refusing);
  EXPECT_EQ(WriteResult(refused, Family::DropToFile, result, &error), AAX_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(error, "the host refused the file_path result");
  EXPECT_EQ(refused.GetJournal()->Results().size(), 1u);
}

}  // namespace
