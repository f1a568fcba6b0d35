// The five tour blocks: every text the tour shows, every control it points at, every presenter
// clip and narration it plays and every gate that moves it on.

#include <Quenda2/onboarding/OnboardingStep.h>

namespace quenda::onboarding {

namespace {

using A = ui::OnboardingAnchorID;
using G = OnboardingGate;
using K = OnboardingGate::Kind;

// Shared by the steps import-pt, organize-pt and export-pt, so an edit here changes the text in
// all three blocks.
constexpr const char* ptStatusText
    = "Pro Tools must be running with the session open. If more than one is open, the one in front is the one we use.";

// Fills the fields that the tables give for every step; the others keep the defaults of
// OnboardingStep until a helper below, or a direct assignment, sets them. Title, text and video
// are neighbouring strings, so swapped arguments still compile: keep to the order title, text,
// video, audio. The strings come by value and are moved in, so they are not copied a second time.
OnboardingStep step(std::string id, AppState screen, std::optional<A> anchor, std::string title, std::string text,
                    std::string video, std::optional<std::string> audio, OnboardingGate gate, std::string label)
{
    OnboardingStep s;
    // The id is also a key: the cursor model looks up its pacing and narration beats by the step's
    // id, so a renamed step loses any entry it has there until those tables are renamed too.
    s.id = std::move(id);
    s.screen = screen;
    // No anchor means that the step points at no control, as in import-pt and eset-2.
    s.anchor = anchor;
    s.title = std::move(title);
    s.text = std::move(text);
    s.videoName = std::move(video);
    // No value means a step without narration, as in both settings blocks. An empty string would
    // count as a name that is present.
    s.audioName = std::move(audio);
    s.gate = gate;
    s.pipLabel = std::move(label);
    return s;
}

// Places a step on one of the import panes. Like the helpers after it, it takes the step by value
// and returns the changed copy, so the calls nest around step in any order, each setting fields of
// its own. The organize block uses it as well, since its steps name the same panes.
OnboardingStep onImportPane(OnboardingStep s, ImportPane pane)
{
    s.importSubScreen = pane;
    return s;
}

// The export pane is a separate field from the import pane, so a step must go through the helper
// that fits its screen.
OnboardingStep onExportPane(OnboardingStep s, ExportPane pane)
{
    s.exportSubScreen = pane;
    return s;
}

// Sets the section alone. The screen stays what step was given, which is the dashboard for the
// steps of both settings blocks.
OnboardingStep inSettings(OnboardingStep s, SettingsSection section)
{
    s.settingsSection = section;
    return s;
}

// Sets the count and the event together, because the number says nothing without the event it
// counts: here, one routing pick. The steps wrapped in it, import-4c and organize-4, have a gate
// of kind none, so the pick is stated apart from the gate.
OnboardingStep countsRoutingPick(OnboardingStep s)
{
    s.interactionsRequired = 1;
    s.appEvent = OnboardingInteraction::routingPick;
    return s;
}

// Goes with the steps whose text is ptStatusText.
OnboardingStep showingPTStatus(OnboardingStep s)
{
    s.showsPTStatus = true;
    return s;
}

// Wraps the last step of the import, organize and export blocks, where the user watches a running
// job.
OnboardingStep hidingCard(OnboardingStep s)
{
    s.hidesCard = true;
    return s;
}

// For the steps whose anchor lies in the print editor, export-2c to export-2g. They still name the
// prints pane, which onPrints gives them.
OnboardingStep inPrintEditor(OnboardingStep s)
{
    s.rendersInPrintEditor = true;
    return s;
}

// Short names for the panes that the tables repeat. This one must stand before editorStep, which
// uses it.
constexpr ImportPane editor = ImportPane::Editor;
constexpr ImportPane sessionSettings = ImportPane::SessionSettings;
constexpr ExportPane prints = ExportPane::Prints;
constexpr ExportPane printSettings = ExportPane::PrintSettings;

// The editor and session-settings steps the import and organise blocks share, with the ids,
// videos and narration of each.
OnboardingStep editorStep(AppState screen, const std::string& id, A anchor, const char* title, const char* text,
                          const std::string& video, const char* audio)
{
    // These steps have no gate, and their label and pane are fixed here. The audio name is turned
    // into a std::string, so it must not be null; a step without narration has to call step with
    // no value instead.
    return onImportPane(step(id, screen, anchor, title, text, video, audio, G::of(K::none), "GIF"), editor);
}

} // namespace

// Leads from the dashboard through the editor and the session settings to the processing screen.
const OnboardingBlock& importBlock()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference. C++ makes this initialisation safe against two threads calling at once. The other
    // blocks are made the same way.
    static const OnboardingBlock block = [] {
        const AppState s = AppState::import_;
        // The values are matched to the fields of OnboardingBlock by position, so a field added or
        // moved there affects all five blocks. The steps start empty and are filled below. The
        // last value is the id of importSettingsBlock; renaming that block means changing it here
        // too.
        OnboardingBlock b{"import", "Import audio", "Turn audio files into a routed Pro Tools session.", "waveform", 3,
                          {}, "import-settings"};
        // Built ahead of the list because the demo material flag has no helper of its own.
        OnboardingStep first = step("import-1", AppState::dashboard, A::startImportColumn, "Add some audio",
                                    "Drop audio here, or use the demo files below.", "onb-import-1", "voice-import-1",
                                    G::of(K::filesImported), "GIF");
        // The step's text tells the user to use the demo files, so the flag and the text belong
        // together.
        first.offersDemoMaterial = true;
        // Gates and places have to agree along the list. import-3 waits for the session settings
        // pane, and import-4a to import-5, which follow it, are placed on that pane. import-5
        // waits for the processing screen, which is where import-6 takes place. A step moved
        // across one of these gates would point at a control on a pane the user has not reached.
        b.steps = {
            first,
            editorStep(s, "import-2a", A::vizTrackHeaders, "Track controls",
                       "Solo, mute, reorder, set volume, or change a track category.", "onb-import-2a", "voice-import-2a"),
            editorStep(s, "import-2b", A::vizTimeline, "Waveform navigation",
                       "Zoom the timeline and click anywhere to move the cursor.", "onb-import-2b", "voice-import-2b"),
            editorStep(s, "import-2c", A::vizCenterCluster, "Transport and position",
                       "Use Play and Stop; the position display shows bars or seconds.", "onb-import-2c",
                       "voice-import-2c"),
            editorStep(s, "import-2d", A::vizTrailingCluster, "Tempo and grid",
                       "Detect tempo from the audio or choose a different grid.", "onb-import-2d", "voice-import-2d"),
            showingPTStatus(onImportPane(step("import-pt", s, std::nullopt, "Pro Tools session", ptStatusText,
                                              "onb-pt-import", "voice-import-pt", G::of(K::none), "VIDEO"),
                                         editor)),
            onImportPane(step("import-3", s, A::wizardCommitBar, "Open Session settings",
                              "Click Session settings below to continue.", "onb-import-3", "voice-import-3",
                              G::importPaneIs(sessionSettings), "GIF"),
                         editor),
            onImportPane(step("import-4a", s, A::importPlacement, "Set the placement",
                              "Choose where the imported audio starts on the timeline.", "onb-import-4a",
                              "voice-import-4a", G::of(K::none), "GIF"),
                         sessionSettings),
            onImportPane(step("import-4b", s, A::importDestination, "Choose the destination",
                              "Select the Pro Tools session that will receive the audio.", "onb-import-4b",
                              "voice-import-4b", G::of(K::none), "GIF"),
                         sessionSettings),
            countsRoutingPick(onImportPane(step("import-4c", s, A::importRouting, "Match tracks and outputs",
                                                "Choose an output for one track; its category fills matching routes.",
                                                "onb-import-4c", "voice-import-4c", G::of(K::none), "GIF"),
                                           sessionSettings)),
            onImportPane(step("import-5", s, A::wizardCommitBar, "Import to Pro Tools",
                              "Review the setup, then click Import.", "onb-import-5", "voice-import-5",
                              G::navigatedTo(AppState::processing), "GIF"),
                         sessionSettings),
            hidingCard(step("import-6", AppState::processing, A::processingActiveJob, "Import in progress",
                            "Follow the active job while Pro Tools builds the session.", "onb-import-6",
                            "voice-import-6", G::of(K::processingFinished), "VIDEO")),
        };
        return b;
    }();
    return block;
}

// Much of this mirrors the import block: the four editor steps, the placement and the routing have
// the same texts and reuse the voice-import clips, but each has its own id and video. A text or
// clip changed in one block therefore usually has to be changed in the other. There is no step for
// choosing a destination, because the session is chosen at organize-1.
const OnboardingBlock& organizeBlock()
{
    static const OnboardingBlock block = [] {
        const AppState s = AppState::organize;
        // No value at the end: unlike import and export, this block names no settings block.
        OnboardingBlock b{"organize", "Organize a session", "Reorder, recolor, and route an existing session.",
                          "slider.horizontal.3", 2, {}, std::nullopt};
        // Two dashboard steps come first, and organize-1 holds the tour until the organize screen
        // is reached, where the steps from organize-2a on take place. The routing step has the id
        // organize-4 and comes after organize-4a, so the order is that of the list, not of the
        // ids.
        b.steps = {
            showingPTStatus(step("organize-pt", AppState::dashboard, A::organizePTStatus, "Connect the session",
                                 ptStatusText, "onb-pt-organize", "voice-import-pt", G::of(K::none), "VIDEO")),
            step("organize-1", AppState::dashboard, A::startOrganizeColumn, "Choose a session",
                 "Use the open session or select a .ptx file.", "onb-organize-1", "voice-organize-1",
                 G::navigatedTo(AppState::organize), "VIDEO"),
            editorStep(s, "organize-2a", A::vizTrackHeaders, "Track controls",
                       "Solo, mute, reorder, set volume, or change a track category.", "onb-organize-2a",
                       "voice-import-2a"),
            editorStep(s, "organize-2b", A::vizTimeline, "Waveform navigation",
                       "Zoom the timeline and click anywhere to move the cursor.", "onb-organize-2b", "voice-import-2b"),
            editorStep(s, "organize-2c", A::vizCenterCluster, "Transport and position",
                       "Use Play and Stop; the position display shows bars or seconds.", "onb-organize-2c",
                       "voice-import-2c"),
            editorStep(s, "organize-2d", A::vizTrailingCluster, "Tempo and grid",
                       "Detect tempo from the audio or choose a different grid.", "onb-organize-2d", "voice-import-2d"),
            onImportPane(step("organize-3", s, A::wizardCommitBar, "Open Session settings",
                              "Click Session settings below to continue.", "onb-organize-3", "voice-import-3",
                              G::importPaneIs(sessionSettings), "GIF"),
                         editor),
            onImportPane(step("organize-4a", s, A::importPlacement, "Set the placement",
                              "Choose where the imported audio starts on the timeline.", "onb-organize-4a",
                              "voice-import-4a", G::of(K::none), "GIF"),
                         sessionSettings),
            countsRoutingPick(onImportPane(step("organize-4", s, A::importRouting, "Match tracks and outputs",
                                                "Choose an output for one track; its category fills matching routes.",
                                                "onb-organize-4", "voice-import-4c", G::of(K::none), "GIF"),
                                           sessionSettings)),
            onImportPane(step("organize-5", s, A::wizardCommitBar, "Apply the changes",
                              "Review the setup, then click Organize.", "onb-organize-5", "voice-organize-5",
                              G::navigatedTo(AppState::processing), "GIF"),
                         sessionSettings),
            hidingCard(step("organize-6", AppState::processing, A::processingActiveJob, "Changes in progress",
                            "Follow the active job while Pro Tools updates the session.", "onb-organize-6",
                            "voice-organize-6", G::of(K::processingFinished), "VIDEO")),
        };
        return b;
    }();
    return block;
}

// Leads from the dashboard through the prints pane, with a detour into the print editor, then the
// print settings and the processing screen.
const OnboardingBlock& exportBlock()
{
    static const OnboardingBlock block = [] {
        const AppState s = AppState::export_;
        // The last value must stay equal to the id of exportSettingsBlock.
        OnboardingBlock b{"export", "Export deliverables", "Create stems and mixes with reusable prints.",
                          "square.and.arrow.up", 4, {}, "export-settings"};
        // Fixes the screen and the prints pane, so that a row gives only what differs. It captures
        // by reference, which is fine because it is used only while this initialiser runs. The
        // audio name must not be null here either.
        const auto onPrints = [&](std::string id, std::optional<A> anchor, const char* title, const char* text,
                                  std::string video, const char* audio, OnboardingGate gate, const char* label) {
            return onExportPane(step(std::move(id), s, anchor, title, text, std::move(video), audio, gate, label), prints);
        };
        // The same for the print settings pane, except that the anchor is not optional: each step
        // made with it points at a control.
        const auto onSettings = [&](std::string id, A anchor, const char* title, const char* text, std::string video,
                                    const char* audio, OnboardingGate gate, const char* label) {
            return onExportPane(step(std::move(id), s, anchor, title, text, std::move(video), audio, gate, label),
                                printSettings);
        };
        // Shorthand for the many steps here that wait for no event.
        const G none = G::of(K::none);
        // Built ahead of the list, as leavesUIOpen has no helper. Its gate waits for the print to
        // be created, and export-2h, the next step, points at that new print.
        OnboardingStep created = inPrintEditor(onPrints("export-2g", A::printEditorCommit, "Create the print",
                                                        "Review the setup, then click Create.", "onb-export-2g",
                                                        "voice-export-2c", G::of(K::printCreated), "GIF"));
        // The only step in the five blocks that sets this.
        created.leavesUIOpen = true;
        // The list gives the order, not the ids: export-2a comes after export-2j. Videos do not
        // follow the ids either, as export-4b plays onb-export-4d and export-4c plays
        // onb-export-4b, so take the name from the step and never build it from the id. One
        // narration clip can span several steps: voice-export-2c covers export-2c to export-2g,
        // voice-export-2h covers export-2h to export-2j, and voice-export-4a covers export-4a to
        // export-4e. export-2b must stay ahead of the print editor steps, since its gate waits for
        // that editor to open.
        b.steps = {
            showingPTStatus(step("export-pt", AppState::dashboard, A::exportPTStatus, "Connect the source session",
                                 ptStatusText, "onb-pt-export", "voice-import-pt", none, "VIDEO")),
            step("export-1", AppState::dashboard, A::startExportColumn, "Choose the deliverables",
                 "Use a favorite print or create one for this job.", "onb-export-1", "voice-export-1",
                 G::navigatedTo(AppState::export_), "VIDEO"),
            onPrints("export-2", A::exportFavorites, "Favorite prints",
                     "Favorite prints are reusable across sessions. Select the ones you need.", "onb-export-2",
                     "voice-export-2", none, "VIDEO"),
            onPrints("export-2b", A::exportCreatePrint, "Create a custom print", "Build a print for the current session.",
                     "onb-export-2b", "voice-export-2b", G::of(K::printEditorOpened), "GIF"),
            inPrintEditor(onPrints("export-2c", A::printEditorGeneral, "Print details",
                                   "Set the name, mix source, deliverable, and track isolation mode.", "onb-export-2c",
                                   "voice-export-2c", none, "VIDEO")),
            inPrintEditor(onPrints("export-2d", A::printEditorRange, "Render range",
                                   "Render the full session, a time range, or the span between two markers.",
                                   "onb-export-2d", "voice-export-2c", none, "VIDEO")),
            inPrintEditor(onPrints("export-2e", A::printEditorAudio, "Audio and formats",
                                   "Choose the output formats, or inherit the project settings.", "onb-export-2e",
                                   "voice-export-2c", none, "VIDEO")),
            inPrintEditor(onPrints("export-2f", A::printEditorTracks, "Included tracks",
                                   "Choose the tracks included in this print.", "onb-export-2f", "voice-export-2c",
                                   none, "VIDEO")),
            created,
            onPrints("export-2h", A::exportNewPrint, "Custom print created",
                     "This print is saved with the current session.", "onb-export-2h", "voice-export-2h", none, "VIDEO"),
            onPrints("export-2i", A::exportPrintMeta, "Print summary",
                     "Review the mode, format, audio, and range at a glance.", "onb-export-2i", "voice-export-2h",
                     none, "VIDEO"),
            onPrints("export-2j", A::exportPrintActions, "Print actions",
                     "Preview the audio, save the print as a favorite, or edit its settings.", "onb-export-2j",
                     "voice-export-2h", none, "GIF"),
            onPrints("export-2a", A::exportCreatePrintInfo, "Global print shortcuts",
                     "Run three print actions from any app. Assign their shortcuts in Settings.", "onb-export-2a",
                     "voice-export-2a", none, "VIDEO"),
            onPrints("export-3", A::wizardCommitBar, "Open Print settings", "Click Print settings below to continue.",
                     "onb-export-3", "voice-export-3", G::exportPaneIs(printSettings), "GIF"),
            onSettings("export-4a", A::exportSettingsNaming, "File naming",
                       "Set the base name, optional suffix, and letter case for every print in this run.",
                       "onb-export-4a", "voice-export-4a", none, "VIDEO"),
            onSettings("export-4b", A::exportSettingsBounce, "Bounce source",
                       "Choose the source bus and bounce method for this session.", "onb-export-4d", "voice-export-4a",
                       none, "VIDEO"),
            onSettings("export-4c", A::exportSettingsFormats, "Output formats",
                       "Add WAV, AIFF, or MP3 variants, each with its own sample rate and bit depth.", "onb-export-4b",
                       "voice-export-4a", none, "VIDEO"),
            onSettings("export-4d", A::exportSettingsDelivery, "Return to session",
                       "Leave this off to write files only, or turn it on to import the prints back into Pro Tools.",
                       "onb-export-4e", "voice-export-4a", none, "VIDEO"),
            onSettings("export-4e", A::exportSettingsDestination, "Output folder",
                       "Save beside the session or choose another folder.", "onb-export-4c", "voice-export-4a", none,
                       "VIDEO"),
            onSettings("export-5", A::wizardCommitBar, "Start the print", "Review the setup, then click Print.",
                       "onb-export-5", "voice-export-5", G::navigatedTo(AppState::processing), "GIF"),
            hidingCard(step("export-6", AppState::processing, A::processingActiveJob, "Print in progress",
                            "Follow the active job while Pro Tools renders the files.", "onb-export-6",
                            "voice-export-6", G::of(K::processingFinished), "VIDEO")),
        };
        return b;
    }();
    return block;
}

// A short block without narration: it has the settings opened, then shows two controls of the
// imports section.
const OnboardingBlock& importSettingsBlock()
{
    static const OnboardingBlock block = [] {
        // importBlock refers to this block by its id, import-settings.
        OnboardingBlock b{"import-settings", "Set up Import", "Set category, silence, gain, and stereo defaults.",
                          "gearshape", 2, {}, std::nullopt};
        // iset-1 has to come first, as its gate waits for the settings to open and the anchors of
        // the other two lie there. The ids go from iset-1 to iset-3; nothing in this table needs
        // them to be consecutive.
        b.steps = {
            step("iset-1", AppState::dashboard, A::chromeSettingsButton, "Open Settings", "Click Settings in the toolbar.",
                 "onb-iset-1", std::nullopt, G::of(K::settingsOpened), "GIF"),
            inSettings(step("iset-3", AppState::dashboard, A::settingsImportCategories, "Import categories",
                            "Rename a category or open its instrument list.", "onb-iset-3", std::nullopt,
                            G::of(K::none), "VIDEO"),
                       SettingsSection::imports),
            inSettings(step("iset-4", AppState::dashboard, A::settingsImportStereo, "Stereo handling",
                            "Choose the stereo behavior used for every import.", "onb-iset-4", std::nullopt,
                            G::of(K::none), "VIDEO"),
                       SettingsSection::imports),
        };
        return b;
    }();
    return block;
}

// Like the import settings block, but with a step in between that has the user select the Export
// section.
const OnboardingBlock& exportSettingsBlock()
{
    static const OnboardingBlock block = [] {
        // exportBlock refers to this block by its id, export-settings.
        OnboardingBlock b{"export-settings", "Set up Export", "Map export categories to reusable favorite prints.",
                          "gearshape.2", 1, {}, std::nullopt};
        // eset-2 points at no control and relies on its text. Its gate waits until the Export
        // section is selected, which eset-3 needs because its anchor belongs to that section.
        // eset-3 itself waits for no event.
        b.steps = {
            step("eset-1", AppState::dashboard, A::chromeSettingsButton, "Open Settings", "Click Settings in the toolbar.",
                 "onb-eset-1", std::nullopt, G::of(K::settingsOpened), "GIF"),
            inSettings(step("eset-2", AppState::dashboard, std::nullopt, "Open Export settings",
                            "Select Export in the sidebar.", "onb-eset-2", std::nullopt,
                            G::settingsPaneIs(SettingsSection::export_), "VIDEO"),
                       SettingsSection::export_),
            inSettings(step("eset-3", AppState::dashboard, A::settingsExportCategories, "Export categories",
                            "Assign a bus to a category to create its favorite print.", "onb-eset-3", std::nullopt,
                            G::of(K::none), "VIDEO"),
                       SettingsSection::export_),
        };
        return b;
    }();
    return block;
}

} // namespace quenda::onboarding
