// RouteValues: how a route travels between the pickers' C++ rules and their views: a map with
// "name", "type" ("bus", "out", "folder"; missing when untyped) and "mappedOutput" (missing when
// absent); no route ("None") is a null value.
//
// The list model, the toolbar actions and the pickers' kit convert with it. GUI thread (Qt values).
#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2::routevalues {

QVariant toVariant(const std::optional<RouteOutput>& route);
// A map without a text "name" (null, undefined, anything else) is no route.
std::optional<RouteOutput> fromVariant(const QVariant& value);

QVariantList toList(const std::vector<RouteOutput>& routes);
// Entries that are no route are skipped.
std::vector<RouteOutput> fromList(const QVariant& values);

std::vector<std::string> toStrings(const QVariant& values);
QStringList toStringList(const std::vector<std::string>& values);
std::map<std::string, std::string> toTextMap(const QVariant& value);

}  // namespace orvin2::routevalues
