// PanelSharedSessionStorage: the small file-backed key-value store in which the helper's back-end
// client keeps the signed-in account session between runs of the helper.
//
// The back-end client (SupabaseAuthClient) hands it opaque values under text keys: the session
// under "varda-panel-session" and the sign-up code verifier under that key followed by
// "-code-verifier". Each key is one file, named after the key (fileName), in one folder that by
// default is <Application Support>/Varda/PanelSession: the maker's folder, shared by its products,
// so neither the folder nor the key names a product.
//
// The values hold tokens, so the store keeps them private: the folder it creates, and every
// missing folder above it, get mode 0700, the session folder itself is brought back to 0700 when
// it grants group or other users any access, and every file is written with mode 0600. A store
// replaces a file atomically (a temporary file in the same folder, then rename), so a reader sees
// the old value or the new one, never a mixture. Values are never logged, here or by the client.
//
// Thread safety: every operation may be called from any thread; one mutex serialises the three
// operations of one store. Separate stores on the same folder coordinate only through the atomic
// rename.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

class PanelSharedSessionStorage {
 public:
  static constexpr std::string_view kMakerFolderName = "Varda";
  static constexpr std::string_view kFolderName = "PanelSession";
  static constexpr std::string_view kFileExtension = ".json";
  // The largest value retrieve() reads back; a session is a few kilobytes.
  static constexpr std::size_t kMaxValueSize = 1024 * 1024;

  // <Application Support>/Varda/PanelSession. When there is no home folder to put Application
  // Support in, the same two folders under the per-user runtime folder (a session then lasts as
  // long as that folder does).
  static std::filesystem::path defaultDirectory();

  // A store on `directory`; nothing is created on disk until the first store().
  explicit PanelSharedSessionStorage(std::filesystem::path directory);

  PanelSharedSessionStorage(const PanelSharedSessionStorage&) = delete;
  PanelSharedSessionStorage& operator=(const PanelSharedSessionStorage&) = delete;

  const std::filesystem::path& directory() const { return directory_; }

  // Replaces the key's file with `value`, exactly its bytes. Creates the folder first when it is
  // missing. Throws platform::PathError when the folder cannot be made or is not a private folder
  // of ours that can be repaired (a plain file or a symbolic link in its place, another owner), and
  // std::system_error (std::errc::io_error) when the file cannot be written or renamed into place;
  // the key's earlier file, if any, is then unchanged and no temporary file is left behind.
  void store(std::string_view key, std::string_view value);

  // The key's value, or nothing when its file is missing, unreadable or larger than
  // kMaxValueSize. Never throws except for running out of memory.
  std::optional<std::string> retrieve(std::string_view key) const;

  // Removes the key's file; a missing file, or one that cannot be removed, is passed over.
  void remove(std::string_view key);

  // The key's file name: every Unicode scalar that is a letter, a mark or a number (general
  // categories L, M, N) or one of "-", "_", "." is kept, every other one (ill-formed bytes
  // included) becomes one "_", then ".json" is appended. "a/b c" gives "a_b_c.json".
  static std::string fileName(std::string_view key);

  // directory()/fileName(key).
  std::filesystem::path fileFor(std::string_view key) const;

 private:
  void makeDirectory() const;

  const std::filesystem::path directory_;
  mutable std::mutex mutex_;
};

}  // namespace orvin2
