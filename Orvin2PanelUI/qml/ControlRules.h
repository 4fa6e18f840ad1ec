// ControlRules: the rules of the panel's shared controls (Orvin2PanelUI/Components), as the QML
// views read them: the dialog card's order and keys, the operations' percentages, the bottom bar's
// pages. Each function takes the view's plain values and returns plain values; the rules stay in
// C++, testable without a window. A QML singleton; GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class ControlRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit ControlRules(QObject* parent = nullptr) : QObject(parent) {}

  // `buttons`: maps with "label", "role" ("standard", "destructive", "cancel") and "isDefault".
  // Returns {"rows": [{"index", "isDefault", "key": "return" | "escape" | ""}] in display order,
  // "invisibleEscape": bool, "escapeRuns": the index the invisible Escape button runs, or -1}.
  Q_INVOKABLE QVariantMap dialogLayout(const QVariantList& buttons) const;

  Q_INVOKABLE double clampedFraction(double fraction) const;
  Q_INVOKABLE QString percentText(double fraction) const;
  Q_INVOKABLE QString percentSpoken(double fraction) const;

  // `bar`: the bottom bar's values ("maxPages", "currentPage" (absent or negative: none),
  // "indicatorPage", "finalActionLabel" (absent: none), "hasFinalAction", "isFinalActionDisabled",
  // "pageActionLabel", "isPageActionDisabled", "showsNavigationButton", "hasExitBack",
  // "secondaryActionLabel", "hasSecondaryAction", "escapeAsksHome"). Returns "current",
  // "isOnLastPage", "trailingLabel", "isTrailingDisabled", "nextRunsFinalAction", "nextPage",
  // "backPage", "backButton" ("hidden", "exitsFlow", "previousPage"), "backTakesEscape",
  // "showsSecondaryAction", "stepDescription".
  Q_INVOKABLE QVariantMap bottomBar(const QVariantMap& bar) const;
};

}  // namespace orvin2
