// AudioFileCollector: the audio files among the items a user dropped on the home screen's drop
// zone or picked in its dialog: files and folders in any mix become one flat, sorted list without
// repeats.
//
// An item is audio when its content type, judged by its name (no file is opened), is or inherits
// an "audio/" type. Folders are searched at any depth; hidden files and folders inside them are
// skipped, though a hidden audio file picked directly is taken. Two items are one when their paths
// are equal after removing "." and ".." segments (links are not resolved); the first spelling met
// is kept. The list is in the file browser's order of the whole paths: case-insensitive, with runs
// of digits compared by value ("Take 2" before "Take 10").
//
// Stateless and synchronous; it walks the file system on the caller's thread, so the panel calls
// it from a worker thread. Never fails: an item that cannot be read is dropped silently.
#pragma once

#include <filesystem>
#include <vector>

namespace orvin2 {

class AudioFileCollector final {
 public:
  AudioFileCollector() = delete;

  static std::vector<std::filesystem::path> collect(const std::vector<std::filesystem::path>& items);

  // Whether a file's content type, judged by its name, is audio.
  static bool isAudioFile(const std::filesystem::path& file);
};

}  // namespace orvin2
