// PathError: why a standard folder could not be found, made or trusted.
//
// Thrown by Paths (and by code that builds paths through it) so callers can tell a refused name
// or an untrustworthy runtime folder from an ordinary file-system failure. Nothing is created or
// used after a PathError: a folder that fails a check is left exactly as it was found.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

class PathError : public std::runtime_error {
 public:
  enum class Kind {
    invalidName,         // a caller's name is empty, ".", "..", too long or contains "/" or NUL
    noHomeFolder,        // neither $HOME nor the user database names a home folder
    notADirectory,       // something other than a directory sits where a folder is expected
    symbolicLink,        // a private folder is a symbolic link (it could point anywhere)
    wrongOwner,          // a private folder belongs to another user
    accessibleToOthers,  // a private folder grants group or other users any access
    systemError,         // a system call failed; errorNumber() says why
  };

  PathError(Kind kind, std::filesystem::path path, int errorNumber = 0);

  Kind kind() const { return kind_; }
  // The path concerned; for invalidName, the refused name itself.
  const std::filesystem::path& path() const { return path_; }
  // The errno of the failed call for systemError, 0 otherwise.
  int errorNumber() const { return errorNumber_; }

 private:
  Kind kind_;
  std::filesystem::path path_;
  int errorNumber_;
};

}  // namespace platform
