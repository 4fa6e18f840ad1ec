#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"

namespace orvin2 {
namespace {

QString nameText(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

// Sets `field` and emits `changed` when the value differs.
template <class T, class Signal>
void assign(PanelNavigation* navigation, T& field, T value, Signal changed) {
  if (field == value) return;
  field = value;
  emit(navigation->*changed)();
}

}  // namespace

PanelNavigation::PanelNavigation(QObject* parent) : QObject(parent) {}

void PanelNavigation::setCurrentState(AppState state, ScreenChangeMotion motion) {
  if (state == currentState_) return;
  screenChangeMotion_ = motion;
  assign(this, currentState_, state, &PanelNavigation::currentStateChanged);
}

void PanelNavigation::setImportSubScreen(ImportScreens page) {
  assign(this, importSubScreen_, page, &PanelNavigation::importSubScreenChanged);
}

void PanelNavigation::setExportSubScreen(ExportScreens page) {
  assign(this, exportSubScreen_, page, &PanelNavigation::exportSubScreenChanged);
}

void PanelNavigation::setPresentingSettings(bool presenting) {
  assign(this, isPresentingSettings_, presenting, &PanelNavigation::isPresentingSettingsChanged);
}

void PanelNavigation::setPresentingImportWizard(bool presenting) {
  assign(this, isPresentingImportWizard_, presenting, &PanelNavigation::isPresentingImportWizardChanged);
}

QString PanelNavigation::currentStateName() const { return nameText(codingKey(currentState_)); }
QString PanelNavigation::importSubScreenName() const { return nameText(name(importSubScreen_)); }
QString PanelNavigation::exportSubScreenName() const { return nameText(name(exportSubScreen_)); }

}  // namespace orvin2
