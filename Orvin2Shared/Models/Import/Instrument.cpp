/*
 * Turns one track record into a keyed object and back, and compares two records without their
 * identifiers. Reading starts from a default record and fills it key by key; writing chains the
 * same keys in an order of its own. The two sides are tied only by the spelling of the keys, so a
 * key changed on one side alone makes a written value come back as the default.
 */
#include "Orvin2Shared/Models/Import/Instrument.h"

#include <tuple>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {
namespace {

// The stored fields, in declaration order.
auto storedFields(const Instrument& t) {
  // The tuple holds references into `t`, so nothing is copied and it must not outlive the record.
  // A field left out here would no longer count in equalsIgnoringId.
  return std::tie(t.oldName, t.name, t.colorArgb, t.type, t.instrumentType, t.outputRoute, t.filePath,
                  t.originalFilePath, t.info, t.fakeToMono, t.hasF2m, t.pan, t.routeSet, t.templateTrack, t.processed);
}

}  // namespace

bool equalsIgnoringId(const Instrument& a, const Instrument& b) { return storedFields(a) == storedFields(b); }

Instrument Instrument::decode(const platform::Decoder& decoder) {
  decoder.container();
  Instrument track;  // with a fresh id
  track.oldName = decoder.decode("oldName", std::string{});
  track.name = decoder.decode("name", std::string{});
  track.colorArgb = decoder.decode("color", kNoColorArgb);
  track.type = decoder.decode("type", std::string{});
  track.instrumentType = decoder.decodeIfPresent<std::string>("instrumentType");
  track.outputRoute = decoder.decodeIfPresent<RouteOutput>("outputRoute");
  track.filePath = decoder.decode("file", std::string{});
  track.originalFilePath = decoder.decodeIfPresent<std::string>("originalFilePath");
  track.info = decoder.decodeIfPresent<AudioInfo>("info");
  // The verdict and its flag are read separately: "f2m" of "fakeStereo" without "hasF2m" gives
  // fakeStereo with the flag false.
  track.fakeToMono = decoder.decode("f2m", FakeToMono::none);
  track.hasF2m = decoder.decode("hasF2m", false);
  track.pan = decoder.decodeIfPresent<TrackPan>("pan");
  track.routeSet = decoder.decode("routeSet", false);
  track.templateTrack = decoder.decodeIfPresent<std::string>("template_track");
  track.processed = decoder.decode("processed", false);
  return track;
}

platform::Value Instrument::encode() const {
  return platform::KeyedEncoder()
      .encode("oldName", oldName)
      .encode("name", name)
      .encode("type", type)
      .encodeIfPresent("instrumentType", instrumentType)
      .encodeIfPresent("outputRoute", outputRoute)
      .encodeIfPresent("info", info)
      .encodeIfPresent("template_track", templateTrack)
      .encode("color", colorArgb)
      .encodeIfPresent("originalFilePath", originalFilePath)
      .encode("file", filePath)
      .encode("f2m", fakeToMono)
      .encode("hasF2m", hasF2m)
      .encode("routeSet", routeSet)
      .encode("processed", processed)
      .encodeIfPresent("pan", pan)
      .value();
}

}  // namespace orvin2
