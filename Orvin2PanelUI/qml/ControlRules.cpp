/*
 * Translates between the loosely typed maps QML passes and the C++ rule types that make the
 * decisions. Each call fills rule values from its arguments, asks them, and packs the answers into
 * plain values, so nothing is remembered between calls. The helpers at the top settle what a
 * missing, null or unknown entry means before the rules see it.
 */
#include "Orvin2PanelUI/qml/ControlRules.h"

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Components/BottomBarPages.h"
#include "Orvin2PanelUI/Components/OperationPercentage.h"
#include "Orvin2PanelUI/Components/OrvinDialogButton.h"

namespace orvin2 {
namespace {

// The match is exact and case-sensitive, so "Cancel", an unknown word or a missing role all give
// the standard role.
OrvinDialogButton::Role dialogRole(const QString& role) {
  if (role == QLatin1String("cancel")) return OrvinDialogButton::Role::cancel;
  if (role == QLatin1String("destructive")) return OrvinDialogButton::Role::destructive;
  return OrvinDialogButton::Role::standard;
}

QString keyName(OrvinDialogLayout::Key key) {
  switch (key) {
    case OrvinDialogLayout::Key::returnKey: return QStringLiteral("return");
    case OrvinDialogLayout::Key::escapeKey: return QStringLiteral("escape");
    case OrvinDialogLayout::Key::none: break;
  }
  return {};
}

// Keeps "not given" apart from "given but empty": a missing or null entry gives nullopt, while an
// empty label stays a value that the rules can see.
std::optional<std::string> optionalText(const QVariantMap& map, const char* key) {
  const QVariant value = map.value(QLatin1String(key));
  if (!value.isValid() || value.isNull()) return std::nullopt;
  return value.toString().toStdString();
}

// Reads through double because QML numbers may arrive as such. Fractions are cut, so 2.9 gives 2;
// a missing entry, a negative number or NaN fails the test and gives 0.
std::uint32_t page(const QVariant& value) {
  const double number = value.toDouble();
  return number > 0 ? static_cast<std::uint32_t>(number) : 0;
}

}  // namespace

QVariantMap ControlRules::dialogLayout(const QVariantList& buttons) const {
  std::vector<OrvinDialogButton> values;
  values.reserve(static_cast<std::size_t>(buttons.size()));
  for (const QVariant& button : buttons) {
    const QVariantMap map = button.toMap();
    // Order matters here: the buttons go in exactly as listed, because the layout refers to them
    // by position. A map without a label or role still yields an entry, so later positions do not
    // shift.
    values.push_back({map.value(QStringLiteral("label")).toString().toStdString(),
                      dialogRole(map.value(QStringLiteral("role")).toString()),
                      map.value(QStringLiteral("isDefault")).toBool()});
  }
  const OrvinDialogLayout layout = OrvinDialogLayout::of(values);
  QVariantList rows;
  for (const OrvinDialogLayout::Row& row : layout.rows) {
    // The index points into the caller's `buttons` list, not into the rows, so the view can find
    // the button to run after the rows are reordered.
    rows.append(QVariantMap{{QStringLiteral("index"), static_cast<int>(row.button)},
                            {QStringLiteral("isDefault"), row.isDefault},
                            {QStringLiteral("key"), keyName(row.key)}});
  }
  // -1 stands for no button because it can never be a list position, whereas 0 is the first
  // button.
  return {{QStringLiteral("rows"), rows},
          {QStringLiteral("invisibleEscape"), layout.hasInvisibleEscape},
          {QStringLiteral("escapeRuns"),
           layout.invisibleEscapeRuns ? static_cast<int>(*layout.invisibleEscapeRuns) : -1}};
}

double ControlRules::clampedFraction(double fraction) const {
  return OperationPercentage::clamped(fraction);
}

QString ControlRules::percentText(double fraction) const {
  return QString::fromStdString(OperationPercentage::text(fraction));
}

QString ControlRules::percentSpoken(double fraction) const {
  return QString::fromStdString(OperationPercentage::spoken(fraction));
}

QVariantMap ControlRules::bottomBar(const QVariantMap& bar) const {
  BottomBarPages pages;
  pages.maxPages = page(bar.value(QStringLiteral("maxPages")));
  const QVariant currentPage = bar.value(QStringLiteral("currentPage"));
  // Page 0 is a real value, so absence needs its own test: page(-1) would give 0 and look like the
  // first page. Absent, null, negative or NaN input leaves the field at its default.
  if (currentPage.isValid() && !currentPage.isNull() && currentPage.toDouble() >= 0) {
    pages.currentPage = page(currentPage);
  }
  pages.indicatorPage = page(bar.value(QStringLiteral("indicatorPage")));
  pages.finalActionLabel = optionalText(bar, "finalActionLabel");
  pages.hasFinalAction = bar.value(QStringLiteral("hasFinalAction")).toBool();
  pages.isFinalActionDisabled = bar.value(QStringLiteral("isFinalActionDisabled")).toBool();
  pages.pageActionLabel = optionalText(bar, "pageActionLabel");
  const QVariant pageDisabled = bar.value(QStringLiteral("isPageActionDisabled"));
  // Assigned only when given, so that the rule type can tell an unset flag from an explicit false.
  // The other flags read a missing entry as false.
  if (pageDisabled.isValid() && !pageDisabled.isNull()) pages.isPageActionDisabled = pageDisabled.toBool();
  pages.showsNavigationButton = bar.value(QStringLiteral("showsNavigationButton")).toBool();
  pages.hasExitBack = bar.value(QStringLiteral("hasExitBack")).toBool();
  pages.secondaryActionLabel = optionalText(bar, "secondaryActionLabel");
  pages.hasSecondaryAction = bar.value(QStringLiteral("hasSecondaryAction")).toBool();
  pages.escapeAsksHome = bar.value(QStringLiteral("escapeAsksHome")).toBool();

  // The questions start only here, once every field is filled, since the answers are worked out
  // from the fields as they stand at the call.
  const BottomBarPages::Next next = pages.next();
  QString backButton = QStringLiteral("hidden");
  if (pages.backButton() == BottomBarPages::BackButton::exitsFlow) backButton = QStringLiteral("exitsFlow");
  if (pages.backButton() == BottomBarPages::BackButton::previousPage) {
    backButton = QStringLiteral("previousPage");
  }
  return {{QStringLiteral("current"), pages.current()},
          {QStringLiteral("isOnLastPage"), pages.isOnLastPage()},
          {QStringLiteral("trailingLabel"), QString::fromStdString(pages.trailingLabel())},
          {QStringLiteral("isTrailingDisabled"), pages.isTrailingDisabled()},
          {QStringLiteral("nextRunsFinalAction"), next.runsFinalAction},
          {QStringLiteral("nextPage"), next.page},
          {QStringLiteral("backPage"), pages.back()},
          {QStringLiteral("backButton"), backButton},
          {QStringLiteral("backTakesEscape"), pages.backTakesEscape()},
          {QStringLiteral("showsSecondaryAction"), pages.showsSecondaryAction()},
          {QStringLiteral("stepDescription"), QString::fromStdString(pages.stepDescription())}};
}

}  // namespace orvin2
