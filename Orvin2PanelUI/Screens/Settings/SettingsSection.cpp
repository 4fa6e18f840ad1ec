/*
 * Looks up the fixed table of settings sections and the separate list that the sidebar shows. Both
 * are built on first use and live until the program ends, so the references handed out stay valid.
 * The lookup by section goes by position in the table, the lookup by identifier searches it.
 */
#include "Orvin2PanelUI/Screens/Settings/SettingsSection.h"

namespace orvin2 {

const std::array<SettingsSectionInfo, 10>& SettingsSections::all() {
  // Rows must stand in the order of the enum, because info() uses the enum value as the index:
  // general has the value 4 and so must be the fifth row.
  static const std::array<SettingsSectionInfo, 10> table{{
      {SettingsSection::imports, "imports", "Import & Organize", "Import & Organize defaults", "square.and.arrow.down"},
      {SettingsSection::exportSection, "export", "Export", "Export categories", "square.and.arrow.up"},
      {SettingsSection::visualizer, "visualizer", "Visualizer", "Visualizer preferences", "waveform"},
      {SettingsSection::shortcuts, "shortcuts", "Shortcuts", "Shortcuts editor", "keyboard"},
      {SettingsSection::general, "general", "General", "General", "gearshape"},
      {SettingsSection::reportBug, "reportBug", "Report a bug", "Report a bug", "ladybug"},
      {SettingsSection::requestFeature, "requestFeature", "Request a feature", "Request a feature", "lightbulb"},
      {SettingsSection::onboarding, "onboarding", "Onboarding", "Onboarding", "sparkles.rectangle.stack"},
      {SettingsSection::account, "account", "Account", "Account information", "person.crop.circle"},
      {SettingsSection::about, "about", "About", "About more", "info.circle"},
  }};
  return table;
}

const SettingsSectionInfo& SettingsSections::info(SettingsSection section) {
  return all()[static_cast<std::size_t>(section)];
}

std::optional<SettingsSection> SettingsSections::fromId(std::string_view id) {
  for (const SettingsSectionInfo& entry : all()) {
    if (entry.id == id) return entry.section;
  }
  return std::nullopt;
}

const std::vector<SettingsSection>& SettingsSections::offered() {
  // This order differs from the table's: account is at index 5 here but has the enum value 8, so a
  // sidebar index must not be cast to a section.
  static const std::vector<SettingsSection> sections{
      SettingsSection::imports,  SettingsSection::exportSection, SettingsSection::visualizer,
      SettingsSection::shortcuts, SettingsSection::general,      SettingsSection::account,
      SettingsSection::onboarding, SettingsSection::reportBug,   SettingsSection::requestFeature};
  return sections;
}

}  // namespace orvin2
