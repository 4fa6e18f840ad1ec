/*
 * Finds the knowledge base file in two steps. One function gathers the candidate places from the
 * environment, the loader and the running bundle; the other walks them in fixed order and only
 * looks at the disk. A place that does not apply stays an absent optional, which the walk skips.
 * Disk checks report through error codes, so an unreadable folder counts as not found and does not
 * throw.
 */
#include "VardaRenameKit/ResourceLocator.h"

#include "VardaRenameKit/KnowledgeBase.h"

#include "Platform/Bundle/Bundle.h"

#include <dlfcn.h>

#include <cstdlib>
#include <system_error>

#ifndef VARDA_RENAME_KIT_RESOURCE_DIR
#define VARDA_RENAME_KIT_RESOURCE_DIR ""
#endif

namespace varda::rename {

namespace fs = std::filesystem;

namespace {

// An address inside the kit's own code image, for asking the loader which file that image is.
const char kImageAnchor = 0;

std::optional<fs::path> resourceIn(const fs::path& folder) {
  std::error_code error;
  const auto candidate = folder / KnowledgeBase::kResourceName;
  if (fs::is_regular_file(candidate, error)) return candidate;
  return std::nullopt;
}

// The shared library holding the kit's code; none when the kit is linked into the program itself
// (the running bundle's lookup covers that case) or the loader cannot tell.
std::optional<fs::path> kitLibraryFile() {
  Dl_info info{};
  // The loader maps the anchor's address back to the file it was loaded from, which works wherever
  // the library is installed.
  if (::dladdr(&kImageAnchor, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0') {
    return std::nullopt;
  }
  std::error_code error;
  const fs::path image = fs::canonical(info.dli_fname, error);
  if (error) return std::nullopt;
  const fs::path program = fs::canonical("/proc/self/exe", error);
  // Both paths are canonical, so links and relative names cannot hide that they are the same file.
  // If the program's own path cannot be read, the image is taken for a library.
  if (!error && image == program) return std::nullopt;
  return image;
}

}  // namespace

ResourceLocator::Search ResourceLocator::searchOfThisProcess(const std::optional<fs::path>& callersFolder) {
  Search search;
  search.callersFolder = callersFolder;
  const char* configured = std::getenv(KnowledgeBase::kResourceEnvironmentVariable);
  if (configured != nullptr && *configured != '\0') search.environment = configured;
  search.libraryFile = kitLibraryFile();
  if (const auto bundle = platform::Bundle::main()) search.bundleResources = bundle->resourcesFolder();
  const fs::path buildFolder(VARDA_RENAME_KIT_RESOURCE_DIR);
  // An empty folder must stay out: joined with the resource name it would give a relative path,
  // looked up in the current working directory.
  if (!buildFolder.empty()) search.buildFolder = buildFolder;
  return search;
}

std::optional<ResourceLocator::Location> ResourceLocator::find(const Search& search) {
  if (search.callersFolder) {
    if (auto found = resourceIn(*search.callersFolder)) return Location{*found, Origin::callersFolder};
  }
  if (search.environment) {
    const fs::path path(*search.environment);
    std::error_code error;
    // A file named directly may have any name; only a folder has to hold one with the standard
    // resource name.
    if (fs::is_regular_file(path, error)) return Location{path, Origin::environment};
    if (fs::is_directory(path, error)) {
      if (auto found = resourceIn(path)) return Location{*found, Origin::environment};
    }
    return std::nullopt;
  }
  if (search.libraryFile) {
    // searchOfThisProcess gives a canonical path, so this is the folder of the real library even
    // when it was loaded through a link.
    const fs::path folder = search.libraryFile->parent_path();
    for (const fs::path& candidate : {folder, folder.parent_path() / platform::Bundle::kResourcesFolderName}) {
      if (auto found = resourceIn(candidate)) return Location{*found, Origin::besideLibrary};
    }
  }
  if (search.bundleResources) {
    if (auto found = resourceIn(*search.bundleResources)) return Location{*found, Origin::runningBundle};
  }
  if (search.buildFolder) {
    if (auto found = resourceIn(*search.buildFolder)) return Location{*found, Origin::buildFolder};
  }
  return std::nullopt;
}

std::string_view ResourceLocator::describe(Origin origin) {
  // The returned views point to string literals and stay valid for the whole run. The return after
  // the switch serves values outside the enumerators.
  switch (origin) {
    case Origin::callersFolder:
      return "the caller's resources folder";
    case Origin::environment:
      return "ORVIN_RENAME_KB";
    case Origin::besideLibrary:
      return "beside the library";
    case Origin::runningBundle:
      return "the running bundle's resources";
    case Origin::buildFolder:
      return "the build's resource folder";
  }
  return "an unknown place";
}

}  // namespace varda::rename
