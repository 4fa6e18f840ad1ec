/*
 * Builds the fixed content of the onboarding tour: five blocks, each an ordered list of steps that
 * name a screen, an anchor, a gate that ends the step, card text and clips. Small helpers each set
 * a few fields on a step passed by value, so the step lists are written as nested calls around one
 * basic constructor. The finished blocks are built once, on the first lookup, and are then shared
 * as constant data. Lookups by position and by id read that one list, and the list of clip names
 * is computed from it on each call.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"

#include <algorithm>

namespace orvin2 {

// Returns a reduced copy and leaves the block itself untouched, because the catalog's blocks are
// shared constants. From the full lists, import goes from 12 steps to 10 (import-pt and import-4b
// go), organize from 11 to 10 and export from 21 to 20. Each step it drops has the plain kNext
// gate and shares its screen and pane with the step after it, so the gates that move the tour to
// another screen or pane all stay in place.
OnboardingBlock OnboardingBlock::withoutProToolsCheck() const {
  OnboardingBlock copy = *this;
  // import-4b does not carry showsPTStatus, so it is matched by its id. Renaming that step in
  // ImportSteps without changing this literal would silently keep it in the reduced block.
  std::erase_if(copy.steps, [](const OnboardingStep& step) { return step.showsPTStatus || step.id == "import-4b"; });
  return copy;
}

namespace {

using Anchor = OnboardingAnchorID;
using Gate = OnboardingGate;
using GateKind = OnboardingGate::Kind;

// Used by the status steps of all three flows (import-pt, organize-pt, export-pt), which also name
// the same narration clip, voice-import-pt. A change of wording here shows in each flow and has to
// go on matching that one clip.
constexpr std::string_view kProToolsSessionText =
    "Pro Tools must be running with the session open. If more than one is open, the one in front is the one we use.";
// This text and the next three are shared by steps 2a to 2d of the import and organize flows. The
// organize steps also reuse the import narration clips, so a text that should differ between the
// flows needs its own constant and its own clip name.
constexpr std::string_view kTrackControlsText = "Solo, mute, reorder, set volume, or change a track category.";
constexpr std::string_view kWaveformText = "Zoom the timeline and click anywhere to move the cursor.";
constexpr std::string_view kTransportText = "Use Play and Stop; the position display shows bars or seconds.";
constexpr std::string_view kTempoText = "Detect tempo from the audio or choose a different grid.";
// Belongs to import-3 and organize-3, whose gate is the change to the session settings pane and
// not kNext, although the text tells the user to click Next.
constexpr std::string_view kOpenSessionSettingsText = "Click Next below to continue.";
constexpr std::string_view kPlacementText = "Choose where the imported audio starts on the timeline.";
// Shared by import-4c and organize-4. The two step ids differ in their suffix, but both steps name
// voice-import-4c.
constexpr std::string_view kRoutingText = "Choose an output for one track; its category fills matching routes.";
// First step of both settings blocks; those steps end with the settingsOpened event.
constexpr std::string_view kOpenSettingsText = "Click Settings in the toolbar.";

// The fields every step sets; the flags and panes of a few steps are set after it.
OnboardingStep Step(std::string_view id, AppState screen, std::optional<Anchor> anchor, Gate gate, std::string_view title,
                    std::string_view text, std::string_view video, std::optional<std::string_view> audio,
                    std::string_view pipLabel) {
  // Starts from a default step, so whatever the parameters don't cover (panes, settings section,
  // flags, counted interactions) keeps the defaults of OnboardingStep until a wrapper or a direct
  // assignment changes it.
  OnboardingStep step;
  step.id = id;
  step.screen = screen;
  step.anchor = anchor;
  step.gate = gate;
  step.title = title;
  step.text = text;
  step.videoName = video;
  // With nullopt, audioName keeps its default value. The six steps of the two settings blocks are
  // built this way and have no narration.
  if (audio) step.audioName = std::string(*audio);
  step.pipLabel = pipLabel;
  return step;
}

// Organize steps go through this too: the organize screen uses the same ImportScreens panes as the
// import screen, so the pane has to be read together with step.screen.
OnboardingStep OnImportPane(OnboardingStep step, ImportScreens pane) {
  step.importSubScreen = pane;
  return step;
}

OnboardingStep OnExportPane(OnboardingStep step, ExportScreens pane) {
  step.exportSubScreen = pane;
  return step;
}

// The steps wrapped here keep AppState::dashboard as their screen. The section is extra
// information on top of the screen, not a replacement for it.
OnboardingStep InSettings(OnboardingStep step, SettingsSection section) {
  step.settingsSection = section;
  return step;
}

// The flag has a second effect besides display: withoutProToolsCheck removes each step that
// carries it. Wrapping a further step in this helper therefore also takes that step out of the
// reduced block.
OnboardingStep ShowingProToolsStatus(OnboardingStep step) {
  step.showsPTStatus = true;
  return step;
}

// Sets the counted event and its number together, since one without the other describes no
// complete requirement. The gate is left alone: import-4c and organize-4 stay on kNext and carry
// the count of one routing pick next to it.
OnboardingStep CountingRoutePick(OnboardingStep step) {
  step.appEvent = OnboardingInteraction::routingPick;
  step.interactionsRequired = 1;
  return step;
}

// Wraps the closing processing step of each flow. Those steps still have a title and text, so the
// fields are filled even though the card is hidden.
OnboardingStep WithoutCard(OnboardingStep step) {
  step.hidesCard = true;
  return step;
}

// Marks export-2c to export-2g. They keep the prints pane as their sub-screen, so the flag is what
// tells them apart from the steps on the pane itself.
OnboardingStep InPrintEditor(OnboardingStep step) {
  step.rendersInPrintEditor = true;
  return step;
}

// The default gate, for steps that wait for no app event, navigation or change of pane.
const Gate kNext{};

// The vector order is the order of the block's steps, and the gates have to fit it: a step that
// needs another screen or pane comes right after one whose gate waits for that change. For
// example, import-3 is still on the editor pane and waits for the session settings pane, where
// import-4a then takes place; import-5 waits for the processing screen, where import-6 plays.
// Moving a step across such a gate would put it on a screen the user has not reached.
std::vector<OnboardingStep> ImportSteps() {
  constexpr auto kImport = AppState::import;
  constexpr auto kEditor = ImportScreens::editor;
  constexpr auto kSettings = ImportScreens::sessionSettings;
  // Takes place on the dashboard and therefore has no import pane. It ends on the filesImported
  // event, after which the steps continue on the import screen.
  OnboardingStep first = Step("import-1", AppState::dashboard, Anchor::startImportColumn, Gate::event(GateKind::filesImported),
                              "Add some audio", "Drop audio here, or use the demo files below.", "onb-import-1",
                              "voice-import-1", "GIF");
  // Set by hand because no wrapper covers this flag. It has to agree with the step's text, which
  // points the user to the demo files.
  first.offersDemoMaterial = true;
  return {
      first,
      OnImportPane(Step("import-2a", kImport, Anchor::vizTrackHeaders, kNext, "Track controls", kTrackControlsText,
                        "onb-import-2a", "voice-import-2a", "GIF"),
                   kEditor),
      OnImportPane(Step("import-2b", kImport, Anchor::vizTimeline, kNext, "Waveform navigation", kWaveformText,
                        "onb-import-2b", "voice-import-2b", "GIF"),
                   kEditor),
      OnImportPane(Step("import-2c", kImport, Anchor::vizCenterCluster, kNext, "Transport and position", kTransportText,
                        "onb-import-2c", "voice-import-2c", "GIF"),
                   kEditor),
      OnImportPane(Step("import-2d", kImport, Anchor::vizTrailingCluster, kNext, "Tempo and grid", kTempoText,
                        "onb-import-2d", "voice-import-2d", "GIF"),
                   kEditor),
      ShowingProToolsStatus(OnImportPane(Step("import-pt", kImport, std::nullopt, kNext, "Pro Tools session",
                                              kProToolsSessionText, "onb-pt-import", "voice-import-pt", "VIDEO"),
                                         kEditor)),
      OnImportPane(Step("import-3", kImport, Anchor::wizardCommitBar, Gate::importPane(kSettings), "Open Session settings",
                        kOpenSessionSettingsText, "onb-import-3", "voice-import-3", "GIF"),
                   kEditor),
      OnImportPane(Step("import-4a", kImport, Anchor::importPlacement, kNext, "Set the placement", kPlacementText,
                        "onb-import-4a", "voice-import-4a", "GIF"),
                   kSettings),
      OnImportPane(Step("import-4b", kImport, Anchor::importDestination, kNext, "Choose the destination",
                        "Select the Pro Tools session that will receive the audio.", "onb-import-4b", "voice-import-4b",
                        "GIF"),
                   kSettings),
      CountingRoutePick(OnImportPane(Step("import-4c", kImport, Anchor::importRouting, kNext, "Match tracks and outputs",
                                          kRoutingText, "onb-import-4c", "voice-import-4c", "GIF"),
                                     kSettings)),
      OnImportPane(Step("import-5", kImport, Anchor::wizardCommitBar, Gate::navigated(AppState::processing),
                        "Import to Pro Tools", "Review the setup, then click Import.", "onb-import-5", "voice-import-5",
                        "GIF"),
                   kSettings),
      WithoutCard(Step("import-6", AppState::processing, Anchor::processingActiveJob,
                       Gate::event(GateKind::processingFinished), "Import in progress",
                       "Follow the active job while Pro Tools builds the session.", "onb-import-6", "voice-import-6",
                       "VIDEO")),
  };
}

// Runs through the same panes as the import flow, but on the organize screen. The status step
// comes first, before a session is chosen, and there is no counterpart to import-4b. Video clips
// are its own throughout; narration is its own for organize-1, organize-5 and organize-6, while
// the other steps name import clips. Replacing a voice-import clip for one of those steps
// therefore changes this flow as well.
std::vector<OnboardingStep> OrganizeSteps() {
  constexpr auto kOrganize = AppState::organize;
  constexpr auto kEditor = ImportScreens::editor;
  constexpr auto kSettings = ImportScreens::sessionSettings;
  return {
      ShowingProToolsStatus(Step("organize-pt", AppState::dashboard, Anchor::organizePTStatus, kNext,
                                 "Connect the session", kProToolsSessionText, "onb-pt-organize", "voice-import-pt",
                                 "VIDEO")),
      Step("organize-1", AppState::dashboard, Anchor::startOrganizeColumn, Gate::navigated(kOrganize), "Choose a session",
           "Use the open session or select a .ptx file.", "onb-organize-1", "voice-organize-1", "VIDEO"),
      OnImportPane(Step("organize-2a", kOrganize, Anchor::vizTrackHeaders, kNext, "Track controls", kTrackControlsText,
                        "onb-organize-2a", "voice-import-2a", "GIF"),
                   kEditor),
      OnImportPane(Step("organize-2b", kOrganize, Anchor::vizTimeline, kNext, "Waveform navigation", kWaveformText,
                        "onb-organize-2b", "voice-import-2b", "GIF"),
                   kEditor),
      OnImportPane(Step("organize-2c", kOrganize, Anchor::vizCenterCluster, kNext, "Transport and position",
                        kTransportText, "onb-organize-2c", "voice-import-2c", "GIF"),
                   kEditor),
      OnImportPane(Step("organize-2d", kOrganize, Anchor::vizTrailingCluster, kNext, "Tempo and grid", kTempoText,
                        "onb-organize-2d", "voice-import-2d", "GIF"),
                   kEditor),
      OnImportPane(Step("organize-3", kOrganize, Anchor::wizardCommitBar, Gate::importPane(kSettings),
                        "Open Session settings", kOpenSessionSettingsText, "onb-organize-3", "voice-import-3", "GIF"),
                   kEditor),
      OnImportPane(Step("organize-4a", kOrganize, Anchor::importPlacement, kNext, "Set the placement", kPlacementText,
                        "onb-organize-4a", "voice-import-4a", "GIF"),
                   kSettings),
      CountingRoutePick(OnImportPane(Step("organize-4", kOrganize, Anchor::importRouting, kNext,
                                          "Match tracks and outputs", kRoutingText, "onb-organize-4", "voice-import-4c",
                                          "GIF"),
                                     kSettings)),
      OnImportPane(Step("organize-5", kOrganize, Anchor::wizardCommitBar, Gate::navigated(AppState::processing),
                        "Apply the changes", "Review the setup, then click Organize.", "onb-organize-5",
                        "voice-organize-5", "GIF"),
                   kSettings),
      WithoutCard(Step("organize-6", AppState::processing, Anchor::processingActiveJob,
                       Gate::event(GateKind::processingFinished), "Changes in progress",
                       "Follow the active job while Pro Tools updates the session.", "onb-organize-6",
                       "voice-organize-6", "VIDEO")),
  };
}

// The vector order counts here, not the letters in the ids: export-2a comes after export-2j, just
// before export-3. Runs of neighbouring steps share one narration clip: 2c to 2g name
// voice-export-2c, 2h to 2j name voice-export-2h, and 4a to 4e name voice-export-4a. A step
// inserted into such a run with another clip would split it.
std::vector<OnboardingStep> ExportSteps() {
  constexpr auto kExport = AppState::exportScreen;
  constexpr auto kPrints = ExportScreens::prints;
  constexpr auto kSettings = ExportScreens::printSettings;
  // Fixes the export screen and the prints pane. The audio parameter is not optional, so a step
  // built through it always names a narration clip.
  const auto prints = [&](std::string_view id, Anchor anchor, Gate gate, std::string_view title, std::string_view text,
                          std::string_view video, std::string_view audio, std::string_view pipLabel) {
    return OnExportPane(Step(id, kExport, anchor, gate, title, text, video, audio, pipLabel), kPrints);
  };
  // Fixes the gate, the narration clip and the label as well, which is why export-5, with its
  // navigation gate and own clip, is built directly with Step. The video name is passed in and not
  // derived from the id: export-4b shows onb-export-4d, and export-4c shows onb-export-4b.
  const auto settings = [&](std::string_view id, Anchor anchor, std::string_view title, std::string_view text,
                            std::string_view video) {
    return OnExportPane(Step(id, kExport, anchor, kNext, title, text, video, "voice-export-4a", "VIDEO"), kSettings);
  };
  // Ends the run inside the print editor that export-2b opened through its printEditorOpened gate.
  // Its own gate waits for printCreated, since export-2h describes the print that now exists.
  OnboardingStep commit = InPrintEditor(prints("export-2g", Anchor::printEditorCommit, Gate::event(GateKind::printCreated),
                                               "Create the print", "Review the setup, then click Create.", "onb-export-2g",
                                               "voice-export-2c", "GIF"));
  // This is the one step here that sets leavesUIOpen, so it is built as a local and then placed in
  // the list at its position between 2f and 2h.
  commit.leavesUIOpen = true;
  return {
      ShowingProToolsStatus(Step("export-pt", AppState::dashboard, Anchor::exportPTStatus, kNext,
                                 "Connect the source session", kProToolsSessionText, "onb-pt-export", "voice-import-pt",
                                 "VIDEO")),
      Step("export-1", AppState::dashboard, Anchor::startExportColumn, Gate::navigated(kExport), "Choose the deliverables",
           "Use a favorite print or create one for this job.", "onb-export-1", "voice-export-1", "VIDEO"),
      prints("export-2", Anchor::exportFavorites, kNext, "Favorite prints",
             "Favorite prints are reusable across sessions. Select the ones you need.", "onb-export-2", "voice-export-2",
             "VIDEO"),
      prints("export-2b", Anchor::exportCreatePrint, Gate::event(GateKind::printEditorOpened), "Create a custom print",
             "Build a print for the current session.", "onb-export-2b", "voice-export-2b", "GIF"),
      InPrintEditor(prints("export-2c", Anchor::printEditorGeneral, kNext, "Print details",
                           "Set the name, mix source, deliverable, and track isolation mode.", "onb-export-2c",
                           "voice-export-2c", "VIDEO")),
      InPrintEditor(prints("export-2d", Anchor::printEditorRange, kNext, "Render range",
                           "Render the full session, a time range, or the span between two markers.", "onb-export-2d",
                           "voice-export-2c", "VIDEO")),
      InPrintEditor(prints("export-2e", Anchor::printEditorAudio, kNext, "Audio and formats",
                           "Choose the output formats, or inherit the project settings.", "onb-export-2e",
                           "voice-export-2c", "VIDEO")),
      InPrintEditor(prints("export-2f", Anchor::printEditorTracks, kNext, "Included tracks",
                           "Choose the tracks included in this print.", "onb-export-2f", "voice-export-2c", "VIDEO")),
      commit,
      prints("export-2h", Anchor::exportNewPrint, kNext, "Custom print created",
             "This print is saved with the current session.", "onb-export-2h", "voice-export-2h", "VIDEO"),
      prints("export-2i", Anchor::exportPrintMeta, kNext, "Print summary",
             "Review the mode, format, audio, and range at a glance.", "onb-export-2i", "voice-export-2h", "VIDEO"),
      prints("export-2j", Anchor::exportPrintActions, kNext, "Print actions",
             "Preview the audio, save the print as a favorite, or edit its settings.", "onb-export-2j",
             "voice-export-2h", "GIF"),
      prints("export-2a", Anchor::exportCreatePrintInfo, kNext, "Global print shortcuts",
             "Run three print actions from any app. Assign their shortcuts in Settings.", "onb-export-2a",
             "voice-export-2a", "VIDEO"),
      prints("export-3", Anchor::wizardCommitBar, Gate::exportPane(kSettings), "Open Print settings",
             "Click Print settings below to continue.", "onb-export-3", "voice-export-3", "GIF"),
      settings("export-4a", Anchor::exportSettingsNaming, "File naming",
               "Set the base name, optional suffix, and letter case for every print in this run.", "onb-export-4a"),
      settings("export-4b", Anchor::exportSettingsBounce, "Bounce source",
               "Choose the source bus and bounce method for this session.", "onb-export-4d"),
      settings("export-4c", Anchor::exportSettingsFormats, "Output formats",
               "Add WAV, AIFF, or MP3 variants, each with its own sample rate and bit depth.", "onb-export-4b"),
      settings("export-4d", Anchor::exportSettingsDelivery, "Return to session",
               "Leave this off to write files only, or turn it on to import the prints back into Pro Tools.",
               "onb-export-4e"),
      settings("export-4e", Anchor::exportSettingsDestination, "Output folder",
               "Save beside the session or choose another folder.", "onb-export-4c"),
      OnExportPane(Step("export-5", kExport, Anchor::wizardCommitBar, Gate::navigated(AppState::processing),
                        "Start the print", "Review the setup, then click Print.", "onb-export-5", "voice-export-5", "GIF"),
                   kSettings),
      WithoutCard(Step("export-6", AppState::processing, Anchor::processingActiveJob,
                       Gate::event(GateKind::processingFinished), "Print in progress",
                       "Follow the active job while Pro Tools renders the files.", "onb-export-6", "voice-export-6",
                       "VIDEO")),
  };
}

// All steps stay on the dashboard screen. The first has no settings section, because Settings is
// not open until its gate is met; the later two name the imports section.
std::vector<OnboardingStep> ImportSettingsSteps() {
  return {
      Step("iset-1", AppState::dashboard, Anchor::chromeSettingsButton, Gate::event(GateKind::settingsOpened),
           "Open Settings", kOpenSettingsText, "onb-iset-1", std::nullopt, "GIF"),
      InSettings(Step("iset-3", AppState::dashboard, Anchor::settingsImportCategories, kNext, "Import categories",
                      "Rename a category or open its instrument list.", "onb-iset-3", std::nullopt, "VIDEO"),
                 SettingsSection::imports),
      InSettings(Step("iset-4", AppState::dashboard, Anchor::settingsImportStereo, kNext, "Stereo handling",
                      "Choose the stereo behavior used for every import.", "onb-iset-4", std::nullopt, "VIDEO"),
                 SettingsSection::imports),
  };
}

// Unlike the import settings block, this one has a step, eset-2, that asks the user to select the
// section in the sidebar. It has no anchor, and its gate waits for that settings pane.
std::vector<OnboardingStep> ExportSettingsSteps() {
  return {
      Step("eset-1", AppState::dashboard, Anchor::chromeSettingsButton, Gate::event(GateKind::settingsOpened),
           "Open Settings", kOpenSettingsText, "onb-eset-1", std::nullopt, "GIF"),
      InSettings(Step("eset-2", AppState::dashboard, std::nullopt, Gate::settingsPane(SettingsSection::exportSection),
                      "Open Export settings", "Select Export in the sidebar.", "onb-eset-2", std::nullopt, "VIDEO"),
                 SettingsSection::exportSection),
      InSettings(Step("eset-3", AppState::dashboard, Anchor::settingsExportCategories, kNext, "Export categories",
                      "Assign a bus to a category to create its favorite print.", "onb-eset-3", std::nullopt, "VIDEO"),
                 SettingsSection::exportSection),
  };
}

// Takes the steps by value and moves them in, so a freshly built list is not copied again at this
// point. Without a next id, nextBlockID stays unset, which clipNames reads as no continue prompt
// for a following block.
OnboardingBlock Block(std::string_view id, std::string_view title, std::string_view subtitle, std::string_view icon,
                      int minutes, std::optional<std::string_view> next, std::vector<OnboardingStep> steps) {
  OnboardingBlock block;
  block.id = id;
  block.title = title;
  block.subtitle = subtitle;
  block.icon = icon;
  block.minutes = minutes;
  block.steps = std::move(steps);
  if (next) block.nextBlockID = std::string(*next);
  return block;
}

}  // namespace

// The order is part of the contract, because the five named accessors below read fixed positions.
// A new block belongs at the end, or the indices have to change with it. A next id has to equal
// the id of a block in this list, as import leads to import-settings; nothing checks this, and
// block() would return null for a misspelled one.
const std::vector<OnboardingBlock>& OnboardingCatalog::blocks() {
  // A function-local static is built on the first call, once even with several threads calling,
  // and lives until the program ends. References and pointers into it stay valid after the call
  // because the vector is const and never reallocates.
  static const std::vector<OnboardingBlock> kBlocks{
      Block("import", "Import audio", "Turn audio files into a routed Pro Tools session.", "waveform", 3,
            "import-settings", ImportSteps()),
      Block("organize", "Organize a session", "Reorder, recolor, and route an existing session.", "slider.horizontal.3",
            2, std::nullopt, OrganizeSteps()),
      Block("export", "Export deliverables", "Create stems and mixes with reusable prints.", "square.and.arrow.up", 4,
            "export-settings", ExportSteps()),
      Block("import-settings", "Set up Import", "Set category, silence, gain, and stereo defaults.", "gearshape", 2,
            std::nullopt, ImportSettingsSteps()),
      Block("export-settings", "Set up Export", "Map export categories to reusable favorite prints.", "gearshape.2", 1,
            std::nullopt, ExportSettingsSteps()),
  };
  return kBlocks;
}

// These accessors index without a bounds check and rely on the order in blocks(). Swapping two
// entries there would compile and quietly return the wrong block.
const OnboardingBlock& OnboardingCatalog::importFlow() { return blocks()[0]; }
const OnboardingBlock& OnboardingCatalog::organizeFlow() { return blocks()[1]; }
const OnboardingBlock& OnboardingCatalog::exportFlow() { return blocks()[2]; }
const OnboardingBlock& OnboardingCatalog::importSettings() { return blocks()[3]; }
const OnboardingBlock& OnboardingCatalog::exportSettings() { return blocks()[4]; }

// Compares ids exactly, case included, and returns null for an unknown or empty id, so callers
// have to test the result. A pointer that is not null refers to the shared block and must not be
// deleted.
const OnboardingBlock* OnboardingCatalog::block(std::string_view id) {
  const auto& all = blocks();
  const auto found = std::find_if(all.begin(), all.end(), [&](const OnboardingBlock& block) { return block.id == id; });
  return found == all.end() ? nullptr : &*found;
}

// The flow ids are written out here and not derived from the catalog, so a new flow has to be
// added by hand. The two settings blocks and unknown ids give false.
bool OnboardingCatalog::isFlow(std::string_view blockID) {
  return blockID == "import" || blockID == "organize" || blockID == "export";
}

// The id is that of the block to continue with, not of the one just finished: import-settings
// gives onb-continue-import-settings. The id is not looked up, so an unknown one still yields a
// name.
std::string OnboardingCatalog::continuePromptClip(std::string_view blockID) {
  return "onb-continue-" + std::string(blockID);
}

// Lists video clips in order of first use: the steps block by block, then the finale, then the
// continue prompts. Narration clips are not included. The present blocks hold 50 steps with 50
// different video names, so with the finale and two prompts the result has 53 entries, provided
// the finale's name is not already among them.
std::vector<std::string> OnboardingCatalog::clipNames() {
  std::vector<std::string> names;
  const auto add = [&](std::string name) {
    // Keeps the first occurrence and drops repeats, so steps may share a video without listing it
    // twice. The search is linear, which is fine for a few dozen names. The name is moved only
    // after the search has finished reading it.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  };
  for (const OnboardingBlock& block : blocks()) {
    for (const OnboardingStep& step : block.steps) add(step.videoName);
  }
  add(std::string(kFinaleClip));
  // A second pass, so that the prompts come after the finale. It follows nextBlockID and not the
  // block's own id, which gives prompts for import-settings and export-settings; no block leads to
  // organize, so that prompt's name is not listed.
  for (const OnboardingBlock& block : blocks()) {
    if (block.nextBlockID) add(continuePromptClip(*block.nextBlockID));
  }
  return names;
}

}  // namespace orvin2
