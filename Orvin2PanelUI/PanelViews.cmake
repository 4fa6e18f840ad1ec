# The panel's views: one QML module (Orvin2.Panel) over the folders of the library, one file per
# view type, named after it and lying beside the models it binds to (PanelShell for the root view,
# toolbar and sheets, Controls for the shared controls and pickers with their C++ items, Screens/<Screen>
# for each screen's views), with our own SVG icons. One module with sub-folders rather than one per
# folder: a single plug-in, type registration and resource file to build. A static module built into
# the panel library image, which imports its plug-in; its files lie in the resources under the
# engine's built-in import path, so any engine of the process finds the module by its name. A view
# in a sub-folder sees the others through `import Orvin2.Panel`.
qt_add_library(Orvin2PanelUIQml STATIC)
set_target_properties(Orvin2PanelUIQml PROPERTIES AUTOMOC ON)
add_library(Orvin2PanelUI::Qml ALIAS Orvin2PanelUIQml)
set(panel_qml_icons
  Controls/icons/accessibility.svg
  Controls/icons/arrow.down.to.line.svg
  Controls/icons/doc.badge.gearshape.svg
  Controls/icons/wand.and.stars.svg
  Controls/icons/arrow.triangle.2.circlepath.svg
  Controls/icons/speaker.wave.2.svg
  Controls/icons/speaker.slash.svg
  Controls/icons/arrow.left.and.right.svg
  Controls/icons/arrow.up.and.down.svg
  Controls/icons/arrow.counterclockwise.svg
  Controls/icons/speaker.slash.fill.svg
  Controls/icons/speaker.wave.2.fill.svg
  Controls/icons/arrow.up.forward.svg
  Controls/icons/arrow.uturn.backward.svg
  Controls/icons/book.svg
  Controls/icons/checkmark.circle.fill.svg
  Controls/icons/circle.svg
  Controls/icons/chevron.down.svg
  Controls/icons/exclamationmark.triangle.fill.svg
  Controls/icons/info.circle.svg
  Controls/icons/keyboard.svg
  Controls/icons/ladybug.svg
  Controls/icons/lightbulb.svg
  Controls/icons/person.crop.circle.svg
  Controls/icons/sparkles.rectangle.stack.svg
  Controls/icons/square.and.arrow.down.svg
  Controls/icons/square.and.arrow.up.svg
  Controls/icons/wifi.exclamationmark.svg
  Controls/icons/arrow.clockwise.svg
  Controls/icons/arrow.down.svg
  Controls/icons/arrow.up.svg
  Controls/icons/arrow.uturn.backward.circle.fill.svg
  Controls/icons/arrow.down.circle.svg
  Controls/icons/arrow.triangle.branch.svg
  Controls/icons/bell.svg
  Controls/icons/cable.connector.svg
  Controls/icons/checklist.svg
  Controls/icons/checkmark.circle.svg
  Controls/icons/checkmark.seal.svg
  Controls/icons/checkmark.svg
  Controls/icons/chevron.left.svg
  Controls/icons/chevron.right.svg
  Controls/icons/ellipsis.circle.svg
  Controls/icons/folder.svg
  Controls/icons/chevron.up.chevron.down.svg
  Controls/icons/gearshape.svg
  Controls/icons/house.svg
  Controls/icons/magnifyingglass.svg
  Controls/icons/minus.circle.svg
  Controls/icons/plus.circle.svg
  Controls/icons/arrow.left.circle.svg
  Controls/icons/square.dashed.svg
  Controls/icons/stop.circle.fill.svg
  Controls/icons/tray.svg
  Controls/icons/trash.svg
  Controls/icons/pencil.svg
  Controls/icons/star.svg
  Controls/icons/star.slash.svg
  Controls/icons/waveform.svg
  Controls/icons/xmark.circle.fill.svg
  Controls/icons/xmark.circle.svg
  Controls/icons/xmark.svg
  Controls/icons/clock.arrow.circlepath.svg
  Controls/icons/clock.svg
  Controls/icons/exclamationmark.circle.svg
  Controls/icons/music.note.list.svg
  Controls/icons/square.grid.2x2.svg
  Controls/icons/tray.and.arrow.down.svg
  Controls/icons/tray.and.arrow.up.svg
  Controls/icons/waveform.badge.plus.svg
  Controls/icons/eye.svg
  Controls/icons/eye.slash.svg
  Controls/icons/exclamationmark.triangle.svg
  Controls/icons/doc.badge.ellipsis.svg
  Controls/icons/pause.fill.svg
  Controls/icons/play.fill.svg
  Controls/icons/stop.fill.svg
  Controls/icons/slider.horizontal.3.svg
  Controls/icons/arrow.up.right.svg
  Controls/icons/arrow.up.left.and.arrow.down.right.svg)
qt_add_qml_module(Orvin2PanelUIQml
  URI Orvin2.Panel
  VERSION 1.0
  RESOURCE_PREFIX /qt-project.org/imports
  OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/Orvin2/Panel"
  PLUGIN_TARGET Orvin2PanelUIQmlPlugin
  CLASS_NAME Orvin2PanelQmlPlugin
  QML_FILES
    PanelShell/PanelRootView.qml
    PanelShell/PanelScreenLayer.qml
    PanelShell/PanelToolbar.qml
    PanelShell/Sheets/HomeExitConfirmation.qml
    PanelShell/Sheets/PanelRootSheets.qml
    PanelShell/Sheets/PanelSettingsSheet.qml
    PanelShell/Sheets/PanelShortcutNameSheet.qml
    PanelShell/Sheets/PanelWorkflowSheet.qml
    Controls/BarIconButton.qml
    Controls/BarsBeatsField.qml
    Controls/BottomBarHomeButton.qml
    Controls/BottomNavigationBarView.qml
    Controls/CardFormView.qml
    Controls/CardSessionView.qml
    Controls/Collapsible.qml
    Controls/CommitToast.qml
    Controls/DialogScrim.qml
    Controls/EmberProgressBar.qml
    Controls/FadeMotion.qml
    Controls/HomeExitConfirmationButton.qml
    Controls/FileDropArea.qml
    Controls/FileImportArea.qml
    Controls/InlineWarningBanner.qml
    Controls/InlineWarningLabel.qml
    Controls/IntelligenceStroke.qml
    Controls/IntelligenceStrokeEffect.qml
    Controls/IntelligenceSweep.qml
    Controls/IntelligenceSweepEffect.qml
    Controls/LoadingShimmer.qml
    Controls/MenuCellView.qml
    Controls/MicroFeedbackBehavior.qml
    Controls/NumericText.qml
    Controls/OperationFailureActions.qml
    Controls/OperationPhaseRow.qml
    Controls/OperationProgressHeader.qml
    Controls/OrvinCTAButton.qml
    Controls/OverlayScrollers.qml
    Controls/OrvinChromeButton.qml
    Controls/OrvinDialogCard.qml
    Controls/OrvinPicker.qml
    Controls/PanelFilePicker.qml
    Controls/PanelIcon.qml
    Controls/PanelLabel.qml
    Controls/PanelMenu.qml
    Controls/LayoutGlyph.qml
    Controls/PanelMenuItem.qml
    Controls/PanelShadow.qml
    Controls/PanelToolTipLook.qml
    Controls/PanelPickerPopup.qml
    Controls/PanelPopUp.qml
    Controls/PanelPopUpPicker.qml
    Controls/PanelSpinner.qml
    Controls/PanelSlider.qml
    Controls/PanelSwitch.qml
    Controls/PanelTextField.qml
    Controls/PanelToolbarButton.qml
    Controls/PlaceholderInputs.qml
    Controls/PlainMenuChrome.qml
    Controls/PopoverSearchRow.qml
    Controls/PressableCard.qml
    Controls/ProToolsColorSwatchPicker.qml
    Controls/RangeEndField.qml
    Controls/SlidingSegmentedControl.qml
    Controls/StatusBadgeView.qml
    Controls/StructuralBehavior.qml
    Controls/StructuralMove.qml
    Controls/TextDivider.qml
    Controls/TimecodeField.qml
    Controls/WidthClassMotion.qml
    Controls/Routing/AssignBusMenu.qml
    Controls/Routing/RefreshExportButton.qml
    Controls/Routing/RouteDestinationPicker.qml
    Controls/Routing/RoutePickerList.qml
    Controls/Routing/RoutingFolderPicker.qml
    Controls/Routing/RoutingFolderRow.qml
    Controls/Routing/RoutingSelectionCounter.qml
    Controls/Routing/SelectAllRoutingButton.qml
    Controls/Routing/TemplateTrackPicker.qml
    Controls/Routing/TrackPresetPicker.qml
    Onboarding/GuidedTourOverlay.qml
    Onboarding/OnboardingAppCursor.qml
    Onboarding/OnboardingDemoCursor.qml
    Onboarding/OnboardingFinaleView.qml
    Onboarding/OnboardingHubView.qml
    Onboarding/OnboardingPresenterCircle.qml
    Onboarding/OnboardingPresenterView.qml
    Onboarding/OnboardingPromptCard.qml
    Onboarding/OnboardingStepCard.qml
    Onboarding/PanelOnboardingOverlay.qml
    Onboarding/PresenterLensPass.qml
    Onboarding/PresenterLensView.qml
    Onboarding/PresenterPanelContent.qml
    Onboarding/PresenterPlaceholder.qml
    Onboarding/PresenterVideoView.qml
    Screens/Home/CurrentSessionAction.qml
    Screens/Home/HomeView.qml
    Screens/Home/ImportFilesRowView.qml
    Screens/Home/ProToolsStatusRefreshButton.qml
    Screens/Home/RecentSessionsShelf.qml
    Screens/Home/RecentsProjectsRowView.qml
    Screens/Home/RowHomeView.qml
    Screens/Home/SessionStatusDot.qml
    Screens/Home/StartWorkflowSection.qml
    Screens/Import/ImportWorkspaceReopener.qml
    Screens/Import/ImportationSessionView.qml
    Screens/Import/PanelImportConfirmation.qml
    Screens/Import/ProToolsImportSessionView.qml
    Screens/Import/RoutingMapView.qml
    Screens/Import/SpotPositionField.qml
    Screens/Editor/EditSessionView.qml
    Screens/Editor/SessionLoadStatusView.qml
    Screens/Export/CreateCustomPrintRow.qml
    Screens/Export/ExportSessionView.qml
    Screens/Export/MiniPrintsGroup.qml
    Screens/Export/PrintEditorCategoryColumn.qml
    Screens/Export/PrintEditorCheckBox.qml
    Screens/Export/PrintEditorFilterRow.qml
    Screens/Export/PrintEditorPickingHeader.qml
    Screens/Export/PrintEditorFormatsSection.qml
    Screens/Export/PrintEditorRangeSection.qml
    Screens/Export/PrintEditorSectionHeader.qml
    Screens/Export/PrintEditorTrackColumn.qml
    Screens/Export/PrintEditorWindow.qml
    Screens/Export/PrintPreviewBarView.qml
    Screens/Export/PrintRowView.qml
    Screens/Export/PrintSettingsView.qml
    Screens/Export/PrintsListView.qml
    Screens/Export/PrintsTableHeaderView.qml
    Screens/Processing/AccessibilityGateView.qml
    Screens/Processing/ProcessingView.qml
    Screens/Processing/QueueJobRowView.qml
    Screens/Processing/StaggeredEntrance.qml
    Screens/Account/AccountSettingsPane.qml
    Screens/Notifications/CustomNotificationPage.qml
    Screens/Notifications/CustomNotificationRichText.qml
    Screens/Notifications/CustomNotificationWebView.qml
    Screens/Notifications/NotificationBellButton.qml
    Screens/Notifications/NotificationContentView.qml
    Screens/Notifications/NotificationListView.qml
    Screens/Notifications/NotificationPageSheet.qml
    Screens/Notifications/NotificationPopupLayer.qml
    Screens/Notifications/NotificationPopupOverlay.qml
    Screens/Updates/PanelUpdateCard.qml
    Screens/Updates/PanelUpdateRequiredView.qml
    Screens/Updates/PanelUpdateToolbarItem.qml
    Screens/Account/PanelAuthCard.qml
    Screens/Account/PanelGoogleButton.qml
    Screens/Account/PanelSignInView.qml
    Screens/Account/PanelVerifyCodeView.qml
    Screens/Account/PanelWelcomeOverlay.qml
    Screens/Account/PanelWorkspaceAccountGate.qml
    Screens/Settings/CategoryInstrumentsEditor.qml
    Screens/Settings/CategoryStripSilenceEditor.qml
    Screens/Settings/EmbeddedFormWebView.qml
    Screens/Settings/ExportSettingsPane.qml
    Screens/Settings/GeneralSettingsPane.qml
    Screens/Settings/HostedFormSettingsPane.qml
    Screens/Settings/ImportSettingsPane.qml
    Screens/Settings/OnboardingSettingsPane.qml
    Screens/Settings/PresetBarView.qml
    Screens/Settings/ProToolsTemplateSettingsRow.qml
    Screens/Settings/ProToolsTemplateStatusFooter.qml
    Screens/Settings/SettingsFootnote.qml
    Screens/Settings/SettingsMenuItem.qml
    Screens/Settings/SettingsRow.qml
    Screens/Settings/SettingsSectionHeader.qml
    Screens/Settings/SettingsView.qml
    Screens/Settings/ShortcutsSettingsPane.qml
    Screens/Settings/TemplateCategoryDecisionPresenter.qml
    Screens/Settings/VisualizerSettingsPane.qml
  SOURCES
    PanelShell/PanelLocalGraph.cpp
    PanelShell/PanelLocalGraph.h
    PanelShell/PanelRootModel.cpp
    PanelShell/PanelRootModel.h
    PanelShell/PanelUndockGrower.cpp
    PanelShell/PanelUndockGrower.h
    PanelShell/StandardCursorGuard.cpp
    PanelShell/StandardCursorGuard.h
    ViewHelperKit/ViewGeometry.cpp
    ViewHelperKit/ViewGeometry.h
    PanelShell/Sheets/PanelSheetsHost.cpp
    PanelShell/Sheets/PanelSheetsHost.h
    PanelShell/Sheets/PanelSheetsQmlTypes.h
    Controls/ControlClock.cpp
    Controls/ControlClock.h
    Controls/ControlDelay.cpp
    Controls/ControlDelay.h
    Controls/ControlRules.cpp
    Controls/ControlRules.h
    Controls/PanelMotion.cpp
    Controls/PanelMotion.h
    Controls/GlowSweepItem.cpp
    Controls/GlowSweepItem.h
    Controls/HoverProbe.cpp
    Controls/HoverProbe.h
    Controls/LoadingShimmerItem.cpp
    Controls/LoadingShimmerItem.h
    Controls/RangeEndCells.cpp
    Controls/RangeEndCells.h
    Controls/SurfaceShapeItem.cpp
    Controls/SurfaceShapeItem.h
    Controls/SurfaceShadowItem.cpp
    Controls/SurfaceShadowItem.h
    Controls/TintedSymbolItem.cpp
    Controls/TintedSymbolItem.h
    Controls/Routing/RoutingPickersQmlTypes.h
    Onboarding/OnboardingAnchor.cpp
    Onboarding/OnboardingAnchor.h
    Onboarding/GuidedTourModel.cpp
    Onboarding/GuidedTourModel.h
    Onboarding/MouseTrackingView.cpp
    Onboarding/MouseTrackingView.h
    Onboarding/OnboardingAppCursorModel.cpp
    Onboarding/OnboardingAppCursorModel.h
    Onboarding/OnboardingAnchorRegistry.cpp
    Onboarding/OnboardingAnchorRegistry.h
    Onboarding/OnboardingHubModel.cpp
    Onboarding/OnboardingHubModel.h
    Onboarding/OnboardingProTools.h
    Onboarding/OnboardingReadiness.cpp
    Onboarding/OnboardingReadiness.h
    Onboarding/OnboardingScrollFollower.cpp
    Onboarding/OnboardingScrollFollower.h
    Onboarding/OnboardingSpotlightVeil.cpp
    Onboarding/OnboardingSpotlightVeil.h
    Onboarding/OnboardingViewValues.h
    Onboarding/PanelOnboardingInput.cpp
    Onboarding/PanelOnboardingInput.h
    Onboarding/PresenterLensItem.cpp
    Onboarding/PresenterLensItem.h
    Screens/Account/AccountScreensQmlTypes.h
    Screens/Export/PrintPreviewEnvelopeItem.cpp
    Screens/Export/PrintPreviewEnvelopeItem.h
    Screens/Notifications/ApplicationEscape.cpp
    Screens/Notifications/ApplicationEscape.h
    Screens/Notifications/InAppNotificationPresenter.cpp
    Screens/Notifications/InAppNotificationPresenter.h
    Screens/Notifications/NotificationGeometry.cpp
    Screens/Notifications/NotificationGeometry.h
    Screens/Notifications/NotificationWebPage.cpp
    Screens/Notifications/NotificationWebPage.h
    Screens/Notifications/TitlebarVeilProbe.cpp
    Screens/Notifications/TitlebarVeilProbe.h
    Screens/Import/ImportScreensQmlTypes.h
    Screens/Processing/QueueScreenQmlTypes.h
  RESOURCES
    ${panel_qml_icons})
target_include_directories(Orvin2PanelUIQml PUBLIC "${PROJECT_SOURCE_DIR}")
# The generated type registration names each item's header by its file name alone.
target_include_directories(Orvin2PanelUIQml PRIVATE Controls Controls/Routing Onboarding PanelShell PanelShell/Sheets
  ViewHelperKit
  Screens/Account Screens/Export Screens/Import Screens/Notifications Screens/Processing)
target_link_libraries(Orvin2PanelUIQml
  PUBLIC
    Qt6::Quick
  PRIVATE
    Orvin2PanelUI::AccountScreens
    Orvin2PanelUI::Components
    Orvin2PanelUI::ControlObjects
    Orvin2PanelUI::CoreExtensionsObjects
    Orvin2PanelUI::CoreManagers
    Orvin2PanelUI::DaemonLink
    Orvin2PanelUI::ExportViews
    Orvin2PanelUI::ImportScreenViews
    Orvin2PanelUI::Diagnostics
    Orvin2PanelUI::Navigation
    Orvin2PanelUI::NavigationObjects
    Orvin2PanelUI::Onboarding
    Orvin2PanelUI::DemoMaterials
    Orvin2PanelUI::Notifications
    Orvin2PanelUI::PanelGraph
    Orvin2PanelUI::PanelNavigation
    Orvin2PanelUI::PanelShell
    Orvin2PanelUI::QueueViews
    Orvin2PanelUI::RoutingViews
    Orvin2PanelUI::SettingsPanes
    Orvin2PanelUI::SettingsWindow
    Orvin2PanelUI::Sheets
    Orvin2PanelUI::ViewHelperKit
    OrvinEditorEngine::Core
    OrvinEditorEngine::ControlBar
    OrvinEditorEngine::Timeline
    OrvinEditorEngine::Views
    # The editor step's views import these two QML modules.
    OrvinEditorControlBarQmlPlugin
    OrvinEditorTimelineQmlPlugin
    Platform::AudioOutput
    Platform::Concurrency
    Platform::Logging
    Qt6::Svg
    VardaAAXPanelKit::AAXPanelClient
    VardaAAXPanelKit::AAXPanelHost
    orvin_warnings)
target_link_libraries(Orvin2PanelUIQmlPlugin PRIVATE orvin_warnings)
# The views are compiled to byte code when the library is built, so a panel opening loads them
# instead of compiling every file again; no C++ is generated for their bindings, which would cost
# more to build than it saves at run time.
set_target_properties(Orvin2PanelUIQml PROPERTIES QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
# Each view's byte code is a source of its own that includes Qt's QML headers and little else, so a
# batch of them costs what parsing those headers costs: the libraries' shared header spares that.
orvin_use_library_pch(Orvin2PanelUIQml Qt6::Quick)
# The presenter lens's two passes, written once in GLSL 440 and baked for every scene-graph
# graphics API; the lens item paints the same passes where no shader runs.
find_package(Qt6 REQUIRED COMPONENTS ShaderTools)
qt_add_shaders(Orvin2PanelUIQml "orvin_presenter_lens_shaders"
  PREFIX "/orvin/presenter-lens"
  BASE Onboarding
  GLSL "300es,330"
  HLSL 50
  MSL 12
  FILES
    Onboarding/shaders/lens.vert
    Onboarding/shaders/aurora.frag
    Onboarding/shaders/glass.frag)
set_target_properties(Orvin2PanelUIQml Orvin2PanelUIQmlPlugin PROPERTIES
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
