/*
 * Carries values from QML to the import rules and back: integers become enum cases, variants
 * become routes, and the answers return as Qt strings, colours and maps. What a row shows is
 * decided in RoutingRowRules, RoutingListTexts and ZoomPanelRules; the code here adds only index
 * checks, conversions and the mixing of fills. No call depends on an earlier one, so QML may call
 * the methods in any order.
 */
#include "Orvin2PanelUI/Screens/Import/ImportScreensKit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Orvin2PanelUI/Controls/Routing/RouteValues.h"
#include "Orvin2PanelUI/Screens/Import/RoutingListTexts.h"
#include "Orvin2PanelUI/Screens/Import/RoutingRowRules.h"
#include "Orvin2PanelUI/Screens/Import/ZoomPanelRules.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "VardaProToolsKit/Models/TrackType.h"

namespace orvin2 {

namespace {

// Needs an enum whose cases count up from 0 without gaps, with `last` naming the final one. An
// index outside them, such as -1, gives the zero case instead of an enum value no switch expects.
template <typename Enum>
Enum caseAt(int index, Enum last) {
  return index >= 0 && index <= static_cast<int>(last) ? static_cast<Enum>(index) : Enum{};
}

// Each of these names its enum's final case. A case added after it must be named here instead, or
// its index would silently read as the zero case.
FakeToMono verdictAt(int index) { return caseAt(index, FakeToMono::hardPannedRight); }
StereoContentAction actionAt(int index) { return caseAt(index, StereoContentAction::interleavedStereo); }
ImportDestinationKind kindAt(int index) { return caseAt(index, ImportDestinationKind::trackPreset); }

QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// The vocabulary's label of the case at `index`, or empty outside the cases: the pickers show the
// same words the job's summary and the queue use.
template <typename Enum>
QString labelAt(int index, Enum last) {
  return index >= 0 && index <= static_cast<int>(last) ? text(platform::label(static_cast<Enum>(index))) : QString();
}

// The alpha is replaced, not multiplied: an accent that is already half transparent still comes
// out at exactly the alpha asked for.
QColor withAlpha(const QColor& color, double alpha) {
  QColor result = color;
  result.setAlphaF(static_cast<float>(alpha));
  return result;
}

}  // namespace

QString ImportScreensKit::stereoNote(int verdict, int action) const {
  if (!RoutingRowRules::showsStereoNote(verdictAt(verdict), actionAt(action))) return {};
  return text(RoutingRowRules::stereoNote(actionAt(action)));
}

QString ImportScreensKit::stereoNoteHelp(int verdict, int action) const {
  return QString::fromStdString(RoutingRowRules::stereoNoteHelp(verdictAt(verdict), actionAt(action)));
}

int ImportScreensKit::clickKind(bool shift, bool command) const {
  return static_cast<int>(RoutingRowRules::click(shift, command));
}

QColor ImportScreensKit::rowFill(bool selected, bool hovering, const QColor& accent, const QColor& primary) const {
  switch (RoutingRowRules::fill(selected, hovering)) {
    case RoutingRowRules::Fill::selectedHovered: return withAlpha(accent, 0.20);
    case RoutingRowRules::Fill::selected: return withAlpha(accent, 0.16);
    case RoutingRowRules::Fill::hovered: return withAlpha(primary, 0.05);
    case RoutingRowRules::Fill::clear: break;
  }
  return QColor(Qt::transparent);
}

QColor ImportScreensKit::rowFillBetween(double selected, double hovering, const QColor& accent,
                                        const QColor& primary) const {
  // rowFill's four shades weighed by how far each change has come, mixed premultiplied (a clear
  // shade adds nothing), so that each end is rowFill's own colour.
  const double hover = std::clamp(hovering, 0.0, 1.0);
  // The fourth shade, clear, is left out because its alpha is zero. Half selected and fully
  // hovered gives 0.5 * 0.20 + 0.5 * 0.05 = 0.125 alpha. Unlike the hover, `selected` is not
  // clamped, so the spring's overshoot shows: 1.1 without hover gives 0.176 instead of 0.16.
  const struct {
    double weight;
    QColor shade;
  } shades[] = {
      {selected * hover, rowFill(true, true, accent, primary)},
      {selected * (1 - hover), rowFill(true, false, accent, primary)},
      {(1 - selected) * hover, rowFill(false, true, accent, primary)},
  };
  double alpha = 0;
  double red = 0;
  double green = 0;
  double blue = 0;
  for (const auto& each : shades) {
    const double share = each.weight * each.shade.alphaF();
    alpha += share;
    red += share * each.shade.redF();
    green += share * each.shade.greenF();
    blue += share * each.shade.blueF();
  }
  // A spring that dips below 0 without hover makes the sum negative (-0.05 * 0.16 = -0.008).
  // Leaving here also keeps the division below from dividing by zero.
  if (alpha <= 0) return QColor(Qt::transparent);
  // Divides the alpha back out, since QColor takes plain channels. The clamp is for overshoot,
  // where one weight is negative and can push a channel just outside 0 to 1.
  const auto channel = [alpha](double premultiplied) {
    return static_cast<float>(std::clamp(premultiplied / alpha, 0.0, 1.0));
  };
  return QColor::fromRgbF(channel(red), channel(green), channel(blue), static_cast<float>(std::min(alpha, 1.0)));
}

QColor ImportScreensKit::categoryDot(double argb) const {
  // QML hands the colour over as a double because an opaque ARGB value is larger than a signed
  // 32-bit integer can hold; a double keeps all 32 bits exactly.
  return QColor::fromRgb(RoutingRowRules::dotRgb(static_cast<std::uint32_t>(argb)));
}

QString ImportScreensKit::routeTitle(const QVariant& route) const {
  return QString::fromStdString(RoutingRowRules::routeTitle(routevalues::fromVariant(route)));
}

QString ImportScreensKit::routeHelp(const QVariant& route) const {
  return QString::fromStdString(RoutingRowRules::routeHelp(routevalues::fromVariant(route)));
}

QVariantMap ImportScreensKit::routingWords(int destinationKind) const {
  const auto words = RoutingListTexts::words(kindAt(destinationKind));
  return {{"title", text(words.title)},
          {"instructions", text(words.instructions)},
          {"columnHeading", text(words.columnHeading)},
          {"statusNoun", text(words.statusNoun)}};
}

QString ImportScreensKit::importAtLabel(int importType) const {
  return labelAt(importType, ImportationType::spot);
}

QString ImportScreensKit::placeTracksLabel(int placeTracksType) const {
  return labelAt(placeTracksType, PlaceTracksType::belowATrack);
}

QString ImportScreensKit::anchorTitle(const QString& name, int kind) const {
  using varda::protools::TrackType;
  const auto type = caseAt(kind, TrackType::compLane);
  if (type == TrackType::audio) return name;
  return name + QStringLiteral("  \u2013  ") + text(varda::protools::label(type));
}

int ImportScreensKit::zoomTicks(bool vertical, double lower, double upper, double previous, double value) const {
  return vertical ? ZoomPanelRules::verticalTicks(lower, upper, previous, value)
                  : ZoomPanelRules::horizontalTicks(lower, upper, previous, value);
}

}  // namespace orvin2
