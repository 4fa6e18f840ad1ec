// PanelSheetsWiring: the collaborators of the sheets over the panel's column that one panel graph
// supplies, as its container (AppContainer) builds them.
//
// The root's sheets (PanelSheets): the editor stops and the import model's route reading is
// cancelled whenever the workspace goes away; the editor's playback and waveform targets follow the
// normalising of the import settings, re-applied after every write to the product suite. The
// workflow window (PanelWorkflowSheet): the queue, what keeps Escape from acting (recognition,
// route discovery, placement anchors, a session opening), the editor's selection and tracks, and
// the objects its views read (the run, the session settings step, the editor). The settings
// window's panes (SettingsPanesHost): the helper's template reader and route discovery, the open
// session, a scripting client of their own for folder reads, the default template and the
// settings. The settings window (PanelSettingsSheet): each window made over the settings, the
// suite, the clock, the system addresses, the version, the output devices and the diagnostics
// export, and the Account pane over the process's account state. The process's walkthrough, when
// there is one, fills the onboarding slots: the workflow window's, the settings sheet's current
// step and dismissal, and each settings window's opening section, section reports and Escape (its
// restart waits for the hub's view). GUI thread.
#pragma once

#include "Orvin2PanelUI/PanelShell/Sheets/PanelSettingsSheet.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheets.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelWorkflowSheet.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsPanesHost.h"

namespace orvin2 {

class AppContainer;

PanelSheets::Services sheetsServices(const AppContainer& container);
PanelWorkflowSheet::Services workflowSheetServices(const AppContainer& container);
SettingsPanesHost::Dependencies settingsPanesDependencies(const AppContainer& container);
// Each window the sheet makes has the panes of `panes` attached; `panes` must outlive the sheet.
PanelSettingsSheet::Services settingsSheetServices(const AppContainer& container, SettingsPanesHost& panes);

}  // namespace orvin2
