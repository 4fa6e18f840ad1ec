// ResourceLocator: where the kit finds its bundled knowledge base, "knowledge_base.json".
//
// KnowledgeBase::locateResource and KnowledgeBase::bundled ask it. An installed product carries the
// JSON beside its own code, a developer build reads it from the source tree, and a person trying a
// changed knowledge base points ORVIN_RENAME_KB at one. The places, first match wins:
//   1. callersFolder  the resources folder the caller names;
//   2. environment    ORVIN_RENAME_KB: the JSON file itself, or a folder holding it. When it is set,
//                     nothing is looked up after it: a wrong setting must show, not be covered up
//                     by another copy;
//   3. besideLibrary  the shared library that holds the kit's code (the panel library inside the
//                     plug-in bundle): the library's own folder, then the Resources folder of the
//                     bundle it lies in (<bundle>/Contents/Frameworks/lib... gives
//                     <bundle>/Contents/Resources). Skipped when the kit is linked into the program;
//   4. runningBundle  the Resources folder of the running program's bundle (the helper app,
//                     "Orvin Extension.app/Contents/Resources", where the build copies it);
//   5. buildFolder    the folder fixed at build time (VARDA_RENAME_KIT_RESOURCE_DIR: the source
//                     tree's VardaRenameKit/Resources in developer builds).
// Only regular files count (a link to one does).
//
// find() is pure apart from looking at the disk; searchOfThisProcess() reads the environment and the
// process's own image, so it must not run while another thread changes the environment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varda::rename {

class ResourceLocator {
 public:
  ResourceLocator() = delete;

  enum class Origin { callersFolder, environment, besideLibrary, runningBundle, buildFolder };

  struct Location {
    std::filesystem::path path;
    Origin origin;

    bool operator==(const Location&) const = default;
  };

  // The places find() looks, in the order above; an absent one is skipped.
  struct Search {
    std::optional<std::filesystem::path> callersFolder;
    // The value of ORVIN_RENAME_KB, when it is set and not empty.
    std::optional<std::string> environment;
    // The loaded shared library that holds the kit's code.
    std::optional<std::filesystem::path> libraryFile;
    // The running program's bundle's Resources folder.
    std::optional<std::filesystem::path> bundleResources;
    std::optional<std::filesystem::path> buildFolder;
  };

  // The places of this process, with `callersFolder` first.
  static Search searchOfThisProcess(const std::optional<std::filesystem::path>& callersFolder);

  // The first knowledge base found, or none.
  static std::optional<Location> find(const Search& search);

  // A few words naming the origin for the log ("the running bundle's resources").
  static std::string_view describe(Origin origin);
};

}  // namespace varda::rename
