// SettingsSection: the sections of the settings window, each with its identifier, the title of its
// sidebar row, the heading over its pane and the name of its icon. The window's sidebar offers
// `offered()` in that order; `about` exists but is not offered.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace orvin2 {

enum class SettingsSection { imports, exportSection, visualizer, shortcuts, general, reportBug, requestFeature, onboarding, account, about };

struct SettingsSectionInfo {
  SettingsSection section;
  std::string_view id;
  std::string_view title;
  std::string_view screenHead;
  std::string_view symbol;
};

class SettingsSections final {
 public:
  SettingsSections() = delete;

  // Every section in declared order.
  static const std::array<SettingsSectionInfo, 10>& all();
  static const SettingsSectionInfo& info(SettingsSection section);
  // The section of exactly this identifier (case-sensitive); none for any other text.
  static std::optional<SettingsSection> fromId(std::string_view id);
  // The sections the sidebar offers, in sidebar order.
  static const std::vector<SettingsSection>& offered();
  // Whether the section's pane is one that stays built once shown (and shows the preset bar).
  static bool isRetained(SettingsSection section) {
    return section == SettingsSection::imports || section == SettingsSection::exportSection;
  }
};

}  // namespace orvin2
