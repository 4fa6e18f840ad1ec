/*
 * Carries out the scripting commands that read or change the open session: run() picks the method,
 * which takes its fields from the request body and answers with a value that becomes the reply.
 * Reads go through view() and edits through doc(), which notes that the session changed; create,
 * open and close replace the session itself and note it themselves. A request that cannot be met
 * ends in refuse(), which does not return. Events are collected in a list for the host to send
 * once its lock is released. Clips, folders and memory locations refer to tracks by name, so
 * renaming and deleting tracks must keep these links whole.
 */
#include "StandIns/ProTools/SessionCommands.h"

#include <fmt/format.h>
#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Uuid/Uuid.h"
#include "StandIns/ProTools/CommandRefusal.h"
#include "StandIns/ProTools/MediaTransfer.h"
#include "StandIns/ProTools/SessionInfoText.h"

namespace standin {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Compared in setTimelineSelection alone, for the pre/post-roll; which spelling of tokens a reply
// uses is decided by modern(), which asks the profile instead.
constexpr PTSLVersion kModernSince{2025, 6, 0};
// From this version on a selection may come without pre/post-roll times; an older host refuses it.
constexpr PTSLVersion kOptionalRollsSince{2025, 10, 0};
// The most tracks one request may create: 256 is accepted, 257 is refused.
constexpr std::int64_t kMaxNewTracks = 256;

// Eight upper-case hex digits with the alpha first, zeros kept: 0xFF0A0B0C becomes "#FF0A0B0C".
std::string colorText(std::uint32_t argb) { return fmt::format("#{:08X}", argb); }

// Takes the half-open range that body.page() chose. The limit reported is the number of entries in
// the reply, not what the caller asked for: with 10 entries and a page from 8 to 10, the reply
// says total 10, limit 2, offset 8.
Value paginationResponse(std::size_t total, std::size_t begin, std::size_t end) {
  return Dictionary{{"total", total}, {"limit", end - begin}, {"offset", begin}};
}

}  // namespace

SessionCommands::SessionCommands(const HostProfile& profile, const SessionInfoTextStyle& sessionInfoStyle,
                                 const std::filesystem::path& templatesRoot, std::optional<SessionDocument>& session,
                                 Clipboard& clipboard, std::vector<SessionEvent>& events,
                                 std::vector<std::string>& notes)
    : profile_(profile),
      sessionInfoStyle_(sessionInfoStyle),
      templatesRoot_(templatesRoot),
      session_(session),
      clipboard_(clipboard),
      events_(events),
      notes_(notes) {}

// Except for the version, create, open and poll commands, and a close that does not save, the
// methods called here read the session without testing that there is one, so the caller must make
// sure of an open session first.
Value SessionCommands::run(PTSLCommand command, const RequestBody& body) {
  switch (command) {
    case PTSLCommand::getPTSLVersion: return version();
    case PTSLCommand::createSession: return createSession(body);
    case PTSLCommand::openSession: return openSession(body);
    case PTSLCommand::closeSession: return closeSession(body);
    case PTSLCommand::getSessionName: return Dictionary{{"session_name", view().name}};
    case PTSLCommand::getSessionPath:
      return Dictionary{{"session_path",
                         Dictionary{{"info", Dictionary{{"is_online", true}}}, {"path", view().filePath().string()}}}};
    // The rate is answered as a token, not a number: 48000 becomes "SR_48000".
    case PTSLCommand::getSessionSampleRate: return Dictionary{{"sample_rate", fmt::format("SR_{}", view().sampleRate)}};
    case PTSLCommand::getSessionBitDepth: return Dictionary{{"current_setting", view().bitDepth}};
    case PTSLCommand::getSessionAudioFormat: return Dictionary{{"current_setting", view().fileType}};
    case PTSLCommand::getFileLocation: return fileLocations(body);
    case PTSLCommand::exportSessionInfoAsText: return sessionInfoText(body);
    case PTSLCommand::getTrackList: return trackList(body);
    case PTSLCommand::createNewTracks: return createTracks(body);
    case PTSLCommand::deleteTracks: return deleteTracks(body);
    // Solo, mute and open differ only in the track field they write, so the three share setFlag
    // and pass it a pointer to that field.
    case PTSLCommand::setTrackSoloState: return setFlag(body, &StandInTrack::soloed);
    case PTSLCommand::setTrackMuteState: return setFlag(body, &StandInTrack::muted);
    case PTSLCommand::setTrackOpenState: return setFlag(body, &StandInTrack::open);
    case PTSLCommand::renameTargetTrack: return renameTrack(body);
    case PTSLCommand::renameTargetClip: return renameClip(body);
    case PTSLCommand::getColorPalette: return colorPalette(body);
    case PTSLCommand::setTrackColor: return setTrackColor(body);
    case PTSLCommand::selectTracksByName: return selectTracks(body);
    case PTSLCommand::getTimelineSelection: return timelineSelection(body);
    case PTSLCommand::setTimelineSelection: return setTimelineSelection(body);
    case PTSLCommand::getClipList: return clipList(body);
    case PTSLCommand::getMemoryLocations: return memoryLocations(body);
    case PTSLCommand::selectAllClipsOnTrack: return selectClipsOnTrack(body);
    case PTSLCommand::cut: return cut();
    case PTSLCommand::paste: return paste();
    // The Import command covers both audio and another session's tracks. The host runs audio
    // imports itself, because copying files must not happen under its lock; what arrives here has
    // to be the session kind.
    case PTSLCommand::importAudio: return importSessionData(body);
    // A unary poll has nothing to deliver: session events travel on the streamed form of this
    // request, which the host answers.
    case PTSLCommand::pollEvents: return Dictionary{{"events", Array{}}};
    case PTSLCommand::registerConnection:
    case PTSLCommand::togglePlayState:
    case PTSLCommand::getTransportState:
    case PTSLCommand::subscribeToEvents:
    case PTSLCommand::exportMix: break;  // answered by the host itself
  }
  // Reached by the commands listed last in the switch and also by a command number that matches no
  // case.
  refuse("PT_UnsupportedCommand", "Unsupported command");
}

// Tells whether write access was taken or the session was replaced, not whether a value differs:
// muting a track that is already muted counts as a change.
bool SessionCommands::changedSession() const { return changed_; }

// Marks the change at the moment access is handed out, before anything is written. Code that only
// reads must use view(), or changedSession() would report a change for a mere query. A session
// must be open.
SessionDocument& SessionCommands::doc() {
  changed_ = true;
  return *session_;
}
const SessionDocument& SessionCommands::view() const { return *session_; }

bool SessionCommands::modern() const { return profile_.usesModernTokens(); }
// Puts a stored token into the spelling the host profile uses. The session keeps the older form,
// so with the prefixes "TType_" and "TT_" a modern host answers "TType_Audio" for "TT_Audio" and
// an older one answers it unchanged. A token without the older prefix passes through as it is.
std::string SessionCommands::spelled(std::string_view older, std::string_view newerPrefix,
                                     std::string_view olderPrefix) const {
  if (!modern() || !older.starts_with(olderPrefix)) return std::string(older);
  return std::string(newerPrefix) + std::string(older.substr(olderPrefix.size()));
}

// Needs no open session. A profile without a version, or one told not to report it, gives an empty
// reply rather than an error.
Value SessionCommands::version() const {
  if (!profile_.version || profile_.reporting == VersionReporting::none) return Dictionary{};
  return Dictionary{{"version", profile_.version->major},
                    {"version_minor", profile_.version->minor},
                    {"version_revision", profile_.version->revision}};
}

// Drops the session with its unsaved changes; a caller that wants them kept must save first. With
// no session open it does nothing and adds no event, so create and open can call it without
// asking.
void SessionCommands::closeOpenSession() {
  if (!session_) return;
  // The path comes from the session, so it has to be read before the reset.
  const std::string path = session_->filePath().string();
  session_.reset();
  changed_ = true;
  // What was cut in one session must not be pasted into the next.
  clipboard_.clear();
  events_.push_back({"EId_SessionClosed", platform::JsonCoding::write(Dictionary{{"session_path", path}})});
}

// Everything that can be refused comes before closeOpenSession(), so a failed create leaves the
// session that was open, its unsaved changes and the clipboard as they were.
Value SessionCommands::createSession(const RequestBody& body) {
  const std::string name = body.fileName("session_name");
  const auto parent = RequestBody::existingPath(body.string("session_location"), "Session location", true);
  const std::int32_t rate = body.sampleRate("sample_rate", 48000);
  const std::string depth = body.bitDepth("bit_depth");
  const std::string fileType = body.token("file_type", "FT_WAVE");
  if (fileType != "FT_WAVE" && fileType != "FT_AIFF") refuse("PT_InvalidParameter", "Invalid file type");
  // The template is read before the new session is made, so a missing or unreadable template is
  // refused while nothing has been created yet.
  std::optional<SessionDocument> layout;
  if (body.boolean("create_from_template", false)) {
    layout = sessionTemplate(body.string("template_group"), body.string("template_name"));
  }
  // The session gets a folder of its own name: "Demo" in /Work lives in /Work/Demo. That folder
  // may exist already; it is the session file inside it that causes a refusal, so that no existing
  // session is overwritten.
  const auto folder = parent / name;
  std::error_code error;
  if (std::filesystem::exists(folder / (name + std::string(SessionDocument::kExtension)), error)) {
    refuse("PT_InvalidParameter", fmt::format("A session already exists at {}", folder.string()));
  }
  SessionDocument created;
  try {
    created = SessionDocument::create(name, folder, rate, depth);
  } catch (const std::exception& e) {
    refuse("PT_InvalidParameter", fmt::format("Could not create the session in {}: {}", parent.string(), e.what()));
  }
  created.fileType = fileType;
  if (layout) {
    // What a template holds: its tracks as they stand (no clips: a template has no audio), their
    // routing, the palette and the memory locations; the rate and depth are the request's.
    created.tracks = layout->tracks;
    created.outputs = layout->outputs;
    created.buses = layout->buses;
    created.palette = layout->palette;
    created.memoryLocations = layout->memoryLocations;
    created.view = layout->view;
  }
  try {
    created.save();  // a new session's file holds it whole, as created
  } catch (const std::exception& e) {
    refuse("PT_InvalidParameter", fmt::format("Could not create the session in {}: {}", parent.string(), e.what()));
  }
  // The old session goes only now that the new one is on disk. The order also puts the closed
  // event ahead of the created one, and the assignment has to follow because closing resets the
  // same slot.
  closeOpenSession();
  session_ = std::move(created);
  // Set by hand because the session is assigned without doc(), and closeOpenSession() leaves the
  // mark alone when nothing was open.
  changed_ = true;
  events_.push_back(
      {"EId_SessionCreated", platform::JsonCoding::write(Dictionary{{"session_path", session_->filePath().string()}})});
  return Dictionary{};
}

SessionDocument SessionCommands::sessionTemplate(const std::string& group, const std::string& name) const {
  const std::string label = group + "/" + name;
  // Both are plain names inside the templates root: nothing may lead out of it.
  const auto plain = [](const std::string& part) {
    // An empty part would drop out of the path and shift the lookup to another level, and a null
    // character would cut the path short once it reaches the system. So "Band" passes, while "",
    // ".." and "a/b" are refused.
    return !part.empty() && part.size() <= 255 && part != "." && part != ".." &&
           part.find('/') == std::string::npos && part.find('\0') == std::string::npos;
  };
  if (!plain(group) || !plain(name)) {
    refuse("PT_InvalidParameter", fmt::format("Invalid session template '{}': the group and the name must be plain "
                                              "names within the Session Templates folder",
                                              label));
  }
  const auto file = templatesRoot_ / group / (name + std::string(kTemplateExtension));
  std::error_code error;
  // With an empty root the path would be relative and be looked up in the working directory, so an
  // empty root means there are no templates. The error argument turns a failed file check into
  // "not found" instead of an exception.
  if (templatesRoot_.empty() || !std::filesystem::is_regular_file(file, error)) {
    refuse("PT_InvalidParameter", fmt::format("Session template '{}' was not found", label));
  }
  try {
    return SessionDocument::load(file);
  } catch (const std::exception& e) {
    refuse("PT_InvalidParameter", fmt::format("Session template '{}' could not be read: {}", label, e.what()));
  }
}

// Loads into a local document first, so a file that cannot be read leaves the current session
// open. Opening the session that is already open reads its file again and drops its unsaved
// changes.
Value SessionCommands::openSession(const RequestBody& body) {
  const auto path = RequestBody::existingPath(body.string("session_path"), "Session file", false);
  SessionDocument opened;
  try {
    opened = SessionDocument::load(path);
  } catch (const std::exception& e) {
    refuse("PT_InvalidParameter", fmt::format("Could not open the session: {}", e.what()));
  }
  closeOpenSession();
  session_ = std::move(opened);
  changed_ = true;
  events_.push_back({"EId_SessionOpened", platform::JsonCoding::write(Dictionary{{"session_path", path.string()}})});
  return Dictionary{};
}

Value SessionCommands::closeSession(const RequestBody& body) {
  // Saving has to come first, since closing drops the changes. If the save throws, the close below
  // is not reached and the session stays open.
  if (body.boolean("save_on_close", false)) session_->save();
  closeOpenSession();
  return Dictionary{};
}

Value SessionCommands::fileLocations(const RequestBody& body) const {
  const auto& files = view().files;
  // The page is a half-open range of indices, so an empty range gives an empty list along with the
  // true total.
  const auto [begin, end] = body.page(files.size());
  Array entries;
  for (std::size_t i = begin; i < end; ++i) {
    std::error_code error;
    // Whether a file is online is asked of the disk at each request, and just for the files on
    // this page. A check that fails, for instance for lack of access, counts as offline.
    entries.push_back(Dictionary{{"path", files[i].path.string()},
                                 {"info", Dictionary{{"is_online", std::filesystem::exists(files[i].path, error)}}}});
  }
  return Dictionary{{"file_locations", entries}, {"pagination_response", paginationResponse(files.size(), begin, end)}};
}

// The text comes back in the reply only: a request for a file, or for a time format the stand-in
// does not model, is refused.
Value SessionCommands::sessionInfoText(const RequestBody& body) const {
  const std::string output = body.token("output_type", "ESI_String");
  if (output != "ESI_String") refuse("PT_InvalidParameter", fmt::format("Unsupported output type '{}'", output));
  // The second field is looked at only when the first is absent; with neither, the unit that
  // SessionInfoTextRequest starts with stays in force.
  std::optional<std::string> word = body.optionalString("location_type");
  if (!word) word = body.optionalString("track_offset_options");
  SessionInfoTextRequest request;
  if (word) {
    const auto unit = TimelineText::unit(*word);
    // The session information text is written in the units a clip list shows, never in bars.
    if (!unit || *unit == TimelineUnit::barsBeats) {
      refuse("PT_InvalidParameter", fmt::format("Unsupported time format '{}'", *word));
    }
    request.unit = *unit;
  }
  // These defaults decide what a request without the fields gets: the file list, the clip list and
  // the track EDLs, but neither plug-ins nor markers.
  request.includeFileList = body.boolean("include_file_list", true);
  request.includeClipList = body.boolean("include_clip_list", true);
  request.includePluginList = body.boolean("include_plugin_list", false);
  request.includeTrackEdls = body.boolean("include_track_edls", true);
  request.includeMarkers = body.boolean("include_markers", false);
  return Dictionary{{"session_info", SessionInfoText::render(view(), request, sessionInfoStyle_)}};
}

// ---- tracks

Value SessionCommands::trackEntry(const StandInTrack& t, std::size_t index) const {
  // Inactive, hidden and selected are answered as words, not booleans: a selected track gives
  // "TAState_SetExplicitly" on a modern host and "SetExplicitly" on an older one.
  const auto state = [this](bool set) {
    return std::string(modern() ? "TAState_" : "") + (set ? "SetExplicitly" : "None");
  };
  // Clips name their track, and a track keeps no list of its clips, so this takes a pass over the
  // session's clips for each track entry.
  bool hasClips = false;
  for (const auto& c : view().clips) hasClips = hasClips || c.track == t.name;
  // The index counts from 1 and is the track's place in the whole session, so the first track
  // answers 1 even though the caller passes 0.
  return Dictionary{{"name", t.name},
                    {"type", spelled(t.type, "TType_", "TT_")},
                    {"format", spelled(t.format, "TFormat_", "TF_")},
                    {"timebase", modern() ? "TTimebase_Samples" : "TTB_Samples"},
                    {"id", t.id},
                    {"index", index + 1},
                    {"color", colorText(t.color)},
                    {"parent_folder_name", t.parent},
                    {"track_attributes", Dictionary{{"is_inactive", state(t.inactive)},
                                                    {"is_hidden", state(t.hidden)},
                                                    {"is_selected", state(t.selected)},
                                                    {"contains_clips", hasClips},
                                                    {"contains_automation", false},
                                                    {"is_soloed", t.soloed},
                                                    {"is_record_enabled", false},
                                                    {"is_muted", t.muted},
                                                    {"is_open", t.open},
                                                    {"is_online", t.online},
                                                    {"is_soloed_safe", t.soloSafe}}}};
}

bool SessionCommands::matches(const StandInTrack& t, const std::string& filter) {
  if (filter == "All") return true;
  // Both words give the same result because a track has a single selected flag.
  if (filter == "Selected" || filter == "SelectedExplicitly") return t.selected;
  if (filter == "Soloed") return t.soloed;
  if (filter == "Muted") return t.muted;
  if (filter == "Hidden") return t.hidden;
  if (filter == "Inactive") return t.inactive;
  if (filter == "Open") return t.open;
  refuse("PT_InvalidParameter", fmt::format("Unknown track filter '{}'", filter));
}

// Filters first and pages afterwards, so the total in the reply counts the tracks that match, not
// the tracks in the session.
Value SessionCommands::trackList(const RequestBody& body) const {
  std::vector<std::pair<std::string, bool>> filters;
  if (const Value* list = body.find("track_filter_list")) {
    if (!list->arrayIf()) refuse("PT_InvalidParameter", "Invalid field 'track_filter_list'");
    for (const auto& entry : *list->arrayIf()) {
      if (!entry.dictionaryIf()) refuse("PT_InvalidParameter", "Invalid entry in 'track_filter_list'");
      const RequestBody filter(*entry.dictionaryIf());
      filters.emplace_back(filter.token("filter"), filter.boolean("is_inverted", false));
    }
  }
  // Additive filters are joined with "or", the others with "and". A track that is soloed but not
  // muted passes the pair Soloed and Muted when additive, and fails it otherwise.
  const bool additive = body.boolean("is_filter_list_additive", true);
  std::vector<std::size_t> chosen;
  const auto& tracks = view().tracks;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    // The starting value has to be neutral for the way the filters are joined: false for "or",
    // true for "and". Without filters the loop below does not run, so the start must be true to
    // keep the track.
    bool keep = filters.empty() || !additive;
    for (const auto& [filter, inverted] : filters) {
      // Inverting flips the match: for an inverted Muted, an unmuted track gives false != true,
      // which is a hit.
      const bool hit = matches(tracks[i], filter) != inverted;
      keep = additive ? (keep || hit) : (keep && hit);
    }
    if (keep) chosen.push_back(i);
  }
  const auto [begin, end] = body.page(chosen.size());
  Array entries;
  // The page counts within the matches, while chosen holds places in the session; passing the
  // latter keeps a track's reported index the same whatever the filter.
  for (std::size_t i = begin; i < end; ++i) entries.push_back(trackEntry(tracks[chosen[i]], chosen[i]));
  return Dictionary{{"track_list", entries}, {"pagination_response", paginationResponse(chosen.size(), begin, end)}};
}

// Checks the whole list before the caller changes anything, so one unknown name refuses the
// request with no track touched. Order and repeated names are kept as sent.
std::vector<std::string> SessionCommands::existingTracks(const RequestBody& body) const {
  auto names = body.strings("track_names");
  for (const auto& name : names) {
    if (!view().track(name)) refuse("PT_NoTracksFound", fmt::format("Track '{}' was not found", name));
  }
  return names;
}

Value SessionCommands::createTracks(const RequestBody& body) {
  const std::int64_t count = body.integer("number_of_tracks");
  if (count < 1 || count > kMaxNewTracks)
    refuse("PT_ArgumentOutOfRange", fmt::format("Invalid number of tracks {}", count));
  const std::string type = body.token("track_type");
  if (type != "TT_Audio" && type != "TT_BasicFolder")
    refuse("PT_InvalidParameter", fmt::format("Unsupported track type '{}'", type));
  const std::string format = body.token("track_format", "TF_Mono");
  if (format != "TF_Mono" && format != "TF_Stereo")
    refuse("PT_InvalidParameter", fmt::format("Unsupported track format '{}'", format));
  // The timebase is read but not kept: trackEntry() answers samples for each track.
  body.token("track_timebase", "TTB_Samples");
  std::string name = body.optionalString("track_name").value_or("");
  if (name.empty()) name = type == "TT_Audio" ? "Audio" : "Folder";
  const std::string where = body.token("insertion_point_position", "TIPoint_Last");
  const auto relative = body.optionalString("insertion_point_track_name");

  auto& tracks = doc().tracks;
  // By default the new tracks go to the end and into no folder; the first position is outside any
  // folder too.
  std::size_t position = tracks.size();
  std::string folder;
  if (where == "TIPoint_First") {
    position = 0;
  } else if (where == "TIPoint_Before" || where == "TIPoint_After") {
    // Without a track name in the request nothing can match, so it is refused just as an unknown
    // name is.
    const auto it =
        std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) { return relative && t.name == *relative; });
    if (it == tracks.end()) refuse("PT_NoTrackFound", fmt::format("Track '{}' was not found", relative.value_or("")));
    // With the named track at index 2, "before" inserts at 2 and "after" at 3.
    position = static_cast<std::size_t>(it - tracks.begin()) + (where == "TIPoint_After" ? 1 : 0);
    folder = it->parent;  // next to a track inside a folder is inside that folder
  } else if (where != "TIPoint_Last") {
    refuse("PT_InvalidParameter", fmt::format("Invalid insertion point '{}'", where));
  }
  // The new tracks become the selection, as they do in the workstation's own track dialog.
  for (auto& t : tracks) t.selected = false;
  Array created;
  for (std::int64_t i = 0; i < count; ++i) {
    StandInTrack track;
    track.id = platform::Uuid::random().text();
    // Asked anew on each turn, when the tracks made so far are already in the session, so that the
    // naming takes them into account. The same holds for the colour index below.
    track.name = count == 1 ? view().uniqueTrackName(name) : view().numberedTrackName(name);
    track.type = type;
    // A folder carries no channel format, so the requested one is checked above but not stored.
    track.format = type == "TT_BasicFolder" ? "TF_Unknown" : format;
    track.parent = folder;
    track.selected = true;
    if (track.format == "TF_Stereo") track.input = "In 1-2";
    track.colorIndex = view().nextTrackColorIndex();
    track.color = view().paletteColor(track.colorIndex).value_or(SessionDocument::kNoColor);
    // The name has to be taken before the move on the next line leaves the track's strings
    // unspecified.
    created.push_back(track.name);
    // Moving the position on keeps the tracks in the order they were made: two tracks at position
    // 3 land at 3 and 4.
    tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(position++), std::move(track));
  }
  return Dictionary{{"created_track_names", created}};
}

Value SessionCommands::deleteTracks(const RequestBody& body) {
  const auto names = existingTracks(body);
  std::set<std::string> doomed(names.begin(), names.end());
  // A folder goes with everything inside it.
  for (bool grew = true; grew;) {
    // Passes repeat until one adds nothing, because a track may stand ahead of its folder in the
    // list. With C in B, B in A, the order C, B, A and A to be deleted, the first pass adds B, the
    // second adds C and the third ends the loop.
    grew = false;
    for (const auto& t : view().tracks) {
      // The insert reports true only for a new name; without that test the loop would not end.
      // Tracks outside folders have an empty parent and are skipped.
      if (!t.parent.empty() && doomed.count(t.parent) && doomed.insert(t.name).second) grew = true;
    }
  }
  auto& d = doc();
  std::erase_if(d.tracks, [&](const auto& t) { return doomed.count(t.name) > 0; });
  // A clip without a track belongs to none of the deleted ones and stays. The session's file list
  // is left alone, so the audio of removed clips is still listed.
  std::erase_if(d.clips, [&](const auto& c) { return !c.track.empty() && doomed.count(c.track) > 0; });
  return Dictionary{};
}

Value SessionCommands::setFlag(const RequestBody& body, bool StandInTrack::*flag) {
  const auto names = existingTracks(body);
  // Read before the loop so that a bad value is refused before a track has been written. The
  // lookup in the loop cannot come back empty, as existingTracks() found each name.
  const bool enabled = body.boolean("enabled");
  for (const auto& name : names) doc().track(name)->*flag = enabled;
  return Dictionary{};
}

// Folder members, clips and memory locations point to a track by its name. The new name must
// therefore be free, and each of these links has to follow, or they would point to a track that no
// longer exists.
Value SessionCommands::renameTrack(const RequestBody& body) {
  const std::string current = body.string("current_name");
  const std::string renamed = body.string("new_name");
  if (!view().track(current)) refuse("PT_NoTrackFound", fmt::format("Track '{}' was not found", current));
  if (renamed.empty()) refuse("PT_InvalidParameter", "The new track name is empty");
  // Renaming a track to the name it already has is accepted; otherwise it would clash with itself.
  if (renamed != current && view().track(renamed))
    refuse("PT_InvalidParameter", fmt::format("A track named '{}' already exists", renamed));
  auto& d = doc();
  d.track(current)->name = renamed;
  for (auto& t : d.tracks) {
    if (t.parent == current) t.parent = renamed;
  }
  for (auto& c : d.clips) {
    if (c.track == current) c.track = renamed;
  }
  for (auto& m : d.memoryLocations) {
    if (m.trackName == current) m.trackName = renamed;
  }
  return Dictionary{};
}

Value SessionCommands::renameClip(const RequestBody& body) {
  const std::string name = body.string("clip_name");
  const std::string renamed = body.string("new_name");
  // Read but not acted on: the clip's name changes in the session and its audio file keeps its
  // own.
  body.boolean("rename_file", false);
  if (renamed.empty()) refuse("PT_InvalidParameter", "The new clip name is empty");
  bool found = false;
  // Names need not be unique among clips, so the loop goes on after a match and renames each clip
  // that bears the name.
  for (auto& c : doc().clips) {
    if (c.name == name) {
      c.name = renamed;
      found = true;
    }
  }
  if (!found) refuse("PT_NoClipsFound", fmt::format("Clip '{}' was not found", name));
  return Dictionary{};
}

Value SessionCommands::colorPalette(const RequestBody& body) const {
  const std::string target = body.token("color_palette_target");
  // The target is checked for its prefix alone; whichever target is named, the answer is the
  // session's one palette.
  if (!target.starts_with("CPTarget_"))
    refuse("PT_InvalidParameter", fmt::format("Invalid palette target '{}'", target));
  Array colors;
  for (const auto c : view().palette) colors.push_back(colorText(c));
  return Dictionary{{"color_list", colors}};
}

Value SessionCommands::setTrackColor(const RequestBody& body) {
  const auto names = existingTracks(body);
  // Palette positions count from 1; -1 takes the colour away.
  const std::int64_t index = body.integer("color_index");
  // Looked up once before the loop, so an index outside the palette is refused before a track has
  // changed.
  const auto color = view().paletteColor(index);
  if (!color) refuse("PT_ArgumentOutOfRange", fmt::format("Colour index {} is outside the palette", index));
  for (const auto& name : names) {
    auto* t = doc().track(name);
    // Index and colour are stored together and must stay in step: the track list answers with the
    // stored colour and does not look the index up again.
    t->colorIndex = index;
    t->color = *color;
  }
  return Dictionary{};
}

Value SessionCommands::selectTracks(const RequestBody& body) {
  const auto names = existingTracks(body);
  const std::string mode = body.token("selection_mode", "SM_Replace");
  if (mode != "SM_Replace" && mode != "SM_Add" && mode != "SM_Subtract")
    refuse("PT_InvalidParameter", "Invalid selection mode");
  const std::set<std::string> named(names.begin(), names.end());
  for (auto& t : doc().tracks) {
    const bool listed = named.count(t.name) > 0;
    // With A and B selected and B and C named, replace gives B and C, add gives A, B and C, and
    // subtract leaves A.
    if (mode == "SM_Replace") t.selected = listed;
    if (mode == "SM_Add" && listed) t.selected = true;
    if (mode == "SM_Subtract" && listed) t.selected = false;
  }
  return Dictionary{};
}

// ---- timeline

std::optional<TimelineUnit> SessionCommands::requestedUnit(const RequestBody& body) const {
  // The older of two field names does not matter here, only the order: time_scale counts when
  // location_type is absent. With neither the result is empty and the caller decides; an unknown
  // word is refused, not ignored.
  std::optional<std::string> word = body.optionalString("location_type");
  if (!word) word = body.optionalString("time_scale");
  if (!word) return std::nullopt;
  const auto unit = TimelineText::unit(*word);
  if (!unit) refuse("PT_InvalidParameter", fmt::format("Unsupported location type '{}'", *word));
  return unit;
}

std::int64_t SessionCommands::position(const RequestBody& body, std::string_view key,
                                       std::optional<TimelineUnit> unit) const {
  // The scale comes from the open session, so the same text can mean another sample position in a
  // session with another rate.
  return body.position(key, unit, TimelineScale::of(view()));
}

Value SessionCommands::timelineSelection(const RequestBody& body) const {
  // A request that names no unit is answered in time code.
  const TimelineUnit unit = requestedUnit(body).value_or(TimelineUnit::timeCode);
  const auto& s = view().selection;
  const auto rate = TimelineScale::of(view());
  return Dictionary{{"play_start_marker_time", TimelineText::format(s.marker, unit, rate)},
                    {"in_time", TimelineText::format(s.in, unit, rate)},
                    {"out_time", TimelineText::format(s.out, unit, rate)},
                    {"pre_roll_start_time", TimelineText::format(s.preRollStart(), unit, rate)},
                    {"post_roll_stop_time", TimelineText::format(s.postRollStop(), unit, rate)},
                    {"pre_roll_enabled", s.preRollEnabled},
                    {"post_roll_enabled", s.postRollEnabled}};
}

Value SessionCommands::setTimelineSelection(const RequestBody& body) {
  const auto unit = requestedUnit(body);
  const std::int64_t in = position(body, "in_time", unit);
  const std::int64_t out = position(body, "out_time", unit);
  if (out < in) refuse("PT_InvalidParameter", "The selection ends before it starts");
  // Without a marker of its own, a selection plays from its start.
  const std::int64_t marker = body.has("play_start_marker_time") ? position(body, "play_start_marker_time", unit) : in;
  const bool hasRolls = body.has("pre_roll_start_time") || body.has("post_roll_stop_time");
  if (!hasRolls && !profile_.isAtLeast(kOptionalRollsSince)) {
    refuse("PT_InvalidParameter",
           "Missing field 'pre_roll_start_time': this host needs the pre/post-roll with a selection");
  }
  // Works on a copy, so a refusal while the rolls are read leaves the selection untouched, and
  // rolls the request does not mention keep their values on hosts that allow this.
  StandInSelection next = view().selection;
  next.in = in;
  next.out = out;
  next.marker = marker;
  if (hasRolls) {
    const std::int64_t preStart = position(body, "pre_roll_start_time", unit);
    const std::int64_t postStop = position(body, "post_roll_stop_time", unit);
    // The session stores roll lengths while the request gives positions. With the selection
    // starting at 48000 and the pre-roll at 38400 the length is 9600; a pre-roll that starts after
    // the selection does becomes 0, not negative.
    next.preRollLength = std::max<std::int64_t>(0, in - preStart);
    next.postRollLength = std::max<std::int64_t>(0, postStop - out);
    next.preRollEnabled = body.tripleBool("pre_roll_enabled");
    next.postRollEnabled = body.tripleBool("post_roll_enabled");
  }
  // Hosts before 2025.6 put the pre/post-roll at the selection's edges on every selection write.
  if (!profile_.isAtLeast(kModernSince)) {
    // The lengths alone are cleared; whether the rolls are enabled stays as the request set it.
    next.preRollLength = 0;
    next.postRollLength = 0;
  }
  doc().selection = next;
  return Dictionary{};
}

// ---- clips, memory locations, editing

Value SessionCommands::samplePoint(std::int64_t samples) {
  return Dictionary{{"position", samples}, {"time_type", "TLType_Samples"}};
}

Value SessionCommands::clipList(const RequestBody& body) const {
  const auto& clips = view().clips;
  const auto [begin, end] = body.page(clips.size());
  Array entries;
  for (std::size_t i = begin; i < end; ++i) {
    const auto& c = clips[i];
    // Full name and root name are the same here, as a clip has one name. The start point lies on
    // the timeline, the two source points within the clip's audio.
    entries.push_back(Dictionary{{"clip_full_name", c.name},
                                 {"clip_root_name", c.name},
                                 {"file_id", c.fileId},
                                 {"track_name", c.track},
                                 {"start_point", samplePoint(c.start)},
                                 {"src_start_point", samplePoint(c.sourceStart)},
                                 {"src_end_point", samplePoint(c.sourceEnd)}});
  }
  return Dictionary{{"clip_list", entries}, {"pagination_response", paginationResponse(clips.size(), begin, end)}};
}

Value SessionCommands::memoryLocations(const RequestBody& body) const {
  const auto& locations = view().memoryLocations;
  const auto [begin, end] = body.page(locations.size());
  Array entries;
  for (std::size_t i = begin; i < end; ++i) {
    const auto& m = locations[i];
    const std::string property = m.isMarker ? "Marker" : "Selection";
    // The times are sample numbers written as text, whereas a clip list gives them as numbers with
    // a time type.
    entries.push_back(Dictionary{{"number", m.number},
                                 {"name", m.name},
                                 {"start_time", std::to_string(m.start)},
                                 {"end_time", std::to_string(m.end)},
                                 {"time_properties", (modern() ? "TProperties_" : "TP_") + property},
                                 {"reference", modern() ? "MLReference_Absolute" : "MLR_Absolute"},
                                 {"track_name", m.trackName},
                                 {"color_index", m.colorIndex},
                                 {"comments", m.comments}});
  }
  return Dictionary{{"memory_locations", entries},
                    {"pagination_response", paginationResponse(locations.size(), begin, end)}};
}

Value SessionCommands::selectClipsOnTrack(const RequestBody& body) {
  const std::string name = body.string("track_name");
  if (!view().track(name)) refuse("PT_NoTrackFound", fmt::format("Track '{}' was not found", name));
  auto& d = doc();
  // Stays empty when the track has no clips. The timeline selection is then left where it was,
  // although the track and clip selection still change.
  std::optional<std::int64_t> first;
  std::int64_t last = 0;
  for (auto& c : d.clips) {
    c.selected = c.track == name;
    if (c.selected) {
      // The fallback makes the first clip found its own minimum. Clips at 1000 with length 500 and
      // at 4000 with length 200 give a selection from 1000 to 4200, in whatever order they are
      // stored.
      first = std::min(first.value_or(c.start), c.start);
      last = std::max(last, c.start + c.length());
    }
  }
  for (auto& t : d.tracks) t.selected = t.name == name;
  if (first) {
    d.selection.in = *first;
    d.selection.marker = *first;
    d.selection.out = last;
  }
  return Dictionary{};
}

Value SessionCommands::cut() {
  // Cuts on a copy, so that nothing changes when nothing lies inside the selection.
  SessionDocument edited = view();
  Clipboard taken = ClipEditing::cut(edited);
  if (taken.empty()) refuse("PT_NoSelection", "No clips are selected");
  doc() = std::move(edited);
  // Replaced only once something was cut, so a refused cut keeps what the clipboard held.
  clipboard_ = std::move(taken);
  return Dictionary{};
}

Value SessionCommands::paste() {
  // Pastes into a copy, so a refused paste leaves the session unchanged and not marked as changed.
  SessionDocument edited = view();
  switch (ClipEditing::paste(edited, clipboard_)) {
    case ClipEditing::PasteRefusal::none: break;
    case ClipEditing::PasteRefusal::emptyClipboard: refuse("PT_NoSelection", "The clipboard is empty");
    case ClipEditing::PasteRefusal::noTrackSelected: refuse("PT_NoSelection", "No track is selected");
    case ClipEditing::PasteRefusal::tooFewTracks:
      refuse("PT_InvalidParameter",
             fmt::format("The clipboard holds {} tracks; select as many to paste it", clipboard_.tracks.size()));
  }
  doc() = std::move(edited);
  return Dictionary{};
}

Value SessionCommands::importSessionData(const RequestBody& body) {
  const std::string type = body.token("import_type");
  if (type != "Session") refuse("PT_InvalidParameter", fmt::format("Invalid import type '{}'", type));
  // Taking doc() marks the session as changed before the import has run; if the import fails, it
  // is the host that discards the result, as it keeps one only on success.
  MediaTransfer::importSessionData(doc(), body);
  return Dictionary{};
}

}  // namespace standin
