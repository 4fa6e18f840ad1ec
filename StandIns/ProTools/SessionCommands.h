// SessionCommands: what each scripting command does to the stand-in workstation's session: open,
// create and close it, read its facts, list, create, change and delete tracks, read and set the
// timeline selection with its pre/post-roll, list clips and memory locations, edit clips, drive the
// transport, import another session's tracks. A session may be created from a template: a session
// document in "<templates root>/<group>/<name>.ptxt" whose tracks, folders, routing, palette and
// memory locations the new session starts with (a template holds no audio). Replies are shaped the way the scripting client reads
// them, with tokens in the spelling of the host profile. An audio Import and ExportMix are not
// here: the host runs them through MediaTransfer, their slow parts outside its lock.
//
// Built by ScriptingHost for one request, over copies of its session and clipboard that it keeps
// only when the command succeeds; a refusal is thrown as a CommandRefusal. Every command here only
// reads and writes the session model, quickly: the host holds its lock while one runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Value.h"
#include "StandIns/ProTools/ClipEditing.h"
#include "StandIns/ProTools/HostProfile.h"
#include "StandIns/ProTools/RequestBody.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/SessionEvent.h"
#include "StandIns/ProTools/SessionInfoText.h"
#include "StandIns/ProTools/TimelineText.h"

namespace standin {

class SessionCommands {
 public:
  // The extension of a session template file.
  static constexpr std::string_view kTemplateExtension = ".ptxt";

  // `session` may be empty only for the commands that open or create one. Events the command
  // causes are appended to `events`, non-fatal notes to `notes`. A session created from a template
  // takes it from `templatesRoot`.
  SessionCommands(const HostProfile& profile, const SessionInfoTextStyle& sessionInfoStyle,
                  const std::filesystem::path& templatesRoot, std::optional<SessionDocument>& session,
                  Clipboard& clipboard, std::vector<SessionEvent>& events,
                  std::vector<std::string>& notes);

  // Runs `command` and returns its reply body. Throws CommandRefusal.
  platform::Value run(PTSLCommand command, const RequestBody& body);
  // Whether the command changed the session or the clipboard (and so they must be kept and saved).
  bool changedSession() const;

 private:
  // The session for changing (marks it changed) and for reading.
  SessionDocument& doc();
  const SessionDocument& view() const;
  bool modern() const;
  // `older` in the host's spelling: `olderPrefix` becomes `newerPrefix` on hosts from 2025.6 on.
  std::string spelled(std::string_view older, std::string_view newerPrefix, std::string_view olderPrefix) const;

  platform::Value version() const;
  void closeOpenSession();
  platform::Value createSession(const RequestBody& body);
  // The template `name` of the group `group`, refused when either would leave the templates root or
  // the template cannot be read.
  SessionDocument sessionTemplate(const std::string& group, const std::string& name) const;
  platform::Value openSession(const RequestBody& body);
  platform::Value closeSession(const RequestBody& body);
  platform::Value fileLocations(const RequestBody& body) const;
  platform::Value sessionInfoText(const RequestBody& body) const;

  platform::Value trackEntry(const StandInTrack& track, std::size_t index) const;
  static bool matches(const StandInTrack& track, const std::string& filter);
  platform::Value trackList(const RequestBody& body) const;
  std::vector<std::string> existingTracks(const RequestBody& body) const;
  platform::Value createTracks(const RequestBody& body);
  platform::Value deleteTracks(const RequestBody& body);
  platform::Value setFlag(const RequestBody& body, bool StandInTrack::*flag);
  platform::Value renameTrack(const RequestBody& body);
  platform::Value renameClip(const RequestBody& body);
  platform::Value colorPalette(const RequestBody& body) const;
  platform::Value setTrackColor(const RequestBody& body);
  platform::Value selectTracks(const RequestBody& body);

  std::optional<TimelineUnit> requestedUnit(const RequestBody& body) const;
  std::int64_t position(const RequestBody& body, std::string_view key, std::optional<TimelineUnit> unit) const;
  platform::Value timelineSelection(const RequestBody& body) const;
  platform::Value setTimelineSelection(const RequestBody& body);

  static platform::Value samplePoint(std::int64_t samples);
  platform::Value clipList(const RequestBody& body) const;
  platform::Value memoryLocations(const RequestBody& body) const;
  platform::Value selectClipsOnTrack(const RequestBody& body);
  platform::Value cut();
  platform::Value paste();
  // An Import of another session's tracks ("import_type" "Session").
  platform::Value importSessionData(const RequestBody& body);

  const HostProfile& profile_;
  const SessionInfoTextStyle& sessionInfoStyle_;
  const std::filesystem::path& templatesRoot_;
  std::optional<SessionDocument>& session_;
  Clipboard& clipboard_;
  std::vector<SessionEvent>& events_;
  [[maybe_unused]] std::vector<std::string>& notes_;  // no command writes a note yet
  bool changed_ = false;
};

}  // namespace standin
