/*
 * Checks that collapsing stereo pairs with their audio gives lanes whose clips play two-channel
 * files, and that a pair which cannot be merged stays two tracks. The collapse pairs the clips of
 * both halves by start time and passes each job to a merge function supplied in its options. Most
 * fixture tests supply the real merger, write mono files first and compare the merged samples with
 * the ones they wrote. The others supply a function that fails, records its jobs or holds them
 * back, so that failure, alignment and the limit on parallel merges can be seen without real
 * audio.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsStereoCombine.h"
#include "Orvin2PanelUI/CoreDAW/ProTools/StereoPairMerger.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelUI/CoreDAW/ProTools/StereoTestAudio.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using stereotest::interleaved;
using stereotest::ramp;
using stereotest::readWav;
using stereotest::writeWav;
using varda::protools::SessionClipImport;
using varda::protools::SessionTrackImport;
using MergeJob = ProToolsStereoCombine::MergeJob;
using Samples = std::vector<std::int16_t>;

// Only the file, the start and the name vary; every clip lasts one second from the beginning of
// its file.
SessionClipImport mergingClip(const fs::path& file, double start, std::string name = {}) {
  return SessionClipImport{.fileURL = file, .startTime = start, .duration = 1.0, .sourceStart = 0, .clipName = std::move(name)};
}

bool acceptAllPairs(const StereoTrackPair&) { return true; }

// Mono files written by the test and merged by the real merger into the test's own folder.
class StereoMergingTest : public testing::Test {
 protected:
  // Keeps the written samples under the file's path, so that a test can build the expected merge
  // from the same data.
  fs::path wav(const std::string& name, const Samples& samples, int rate = 48000) {
    const fs::path file = folder_.path() / (name + ".wav");
    writeWav(file, samples, rate);
    files_[file] = samples;
    return file;
  }

  // The root is copied into the merge function, which is called after this method has returned.
  ProToolsStereoCombine::MergeOptions realMerges() const {
    const fs::path root = mergeRoot();
    return {.merge =
                [root](const MergeJob& job) {
                  // A job carries both sides for an aligned pair, or one side for a clip without a
                  // partner. At least one must be set, since the one-sided branch takes the right
                  // file whenever the left is absent.
                  if (job.left && job.right) {
                    return StereoPairMerger::run(*job.left, *job.right, job.base,
                                                 StereoPairMerger::MergeMode::interleave, root);
                  }
                  return StereoPairMerger::runOneSided(job.left ? *job.left : *job.right,
                                                       job.left ? StereoPairMerger::SideKind::left
                                                                : StereoPairMerger::SideKind::right,
                                                       job.base, root);
                },
            .width = 2};
  }

  fs::path mergeRoot() const { return folder_.path() / "merge"; }

  // The samples of `clip`'s file, which must be a two-channel file inside the merge folder.
  Samples stereoSamplesOf(const SessionClipImport& clip) const {
    // Merged files lie in a folder of their own below the merge root, hence the two parent steps.
    // This is EXPECT rather than ASSERT because ASSERT returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(clip.fileURL.parent_path().parent_path(), mergeRoot()) << clip.fileURL;
    const stereotest::WavContents contents = readWav(clip.fileURL);
    EXPECT_EQ(contents.channels, 2) << clip.fileURL;
    return contents.samples;
  }

  // at() throws for a path that wav() did not write, so a mistyped file ends the test instead of
  // comparing against nothing.
  const Samples& samples(const fs::path& file) const { return files_.at(file); }

  // Gives the inputs and the merge root a place of their own for each test.
  testsupport::TemporaryFolder folder_{"stereo-merging"};
  std::map<fs::path, Samples> files_;
};

TEST_F(StereoMergingTest, MergesAlignedClipsIntoStereoFilesSampleExact) {
  // The ramps of L1 and R1 are built from the two ends of the 16-bit range, -32768 and 32767,
  // where scaling or clipping on the way through the merger would show up.
  const fs::path l1 = wav("L1", ramp(1000, -32768, 3));
  const fs::path l2 = wav("L2", ramp(800, 100, -7));
  const fs::path r1 = wav("R1", ramp(1000, 32767, -3));
  // A hundred frames longer than L2, so the second merge joins two files of unequal length.
  const fs::path r2 = wav("R2", ramp(900, 5, 11));
  const std::vector<SessionTrackImport> tracks = {
      {.name = "Kick", .clips = {mergingClip("/k.wav", 0)}},
      {.name = "Pad.L", .clips = {mergingClip(l1, 0, "a"), mergingClip(l2, 12.5, "b")}},
      {.name = "Pad.R", .clips = {mergingClip(r1, 0), mergingClip(r2, 12.5)}},
  };

  const auto result = ProToolsStereoCombine::collapseMergingAudio(tracks, acceptAllPairs, realMerges());

  EXPECT_EQ(result.pairs, (std::vector<StereoTrackPair>{{.base = "Pad", .left = "Pad.L", .right = "Pad.R", .hasClips = true}}));
  ASSERT_EQ(result.tracks.size(), 2u);
  // Kick belongs to no pair, so it comes back untouched, although "/k.wav" is not a file the test
  // wrote.
  EXPECT_EQ(result.tracks[0], tracks[0]);
  const SessionTrackImport& lane = result.tracks[1];
  EXPECT_EQ(lane.name, "Pad");
  ASSERT_EQ(lane.clips.size(), 2u);
  EXPECT_EQ(stereoSamplesOf(lane.clips[0]), interleaved(samples(l1), samples(r1)));
  EXPECT_EQ(stereoSamplesOf(lane.clips[1]), interleaved(samples(l2), samples(r2)));
  EXPECT_EQ(lane.clips[1].startTime, 12.5);
  EXPECT_EQ(lane.clips[1].clipName, "b");  // every other field unchanged
  // Keyed by the merged file and giving the source it stands for, which is the left one when both
  // sides were present.
  EXPECT_EQ(result.merged, (std::map<fs::path, fs::path>{{lane.clips[0].fileURL, l1}, {lane.clips[1].fileURL, l2}}));
}

// One left file under two clips whose right clips play two different files: each clip must play its
// own right file, not the first one's.
TEST_F(StereoMergingTest, EachAlignedClipPairPlaysItsOwnRightFile) {
  const fs::path left = wav("Take.L", ramp(600, 1, 1));
  const fs::path r1 = wav("Take.R1", ramp(600, -1, -1));
  const fs::path r2 = wav("Take.R2", ramp(600, 1000, 2));
  // The clips at 0 and 20 play the same two files and the one at 10 another right file. Three
  // aligned pairs therefore need only two merges. Keying merges by the left file alone would give
  // all three the sound of r1.
  const std::vector<SessionTrackImport> tracks = {
      {.name = "Gtr.L", .clips = {mergingClip(left, 0), mergingClip(left, 10), mergingClip(left, 20)}},
      {.name = "Gtr.R", .clips = {mergingClip(r1, 0), mergingClip(r2, 10), mergingClip(r1, 20)}},
  };

  const auto result = ProToolsStereoCombine::collapseMergingAudio(tracks, acceptAllPairs, realMerges());

  ASSERT_EQ(result.tracks.size(), 1u);
  const auto& clips = result.tracks[0].clips;
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_EQ(stereoSamplesOf(clips[0]), interleaved(samples(left), samples(r1)));
  EXPECT_EQ(stereoSamplesOf(clips[1]), interleaved(samples(left), samples(r2)));
  // The shared result applies to both clips, which still keep their places at 0 and 20.
  EXPECT_EQ(clips[2].fileURL, clips[0].fileURL) << "the same two files are merged once";
  // One entry per merged file, not per clip.
  EXPECT_EQ(result.merged.size(), 2u);
}

// Clips without a partner keep playing on their own side of the lane: a left clip with silence on
// the right, a right clip (which would otherwise be lost with its track) with silence on the left.
TEST_F(StereoMergingTest, ClipsWithoutAPartnerKeepTheirSide) {
  const fs::path l1 = wav("Vox.L1", ramp(300, 10, 1));
  const fs::path lonelyLeft = wav("Vox.L2", ramp(200, -10, -1));
  const fs::path r1 = wav("Vox.R1", ramp(300, 20, 2));
  const fs::path lonelyRight = wav("Vox.R2", ramp(250, 30, 3));
  // Only the clips at 0 align. The left half has an extra clip at 40 and the right half one at 20.
  const std::vector<SessionTrackImport> tracks = {
      {.name = "Vox.L", .clips = {mergingClip(l1, 0), mergingClip(lonelyLeft, 40)}},
      {.name = "Vox.R", .clips = {mergingClip(r1, 0), mergingClip(lonelyRight, 20, "right only")}},
  };

  const auto result = ProToolsStereoCombine::collapseMergingAudio(tracks, acceptAllPairs, realMerges());

  ASSERT_EQ(result.tracks.size(), 1u);
  const auto& clips = result.tracks[0].clips;
  // One lane holds all three in order of start: 0, 20, 40. The clip from the right track lands
  // between the two left ones and is not appended after them.
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_EQ(stereoSamplesOf(clips[0]), interleaved(samples(l1), samples(r1)));
  EXPECT_EQ(clips[1].startTime, 20);
  EXPECT_EQ(clips[1].clipName, "right only");
  // The silent side is as long as the side that sounds: 250 zero samples on the left beside the
  // 250 of the right file.
  EXPECT_EQ(stereoSamplesOf(clips[1]), interleaved(Samples(250, 0), samples(lonelyRight)));
  EXPECT_EQ(clips[2].startTime, 40);
  EXPECT_EQ(stereoSamplesOf(clips[2]), interleaved(samples(lonelyLeft), Samples(200, 0)));
  // For a clip that came from the right track the recorded source is the right file.
  EXPECT_EQ(result.merged.at(clips[1].fileURL), lonelyRight);
  EXPECT_EQ(result.merged.at(clips[2].fileURL), lonelyLeft);
}

TEST_F(StereoMergingTest, APairWhoseMergeFailsStaysTwoLanes) {
  const fs::path gtrLeft = wav("Gtr.L", ramp(100, 0, 1));
  const fs::path gtrRight = wav("Gtr.R", ramp(100, 0, 2), 44100);  // another rate
  const fs::path keysLeft = wav("Keys.L", ramp(100, 0, 3));
  const fs::path keysRight = wav("Keys.R", ramp(100, 0, 4));
  const fs::path padLeft = wav("Pad.L", ramp(100, 0, 5));
  const fs::path padRight = wav("Pad.R", ramp(100, 0, 6));
  // Three pairs with three outcomes: Gtr has an aligned clip whose merge fails, Keys merges, and
  // Pad has clips at 0 and 3 that never meet.
  const std::vector<SessionTrackImport> tracks = {
      {.name = "Gtr.L", .clips = {mergingClip(gtrLeft, 0)}},
      {.name = "Gtr.R", .clips = {mergingClip(gtrRight, 0)}},
      {.name = "Keys.L", .clips = {mergingClip(keysLeft, 0)}},
      {.name = "Keys.R", .clips = {mergingClip(keysRight, 0)}},
      {.name = "Pad.L", .clips = {mergingClip(padLeft, 0)}},
      {.name = "Pad.R", .clips = {mergingClip(padRight, 3)}},  // nothing aligned
  };
  // Set up before the collapse so that the lines it logs are captured.
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "audio"});

  const auto result = ProToolsStereoCombine::collapseMergingAudio(tracks, acceptAllPairs, realMerges());

  EXPECT_EQ(result.pairs, (std::vector<StereoTrackPair>{{.base = "Keys", .left = "Keys.L", .right = "Keys.R", .hasClips = true}}));
  // Six tracks less one: only Keys is folded, and the halves of Gtr and Pad keep their places
  // around it.
  ASSERT_EQ(result.tracks.size(), 5u);
  EXPECT_EQ(result.tracks[0], tracks[0]);
  EXPECT_EQ(result.tracks[1], tracks[1]);
  EXPECT_EQ(result.tracks[2].name, "Keys");
  EXPECT_EQ(result.tracks[3], tracks[4]);
  EXPECT_EQ(result.tracks[4], tracks[5]);
  // Only the Keys merge is recorded.
  EXPECT_EQ(result.merged.size(), 1u);
  // Exactly one line. Pad is left as two lanes without a message, because nothing was tried and so
  // nothing failed.
  EXPECT_THAT(capture.messages(),
              testing::ElementsAre("stereoCombine: 'Gtr' not interleaved (Invalid state: StereoPairMerger 'Gtr': "
                                   "sample rates differ (48000.0 vs 44100.0)) — the pair stays two lanes"));
}

TEST_F(StereoMergingTest, OneFailedJobKeepsTheWholePairApart) {
  const std::vector<SessionTrackImport> tracks = {
      {.name = "Bass.L", .clips = {mergingClip("/l1.wav", 0), mergingClip("/l2.wav", 5)}},
      {.name = "Bass.R", .clips = {mergingClip("/r1.wav", 0), mergingClip("/r2.wav", 5)}},
  };
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "audio"});
  const ProToolsStereoCombine::MergeOptions options{
      .merge =
          [](const MergeJob& job) {
            // The first clip's job succeeds and the second throws, so the pair has one finished
            // and one failed merge.
            if (job.left == fs::path("/l2.wav")) throw std::runtime_error("disk full");
            // Only a path is returned and no file is written, as this test looks at the result
            // alone.
            return fs::path("/merged") / job.left->filename();
          },
      .width = 2};

  const auto result = ProToolsStereoCombine::collapseMergingAudio(tracks, acceptAllPairs, options);

  // The finished merge of l1 is dropped as well. Keeping it would leave one clip in stereo while
  // the other had lost its right side.
  EXPECT_EQ(result.tracks, tracks);
  EXPECT_TRUE(result.pairs.empty());
  EXPECT_TRUE(result.merged.empty());
  // A plain exception from the merge function is logged with the pair's name in front of its text
  // and does not leave the collapse.
  EXPECT_THAT(capture.messages(), testing::ElementsAre("stereoCombine: 'Bass' not interleaved (Automation failed: "
                                                       "StereoPairMerger 'Bass': disk full) — the pair stays two lanes"));
}

TEST_F(StereoMergingTest, ARefusedPairIsLeftAloneAndNothingIsWritten) {
  const std::vector<SessionTrackImport> tracks = {
      {.name = "Pad.L", .clips = {mergingClip(wav("l", {1, 2}), 0)}},
      {.name = "Pad.R", .clips = {mergingClip(wav("r", {3, 4}), 0)}},
  };
  // Given the real merger, so a merge started by mistake would leave files behind.
  const auto result =
      ProToolsStereoCombine::collapseMergingAudio(tracks, [](const StereoTrackPair&) { return false; }, realMerges());
  EXPECT_EQ(result.tracks, tracks);
  EXPECT_TRUE(result.pairs.empty());
  EXPECT_TRUE(result.merged.empty());
  // The fixture never creates this folder itself, so its absence shows that no merge wrote there.
  EXPECT_FALSE(fs::exists(mergeRoot()));
}

// Clips align when their starts round to the same millisecond, halves away from zero.
TEST(StereoMergingAlignmentTests, ClipsAlignOnTheRoundedMillisecond) {
  struct Case {
    double left;
    double right;
    bool aligned;
  };
  // 0.0025 s is 2.5 ms and rounds to 3, which meets 0.003; 0.0024 s rounds to 2 and does not.
  // 1.0006 s becomes 1001 against 1000, so a gap of 0.6 ms separates the clips here, while the 0.5
  // ms between 0.0025 and 0.003 does not.
  const std::vector<Case> cases = {
      {1.0004, 1.0, true}, {1.0006, 1.0, false}, {0.0025, 0.003, true}, {0.0024, 0.003, false}, {12.5, 12.5, true},
  };
  for (const Case& c : cases) {
    std::vector<MergeJob> jobs;
    // Merges may run on several threads at once, so the recorder guards its list.
    std::mutex mutex;
    const ProToolsStereoCombine::MergeOptions recording{.merge =
                                                            [&](const MergeJob& job) {
                                                              const std::lock_guard lock(mutex);
                                                              jobs.push_back(job);
                                                              return fs::path("/merged.wav");
                                                            },
                                                        .width = 2};
    const std::vector<SessionTrackImport> tracks = {{.name = "A.L", .clips = {mergingClip("/l.wav", c.left)}},
                                                    {.name = "A.R", .clips = {mergingClip("/r.wav", c.right)}}};
    const auto result = ProToolsStereoCombine::collapseMergingAudio(tracks, acceptAllPairs, recording);
    // One aligned clip makes the pair; with none aligned there is no pair at all.
    EXPECT_EQ(result.pairs.size(), c.aligned ? 1u : 0u) << c.left << " / " << c.right;
    if (c.aligned) {
      EXPECT_EQ(jobs, (std::vector<MergeJob>{{.base = "A", .left = "/l.wav", .right = "/r.wav"}}));
    } else {
      // Without any aligned clip no one-sided job is made either: a clip is merged with silence
      // only when its pair has another clip that aligns.
      EXPECT_TRUE(jobs.empty()) << c.left << " / " << c.right;
    }
  }
}

// At most `width` merges run at once, and that many do run together when there are enough jobs.
TEST(StereoMergingAlignmentTests, MergesRunAtMostWidthAtOnce) {
  for (const std::size_t width : {2u, 4u}) {
    // Three times the larger width, so there are enough jobs to reach the limit and to keep it
    // filled.
    constexpr std::size_t kJobs = 12;
    SessionTrackImport left{.name = "Choir.L", .clips = {}};
    SessionTrackImport right{.name = "Choir.R", .clips = {}};
    for (std::size_t i = 0; i < kJobs; ++i) {
      // Each clip aligns with one on the other side and has a file of its own. Repeated files
      // would share a merge and bring the count below kJobs.
      left.clips.push_back(mergingClip("/l" + std::to_string(i) + ".wav", static_cast<double>(i)));
      right.clips.push_back(mergingClip("/r" + std::to_string(i) + ".wav", static_cast<double>(i)));
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t running = 0;
    std::size_t started = 0;
    std::size_t mostAtOnce = 0;
    const ProToolsStereoCombine::MergeOptions gated{
        .merge =
            [&](const MergeJob& job) {
              // A unique_lock because the wait has to release the mutex; otherwise no second merge
              // could enter and count itself.
              std::unique_lock lock(mutex);
              ++running;
              ++started;
              // Taken under the lock right after the increment, so no peak is missed.
              mostAtOnce = std::max(mostAtOnce, running);
              changed.notify_all();
              // Hold each merge until `width` run together (or no more can start); the bound only
              // ends a wait if the limit is broken.
              changed.wait_for(lock, std::chrono::seconds(1), [&] { return running >= width || started == kJobs; });
              // The wait has taken the lock again by now, so the count is changed under the mutex.
              --running;
              changed.notify_all();
              return fs::path("/merged") / job.left->filename();
            },
        .width = width};

    const auto result = ProToolsStereoCombine::collapseMergingAudio({left, right}, acceptAllPairs, gated);

    // Equality checks both directions: more would break the limit, and fewer would mean that
    // merges were run one after another or with workers left idle.
    EXPECT_EQ(mostAtOnce, width);
    // Every job ran, and none ran twice.
    EXPECT_EQ(started, kJobs);
    ASSERT_EQ(result.tracks.size(), 1u);
    EXPECT_EQ(result.tracks[0].clips.size(), kJobs);
  }
}

}  // namespace
}  // namespace orvin2
