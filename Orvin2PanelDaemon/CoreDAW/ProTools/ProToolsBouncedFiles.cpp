/*
 * Works on the files of a bounce on disk: it vets the bounce's name, lists what a bounce left in a
 * folder, moves those files to another folder and normalises them. File names come from
 * ProToolsBounceRequest, and BounceCompletion decides from the bare name whether a file belongs to
 * a bounce. A move is a plain rename first, with copy, rename and delete as the way across file
 * systems. The helpers throw filesystem_error, which relocateBouncedFiles turns into recorded
 * reasons; normalizeIfNeeded turns a failure into a warning text.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBouncedFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>
#include <vector>

#include "Orvin2PanelDaemon/CoreAudio/AudioNormalizer.h"
#include "Orvin2PanelDaemon/CoreDAW/BounceCompletion.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceRequest.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// A regular file itself, not a link to one.
bool isPlainFile(const fs::directory_entry& entry) {
  // symlink_status reports on the link itself, where status would report on its target, so a link
  // to a regular file is refused here.
  std::error_code error;
  const fs::file_status status = entry.symlink_status(error);
  return !error && fs::is_regular_file(status);
}

bool isPlainFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  return !error && fs::is_regular_file(status);
}

bool hasMp3Extension(const fs::path& path) {
  std::string extension = path.extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold in a non-ASCII extension.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".mp3";
}

// Gives the reason a name is refused, or nothing when it can be used. The tests on the bare name
// come first, so the length test only sees names that stay inside one folder.
std::optional<std::string> unsafeNameReason(const std::string& fileName, const FormatBounceRequest& format) {
  if (fileName.empty()) return "the name is empty";
  if (fileName == "." || fileName == "..") return "“" + fileName + "” names a folder";
  if (fileName.find('/') != std::string::npos) return "“" + fileName + "” contains “/”";
  if (fileName.find('\0') != std::string::npos) return "the name contains a NUL character";
  // The limit applies to the finished names. A 250-byte name passes as a single WAV (254 bytes
  // with ".wav") but is refused as multiple mono, where ".L.wav" makes it 256.
  for (const std::string& name : ProToolsBounceRequest::audioFileNames(fileName, format)) {
    if (name.size() > ProToolsBouncedFiles::kMaxNameBytes) {
      return "“" + name.substr(0, 40) + "…” is longer than " + std::to_string(ProToolsBouncedFiles::kMaxNameBytes) +
             " bytes";
    }
  }
  return std::nullopt;
}

// Copies `source` to the new file `target` with plain reads and writes, so that a write the file
// system refuses reports its own cause (a full disk as ENOSPC, not as a short copy's EIO), and the
// copy is on disk before it counts as made. Throws std::filesystem::filesystem_error.
void copyWhole(const fs::path& source, const fs::path& target) {
  // The error number comes in as an argument instead of being read from errno here, because a
  // close made on the way out may overwrite errno.
  const auto fail = [&](int code) {
    throw fs::filesystem_error("cannot copy the file", source, target, std::error_code(code, std::generic_category()));
  };
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail(errno);
  // O_EXCL makes the open fail when the target already exists, so this copy never writes into
  // another file.
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    const int code = errno;
    ::close(in);
    fail(code);
  }
  std::vector<char> buffer(1 << 16);
  int code = 0;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    // A read interrupted by a signal is repeated. A result of 0 is the end of the file and leaves
    // the loop with code still 0.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) code = errno;
    if (got <= 0) break;
    if (!platform::AtomicFile::writeAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
      code = errno;
      break;
    }
  }
  // fsync runs only after a complete copy; once something has failed, the first cause is the one
  // kept.
  if (code == 0 && ::fsync(out) != 0) code = errno;
  // close can be the first call to report a delayed write error, so its result counts too, unless
  // an earlier cause is already held.
  if (::close(out) != 0 && code == 0) code = errno;
  ::close(in);
  if (code != 0) fail(code);
}

// Moves `source` over `target` across file systems: a copy beside the target first, renamed over
// it once complete, then the source goes.
void moveByCopying(const fs::path& source, const fs::path& target) {
  // The temporary file lies in the target's own folder, which keeps the rename below within one
  // file system. The random name keeps two moves from meeting.
  const fs::path temporary = target.parent_path() / ("." + platform::Uuid::random().text() + ".moving");
  try {
    copyWhole(source, temporary);
    // The rename replaces an existing target in one step: a reader of that name finds the old file
    // or the complete new one, not a half-written copy.
    fs::rename(temporary, target);
  } catch (...) {
    // The partial copy is removed and the source stays untouched. An error of this removal is
    // dropped so that the original exception is the one that travels on.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
  // The file is already in place at this point, so a source that cannot be removed is left behind
  // and the move still counts as done.
  std::error_code ignored;
  fs::remove(source, ignored);
}

// Moves one file; throws std::filesystem::filesystem_error.
void moveFile(const fs::path& source, const fs::path& target) {
  std::error_code error;
  fs::rename(source, target, error);
  if (!error) return;
  // Only a rename refused for crossing file systems leads to a copy; every other refusal is thrown
  // with its own code.
  if (error == std::errc::cross_device_link) {
    moveByCopying(source, target);
    return;
  }
  throw fs::filesystem_error("cannot move the file", source, target, error);
}

}  // namespace

void ProToolsBouncedFiles::checkFileName(const std::string& fileName, const FormatBounceRequest& format) {
  if (const auto reason = unsafeNameReason(fileName, format)) {
    throw CoreError::invalidState(std::string(kUnsafeNamePrefix) + *reason);
  }
}

bool ProToolsBouncedFiles::isDiskFull(const std::error_code& error) {
  // A full quota has no std::errc name, so EDQUOT is compared by hand in both categories:
  // copyWhole reports in the generic one, while std::filesystem calls commonly report in the
  // system one.
  return error == std::errc::no_space_on_device || error == std::error_code(EDQUOT, std::generic_category()) ||
         error == std::error_code(EDQUOT, std::system_category());
}

bool ProToolsBouncedFiles::mentionsDiskFull(std::string_view message) {
  for (const std::string_view words : {"no space left", "disk is full", "disk full", "quota exceeded"}) {
    if (platform::CaseInsensitive::contains(message, words)) return true;
  }
  return false;
}

std::string ProToolsBouncedFiles::diskFullText(const fs::path& folder) {
  return std::string(kDiskFullStart) + folder.string() + "'";
}

bool ProToolsBouncedFiles::sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // equivalent compares the files themselves and sees through links, but it needs them on disk.
  // When it reports an error, the comparison below works on the path texts alone.
  const bool same = fs::equivalent(a, b, error);
  if (!error) return same;
  const fs::path left = fs::absolute(a, error).lexically_normal();
  const fs::path right = fs::absolute(b, error).lexically_normal();
  // Appending an empty part gives both paths a trailing separator, so "/a/b" and "/a/b/" compare
  // equal.
  return (left / "") == (right / "");
}

std::vector<fs::path> ProToolsBouncedFiles::unaskedMp3Files(const fs::path& folder, std::string_view prefix,
                                                            fs::file_time_type since) {
  std::vector<fs::path> found;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return found;
  for (const auto& entry : entries) {
    const fs::path& path = entry.path();
    // The name is tested before the file is looked up, so files of other bounces cost no further
    // file system calls.
    if (!BounceCompletion::belongsToBounce(path.filename().string(), prefix) || !hasMp3Extension(path)) continue;
    if (!isPlainFile(entry)) continue;
    std::error_code timeError;
    const fs::file_time_type modified = entry.last_write_time(timeError);
    // A file whose time cannot be read, for instance because it has just vanished, is left out
    // instead of being taken for a new one.
    if (timeError || modified < since) continue;
    found.push_back(path);
  }
  return found;
}

ProToolsBouncedFiles::Relocation ProToolsBouncedFiles::relocateBouncedFiles(std::string_view prefix,
                                                                            const fs::path& from,
                                                                            const fs::path& to) {
  Relocation relocation;
  std::error_code error;
  fs::directory_iterator entries(from, error);
  if (error) {
    Log::automation().error("relocateBouncedFiles: can't read '{}'", from.string());
    relocation.listingError = error.message();
    return relocation;
  }
  // Listed first, so that moving cannot disturb the listing.
  std::vector<fs::path> files;
  for (const auto& entry : entries) {
    if (BounceCompletion::belongsToBounce(entry.path().filename().string(), prefix) && isPlainFile(entry)) {
      files.push_back(entry.path());
    }
  }
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const fs::path target = to / file.filename();
    std::error_code sameError;
    // When the target does not exist yet this yields false, and the file goes on to the move. The
    // check keeps a file from being moved onto itself when both folders are one.
    if (fs::equivalent(file, target, sameError)) {
      relocation.moved.push_back(name);  // already where it belongs
      continue;
    }
    try {
      moveFile(file, target);
      relocation.moved.push_back(name);
    } catch (const fs::filesystem_error& e) {
      // A lack of space is worded with the target folder, since that is where room is missing;
      // other errors keep the system's own message.
      const std::string reason = isDiskFull(e.code()) ? diskFullText(to) : e.code().message();
      Log::automation().error("relocateBouncedFiles: '{}' → '{}' failed: {}", name, to.string(), reason);
      relocation.failures.push_back({name, reason});
    }
  }
  return relocation;
}

std::vector<fs::path> ProToolsBouncedFiles::audioFiles(const fs::path& folder, const std::string& fileName,
                                                       const FormatBounceRequest& format) {
  std::vector<fs::path> files;
  for (const std::string& name : ProToolsBounceRequest::audioFileNames(fileName, format)) {
    if (isPlainFile(folder / name)) files.push_back(folder / name);
  }
  // The fallback applies only when neither channel file was found. With just one of the two
  // present, that one is returned alone.
  if (files.empty() && format.fileFormat == FileFormat::multipleMono) {
    // A mono source bounced as multiple mono comes out as one file without a channel suffix.
    const fs::path single = folder / (fileName + "." + ProToolsBounceRequest::extension(format.audioFormat));
    if (isPlainFile(single)) files.push_back(single);
  }
  return files;
}

std::optional<std::string> ProToolsBouncedFiles::normalizeIfNeeded(const fs::path& directory,
                                                                   const std::string& fileName,
                                                                   const FormatBounceRequest& format, Normalize mode) {
  // No warning is returned for these two early exits, because nothing that was asked for has been
  // left undone.
  if (mode == Normalize::off) return std::nullopt;
  if (format.audioFormat != AudioFormat::aiff && format.audioFormat != AudioFormat::wav) return std::nullopt;
  const std::vector<fs::path> files = audioFiles(directory, fileName, format);
  if (files.empty()) {
    Log::automation().error("export normalize skipped for '{}': no bounced file found in '{}'", fileName,
                            directory.string());
    return fileName + std::string(kNotNormalised) + "no bounced file found in '" + directory.string() + "'";
  }
  try {
    // All files go into one call, which is what gives a left and right pair a common gain. The
    // flag is true for `on` and false for `overload`.
    AudioNormalizer::runTogether(files, mode == Normalize::on, 0.0f, NormalizeMode::peak);
  } catch (const std::exception& e) {
    Log::automation().error("export normalize failed for '{}': {}", fileName, e.what());
    return fileName + std::string(kNotNormalised) + e.what();
  }
  return std::nullopt;
}

}  // namespace orvin2
