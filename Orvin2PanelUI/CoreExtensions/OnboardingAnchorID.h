// OnboardingAnchorID: the views of the panel that the guided tour can point at.
//
// A screen tags each such view with its id (OnboardingAnchor.id in QML); the surface that hosts a
// tour overlay collects the tagged views' frames into one map keyed by it, and the walkthrough's
// steps name the view they talk about with it. The raw value is the case name, read back
// case-sensitively. A plain value.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

// Names each view by a number in code and by a text in kOnboardingAnchorIDCases, which is where
// the two are paired. The enumerators and the table rows are separate lists that the compiler does
// not compare: a new enumerator also needs its row there, and the table's count of 45 raised to
// 46. Without the row the code can still use the enumerator, but the table holds no text for it.
// rawValueTable takes an OnboardingAnchorID only so that overload resolution picks this table; the
// argument's value is ignored.
enum class OnboardingAnchorID {
  // Has the value 0, so a value-initialised OnboardingAnchorID{} equals this anchor. No enumerator
  // stands for "no anchor"; code that may have none has to express that separately, for example
  // with std::optional.
  startImportColumn,
  startOrganizeColumn,
  startExportColumn,
  startRecents,
  workflowDropZone,
  organizeOpenSession,
  exportOpenSession,
  workflowEditor,
  workflowExportArea,
  // The numbers follow from position, so this one is 9. Inserting an enumerator above it would
  // make it 10 and shift all the later ones, while the texts in the table would stay as they are;
  // the text is therefore the form that survives reordering.
  importRouting,
  wizardCommitBar,
  wizardFooter,
  processingActiveJob,
  chromeSettingsButton,
  // The capitals of the text count: "organizePTStatus" is the table's spelling, and
  // "organizePtStatus" is a different text.
  organizePTStatus,
  exportPTStatus,
  vizTrackHeaders,
  vizTimeline,
  vizCenterCluster,
  vizTrailingCluster,
  // This text is also the beginning of the next two, so the three are told apart only when whole
  // texts are compared.
  importPlacement,
  importPlacementImportAt,
  importPlacementTracks,
  importDestination,
  importDestinationPicker,
  importRoutingPicker,
  exportFavorites,
  exportCreatePrint,
  exportCreatePrintInfo,
  exportNewPrint,
  exportPrintMeta,
  exportPrintActions,
  exportSettingsNaming,
  exportSettingsFormats,
  exportSettingsDestination,
  exportSettingsBounce,
  exportSettingsDelivery,
  printEditorGeneral,
  printEditorRange,
  printEditorAudio,
  printEditorTracks,
  printEditorCommit,
  settingsImportCategories,
  settingsImportStereo,
  // The last value, 44, one less than the table's count because numbering starts at 0.
  settingsExportCategories,
};

// clang-format off
inline constexpr platform::RawValueTable<OnboardingAnchorID, 45> kOnboardingAnchorIDCases{"OnboardingAnchorID", {{
    {OnboardingAnchorID::startImportColumn, "startImportColumn"},
    {OnboardingAnchorID::startOrganizeColumn, "startOrganizeColumn"},
    {OnboardingAnchorID::startExportColumn, "startExportColumn"},
    {OnboardingAnchorID::startRecents, "startRecents"},
    {OnboardingAnchorID::workflowDropZone, "workflowDropZone"},
    {OnboardingAnchorID::organizeOpenSession, "organizeOpenSession"},
    {OnboardingAnchorID::exportOpenSession, "exportOpenSession"},
    {OnboardingAnchorID::workflowEditor, "workflowEditor"},
    {OnboardingAnchorID::workflowExportArea, "workflowExportArea"},
    {OnboardingAnchorID::importRouting, "importRouting"},
    {OnboardingAnchorID::wizardCommitBar, "wizardCommitBar"},
    {OnboardingAnchorID::wizardFooter, "wizardFooter"},
    {OnboardingAnchorID::processingActiveJob, "processingActiveJob"},
    {OnboardingAnchorID::chromeSettingsButton, "chromeSettingsButton"},
    {OnboardingAnchorID::organizePTStatus, "organizePTStatus"},
    {OnboardingAnchorID::exportPTStatus, "exportPTStatus"},
    {OnboardingAnchorID::vizTrackHeaders, "vizTrackHeaders"},
    {OnboardingAnchorID::vizTimeline, "vizTimeline"},
    {OnboardingAnchorID::vizCenterCluster, "vizCenterCluster"},
    {OnboardingAnchorID::vizTrailingCluster, "vizTrailingCluster"},
    {OnboardingAnchorID::importPlacement, "importPlacement"},
    {OnboardingAnchorID::importPlacementImportAt, "importPlacementImportAt"},
    {OnboardingAnchorID::importPlacementTracks, "importPlacementTracks"},
    {OnboardingAnchorID::importDestination, "importDestination"},
    {OnboardingAnchorID::importDestinationPicker, "importDestinationPicker"},
    {OnboardingAnchorID::importRoutingPicker, "importRoutingPicker"},
    {OnboardingAnchorID::exportFavorites, "exportFavorites"},
    {OnboardingAnchorID::exportCreatePrint, "exportCreatePrint"},
    {OnboardingAnchorID::exportCreatePrintInfo, "exportCreatePrintInfo"},
    {OnboardingAnchorID::exportNewPrint, "exportNewPrint"},
    {OnboardingAnchorID::exportPrintMeta, "exportPrintMeta"},
    {OnboardingAnchorID::exportPrintActions, "exportPrintActions"},
    {OnboardingAnchorID::exportSettingsNaming, "exportSettingsNaming"},
    {OnboardingAnchorID::exportSettingsFormats, "exportSettingsFormats"},
    {OnboardingAnchorID::exportSettingsDestination, "exportSettingsDestination"},
    {OnboardingAnchorID::exportSettingsBounce, "exportSettingsBounce"},
    {OnboardingAnchorID::exportSettingsDelivery, "exportSettingsDelivery"},
    {OnboardingAnchorID::printEditorGeneral, "printEditorGeneral"},
    {OnboardingAnchorID::printEditorRange, "printEditorRange"},
    {OnboardingAnchorID::printEditorAudio, "printEditorAudio"},
    {OnboardingAnchorID::printEditorTracks, "printEditorTracks"},
    {OnboardingAnchorID::printEditorCommit, "printEditorCommit"},
    {OnboardingAnchorID::settingsImportCategories, "settingsImportCategories"},
    {OnboardingAnchorID::settingsImportStereo, "settingsImportStereo"},
    {OnboardingAnchorID::settingsExportCategories, "settingsExportCategories"},
}}};
// clang-format on
constexpr const auto& rawValueTable(OnboardingAnchorID) { return kOnboardingAnchorIDCases; }

}  // namespace orvin2
