/*
 * Gives the QML controls one object through which to ask the panel's rules. Most methods unpack
 * QVariant values into a plain C++ rule type, let it decide, and pack the answer into maps, lists
 * or strings that QML can read. The file methods at the end instead consult the MIME database or
 * the file system directly. The methods are const and keep no result between calls, so a view must
 * ask again when its inputs change.
 */
#include "Orvin2PanelUI/Controls/ControlRules.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Controls/BottomBarPages.h"
#include "Orvin2PanelUI/Controls/OperationPercentage.h"
#include "Orvin2PanelUI/Controls/OrvinDialogButton.h"
#include "Orvin2PanelUI/Controls/SwatchPalette.h"
#include "Orvin2PanelUI/Navigation/PanelContentRules.h"
#include "Orvin2PanelUI/ViewHelperKit/FileTypeFilter.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "Platform/Defaults/Defaults.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelAppDefaults.h"

namespace orvin2 {
namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString controlText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

OrvinDialogButton::Role dialogRole(const QString& role) {
  if (role == QLatin1String("cancel")) return OrvinDialogButton::Role::cancel;
  if (role == QLatin1String("destructive")) return OrvinDialogButton::Role::destructive;
  // A missing or unknown role becomes a standard button rather than an error.
  return OrvinDialogButton::Role::standard;
}

QString dialogKeyName(OrvinDialogLayout::Key key) {
  switch (key) {
    case OrvinDialogLayout::Key::returnKey: return QStringLiteral("return");
    case OrvinDialogLayout::Key::escapeKey: return QStringLiteral("escape");
    case OrvinDialogLayout::Key::none: break;
  }
  return {};
}

// Keeps "not given" apart from "given but empty": a missing, undefined or null entry gives
// nullopt, while an empty string counts as a label. BottomBarPages relies on this, since the mere
// presence of a final label changes what Next does.
std::optional<std::string> optionalBarText(const QVariantMap& map, const char* key) {
  const QVariant value = map.value(QLatin1String(key));
  if (!value.isValid() || value.isNull()) return std::nullopt;
  return value.toString().toStdString();
}

// QML numbers arrive as doubles. Fractions are cut off, so 2.9 gives 2, and negative numbers, NaN
// and non-numeric values give 0, because the comparison fails for them.
std::uint32_t barPage(const QVariant& value) {
  const double number = value.toDouble();
  return number > 0 ? static_cast<std::uint32_t>(number) : 0;
}

}  // namespace

// Converts the buttons to typed values, has OrvinDialogLayout arrange them, and returns the rows
// with the Escape behaviour. A button lacking a field gets an empty label, the standard role or
// isDefault false.
QVariantMap ControlRules::dialogLayout(const QVariantList& buttons) const {
  std::vector<OrvinDialogButton> values;
  values.reserve(static_cast<std::size_t>(buttons.size()));
  for (const QVariant& button : buttons) {
    const QVariantMap map = button.toMap();
    values.push_back({map.value(QStringLiteral("label")).toString().toStdString(),
                      dialogRole(map.value(QStringLiteral("role")).toString()),
                      map.value(QStringLiteral("isDefault")).toBool()});
  }
  const OrvinDialogLayout layout = OrvinDialogLayout::of(values);
  QVariantList rows;
  for (const OrvinDialogLayout::Row& row : layout.rows) {
    // The row carries the button's number rather than its label or action, so the view has to look
    // the button up itself.
    rows.append(QVariantMap{{QStringLiteral("index"), static_cast<int>(row.button)},
                            {QStringLiteral("isDefault"), row.isDefault},
                            {QStringLiteral("key"), dialogKeyName(row.key)}});
  }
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

QString ControlRules::homeLeaveLabel(int itemCount, const QString& itemNoun) const {
  return QString::fromStdString(PanelContentRules::leaveLabel(itemCount, itemNoun.toStdString()));
}

QString ControlRules::leaveEditorTitle() const {
  return controlText(PanelContentRules::kLeaveEditorTitle);
}

QString ControlRules::leaveEditorMessage() const {
  return controlText(PanelContentRules::kLeaveEditorMessage);
}

QString ControlRules::trackNoun() const {
  return controlText(PanelContentRules::kTrackNoun);
}

// Fills a BottomBarPages from the map and returns every derived answer together, so all of them
// describe the same page. With maxPages 3 and currentPage 5, current is 2, nextPage stays 2,
// backPage is 1 and the step reads "Step 3 of 3". Keys are matched by text, so a misspelt one
// silently takes its default.
QVariantMap ControlRules::bottomBar(const QVariantMap& bar) const {
  BottomBarPages pages;
  pages.maxPages = barPage(bar.value(QStringLiteral("maxPages")));
  const QVariant currentPage = bar.value(QStringLiteral("currentPage"));
  // Checked before barPage, which would turn a negative number into page 0. Here -1 leaves
  // currentPage absent, so the bar follows its own indicatorPage.
  if (currentPage.isValid() && !currentPage.isNull() && currentPage.toDouble() >= 0) {
    pages.currentPage = barPage(currentPage);
  }
  pages.indicatorPage = barPage(bar.value(QStringLiteral("indicatorPage")));
  pages.finalActionLabel = optionalBarText(bar, "finalActionLabel");
  pages.hasFinalAction = bar.value(QStringLiteral("hasFinalAction")).toBool();
  pages.isFinalActionDisabled = bar.value(QStringLiteral("isFinalActionDisabled")).toBool();
  pages.pageActionLabel = optionalBarText(bar, "pageActionLabel");
  const QVariant pageDisabled = bar.value(QStringLiteral("isPageActionDisabled"));
  if (pageDisabled.isValid() && !pageDisabled.isNull()) pages.isPageActionDisabled = pageDisabled.toBool();
  pages.showsNavigationButton = bar.value(QStringLiteral("showsNavigationButton")).toBool();
  pages.hasExitBack = bar.value(QStringLiteral("hasExitBack")).toBool();
  pages.secondaryActionLabel = optionalBarText(bar, "secondaryActionLabel");
  pages.hasSecondaryAction = bar.value(QStringLiteral("hasSecondaryAction")).toBool();
  pages.escapeAsksHome = bar.value(QStringLiteral("escapeAsksHome")).toBool();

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

// Reads the palette cells from the given defaults domain, or from the standard domain when the
// name is empty, and lays them out as rows. The domain lookup sits inside the try as well, so a
// failure there also ends with cells empty and the grid still built.
QVariantList ControlRules::swatchRows(const QString& domain) const {
  std::vector<std::uint32_t> cells;
  try {
    const std::string name =
        domain.isEmpty() ? varda::panelkit::PanelAppDefaults::standardDomain() : domain.toStdString();
    cells = ProToolsPalette::cells(platform::Defaults(name));
  } catch (const std::exception&) {
    // No readable defaults: the built-in palette.
  }
  QVariantList rows;
  for (const auto& row : SwatchPalette::grid(cells)) {
    QVariantList cellsOfRow;
    for (const SwatchPalette::Cell& cell : row) {
      // A double holds any 32-bit value exactly, whereas an opaque colour such as 0xFF000000 is
      // too large for a signed int.
      cellsOfRow.append(QVariantMap{{QStringLiteral("argb"), static_cast<double>(cell.argb)},
                                    {QStringLiteral("name"), QString::fromStdString(cell.name)}});
    }
    // The QVariant wrapper matters: appending the bare list would pick the overload that joins
    // lists and flatten the rows into one.
    rows.append(QVariant(cellsOfRow));
  }
  return rows;
}

quint32 ControlRules::noneArgb() const { return SwatchPalette::kNoneArgb; }

quint32 ControlRules::defaultArgb() const { return SwatchPalette::kDefaultArgb; }

QList<QUrl> ControlRules::acceptedFiles(const QList<QUrl>& urls, const QString& text,
                                        const QStringList& allowedTypes) const {
  QList<QUrl> dropped = urls;
  // Dropped text is only consulted when there are no URLs, so a drag that offers both forms is not
  // counted twice.
  if (dropped.isEmpty() && !text.isEmpty()) {
    if (const std::optional<QUrl> url = FileTypeFilter::fileURL(text)) dropped.append(*url);
  }
  return FileTypeFilter(allowedTypes).accepted(dropped);
}

// Translates MIME types into file name patterns such as "*.png". An empty result stands for no
// restriction, which is why an empty list and the any-item type both return early.
QStringList ControlRules::pickerPatterns(const QStringList& allowedTypes) const {
  if (allowedTypes.isEmpty() || allowedTypes.contains(QLatin1String(FileTypeFilter::kAnyItem))) return {};
  const QMimeDatabase database;
  QStringList patterns;
  const auto addPatterns = [&](const QMimeType& type) {
    for (const QString& pattern : type.globPatterns()) {
      // Types can share a pattern, so duplicates are skipped; the first occurrence fixes the
      // order.
      if (!patterns.contains(pattern)) patterns.append(pattern);
    }
  };
  for (const QString& allowed : allowedTypes) {
    if (allowed.endsWith(QLatin1String("/*"))) {
      for (const QMimeType& type : database.allMimeTypes()) {
        if (type.name().startsWith(allowed.chopped(1))) addPatterns(type);
      }
    } else {
      // An unknown name yields an invalid type without patterns, so it adds nothing.
      addPatterns(database.mimeTypeForName(allowed));
    }
  }
  return patterns;
}

QUrl ControlRules::homeFolder() const { return QUrl::fromLocalFile(QDir::homePath()); }

// Only composes a URL; nothing is created or checked on disk. An empty URL means the folder is not
// local or the name is unusable. Names with a slash, "." and ".." are refused so that the result
// names an entry directly inside the folder.
QUrl ControlRules::savedFile(const QUrl& folder, const QString& name, const QString& suffix) const {
  const QString trimmed = name.trimmed();
  if (!folder.isLocalFile() || trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..") ||
      trimmed.contains(QLatin1Char('/')))
    return {};
  QString file = trimmed;
  // The suffix is added only when the name has none: "mix" with "wav" becomes "mix.wav", while
  // "mix.aif" stays as typed.
  if (!suffix.isEmpty() && QFileInfo(trimmed).suffix().isEmpty()) file += QLatin1Char('.') + suffix;
  return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(file));
}

// Borrows savedFile's name rules with no suffix to add. An empty URL covers a refused name, an
// entry that already exists and a failed mkdir alike. Only one level is created, so the parent
// folder must exist.
QUrl ControlRules::madeFolder(const QUrl& folder, const QString& name) const {
  const QUrl made = savedFile(folder, name, {});
  if (made.isEmpty() || QFileInfo::exists(made.toLocalFile())) return {};
  return QDir().mkdir(made.toLocalFile()) ? made : QUrl();
}

bool ControlRules::isExistingFile(const QUrl& url) const {
  // A folder is not a file here, so a URL that names a directory gives false.
  return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile();
}

}  // namespace orvin2
