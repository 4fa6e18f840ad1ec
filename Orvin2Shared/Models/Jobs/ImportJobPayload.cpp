/*
 * Carries an import or organize job over its keyed form, and bundles its three session fields into
 * a single planned session or spreads one back over them. The path decides whether there is a
 * session at all.
 */
#include "Orvin2Shared/Models/Jobs/ImportJobPayload.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

ImportJobPayload ImportJobPayload::decode(const platform::Decoder& decoder) {
  decoder.container();
  ImportJobPayload payload;
  payload.data = decoder.decode<MultiTrackImportData>("data");
  payload.destination = decoder.decode<ImportDestination>("destination");
  payload.isOrganize = decoder.decode("isOrganize", false);
  payload.sessionPath = decoder.decodeIfPresent<std::string>("sessionPath");
  payload.sessionName = decoder.decodeIfPresent<std::string>("sessionName");
  payload.sessionFile = decoder.decodeIfPresent<SessionFileIdentity>("sessionFile");
  return payload;
}

platform::Value ImportJobPayload::encode() const {
  return platform::KeyedEncoder()
      .encode("data", data)
      .encode("destination", destination)
      .encode("isOrganize", isOrganize)
      .encodeIfPresent("sessionPath", sessionPath)
      .encodeIfPresent("sessionName", sessionName)
      .encodeIfPresent("sessionFile", sessionFile)
      .value();
}

std::optional<PlannedSession> ImportJobPayload::plannedSession() const {
  // A name or file identity without a path is ignored.
  if (!sessionPath) return std::nullopt;
  const std::filesystem::path path(*sessionPath);
  // Without a stored name the file name minus its last extension serves: "/a/Song.ptx" gives
  // "Song". A stored empty name is kept as it is.
  return PlannedSession{sessionName.value_or(path.stem().string()), path, sessionFile};
}

// Overwrites all three fields together, so that no name or file identity of an earlier session
// stays beside the new path.
void ImportJobPayload::setPlannedSession(const PlannedSession& planned) {
  sessionPath = planned.path.string();
  sessionName = planned.name;
  sessionFile = planned.file;
}

}  // namespace orvin2
