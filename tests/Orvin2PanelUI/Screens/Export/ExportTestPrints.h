// ExportTestPrints: small builders of tracks, categories and prints for the export screen's tests.
#pragma once

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "VardaProToolsKit/Models/Track.h"

namespace exporttest {

// Builds model values for the export screen's tests by default-constructing each one and filling
// in just what the caller passes, so fields not mentioned keep the model's own defaults. Folders
// go through the same builder as tracks and differ by one flag, which sets the track type. Nesting
// is expressed by giving the parent's name, so a test's spelling of a folder and of its members'
// parent has to agree. The name-listing overloads turn results back into plain strings, in order,
// for matching.
inline varda::protools::Track track(std::string name, std::string parent = {}, bool folder = false) {
  varda::protools::Track t;
  t.name = std::move(name);
  t.parent = std::move(parent);
  if (folder) t.type = varda::protools::TrackType::basicFolder;
  return t;
}

inline varda::protools::Track folder(std::string name, std::string parent = {}) {
  return track(std::move(name), std::move(parent), true);
}

inline orvin2::ExportCategory category(std::string id, std::string name, std::vector<std::string> folders = {}) {
  orvin2::ExportCategory c;
  c.id = std::move(id);
  c.categoryName = std::move(name);
  c.folders = std::move(folders);
  return c;
}

inline orvin2::Print print(std::string name, std::vector<varda::protools::Track> tracks = {}) {
  orvin2::Print p;
  p.name = std::move(name);
  p.tracks = std::move(tracks);
  return p;
}

// The braces fill the route by position, as name, type and mapped output. An omitted type or
// mapping stays nullopt, which is different from a type that is set.
inline orvin2::RouteOutput route(std::string name, std::optional<orvin2::RouteOutputType> type = std::nullopt,
                                 std::optional<std::string> mapped = std::nullopt) {
  return orvin2::RouteOutput{std::move(name), type, std::move(mapped)};
}

inline std::vector<std::string> names(const std::vector<varda::protools::Track>& tracks) {
  std::vector<std::string> result;
  for (const auto& t : tracks) result.push_back(t.name);
  return result;
}

inline std::vector<std::string> names(const std::vector<orvin2::Print>& prints) {
  std::vector<std::string> result;
  for (const auto& p : prints) result.push_back(p.name);
  return result;
}

}  // namespace exporttest
