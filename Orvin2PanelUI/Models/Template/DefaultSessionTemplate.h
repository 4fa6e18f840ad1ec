// DefaultSessionTemplate: the Pro Tools session template the panel ships, with its baked read (the
// template's folders, tracks and routes read in advance), so that the default template never has
// to be opened in Pro Tools to be read.
//
// The shipped files sit in the plug-in bundle's resources, in "DefaultTemplate": the template
// "Varda_Template.ptx" and its baked read "Varda_Template.json" (the JSON form of
// ProToolsTemplateContent; its two paths are not used). The first read of content() installs the
// template in "<support root>/varda_templates/Varda_Template/Varda_Template.ptx" (copied again only
// when its bytes differ from the shipped ones, so a user's edit is undone at the next start) and
// writes the template reader's cache entry for it (ProToolsTemplateReadCache), so that a read of
// the installed template is answered from the baked read. The content names the installed file as
// both its source and its session.
//
// The factory import settings are built from content(); the settings manager re-points import
// settings that still name the template shipped before (migratingLegacyReference); the template
// loader offers the user a copy in the Downloads folder (downloadCopy).
//
// Failures: without the template or a readable baked read, content() is none for the object's life
// (one notice-level line in the panel's "general" category) and the factory settings use the seed
// categories; nothing is installed or cached, so any read of the template goes to Pro Tools. A
// failure to install (folder, copy, cache) is logged at error level and content() still names the
// would-be installed file.
//
// Threads: content() is computed once; concurrent first callers wait for the one computing it.
// The file work runs on the calling thread. The panel keeps one object per process
// (PanelDefaultTemplate), over the plug-in bundle's resources and the default support root.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"

namespace orvin2 {

class DefaultSessionTemplate {
 public:
  static constexpr std::string_view kResourceFolderName = "DefaultTemplate";
  static constexpr std::string_view kBaseName = "Varda_Template";
  static constexpr std::string_view kTemplateExtension = ".ptx";
  static constexpr std::string_view kBakedReadExtension = ".json";
  // The template shipped before this one; import settings may still name it.
  static constexpr std::string_view kLegacyBaseName = "Varda_Template_26";
  // Copies for the user are "Orvin_template.ptx", then "Orvin_template 2.ptx", ...
  static constexpr std::string_view kDownloadBaseName = "Orvin_template";
  // A baked read larger than this is not ours.
  static constexpr std::size_t kMaxBakedReadBytes = std::size_t{8} << 20;

  struct Location {
    // The folder holding kResourceFolderName (the plug-in bundle's Resources); empty: none.
    std::filesystem::path resources;
    // The support root (ProToolsTemplateMaterialization::defaultSupportRoot()).
    std::filesystem::path supportRoot;
  };

  explicit DefaultSessionTemplate(Location location);
  DefaultSessionTemplate(const DefaultSessionTemplate&) = delete;
  DefaultSessionTemplate& operator=(const DefaultSessionTemplate&) = delete;

  const Location& location() const { return location_; }
  // The shipped template and its baked read.
  std::filesystem::path shippedTemplate() const;
  std::filesystem::path shippedBakedRead() const;
  // The installed template: <support root>/varda_templates/Varda_Template/Varda_Template.ptx.
  std::filesystem::path installedTemplate() const;

  // The installed template's content, or none; the first call installs (see above).
  const std::optional<ProToolsTemplateContent>& content() const;

  // Copies the shipped template into `folder` (none: the user's Downloads folder, $XDG_DOWNLOAD_DIR
  // or ~/Downloads), made with its parents, under the first free name, readable by everyone and
  // writable by its owner, and returns the copy. Never overwrites a file. Throws
  // std::filesystem::filesystem_error (no_such_file_or_directory without a shipped template).
  std::filesystem::path downloadCopy(const std::optional<std::filesystem::path>& folder = std::nullopt) const;

  // `settings` re-pointed at the installed template when they name the template shipped before
  // (templateName exactly kLegacyBaseName and templatePath or templateSourcePath, standardised,
  // its installed file under `supportRoot`): path and source path become the content's, the name
  // kBaseName; everything else stays. Unchanged otherwise, also while content() is none.
  ImportDefaults migratingLegacyReference(const ImportDefaults& settings) const;

 private:
  std::optional<ProToolsTemplateContent> install() const;
  std::optional<ProToolsTemplateContent> bakedRead() const;

  Location location_;
  mutable std::once_flag installed_;
  mutable std::optional<ProToolsTemplateContent> content_;
};

}  // namespace orvin2
