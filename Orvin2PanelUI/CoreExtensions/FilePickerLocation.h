// FilePickerLocation: the purposes of the panel's file dialogs. Each purpose remembers the folder
// its dialog was last used in (RememberedFolders), so the dialog reopens there.
//
// The raw value is the case name; it is part of the stored key, so it never changes.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class FilePickerLocation {
  importPreset,          // loading and saving preset files in the presets bar
  proToolsTemplate,      // picking a session template in the import and export settings
  trackPresetsFolder,    // picking the track-presets folder
  sessionDestination,    // where a new session is saved
  existingSession,       // picking an existing session on the import screen
  organizeSession,       // picking a session to organize
  exportSession,         // picking a session to export
  audioFiles,            // picking audio files on the home screen and in the editor
  printFolder,           // a print's save location
  exportConfiguration,   // no dialog yet
  defaultFolderSetting,  // the default destination folder in the general settings
  logsArchive,           // where the diagnostics archive is written
  panelDestination,      // no dialog yet
};

inline constexpr platform::RawValueTable<FilePickerLocation, 13> kFilePickerLocationCases{
    "FilePickerLocation",
    {{
        {FilePickerLocation::importPreset, "importPreset"},
        {FilePickerLocation::proToolsTemplate, "proToolsTemplate"},
        {FilePickerLocation::trackPresetsFolder, "trackPresetsFolder"},
        {FilePickerLocation::sessionDestination, "sessionDestination"},
        {FilePickerLocation::existingSession, "existingSession"},
        {FilePickerLocation::organizeSession, "organizeSession"},
        {FilePickerLocation::exportSession, "exportSession"},
        {FilePickerLocation::audioFiles, "audioFiles"},
        {FilePickerLocation::printFolder, "printFolder"},
        {FilePickerLocation::exportConfiguration, "exportConfiguration"},
        {FilePickerLocation::defaultFolderSetting, "defaultFolderSetting"},
        {FilePickerLocation::logsArchive, "logsArchive"},
        {FilePickerLocation::panelDestination, "panelDestination"},
    }}};
constexpr const auto& rawValueTable(FilePickerLocation) { return kFilePickerLocationCases; }

}  // namespace orvin2
