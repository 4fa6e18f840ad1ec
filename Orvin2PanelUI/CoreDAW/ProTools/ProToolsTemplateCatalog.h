// ProToolsTemplateCatalog: the session template catalogue over Pro Tools' Session Templates folder.
//
// Pro Tools keeps session templates as ".ptxt" files in category sub-folders of its templates
// folder, one level deep, with possibly some templates directly in the templates folder. Every
// listing reads the disk afresh (no cache): one group per category folder that holds at least one
// template, the folders in code-point order of their names, then one last group with the empty
// name for the loose templates. Hidden entries (names starting with ".") are skipped at both
// levels; a template two levels down is not listed.
//
// Bounded by construction: a listing reads the templates folder and each of its category folders
// once, never descends further and never opens a file, so symbolic links (loops included) cannot
// make it walk on; an entry whose kind cannot be read (a link loop, a dangling link) counts as a
// file. It never writes or removes anything. A folder that cannot be listed gives nothing: the
// templates folder no groups, a category folder no group.
//
// The panel's service container builds one without a root and holds it for the panel graph's
// life. Listings run synchronously on the caller's thread (the panel's main thread); the catalogue
// holds only its root, so it may be used from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreProtocols/SessionTemplateCatalog.h"

namespace orvin2 {

class ProToolsTemplateCatalog final : public SessionTemplateCatalog {
 public:
  // The extension of a session template, compared without regard to ASCII letter case.
  static constexpr std::string_view kTemplateExtension = "ptxt";

  // "Documents/Pro Tools/Session Templates" in the user's home folder; the empty path, which lists
  // nothing, when there is no home folder.
  static std::filesystem::path defaultRoot();

  // Lists `root`, or defaultRoot() when there is none.
  explicit ProToolsTemplateCatalog(std::optional<std::filesystem::path> root = std::nullopt);

  const std::filesystem::path& root() const { return root_; }

  std::vector<SessionTemplateGroup> templateGroups() const override;

  // The names, without extension and in code-point order, of the entries directly in `folder`
  // whose extension is "ptxt" in any letter case, whatever their kind (a folder named
  // "Strings.ptxt" is the template "Strings"); only the last extension goes ("A.B.ptxt" gives
  // "A.B"). Nothing when the folder cannot be listed.
  static std::vector<std::string> templateNames(const std::filesystem::path& folder);

 private:
  std::filesystem::path root_;
};

}  // namespace orvin2
