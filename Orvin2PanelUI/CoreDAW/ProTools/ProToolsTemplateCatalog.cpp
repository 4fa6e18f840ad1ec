/*
 * Turns a folder tree into groups of template names by listing the root and then each folder
 * directly in it. Both levels go through the same helper, which yields a complete listing or
 * nothing, so a read that fails halfway cannot show up as a shorter list. Names are then filtered
 * by extension, stripped of it and sorted. The root path is the only state, and an empty one ends
 * a listing before the disk is touched.
 */
#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTemplateCatalog.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "Platform/Paths/Paths.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

struct TemplateFolderEntry {
  std::string name;
  fs::path path;
};

// The entries directly in `folder` whose names do not start with "."; nothing when the folder, or
// any part of it, cannot be read.
std::optional<std::vector<TemplateFolderEntry>> visibleEntries(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return std::nullopt;
  std::vector<TemplateFolderEntry> result;
  for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) return std::nullopt;
    std::string name = entries->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    result.push_back(TemplateFolderEntry{std::move(name), entries->path()});
  }
  // A failed increment makes the iterator equal to the end one, so the loop stops without running
  // its body again. This check tells that failure from a normal end.
  if (error) return std::nullopt;
  return result;
}

bool hasTemplateExtension(const std::string& name) {
  const std::string extension = fs::path(name).extension().string();
  // The extension includes its dot, so ".PTXT" has 5 characters against 4 + 1, and the loop below
  // compares from index 1.
  if (extension.size() != ProToolsTemplateCatalog::kTemplateExtension.size() + 1) return false;
  for (std::size_t i = 0; i < ProToolsTemplateCatalog::kTemplateExtension.size(); ++i) {
    char c = extension[i + 1];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ProToolsTemplateCatalog::kTemplateExtension[i]) return false;
  }
  return true;
}

std::string withoutExtension(const std::string& name) { return fs::path(name).stem().string(); }

// Whether the entry is a folder, following a symbolic link; an entry whose kind cannot be read
// (a loop, a dangling link) is not.
bool isFolder(const fs::path& path) {
  std::error_code error;
  const bool folder = fs::is_directory(path, error);
  return folder && !error;
}

}  // namespace

fs::path ProToolsTemplateCatalog::defaultRoot() {
  try {
    return platform::Paths::home() / "Documents" / "Pro Tools" / "Session Templates";
  } catch (const std::exception&) {
    return {};
  }
}

// A given root is kept even when it is the empty path; defaultRoot() stands in only for an absent
// one.
ProToolsTemplateCatalog::ProToolsTemplateCatalog(std::optional<fs::path> root)
    : root_(root ? std::move(*root) : defaultRoot()) {}

std::vector<SessionTemplateGroup> ProToolsTemplateCatalog::templateGroups() const {
  if (root_.empty()) return {};
  auto entries = visibleEntries(root_);
  if (!entries) return {};
  std::sort(entries->begin(), entries->end(),
            [](const TemplateFolderEntry& a, const TemplateFolderEntry& b) { return a.name < b.name; });

  std::vector<SessionTemplateGroup> groups;
  std::vector<std::string> looseTemplates;
  for (const TemplateFolderEntry& entry : *entries) {
    // The folder test comes first, so a folder named "Strings.ptxt" at this level is a category
    // and not a loose template.
    if (isFolder(entry.path)) {
      std::vector<std::string> templates = templateNames(entry.path);
      if (!templates.empty()) groups.push_back(SessionTemplateGroup{entry.name, std::move(templates)});
    } else if (hasTemplateExtension(entry.name)) {
      looseTemplates.push_back(withoutExtension(entry.name));
    }
  }
  if (!looseTemplates.empty()) {
    // Stripping the extension can change the order: "A B.ptxt" sorts before "A.ptxt" because a
    // space precedes a dot, yet "A" sorts before "A B".
    std::sort(looseTemplates.begin(), looseTemplates.end());
    groups.push_back(SessionTemplateGroup{std::string(), std::move(looseTemplates)});
  }
  return groups;
}

std::vector<std::string> ProToolsTemplateCatalog::templateNames(const fs::path& folder) {
  const auto entries = visibleEntries(folder);
  if (!entries) return {};
  std::vector<std::string> names;
  for (const TemplateFolderEntry& entry : *entries) {
    if (hasTemplateExtension(entry.name)) names.push_back(withoutExtension(entry.name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orvin2
