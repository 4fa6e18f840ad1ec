// ProToolsTemplateMaterialization: where the system keeps its own files about session templates.
//
// The template reader keeps what it makes of a template (its temporary sessions, what it read)
// in this folder when no other is configured; the helper's composition root hands it over.
#pragma once

#include <filesystem>
#include <string_view>

namespace orvin2 {

class ProToolsTemplateMaterialization final {
 public:
  ProToolsTemplateMaterialization() = delete;

  static constexpr std::string_view kSupportFolderName = "Orvin2";

  // The Application Support folder (platform::Paths) plus "Orvin2"; when there is no Application
  // Support folder, "Orvin2" in the system's temporary folder. Creates nothing; never fails.
  static std::filesystem::path defaultSupportRoot();
};

}  // namespace orvin2
