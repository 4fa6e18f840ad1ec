// ControlRules: the rules of the panel's shared controls (the Orvin2PanelUI::Components library
// beside it), as the QML views read them: the dialog card's order and keys, the operations'
// percentages, the bottom bar's pages. Each function takes the view's plain values and returns
// plain values; the rules stay in C++, testable without a window. A QML singleton; GUI thread.
#pragma once

#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class ControlRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString leaveEditorTitle READ leaveEditorTitle CONSTANT)
  Q_PROPERTY(QString leaveEditorMessage READ leaveEditorMessage CONSTANT)
  Q_PROPERTY(QString trackNoun READ trackNoun CONSTANT)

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

  // The question before leaving the editor for home: its title, its message, the editor's item noun
  // and the leave button with `itemCount` items of `itemNoun` ("Leave", or "Clear 3 Tracks and Leave").
  Q_INVOKABLE QString homeLeaveLabel(int itemCount, const QString& itemNoun) const;
  QString leaveEditorTitle() const;
  QString leaveEditorMessage() const;
  QString trackNoun() const;

  // The colour swatch picker's grid, read afresh: rows of {"argb", "name"} from the palette stored
  // in the defaults `domain` (the process's standard domain when empty), else the built-in one.
  Q_INVOKABLE QVariantList swatchRows(const QString& domain) const;
  Q_INVOKABLE quint32 noneArgb() const;

  // The file-name patterns of `allowedTypes` alone ("*.wav", ...); none when any item is allowed.
  Q_INVOKABLE QStringList pickerPatterns(const QStringList& allowedTypes) const;
  // What a file drop delivers: of `urls` (or, with none, the dropped `text` read as one URL) the
  // existing local files whose type `allowedTypes` allows (FileTypeFilter), in order.
  Q_INVOKABLE QList<QUrl> acceptedFiles(const QList<QUrl>& urls, const QString& text,
                                        const QStringList& allowedTypes) const;
  Q_INVOKABLE quint32 defaultArgb() const;
  // Where a picker opens when nothing is remembered: the user's home folder.
  Q_INVOKABLE QUrl homeFolder() const;
  // The file a picker saves to: `name` (trimmed) inside the local folder `folder`, with the suffix
  // `suffix` added when the name ends in none of its own. An empty URL when the name names no file
  // in that folder: empty, "." or "..", or holding a "/" that would lead elsewhere.
  Q_INVOKABLE QUrl savedFile(const QUrl& folder, const QString& name, const QString& suffix) const;
  // Makes the folder `name` (trimmed, named as savedFile names a file) inside the local folder
  // `folder`; its URL, or an empty URL when the name names nothing there, the item exists already or
  // the folder cannot be made.
  Q_INVOKABLE QUrl madeFolder(const QUrl& folder, const QString& name) const;
  // Whether `url` is a local file that exists (and is no folder).
  Q_INVOKABLE bool isExistingFile(const QUrl& url) const;
};

}  // namespace orvin2
