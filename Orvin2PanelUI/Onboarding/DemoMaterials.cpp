/*
 * Gathers the demo audio and sessions on a worker thread and hands the results to the GUI thread.
 * The worker touches the dependencies and the disk but not state_ or inventory_: it passes copies
 * to publish() and publishInventory(), whose posted callbacks set the members and notify the
 * observers. What is on disk decides what a run does, so a run after an interrupted one downloads
 * only the packs that still lack a session. Failures of a pack end in a skipped pack, not in an
 * exception out of the run.
 */
#include "Orvin2PanelUI/Onboarding/DemoMaterials.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <set>
#include <system_error>

#include "Orvin2PanelUI/Onboarding/DemoArchive.h"
#include "Platform/Http/HttpClient.h"
#include "Platform/Http/HttpError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Paths/Paths.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBackups = "Session File Backups";
// Shared by installPack(), which names its staging folders with it, and clearStaleStaging(), which
// finds leftovers by it; the two must agree.
constexpr const char* kStagingPrefix = ".unpacking-";
// A pack download's time limit; the transfer is cancelled sooner when the run stops.
constexpr std::chrono::minutes kDownloadTimeout{10};

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char holds for non-ASCII bytes on many platforms.
std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Every file below `folder` whose lower-cased extension is one of `extensions`, by file name
// (plain character order, ties in walk order); none when the folder cannot be walked.
std::vector<fs::path> FilesUnder(const fs::path& folder, const std::set<std::string>& extensions) {
  std::vector<fs::path> found;
  std::error_code error;
  // The error_code overloads keep an unreadable or absent folder from throwing; a walk that fails
  // midway keeps what it has found so far.
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    const std::string extension = it->path().extension().string();
    // extension() includes the dot, so "Kick.WAV" gives ".WAV" and is looked up as "wav"; a size
    // of 1 is a bare trailing dot.
    if (extension.size() > 1 && extensions.contains(Lowered(extension.substr(1)))) found.push_back(it->path());
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  return found;
}

// Takes the first session by file name, so the choice does not depend on the order in which the
// file system lists files.
std::optional<fs::path> SessionUnder(const fs::path& folder) {
  for (const fs::path& file : FilesUnder(folder, {"ptx"})) {
    if (file.string().find(kBackups) == std::string::npos) return file;
  }
  return std::nullopt;
}

const platform::Logger& DemoLog() {
  static const platform::Logger logger("com.varda.Orvin2", "onboarding");
  return logger;
}

void RemoveQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

}  // namespace

DemoMaterials::DemoMaterials(Dependencies dependencies)
    : dependencies_(std::move(dependencies)), alive_(std::make_shared<std::atomic<bool>>(true)) {}

// The flag is cleared first, so publications still waiting in the GUI queue do nothing when they
// run. The join has to end before the members go, because the worker uses them through `this`.
DemoMaterials::~DemoMaterials() {
  *alive_ = false;
  worker_.request_stop();
  if (worker_.joinable()) worker_.join();
}

fs::path DemoMaterials::defaultFolder() {
  return platform::Paths::applicationSupport() / "Orvin2" / "DemoMaterials" / "v2";
}

// The state turns to downloading before the observers run, so an observer that calls this again
// returns at once and starts no second worker. The new state also drops the refusal text of the
// run before.
void DemoMaterials::startDownloadIfNeeded() {
  const bool running = state_.phase == Phase::downloading || state_.phase == Phase::unpacking;
  const bool settled = state_.phase == Phase::ready && !state_.fallback;
  if (running || settled) return;
  state_ = {Phase::downloading, 0, false};
  observers_.notify();
  // An earlier run has published its last state by now, so this waits at most for its thread to
  // wind down.
  if (worker_.joinable()) worker_.join();
  worker_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

// Falls back to another pack's session when the wanted one is absent: for "organize" with only the
// import pack on disk, the import session is returned.
std::optional<fs::path> DemoMaterials::session(std::string_view blockID) const {
  const auto& i = inventory_;
  std::vector<const std::optional<fs::path>*> order;
  if (blockID == "export" || blockID == "export-settings") {
    order = {&i.exportSession, &i.organizeSession, &i.importSession};
  } else if (blockID == "organize") {
    order = {&i.organizeSession, &i.exportSession, &i.importSession};
  } else {
    order = {&i.importSession, &i.organizeSession, &i.exportSession};
  }
  for (const auto* candidate : order) {
    if (*candidate) return *candidate;
  }
  return std::nullopt;
}

DemoMaterials::Inventory DemoMaterials::scan(const fs::path& folder) {
  Inventory inventory;
  inventory.importAudio = FilesUnder(folder / "Audio", {"m4a", "wav", "aif", "aiff"});
  // Only a fallback: one file in Audio is enough for the import pack's audio to be left out.
  // Without M4A here, such files in the pack are not picked up.
  if (inventory.importAudio.empty()) inventory.importAudio = FilesUnder(folder / "Import", {"wav", "aif", "aiff"});
  inventory.importSession = SessionUnder(folder / "Import");
  inventory.organizeSession = SessionUnder(folder / "Organize");
  inventory.exportSession = SessionUnder(folder / "Export");
  return inventory;
}

bool DemoMaterials::packIsValid(const fs::path& packFolder) { return SessionUnder(packFolder).has_value(); }

// --- The run, on the worker thread

void DemoMaterials::publish(State state) {
  // The callback holds a weak pointer to the flag and checks it before touching `this`, since it
  // may run after the object is gone. That check suffices because callback and destructor share
  // the GUI thread.
  dependencies_.post([this, alive = std::weak_ptr(alive_), state] {
    const auto there = alive.lock();
    if (!there || !*there) return;
    state_ = state;
    observers_.notify();
  });
}

void DemoMaterials::publishInventory(Inventory inventory) {
  dependencies_.post([this, alive = std::weak_ptr(alive_), inventory = std::move(inventory)]() mutable {
    const auto there = alive.lock();
    if (!there || !*there) return;
    inventory_ = std::move(inventory);
    observers_.notify();
  });
}

// Copy errors are swallowed on purpose of the flow: scan() afterwards reports what really arrived.
void DemoMaterials::installBundledAudio() const {
  if (dependencies_.bundledAudio.empty()) return;
  const fs::path audio = dependencies_.folder / "Audio";
  std::error_code ignored;
  fs::create_directories(audio, ignored);
  for (const char* name : kAudioNames) {
    for (const char* extension : {".m4a", ".wav"}) {
      const fs::path source = dependencies_.bundledAudio / (std::string(name) + extension);
      if (!fs::is_regular_file(source, ignored)) continue;
      const fs::path target = audio / source.filename();
      // What the user has there already is never replaced.
      if (!fs::exists(target, ignored)) fs::copy_file(source, target, ignored);
      // One format per name: when both exist, the M4A is taken and the WAV is not looked at.
      break;
    }
  }
}

void DemoMaterials::clearStaleStaging() const {
  std::error_code error;
  for (fs::directory_iterator it(dependencies_.folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with(kStagingPrefix)) RemoveQuietly(it->path());
  }
}

// The first inventory goes out before the downloads, so audio and packs already on disk can be
// used meanwhile. When all four parts are there, the run ends without touching the network.
void DemoMaterials::run(std::stop_token stop) {
  installBundledAudio();
  // No other run is under way: whatever staging lies here was left by one that was interrupted.
  clearStaleStaging();
  const Inventory found = scan(dependencies_.folder);
  publishInventory(found);
  if (!found.importAudio.empty() && found.importSession && found.organizeSession && found.exportSession) {
    publish({Phase::ready, 0, false, {}});
    return;
  }
  if (dependencies_.storageAddress.empty()) {
    publish({Phase::ready, 0, true, {}});
    return;
  }
  const std::size_t count = std::size(kPacks);
  std::size_t available = 0;
  std::string refusal;
  for (std::size_t index = 0; index < count; ++index) {
    if (stop.stop_requested()) return;
    // Packs already valid count as available, so one old pack is enough to keep the run from
    // ending in fallback even if the other downloads fail.
    if (packIsValid(dependencies_.folder / kPacks[index].folder)) {
      ++available;
      continue;
    }
    if (!installPack(index, stop, refusal)) continue;
    ++available;
    // With three packs the first gives 0.33 and the second 0.67; the third would give 1 and is
    // held at 0.99, as completion is told by the ready phase.
    publish({Phase::downloading, std::min(static_cast<double>(index + 1) / static_cast<double>(count), 0.99), false, {}});
  }
  if (stop.stop_requested()) return;
  // Posted ahead of the ready state, so that an observer reacting to ready finds the new sessions
  // in the inventory.
  if (available > 0) publishInventory(scan(dependencies_.folder));
  publish({Phase::ready, 0, available == 0, refusal});
}

// Downloads to an archive file, unpacks into staging, checks the result and renames it into place,
// so the pack's final folder does not show a half-unpacked pack. False means skipped; `refusal` is
// set just for an oversized download, and a later oversized pack replaces the text of an earlier
// one.
bool DemoMaterials::installPack(std::size_t index, std::stop_token stop, std::string& refusal) {
  const fs::path& folder = dependencies_.folder;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;
  const fs::path archive = folder / ("pack-" + std::to_string(index) + ".zip");
  const std::string name = fs::path(kPacks[index].path).filename().string();
  const auto tooLarge = [&] {
    RemoveQuietly(archive);
    refusal = "\u201c" + name + "\u201d is larger than " + std::to_string(dependencies_.maxPackBytes / (1024 * 1024)) +
              " MB, the most a demo pack may be, and was not downloaded.";
    DemoLog().error("the demo pack {} is larger than {} bytes and was refused", name, dependencies_.maxPackBytes);
    return false;
  };
  platform::HttpResponse response;
  {
    // The pack goes to its file as it arrives; the memory holds one chunk at a time.
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::uint64_t written = 0;
    try {
      platform::HttpRequest request;
      request.url = dependencies_.storageAddress + "/" + kPacks[index].path;
      request.timeout = kDownloadTimeout;
      request.maximumResponseBytes = dependencies_.maxPackBytes;
      request.bodySink = [&out, &written](std::string_view chunk) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        written += chunk.size();
        // A false result reports a failed write, for instance on a full disk, to the client.
        return static_cast<bool>(out);
      };
      response = dependencies_.http.send(request, stop);
    } catch (const platform::HttpError& failure) {
      if (failure.code() == platform::HttpError::Code::responseTooLarge) return tooLarge();
      RemoveQuietly(archive);
      return false;
    } catch (const std::exception&) {
      // No answer (offline, refused, cancelled): the pack is skipped.
      RemoveQuietly(archive);
      return false;
    }
    // A client that does not stream hands the content in the body.
    if (!response.body.empty()) {
      out.write(response.body.data(), static_cast<std::streamsize>(response.body.size()));
      written += response.body.size();
    }
    // Closing flushes the buffer, so a write error may show up only here; the stream is therefore
    // tested after it.
    out.close();
    if (response.status != 200 || !out) {
      RemoveQuietly(archive);
      return false;
    }
    // Covers content handed over in the body or by a client that does not enforce the limit in the
    // request.
    if (written > dependencies_.maxPackBytes) return tooLarge();
  }
  publish({Phase::unpacking, 0, false, {}});
  // Staging lies in the same folder as the destination, so the rename below stays on one file
  // system, where it needs no copying.
  const fs::path staging = folder / (kStagingPrefix + std::to_string(index) + "-" + platform::Uuid::random().text());
  const fs::path destination = folder / kPacks[index].folder;
  try {
    fs::create_directories(staging);
    DemoArchive::unpack(archive, staging, dependencies_.maxPackBytes);
    if (!packIsValid(staging)) throw DemoArchiveError("the demo pack holds no session");
    // Renaming onto a folder that is not empty fails, so the old one goes first, and not before
    // the new pack has proved to hold a session.
    RemoveQuietly(destination);
    fs::rename(staging, destination);
  } catch (const std::exception&) {
    RemoveQuietly(staging);
    return false;
  }
  RemoveQuietly(archive);
  return true;
}

}  // namespace orvin2
