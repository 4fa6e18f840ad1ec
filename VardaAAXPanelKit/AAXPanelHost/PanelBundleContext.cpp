/*
 * Remembers the file of one loaded image and derives the plug-in's paths from it. adopt() asks the
 * dynamic linker which image holds an address and stores that file; pluginBundle() later climbs
 * from it to the enclosing bundle folder. The stored image is shared by the whole process and is
 * read and written under one lock, and a later adoption replaces an earlier one.
 */
#include "VardaAAXPanelKit/AAXPanelHost/PanelBundleContext.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace varda::panelkit::PanelBundleContext {

namespace {

constexpr const char* kPluginBundleExtension = ".aaxplugin";

constexpr const char* kPluginImageArchitecture =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__aarch64__)
    "aarch64";
#else
    "unknown";
#endif

std::mutex& BundleContextLock() {
  static std::mutex lock;
  return lock;
}

std::optional<std::filesystem::path>& StoredLibraryImage() {
  static std::optional<std::filesystem::path> image;
  return image;
}

}  // namespace

std::optional<std::filesystem::path> imageContaining(const void* address) {
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
    return std::nullopt;
  }
  return std::filesystem::path(info.dli_fname);
}

void adopt(const void* address) {
  if (auto image = imageContaining(address)) adoptImage(*image);
}

void adoptImage(const std::filesystem::path& image) {
  std::lock_guard guard(BundleContextLock());
  StoredLibraryImage() = image;
}

std::optional<std::filesystem::path> pluginBundleFolder(const std::filesystem::path& image) {
  // Starts at the parent, so the image's own name does not count. For
  // /p/A.aaxplugin/Contents/x86_64-linux/b.so the loop passes x86_64-linux and Contents, then
  // returns /p/A.aaxplugin.
  std::filesystem::path folder = image.parent_path();
  while (true) {
    if (folder.empty() || folder == "/") return std::nullopt;
    if (folder.extension() == kPluginBundleExtension) return folder;
    const std::filesystem::path parent = folder.parent_path();
    if (parent == folder) return std::nullopt;
    folder = parent;
  }
}

std::optional<platform::Bundle> pluginBundle() {
  std::optional<std::filesystem::path> image;
  {
    // Only the copy is made under the lock; the path walk and the opening of the bundle run after
    // it is freed.
    std::lock_guard guard(BundleContextLock());
    image = StoredLibraryImage();
  }
  if (!image) return std::nullopt;
  const auto folder = pluginBundleFolder(*image);
  if (!folder) return std::nullopt;
  return platform::Bundle::at(*folder);
}

std::optional<std::filesystem::path> executableOf(const platform::Bundle& bundle) {
  const auto executable = bundle.infoString(platform::Bundle::kExecutableKey);
  if (!executable || executable->empty()) return std::nullopt;
  return bundle.contentsFolder() / (std::string(kPluginImageArchitecture) + "-linux") / (*executable + ".so");
}

}  // namespace varda::panelkit::PanelBundleContext
