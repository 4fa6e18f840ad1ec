# The Import & Organize and Export panes' models and rules without Qt: the template loader and the
# route catalogue with their state rules, the category rows both tables share, the normalise target field, the
# instrument word filters, and what each pane shows (Orvin2PanelUI::SettingsPaneRules).
orvin_add_library(Orvin2PanelUISettingsPaneRules ALIAS Orvin2PanelUI::SettingsPaneRules
  SOURCES
    ExportPaneRules.cpp
    ImportPaneOptions.cpp
    ImportPaneRules.cpp
    InstrumentWordFilters.cpp
    NormalizeTargetField.cpp
    RouteCatalogueState.cpp
    SessionRouteCatalogue.cpp
    SettingsCategoryRows.cpp
    TemplateLoader.cpp
    TemplateLoading.cpp
    TrackPresetScanner.cpp
  PUBLIC_DEPS
    Orvin2PanelUI::CoreDAWProTools
    Orvin2PanelUI::Settings
    Orvin2Shared::Models
    Platform::Concurrency
  PRIVATE_DEPS
    Orvin2PanelUI::ManagerRules
    Orvin2PanelUI::Template
    Platform::Logging
    Platform::Text)

# The panes' objects on the GUI thread (Orvin2PanelUI::SettingsPanes): the panel's host of the
# template loader, the window's pane service the two panes' views bind to and its keyed category rows.
orvin_add_library(Orvin2PanelUISettingsPanes ALIAS Orvin2PanelUI::SettingsPanes
  SOURCES
    SettingsCategoryRowsModel.cpp
    SettingsCategoryRowsModel.h
    SettingsPanesHost.cpp
    SettingsPanesHost.h
    SettingsPanesModel.cpp
    SettingsPanesModel.h
    TemplateQuestionObject.cpp
    TemplateQuestionObject.h
  PUBLIC_DEPS
    Orvin2PanelUI::SettingsPaneRules
    Orvin2PanelUI::SettingsWindow
    Qt6::Core
  PRIVATE_DEPS
    Orvin2PanelUI::ManagerRules
    Orvin2PanelUI::PanelCore
    Orvin2PanelUI::RoutingViews
    Orvin2PanelUI::Template
    Orvin2Shared::ProTools)
set_target_properties(Orvin2PanelUISettingsPanes PROPERTIES AUTOMOC ON)
