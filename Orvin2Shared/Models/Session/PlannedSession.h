// PlannedSession: the session a job was planned against, as the panel read it when it made the
// plan: its name, its file and the file's identity on disk (device and inode), so that a job
// reaches only the session it was made for, even when another file has since taken its path.
//
// The panel records one when it loads a session into the organize workspace, blocks the commit
// while the session open in Pro Tools is not it, and sends it with the job; the helper checks it
// against the open session before it changes anything. Older payloads name only a path: the path
// alone then decides. A plain value; refusalFor() reads the file system (links, file identity).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Models/SessionInfo.h"

namespace orvin2 {

// Which file a path named when it was read: equal identities are one file, whatever it is called.
struct SessionFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  // The identity of the file at `path` now (links followed); nothing when there is none.
  static std::optional<SessionFileIdentity> of(const std::filesystem::path& path);

  // {"device", "inode"}, both required.
  static SessionFileIdentity decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const SessionFileIdentity&, const SessionFileIdentity&) = default;
};

struct PlannedSession {
  std::string name;
  std::filesystem::path path;
  std::optional<SessionFileIdentity> file;

  // The session `session` as it is now: its name, path and the path's file identity; nothing when
  // the session has no file.
  static std::optional<PlannedSession> of(const varda::protools::SessionInfo& session);

  // Whether `open` is this session: the same file (links resolved) and, when this one has an
  // identity, still the same file at that path.
  bool isOpen(const std::optional<varda::protools::SessionInfo>& open) const;
  // What the user is told when `open` is not this session (nothing when it is): the job leaves
  // both sessions as they are.
  std::optional<std::string> refusalFor(const std::optional<varda::protools::SessionInfo>& open) const;

  friend bool operator==(const PlannedSession&, const PlannedSession&) = default;
};

}  // namespace orvin2
