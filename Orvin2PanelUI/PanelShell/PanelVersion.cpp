/*
 * Asks the loader which file holds this code, climbs from there to the enclosing plug-in bundle
 * and reads two strings from its Info.plist. A function-local static keeps the result, so number()
 * and detail() can return references into it.
 */
#include "Orvin2PanelUI/PanelShell/PanelVersion.h"

#include <dlfcn.h>

#include <optional>

#include "Platform/Bundle/Bundle.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// The nearest folder at or above `start` whose extension is the plug-in bundle's.
std::optional<fs::path> enclosingPluginBundle(const fs::path& start) {
  for (fs::path folder = start; !folder.empty(); folder = folder.parent_path()) {
    if (folder.extension() == PanelVersion::kBundleExtension) return folder;
    // The root's parent is the root itself, so an absolute path outside a bundle would loop
    // forever without this stop; a relative path ends by becoming empty.
    if (folder == folder.root_path() || folder.parent_path() == folder) break;
  }
  return std::nullopt;
}

// The file of the loaded image holding this code; empty when the loader cannot say.
fs::path thisLibrary() {
  Dl_info info{};
  // dladdr() reports failure with 0. The empty path returned then skips the climb altogether, and
  // the number becomes kUnknown.
  if (::dladdr(reinterpret_cast<const void*>(&thisLibrary), &info) == 0 || info.dli_fname == nullptr) return {};
  return fs::path(info.dli_fname);
}

const PanelVersion::Values& processValues() {
  static const PanelVersion::Values values = PanelVersion::of(thisLibrary());
  return values;
}

}  // namespace

PanelVersion::Values PanelVersion::of(const fs::path& library) {
  std::optional<platform::Bundle> bundle;
  if (const auto folder = enclosingPluginBundle(library)) bundle = platform::Bundle::at(*folder);
  const auto version = bundle ? bundle->infoString(platform::Bundle::kShortVersionKey) : std::nullopt;
  const auto build = bundle ? bundle->infoString(platform::Bundle::kVersionKey) : std::nullopt;
  Values values{.number = version.value_or(std::string(kUnknown)), .detail = {}};
  values.detail = build && *build != values.number ? values.number + " (" + *build + ")" : values.number;
  return values;
}

const std::string& PanelVersion::number() { return processValues().number; }

const std::string& PanelVersion::detail() { return processValues().detail; }

}  // namespace orvin2
