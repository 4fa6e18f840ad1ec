// DemoMaterials: the walkthrough's demo material, so a user can practise on a ready-made session
// rather than their own work: the demo audio copied from the library's resources, and three demo
// packs (ZIP archives with a stand-in session each, for import, organize and export) downloaded
// from our file storage and unpacked into `folder`. It keeps an inventory of what lies there and
// publishes how far a run got; given a walkthrough block it picks the demo session to open.
//
// One run at a time, on a worker thread of its own: it copies the audio, takes stock, and when
// anything is missing downloads each pack not yet valid on disk (one holding a session outside
// "Session File Backups"), unpacks it into a fresh ".unpacking-<n>-<UUID>" staging folder with
// DemoArchive's checks and moves it into place. A pack streams into its archive file as it
// arrives, bounded by `maxPackBytes` of its own (not the HTTP client's limit for small answers). A
// pack that fails (no answer, a status other than 200, more than `maxPackBytes` — which the state's
// `refusal` then explains —, a refused or sessionless archive) is skipped and its staging folder
// dropped; staging folders an interrupted run left behind are cleared when a run starts. A run that
// got no pack at all ends `ready` with `fallback`, and the next startDownloadIfNeeded() runs again
// (the user may have come back online); any other finished run stays `ready`.
//
// Made, read and observed on the GUI thread; every change is published there through `post`. The
// destructor stops a run (its transfer is cancelled) and waits for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Orvin2PanelUI/Onboarding/OnboardingObservers.h"

namespace platform {
class HttpClient;
}

namespace orvin2 {

class DemoMaterials {
 public:
  enum class Phase { notStarted, downloading, unpacking, ready, failed };
  struct State {
    Phase phase = Phase::notStarted;
    // While downloading: 0, then raised after each installed pack, never above 0.99.
    double progress = 0;
    // When ready: no pack is available at all.
    bool fallback = false;
    // Why a pack was refused, for the user ("… is larger than 512 MB …"); empty: none was.
    std::string refusal;
    friend bool operator==(const State&, const State&) = default;
  };
  struct Inventory {
    std::vector<std::filesystem::path> importAudio;
    std::optional<std::filesystem::path> importSession;
    std::optional<std::filesystem::path> organizeSession;
    std::optional<std::filesystem::path> exportSession;
    friend bool operator==(const Inventory&, const Inventory&) = default;
  };
  // The packs below the storage's base address, in run order, and the folders they go to.
  struct Pack {
    const char* path;
    const char* folder;
  };
  static constexpr Pack kPacks[] = {
      {"material/onboarding/orvin/Orvin_Import.zip", "Import"},
      {"material/onboarding/orvin/Orvin_Organize.zip", "Organize"},
      {"material/onboarding/orvin/Orvin_Export.zip", "Export"},
  };
  // The built-in demo audio, in copy order (file names without their extension).
  static constexpr const char* kAudioNames[] = {"01_Kick",  "17_BassDI",          "30_Piano",
                                                "31_Synth1", "39_Cellos_MicPair1", "53_LeadVox_Singer1",
                                                "56_BackingVox01_Singer1", "77_Overheads", "98_ElecGtr1",
                                                "99_Tom1"};
  static constexpr std::uint64_t kDefaultMaxPackBytes = 512ULL * 1024 * 1024;

  struct Dependencies {
    platform::HttpClient& http;
    // The file storage's base address (no trailing "/"); empty: no pack can be had.
    std::string storageAddress;
    // Where the material goes: Application Support/Orvin2/DemoMaterials/v2.
    std::filesystem::path folder;
    // The library's resources holding the built-in audio; empty: none.
    std::filesystem::path bundledAudio;
    // Runs a callback later on the GUI thread.
    std::function<void(std::function<void()>)> post;
    // A pack's download and its unpacked files each stay below this.
    std::uint64_t maxPackBytes = kDefaultMaxPackBytes;
  };

  explicit DemoMaterials(Dependencies dependencies);
  ~DemoMaterials();
  DemoMaterials(const DemoMaterials&) = delete;
  DemoMaterials& operator=(const DemoMaterials&) = delete;

  // Application Support/Orvin2/DemoMaterials/v2.
  static std::filesystem::path defaultFolder();

  const State& state() const { return state_; }
  const Inventory& inventory() const { return inventory_; }
  const std::filesystem::path& folder() const { return dependencies_.folder; }

  // Starts a run unless one is under way or a finished run got a pack; returns at once.
  void startDownloadIfNeeded();
  // The demo session for walkthrough block `blockID`: the export pack's first for "export" and
  // "export-settings", the organize pack's first for "organize", else the import pack's first,
  // then the others; none before a run took stock.
  std::optional<std::filesystem::path> session(std::string_view blockID) const;

  // Observers run on the GUI thread after each change of the state or the inventory.
  std::size_t observe(std::function<void()> observer) { return observers_.add(std::move(observer)); }
  void unobserve(std::size_t id) { observers_.remove(id); }

  // What lies in `folder` now (no side effects): the audio (Audio, else the import pack's WAV and
  // AIFF files) and each pack's session.
  static Inventory scan(const std::filesystem::path& folder);
  // The pack folder holds a session outside "Session File Backups".
  static bool packIsValid(const std::filesystem::path& packFolder);

 private:
  void run(std::stop_token stop);
  // Installs pack `index`; a pack refused for its size says why in `refusal`.
  bool installPack(std::size_t index, std::stop_token stop, std::string& refusal);
  // From the worker: the state and the inventory, set later on the GUI thread.
  void publish(State state);
  void publishInventory(Inventory inventory);
  void installBundledAudio() const;
  void clearStaleStaging() const;

  Dependencies dependencies_;
  State state_;
  Inventory inventory_;
  OnboardingObservers observers_;
  // Tells posted publications whether the object is still there.
  std::shared_ptr<std::atomic<bool>> alive_;
  std::jthread worker_;
};

}  // namespace orvin2
