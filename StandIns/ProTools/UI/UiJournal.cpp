/*
 * Turns the journal's records into JSON and appends new ones to its logs. Input events and
 * accessibility requests are numbered on the way in, each kind by its own counter, and their
 * numbers let a reader ask for the part of the log from a given point on. The other kinds are
 * stored as they come. Records are passed by value and moved into keep, which drops the oldest
 * entry of a full log before adding the new one.
 */
#include "StandIns/ProTools/UI/UiJournal.h"

namespace standin::ui {

using nlohmann::json;

json InputRecord::encode() const {
  json value{{"sequence", sequence}, {"timeMs", timeMs}, {"gapMs", gapMs}, {"kind", kind},
             {"flags", flags},       {"target", target}, {"reached", reached}, {"consumer", consumer},
             {"effect", effect}};
  // The key fields are left out for mouse events, so a reader must test for their presence. An
  // empty payload is left out too, even for a key.
  if (kind == "key") {
    value["code"] = code;
    value["down"] = down;
    if (!payload.empty()) value["payload"] = payload;
  }
  // Becomes the array [x, y]; the member is absent when the event had no position.
  if (point) value["point"] = {(*point)[0], (*point)[1]};
  return value;
}

json AccessibilityRecord::encode() const {
  return json{{"sequence", sequence}, {"timeMs", timeMs}, {"op", op},     {"element", element},
              {"role", role},         {"title", title},   {"name", name}, {"result", result}};
}

json WindowRecord::encode() const {
  return json{{"timeMs", timeMs}, {"event", event}, {"title", title}, {"subrole", subrole}, {"how", how}};
}

json MenuRecord::encode() const {
  return json{{"timeMs", timeMs}, {"path", path}, {"result", result}, {"effect", effect}};
}

json ScrollToTrackRecord::encode() const {
  return json{{"timeMs", timeMs},
              {"name", name},
              {"arrivedBy", arrivedBy},
              {"confirmedBy", confirmedBy},
              {"track", track}};
}

json DesktopRecord::encode() const {
  return json{{"timeMs", timeMs}, {"event", event}, {"application", application}};
}

json RouteRecord::encode() const {
  return json{{"timeMs", timeMs},     {"route", route},   {"clickedTrack", clickedTrack},
              {"toSelected", toSelected}, {"routed", routed}, {"result", result}};
}

json StripSilenceRecord::encode() const {
  return json{{"timeMs", timeMs},
              {"thresholdDb", thresholdDb},
              {"minDurationMs", minDurationMs},
              {"startPadMs", startPadMs},
              {"endPadMs", endPadMs},
              {"tracks", tracks},
              {"clipsBefore", clipsBefore},
              {"clipsAfter", clipsAfter},
              {"result", result}};
}

// The caller's sequence and gapMs are overwritten here. Events at 1000 ms and 1004 ms get the gaps
// 0 and 4. The last time is an optional, so an earlier event at time 0 is not mistaken for no
// event at all.
std::uint64_t UiJournal::add(InputRecord record) {
  record.sequence = nextInput_++;
  record.gapMs = lastInputMs_ ? record.timeMs - *lastInputMs_ : 0;
  lastInputMs_ = record.timeMs;
  // Read before the record is moved away. The counter goes on when old entries are dropped, so a
  // number is not reused and stays a valid starting point.
  const auto sequence = record.sequence;
  keep(inputs_, std::move(record));
  return sequence;
}

std::uint64_t UiJournal::add(AccessibilityRecord record) {
  record.sequence = nextRequest_++;
  const auto sequence = record.sequence;
  keep(requests_, std::move(record));
  return sequence;
}

void UiJournal::add(WindowRecord record) { keep(windows_, std::move(record)); }
void UiJournal::add(MenuRecord record) { keep(menus_, std::move(record)); }
void UiJournal::add(ScrollToTrackRecord record) { keep(scrollToTrack_, std::move(record)); }
void UiJournal::add(DesktopRecord record) { keep(desktop_, std::move(record)); }
void UiJournal::add(RouteRecord record) { keep(routes_, std::move(record)); }
void UiJournal::add(StripSilenceRecord record) { keep(stripSilence_, std::move(record)); }
void UiJournal::add(ContextMenuRecord record) { keep(contextMenus_, std::move(record)); }
void UiJournal::add(PresetRecallRecord record) { keep(presetRecalls_, std::move(record)); }

json ContextMenuRecord::encode() const {
  return json{{"timeMs", timeMs}, {"menu", menu}, {"entry", entry}, {"tracks", tracks}, {"effect", effect}};
}

json PresetRecallRecord::encode() const {
  return json{{"timeMs", timeMs}, {"file", file}, {"tracks", tracks}, {"applied", applied}};
}

// The bound is inclusive: pass the last number seen plus one to get only newer events. Entries
// already dropped are skipped silently: after 20001 events, asking from 1 starts at number 2.
json UiJournal::inputsSince(std::uint64_t since) const {
  // Starts as an array so that no matches gives [] rather than null.
  json entries = json::array();
  for (const auto& record : inputs_) {
    if (record.sequence >= since) entries.push_back(record.encode());
  }
  return entries;
}

json UiJournal::requestsSince(std::uint64_t since) const {
  json entries = json::array();
  for (const auto& record : requests_) {
    if (record.sequence >= since) entries.push_back(record.encode());
  }
  return entries;
}

}  // namespace standin::ui
