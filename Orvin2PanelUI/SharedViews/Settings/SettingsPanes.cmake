# The Import & Organize and Export panes' rules without Qt: the template loader's and the route
# catalogue's state rules, the category rows both tables share, the normalise target field, the
# instrument word filters, and what each pane shows (Orvin2PanelUI::SettingsPaneRules).
orvin_add_library(Orvin2PanelUISettingsPaneRules ALIAS Orvin2PanelUI::SettingsPaneRules
  SOURCES
    ExportPaneRules.cpp
    ImportPaneRules.cpp
    InstrumentWordFilters.cpp
    NormalizeTargetField.cpp
    RouteCatalogueState.cpp
    SettingsCategoryRows.cpp
    TemplateLoading.cpp
  PUBLIC_DEPS
    Orvin2PanelUI::Settings
    Orvin2Shared::Models
  PRIVATE_DEPS
    Orvin2PanelUI::CoreDAWProTools
    Orvin2PanelUI::ManagerRules
    Orvin2PanelUI::Template
    Platform::Logging
    Platform::Text)
