/*
 * Converts routes and text collections between the C++ rules and the variant maps, lists and
 * strings that QML handles. Outgoing routes pass through toVariant, with toList applying it to
 * each element. Incoming values are first unwrapped from their JS wrapper by plain and then read
 * leniently: fromVariant answers no route for an unsuitable value, and fromList drops such
 * entries. The functions share no state, so they can be called in any order.
 */
#include "Orvin2PanelUI/Controls/Routing/RouteValues.h"

#include <QJSValue>
#include <QStringList>

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2::routevalues {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// Values coming from QML arrive as JS values; plain variants pass through.
QVariant plain(const QVariant& value) {
  // Unwrapping must come before the type checks below: a JS object still held as a QJSValue has
  // that metatype, not QVariantMap, and fromVariant would refuse it.
  if (value.canConvert<QJSValue>() && value.metaType() == QMetaType::fromType<QJSValue>()) {
    return value.value<QJSValue>().toVariant();
  }
  return value;
}

}  // namespace

QVariant toVariant(const std::optional<RouteOutput>& route) {
  if (!route) return QVariant();
  QVariantMap map;
  map.insert("name", qText(route->name));
  if (route->type) map.insert("type", qText(std::string(platform::rawValue(*route->type))));
  if (route->mappedOutput) map.insert("mappedOutput", qText(*route->mappedOutput));
  return map;
}

std::optional<RouteOutput> fromVariant(const QVariant& value) {
  const QVariant shown = plain(value);
  // The exact type is tested because toMap() gives an empty map for a value it cannot convert,
  // which would hide the difference between no map and an empty one.
  if (shown.metaType() != QMetaType::fromType<QVariantMap>()) return std::nullopt;
  const QVariantMap map = shown.toMap();
  const QVariant name = map.value("name");
  if (name.metaType() != QMetaType::fromType<QString>()) return std::nullopt;
  RouteOutput route{name.toString().toStdString(), std::nullopt, std::nullopt};
  if (map.value("type").metaType() == QMetaType::fromType<QString>()) {
    route.type = platform::fromRawValue<RouteOutputType>(map.value("type").toString().toStdString());
  }
  if (map.value("mappedOutput").metaType() == QMetaType::fromType<QString>()) {
    route.mappedOutput = map.value("mappedOutput").toString().toStdString();
  }
  return route;
}

QVariantList toList(const std::vector<RouteOutput>& routes) {
  QVariantList list;
  for (const auto& route : routes) list.push_back(toVariant(route));
  return list;
}

std::vector<RouteOutput> fromList(const QVariant& values) {
  std::vector<RouteOutput> routes;
  // A null or otherwise unconvertible value becomes an empty list, so the result is empty. Skipped
  // entries shift later ones forward: route, null, route gives two routes, at 0 and 1.
  for (const QVariant& value : plain(values).toList()) {
    if (auto route = fromVariant(value)) routes.push_back(std::move(*route));
  }
  return routes;
}

std::vector<std::string> toStrings(const QVariant& values) {
  std::vector<std::string> texts;
  for (const QString& text : plain(values).toStringList()) texts.push_back(text.toStdString());
  return texts;
}

QStringList toStringList(const std::vector<std::string>& values) {
  QStringList list;
  for (const auto& value : values) list.push_back(qText(value));
  return list;
}

std::map<std::string, std::string> toTextMap(const QVariant& value) {
  std::map<std::string, std::string> map;
  const QVariantMap source = plain(value).toMap();
  // Values that are not text are converted by toString(), so the number 3 is stored as "3" and a
  // null as an empty text.
  for (auto it = source.begin(); it != source.end(); ++it) map[it.key().toStdString()] = it.value().toString().toStdString();
  return map;
}

}  // namespace orvin2::routevalues
