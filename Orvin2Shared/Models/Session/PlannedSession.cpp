/*
 * Records a session's name, path and on-disk identity, and later tests the open session against
 * that record. isOpen() compares the resolved paths first and the identity second; refusalFor()
 * starts from its answer and words the mismatch. File identities are looked up again at each call,
 * so two calls with the same arguments can differ.
 */
#include "Orvin2Shared/Models/Session/PlannedSession.h"

#include <sys/stat.h>

#include <system_error>

#include "Orvin2Shared/Models/Session/SessionIdentity.h"
#include "Platform/Coding/Encoder.h"

namespace orvin2 {

std::optional<SessionFileIdentity> SessionFileIdentity::of(const std::filesystem::path& path) {
  struct stat status {};
  // stat() follows links, so a link and its target give one identity. Any failure, not just a
  // missing file, gives nothing.
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return SessionFileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

SessionFileIdentity SessionFileIdentity::decode(const platform::Decoder& decoder) {
  decoder.container();
  return SessionFileIdentity{decoder.decode<std::uint64_t>("device"), decoder.decode<std::uint64_t>("inode")};
}

platform::Value SessionFileIdentity::encode() const {
  return platform::KeyedEncoder().encode("device", device).encode("inode", inode).value();
}

std::optional<PlannedSession> PlannedSession::of(const varda::protools::SessionInfo& session) {
  if (!session.path) return std::nullopt;
  return PlannedSession{session.name, *session.path, SessionFileIdentity::of(*session.path)};
}

bool PlannedSession::isOpen(const std::optional<varda::protools::SessionInfo>& open) const {
  if (!open || !open->path) return false;
  if (resolvedSessionPath(*open->path) != resolvedSessionPath(path)) return false;
  // With {1, 50} recorded and {1, 73} now at the path, this is false; a file that has gone also
  // compares unequal.
  return !file || SessionFileIdentity::of(*open->path) == file;
}

std::optional<std::string> PlannedSession::refusalFor(const std::optional<varda::protools::SessionInfo>& open) const {
  if (isOpen(open)) return std::nullopt;
  // An unnamed session is shown by its file name without the extension: "/a/Mix.ptx" gives "Mix".
  const std::string planned = name.empty() ? path.stem().string() : name;
  if (!open) return "This job was made for “" + planned + "”, but no session is open in Pro Tools. Nothing was changed.";
  // isOpen() has already said no, so equal paths leave the identity as the difference.
  if (open->path && resolvedSessionPath(*open->path) == resolvedSessionPath(path)) {
    return "This job was made for “" + planned + "”, but its file was replaced since it was read. Nothing was changed.";
  }
  return "This job was made for “" + planned + "”, but Pro Tools has “" + open->name + "” open. Nothing was changed.";
}

}  // namespace orvin2
