/*
 * Joins mono audio files into new stereo or averaged files, and works out from file names which
 * ones belong together. The two public merge calls go through asMergeError, which settles the kind
 * of error a caller sees, and then through a private step that opens the input, checks it, makes
 * the folder and streams the audio. The checks come before the folder is made, so refused input
 * leaves nothing on disk. Pair detection is separate: it looks at paths alone, opens no file, and
 * hands back sources for the caller to merge.
 */
#include "Orvin2PanelUI/CoreDAW/ProTools/StereoPairMerger.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <map>
#include <system_error>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/StereoMergeError.h"
#include "Orvin2Shared/ProTools/StereoMergeFolder.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Paths/Paths.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {
namespace {

// Upper limit for one fill() and for one pass of writeMerged. At 65536 frames a side's buffer
// takes 256 KiB of floats, and an interleaved output block twice that.
constexpr std::size_t kMergeChunkFrames = StereoPairMerger::kBlockFrames;
// Longer extensions are not kept: no audio format has one, and the name must leave room for the
// lane name.
constexpr std::size_t kLongestKeptExtension = 16;
constexpr std::string_view kEmptyMergeName = "Stereo";

// Built on first use; the language makes that initialisation safe when several merges reach it at
// once.
const platform::Logger& mergerAudioLog() {
  static const platform::Logger logger("com.varda.Orvin2", "audio");
  return logger;
}

std::string mergerPrefix(std::string_view baseName) { return "StereoPairMerger '" + std::string(baseName) + "': "; }

bool isControlCharacter(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// One plain file-name component: separators and control characters become "_", and so do leading
// dots, so the result is never ".", "..", a hidden file or a path.
std::string plainNameComponent(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  bool leading = true;
  for (const char32_t codePoint : platform::Utf8::codePoints(text)) {
    // A dot counts as leading only while nothing but dots came before it: "..a" becomes "__a",
    // while "a.b" stays as it is.
    const bool replaced = codePoint == U'/' || isControlCharacter(codePoint) || (leading && codePoint == U'.');
    platform::Utf8::append(plain, replaced ? U'_' : codePoint);
    leading = leading && codePoint == U'.';
  }
  return plain;
}

// One input of a merge: its open reader, the current chunk and whether the file has run out. The
// read position lives in the reader, so the chunks must be filled in order, once per output block.
struct MergeSide {
  platform::AudioFileReader reader;
  std::vector<float> buffer;
  bool exhausted = false;

  explicit MergeSide(const std::filesystem::path& file) : reader(file), buffer(kMergeChunkFrames, 0.0f) {}

  // Fills the chunk from the file, silence past its end.
  void fill(std::size_t frames) {
    std::size_t got = 0;
    if (!exhausted) {
      got = reader.read(buffer.data(), frames);
      // A short read is taken as the end of the file, and later calls then skip the reader. With
      // 100 frames left and 65536 asked for, 100 are read and 65436 are zeroed.
      exhausted = got < frames;
    }
    // Overwrites what the previous chunk left behind; without it the shorter side would repeat old
    // audio instead of falling silent.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.begin() + static_cast<std::ptrdiff_t>(frames),
              0.0f);
  }
};

std::filesystem::path newMergeFile(std::string_view baseName, const std::filesystem::path& sourceFile,
                                   const std::optional<std::filesystem::path>& mergeRoot) {
  const std::filesystem::path folder =
      StereoMergeFolder::makeMergeFolder(mergeRoot.value_or(StereoPairMerger::defaultMergeRoot()));
  return platform::Paths::child(folder, StereoPairMerger::mergedFileName(baseName, sourceFile));
}

// Runs `write` for the new file `out`; when it fails, removes the merge's own folder (the file's
// parent, which holds nothing else) before passing the error on.
template <class Write>
void writeOrRemove(const std::filesystem::path& out, Write&& write) {
  try {
    write();
  } catch (...) {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from replacing the write's own
    // exception, which the bare throw below passes on unchanged. The writer inside `write` is
    // already destroyed by now, as unwinding comes first.
    std::filesystem::remove_all(out.parent_path(), ignored);
    throw;
  }
}

// Streams `frames` frames of the two sides (either may be absent: silence) into `out`.
void writeMerged(MergeSide* left, MergeSide* right, std::int64_t frames, StereoPairMerger::MergeMode mode,
                 const std::filesystem::path& out, platform::AudioFileInfo format) {
  const int channels = mode == StereoPairMerger::MergeMode::interleave ? 2 : 1;
  // `format` is a copy, so the reader's info keeps its own channel count. The other fields stay as
  // the source file has them.
  format.channels = channels;
  platform::AudioFileWriter writer(out, format);
  std::vector<float> block(kMergeChunkFrames * static_cast<std::size_t>(channels));
  // Only a one-sided merge needs a silent side; a pair's merge holds its three buffers alone.
  std::vector<float> silence;
  if (left == nullptr || right == nullptr) silence.assign(kMergeChunkFrames, 0.0f);
  for (std::int64_t done = 0; done < frames;) {
    // The last pass takes what is left: 150000 frames go out as 65536, 65536 and 18928.
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(frames - done, kMergeChunkFrames));
    // Both sides are filled with the same count, also when one has ended, so they stay aligned
    // frame by frame.
    if (left != nullptr) left->fill(count);
    if (right != nullptr) right->fill(count);
    const float* l = left != nullptr ? left->buffer.data() : silence.data();
    const float* r = right != nullptr ? right->buffer.data() : silence.data();
    for (std::size_t i = 0; i < count; ++i) {
      if (channels == 2) {
        block[2 * i] = l[i];
        block[2 * i + 1] = r[i];
      } else {
        // The mean stays within the range of its two inputs, so averaging cannot clip: 0.8 and 0.4
        // give 0.6. Against silence a side comes out at half its level.
        block[i] = (l[i] + r[i]) * 0.5f;
      }
    }
    writer.write(block.data(), count);
    done += static_cast<std::int64_t>(count);
  }
  // Closing here, still inside writeOrRemove, means that an exception from finishing the file also
  // removes the folder.
  writer.close();
}

}  // namespace

// The header states the folder name itself; this stops the build if it ever differs from the one
// StereoMergeFolder uses.
static_assert(StereoPairMerger::kMergeFolderName == StereoMergeFolder::kFolderName);

std::filesystem::path StereoPairMerger::defaultMergeRoot() { return StereoMergeFolder::root(); }

std::string StereoPairMerger::mergedFileName(std::string_view baseName, const std::filesystem::path& sourceFile) {
  // The extension is cleaned with its dot, so ".wav" arrives as "_wav" and loses the first
  // character below. A lone "." ends up empty and falls back to the default.
  std::string extension = plainNameComponent(sourceFile.extension().string());
  if (!extension.empty() && extension.front() == '_') extension.erase(0, 1);  // the dot of ".wav"
  if (extension.empty() || extension.size() > kLongestKeptExtension) extension = kDefaultExtension;
  std::string stem = plainNameComponent(baseName);
  if (stem.empty()) stem = kEmptyMergeName;
  // The 1 is the dot between stem and extension. With "wav" and a limit of 255 bytes, 251 remain
  // for the stem; the cap on the extension's length keeps this subtraction from wrapping below
  // zero.
  stem = platform::Graphemes::truncatedToBytes(stem, platform::Paths::kMaxNameLength - 1 - extension.size());
  return stem + "." + extension;
}

std::optional<StereoPairMerger::SideSuffix> StereoPairMerger::sideSuffix(std::string_view name) {
  // The boundaries include the start and the end of the name, so n characters give n + 1 entries.
  const std::vector<std::size_t> boundaries = platform::Graphemes::boundaries(name);
  if (boundaries.size() < 3) return std::nullopt;  // fewer than two characters
  const std::string lower = platform::CaseMapping::lowercased(name);
  static constexpr std::array<char, 2> kSeparators{'.', '_'};
  for (const char separator : kSeparators) {
    for (const auto& [letter, side] : {std::pair{'l', SideKind::left}, std::pair{'r', SideKind::right}}) {
      if (lower.ends_with(std::string{separator, letter})) {
        const std::string repaired = platform::Utf8::repaired(name);
        // The third boundary from the end is where the two-character suffix starts. "Piano_L" has
        // boundaries 0 to 7, eight entries; entry 5 is offset 5, which leaves "Piano". The cut is
        // made on the name as written, not on the lower-cased copy, so the stem keeps its case.
        return SideSuffix{.side = side, .stem = repaired.substr(0, boundaries[boundaries.size() - 3])};
      }
    }
  }
  return std::nullopt;
}

namespace {

// Runs `merge`; a failure that is not already the merger's own becomes "automation failed" with the
// merge's prefix, so callers read every failed merge the same way.
template <class Merge>
std::filesystem::path asMergeError(std::string_view baseName, Merge&& merge) {
  // StereoMergeError is itself a std::exception, so its handler must stand first. Otherwise a
  // refused pair would be wrapped again, turning invalid state into automation failed and
  // repeating the prefix.
  try {
    return merge();
  } catch (const StereoMergeError&) {
    throw;
  } catch (const std::exception& error) {
    throw StereoMergeError::automationFailed(mergerPrefix(baseName) + error.what());
  }
}

// A sample rate as the merge's messages write it: "44100.0".
std::string rateText(std::int32_t rate) { return std::to_string(rate) + ".0"; }

}  // namespace

std::filesystem::path StereoPairMerger::run(const std::filesystem::path& left, const std::filesystem::path& right,
                                            std::string_view baseName, MergeMode mode,
                                            const std::optional<std::filesystem::path>& mergeRoot) {
  return asMergeError(baseName, [&] { return mergePair(left, right, baseName, mode, mergeRoot); });
}

std::vector<StereoPairMerger::ImportSource> StereoPairMerger::detectPairs(
    const std::vector<std::filesystem::path>& files) {
  // A file that claims one side of a root: its index in `files`, and the root as the pair's base
  // name.
  struct Claim {
    std::size_t position;
    std::string root;
  };
  std::map<std::string, Claim> lefts;
  std::map<std::string, Claim> rights;
  for (std::size_t position = 0; position < files.size(); ++position) {
    const std::optional<SideSuffix> suffix = sideSuffix(files[position].stem().string());
    if (!suffix || suffix->stem.empty()) continue;
    std::string key = files[position].parent_path().string();
    // The NUL cannot occur in a path, so it keeps folder and root apart: folder "/a" with root
    // "bc" and folder "/ab" with root "c" get different keys. try_emplace then leaves an earlier
    // claim in place.
    key.push_back('\0');
    key += suffix->stem;
    (suffix->side == SideKind::left ? lefts : rights).try_emplace(std::move(key), Claim{position, suffix->stem});
  }
  std::map<std::size_t, StereoPair> pairs;  // by the position of the earlier half
  std::vector<bool> consumed(files.size(), false);
  for (const auto& [key, left] : lefts) {
    const auto right = rights.find(key);
    if (right == rights.end()) continue;
    const std::size_t first = std::min(left.position, right->second.position);
    // Only the later half is marked; the earlier one's position is where the last loop emits the
    // pair. For Piano_L.wav, Piano_L.aif, Piano_R.wav the result is a pair of the first and third,
    // then the second as a Single.
    consumed[std::max(left.position, right->second.position)] = true;
    pairs.emplace(first, StereoPair{files[left.position], files[right->second.position], left.root});
  }
  std::vector<ImportSource> sources;
  for (std::size_t position = 0; position < files.size(); ++position) {
    if (consumed[position]) continue;
    if (const auto pair = pairs.find(position); pair != pairs.end()) {
      sources.emplace_back(pair->second);
    } else {
      sources.emplace_back(Single{files[position]});
    }
  }
  return sources;
}

std::filesystem::path StereoPairMerger::mergePair(const std::filesystem::path& left, const std::filesystem::path& right,
                                                  std::string_view baseName, MergeMode mode,
                                                  const std::optional<std::filesystem::path>& mergeRoot) {
  MergeSide leftSide(left);
  MergeSide rightSide(right);
  const platform::AudioFileInfo& l = leftSide.reader.info();
  const platform::AudioFileInfo& r = rightSide.reader.info();
  if (l.channels != 1 || r.channels != 1) {
    throw StereoMergeError::invalidState(mergerPrefix(baseName) + "expected two mono files, got " +
                                         std::to_string(l.channels) + "ch + " + std::to_string(r.channels) + "ch");
  }
  // Nothing here resamples, so frames are matched by index alone and differing rates would drift
  // apart.
  if (l.sampleRate != r.sampleRate) {
    throw StereoMergeError::invalidState(mergerPrefix(baseName) + "sample rates differ (" +
                                         rateText(l.sampleRate) + " vs " + rateText(r.sampleRate) + ")");
  }
  const std::int64_t frames = std::max(l.frames, r.frames);
  // The rates are equal by now, so testing the left one covers both. `frames` is the longer
  // length, so one empty half is accepted and becomes silence.
  if (l.sampleRate <= 0 || frames <= 0) {
    throw StereoMergeError::invalidState(mergerPrefix(baseName) + "empty or invalid input");
  }
  if (l.frames != r.frames) {
    mergerAudioLog().notice("StereoPairMerger '{}': channel lengths differ ({} vs {}) — padding the shorter with silence",
                            baseName, l.frames, r.frames);
  }
  const std::filesystem::path out = newMergeFile(baseName, left, mergeRoot);
  writeOrRemove(out, [&] { writeMerged(&leftSide, &rightSide, frames, mode, out, l); });
  return out;
}

std::filesystem::path StereoPairMerger::runOneSided(const std::filesystem::path& file, SideKind side,
                                                    std::string_view baseName,
                                                    const std::optional<std::filesystem::path>& mergeRoot) {
  return asMergeError(baseName, [&] { return mergeOneSide(file, side, baseName, mergeRoot); });
}

std::filesystem::path StereoPairMerger::mergeOneSide(const std::filesystem::path& file, SideKind side,
                                                     std::string_view baseName,
                                                     const std::optional<std::filesystem::path>& mergeRoot) {
  MergeSide half(file);
  const platform::AudioFileInfo& info = half.reader.info();
  if (info.channels != 1) {
    throw StereoMergeError::invalidState(mergerPrefix(baseName) + "expected a mono file, got " +
                                         std::to_string(info.channels) + "ch");
  }
  if (info.sampleRate <= 0 || info.frames <= 0) {
    throw StereoMergeError::invalidState(mergerPrefix(baseName) + "empty or invalid input");
  }
  const std::filesystem::path out = newMergeFile(baseName, file, mergeRoot);
  // A null side tells writeMerged to use silence there. Interleaving is fixed because averaging
  // would lose the side and halve the level.
  MergeSide* left = side == SideKind::left ? &half : nullptr;
  MergeSide* right = side == SideKind::right ? &half : nullptr;
  writeOrRemove(out, [&] { writeMerged(left, right, info.frames, MergeMode::interleave, out, info); });
  return out;
}

}  // namespace orvin2
