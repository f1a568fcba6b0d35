/*
 * Runs createShortcutPrint from the flags of an action to the stored print, checking the result,
 * the calls sent to the client, the prompt, the log and the model's lists. ShortcutWorld
 * configures the model on construction and gives it a client that answers the track selection
 * itself and leaves the rest to the scripted client, which records the calls. A test sets up
 * selection, answer, time range and failures first, since press() runs the whole task before it
 * returns. Tests that start with existing prints call rebuildPrintList after setSessionPrints, so
 * that those prints are listed before the press.
 */
#include "exportmodel/tests/ExportModelWorld.h"

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace quenda::test {
namespace {

using Model = ProToolsExportSessionViewModel;

// The scripted client with a Pro Tools track selection: `selected` answers selectedTracks (after
// the scripted client's own holds and failures); every other call goes to the scripted client.
class ShortcutSelectionClient final : public ptk::PTSLClient {
public:
    // Keeps only a reference, so the scripted client must outlive this object. Failures and
    // results scripted on the inner client therefore also apply to calls made through this one.
    explicit ShortcutSelectionClient(ptk::FakePTSLClient& inner) : inner_(inner) {}

    std::vector<ptk::Track> selected;

    QCoro::Task<std::vector<ptk::Track>> selectedTracks() override
    {
        // The inner answer is dropped on purpose. The wait is there to record the call and to let
        // a scripted failure leave the function here, before any selection is returned.
        co_await inner_.selectedTracks();
        // A copy leaves the field intact, so a second press without a new selectTracks() sees the
        // same tracks. It is taken after the wait, so it reflects the field as it is once the
        // inner call has finished.
        std::vector<ptk::Track> result = selected;
        co_return result;
    }

    QCoro::Task<void> connect(std::string company, std::string application) override
    {
        // Like the other forwarders, this is a plain function that hands back the inner task, not
        // a coroutine of its own. A failure therefore surfaces where the caller awaits the task,
        // just as it would with the inner client.
        return inner_.connect(std::move(company), std::move(application));
    }
    QCoro::Task<void> disconnect() override { return inner_.disconnect(); }
    QCoro::Task<void> detectHostVersion() override { return inner_.detectHostVersion(); }
    QCoro::Task<void> openSession(std::string path) override { return inner_.openSession(std::move(path)); }
    QCoro::Task<void> closeSession(bool save) override { return inner_.closeSession(save); }
    QCoro::Task<void> createSession(std::string name, std::string location, ptk::PTSLSampleRate rate,
                                    ptk::PTSLBitDepth depth, std::optional<ptk::PTSLSessionTemplate> templ) override
    {
        return inner_.createSession(std::move(name), std::move(location), rate, depth, std::move(templ));
    }
    QCoro::Task<std::string> sessionName() override { return inner_.sessionName(); }
    QCoro::Task<ptk::SessionInfo> sessionInfo() override { return inner_.sessionInfo(); }
    QCoro::Task<std::vector<ptk::Track>> trackList() override { return inner_.trackList(); }
    QCoro::Task<std::optional<ptk::SelectionRange>> timelineSelection() override { return inner_.timelineSelection(); }
    QCoro::Task<std::vector<std::string>> createNewTracks(int count, std::string name, ptk::PTSLTrackFormat format,
                                                          ptk::PTSLNewTrackType type, ptk::PTSLTrackTimebase timebase,
                                                          ptk::PTSLTrackInsertionPoint point,
                                                          std::optional<std::string> insertionTrack) override
    {
        return inner_.createNewTracks(count, std::move(name), format, type, timebase, point, std::move(insertionTrack));
    }
    QCoro::Task<void> deleteTracks(std::vector<std::string> names) override
    {
        return inner_.deleteTracks(std::move(names));
    }
    QCoro::Task<void> importSessionData(std::string path, ptk::PTSLMatchTrackOptions match,
                                        ptk::PTSLMainPlaylistOptions playlist, ptk::PTSLAudioMediaOptions media,
                                        std::optional<std::string> preset, bool clipGain, bool clipsAndMedia,
                                        bool volume) override
    {
        return inner_.importSessionData(std::move(path), match, playlist, media, std::move(preset), clipGain,
                                        clipsAndMedia, volume);
    }
    QCoro::Task<std::vector<std::filesystem::path>> fileLocations() override { return inner_.fileLocations(); }
    QCoro::Task<std::string> exportSessionInfoAsText() override { return inner_.exportSessionInfoAsText(); }
    QCoro::Task<std::vector<ptk::PTSLClip>> clipList(double rate) override { return inner_.clipList(rate); }
    QCoro::Task<std::vector<ptk::PTSLMemoryLocation>> memoryLocations() override { return inner_.memoryLocations(); }
    QCoro::Task<void> selectAllClipsOnTrack(std::string name) override
    {
        return inner_.selectAllClipsOnTrack(std::move(name));
    }
    QCoro::Task<void> cut() override { return inner_.cut(); }
    QCoro::Task<void> paste() override { return inner_.paste(); }
    QCoro::Task<std::vector<std::string>>
    importAudioFile(std::vector<std::filesystem::path> files, ptk::PTSLAudioOperation operation,
                    ptk::PTSLMediaDestination destination, ptk::PTSLMediaLocation location,
                    std::optional<std::filesystem::path> folder, std::optional<ptk::TimelineLocation> spot) override
    {
        return inner_.importAudioFile(std::move(files), operation, destination, location, std::move(folder),
                                      std::move(spot));
    }
    QCoro::Task<void> exportMix(ptk::BodyExportMix request) override { return inner_.exportMix(std::move(request)); }
    QCoro::Task<void> setTimelineSelection(std::string in, std::string out) override
    {
        return inner_.setTimelineSelection(std::move(in), std::move(out));
    }
    QCoro::Task<std::optional<ptk::SelectionRange>> timelineSelectionIn(ptk::PTSLTimelineLocationType type) override
    {
        return inner_.timelineSelectionIn(type);
    }
    QCoro::Task<void> setTimelineSelectionWithRolls(std::string in, std::string out, std::string playStart,
                                                    std::optional<ptk::PTSLTimelineLocationType> type) override
    {
        return inner_.setTimelineSelectionWithRolls(std::move(in), std::move(out), std::move(playStart), type);
    }
    bool hostIsAtLeast2025_06() const override { return inner_.hostIsAtLeast2025_06(); }
    QCoro::Task<void> setTrackSoloState(std::vector<std::string> names, bool enabled) override
    {
        return inner_.setTrackSoloState(std::move(names), enabled);
    }
    QCoro::Task<void> setTrackMuteState(std::vector<std::string> names, bool enabled) override
    {
        return inner_.setTrackMuteState(std::move(names), enabled);
    }
    QCoro::Task<std::vector<ptk::TrackIsolationState>> isolationSnapshot() override
    {
        return inner_.isolationSnapshot();
    }
    QCoro::Task<void> togglePlayState() override { return inner_.togglePlayState(); }
    QCoro::Task<ptk::PTSLTransportState> transportState() override { return inner_.transportState(); }
    QCoro::Task<void> renameTargetTrack(std::string current, std::string name) override
    {
        return inner_.renameTargetTrack(std::move(current), std::move(name));
    }
    QCoro::Task<void> renameTargetClip(std::string clip, std::string name, bool renameFile) override
    {
        return inner_.renameTargetClip(std::move(clip), std::move(name), renameFile);
    }
    QCoro::Task<std::vector<std::string>> colorPalette() override { return inner_.colorPalette(); }
    QCoro::Task<void> setTrackColor(std::vector<std::string> names, int color) override
    {
        return inner_.setTrackColor(std::move(names), color);
    }
    QCoro::Task<void> selectTracksByName(std::vector<std::string> names, ptk::PTSLSelectionMode mode) override
    {
        return inner_.selectTracksByName(std::move(names), mode);
    }
    QCoro::Task<void> setTrackOpenState(std::vector<std::string> names, bool open) override
    {
        return inner_.setTrackOpenState(std::move(names), open);
    }
    ptk::ProToolsSessionEventStream sessionEvents() override { return inner_.sessionEvents(); }

private:
    ptk::FakePTSLClient& inner_;
};

// The four shortcut actions as the caller reduces them to flags.
struct ShortcutFlags {
    // Serves only as the trace label of a failing case; the model is given the three booleans and
    // never this text.
    const char* action;
    bool individual;
    bool solo;
    // When set, the track selection is not read at all and the print is stored without tracks
    // under a fixed name.
    bool fullMix;
};
// The values follow the field order: action, individual, solo, fullMix. Muting has no flag of its
// own and is expressed by solo being false, as the next constant shows.
constexpr ShortcutFlags shortcutSoloSelection{"soloSelection", false, true, false};
constexpr ShortcutFlags shortcutMuteSelection{"muteSelection", false, false, false};
constexpr ShortcutFlags shortcutSoloIndividual{"soloIndividualTracks", true, true, false};
constexpr ShortcutFlags shortcutFullMix{"fullMix", false, true, true};

// Construction order matters here. The base comes first, so `ptsl` exists when `client` binds to
// it, and configure() runs in the constructor body, after the members below have their initial
// values.
struct ShortcutWorld : ExportModelWorld {
    ShortcutWorld() { configure(); }

    Model::ShortcutPrintResult press(const ShortcutFlags& flags)
    {
        // A new prompt callable is made for each press, while the counter and the answer live in
        // the world and carry over between presses.
        return run(model->createShortcutPrint(client, flags.individual, flags.solo, flags.fullMix, prompt()));
    }
    // The name prompt: counts its showings and answers `answer`.
    std::function<QCoro::Task<std::optional<std::string>>()> prompt()
    {
        // The callable captures `this`, so the world must stay alive and in place while a press is
        // running. The answer is read when the prompt is shown, so changing it before the press is
        // enough.
        return [this]() -> QCoro::Task<std::optional<std::string>> {
            ++prompts;
            // An empty optional stands for a dismissed prompt, which differs from an empty string:
            // that is a name the user confirmed.
            std::optional<std::string> result = answer;
            co_return result;
        };
    }
    void selectTracks(const std::vector<std::string>& names)
    {
        // Replaces the previous selection instead of adding to it; an empty list of names leaves
        // nothing selected.
        client.selected.clear();
        for (const std::string& name : names) {
            client.selected.push_back(exportTrack(name));
        }
    }

    ShortcutSelectionClient client{ptsl};
    // If a one-track test showed the prompt by mistake, this text would turn up as the name of the
    // print.
    std::optional<std::string> answer = std::string("Typed");
    int prompts = 0;
};

std::vector<std::string> shortcutTrackNames(const Print& print)
{
    std::vector<std::string> names;
    for (const ptk::Track& track : print.tracks) {
        names.push_back(track.name);
    }
    return names;
}

TEST(ExportModelShortcut, EachActionBuildsItsPrintFromTheSelection)
{
    struct Case {
        ShortcutFlags flags;
        Mode mode;
        bool individualTracks;
        bool setSolo;
        std::string name;
        std::vector<std::string> tracks;
        std::vector<std::string> calls;
    };
    // The comparison is exact, so this also fixes the order: register first, then read the tracks,
    // then the time range.
    const std::vector<std::string> readsSelection{"connect", "selectedTracks", "timelineSelection"};
    const Case cases[] = {
        {shortcutSoloSelection, Mode::solo, false, true, "Kick", {"Kick"}, readsSelection},
        {shortcutMuteSelection, Mode::mute, false, false, "Kick", {"Kick"}, readsSelection},
        {shortcutSoloIndividual, Mode::solo, true, true, "Kick", {"Kick"}, readsSelection},
        {shortcutFullMix, Mode::solo, false, true, "Full Mix", {}, {"connect", "timelineSelection"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.action);
        // Each case gets its own world, so the recorded calls, the prompt count and the index of
        // the new print all start from zero.
        ShortcutWorld world;
        world.selectTracks({"Kick"});
        world.ptsl.timelineSelectionResult = ptk::SelectionRange{"00:00:01:00", "00:00:09:12"};

        const Model::ShortcutPrintResult result = world.press(c.flags);

        // The expected count is 1 for the three selection actions and 0 for the full mix, even
        // though Kick is selected in that case too. The last member, the message, stays empty on
        // success.
        EXPECT_EQ(result, (Model::ShortcutPrintResult{
                              ShortcutPrintOutcome::created, c.name, static_cast<std::int64_t>(c.tracks.size()), {}}));
        // For the full mix the list has no selectedTracks, which shows that the selection is not
        // merely ignored but never requested.
        EXPECT_EQ(world.ptsl.calls, c.calls);
        EXPECT_EQ(world.ptsl.registrations, (std::vector<std::string>{"Velto! / Quenda"}));
        EXPECT_EQ(world.prompts, 0) << "one track names the print";
        ASSERT_EQ(world.model->sessionPrints().size(), 1U);
        const Print& print = world.model->sessionPrints().front();
        EXPECT_EQ(print.name, c.name);
        // The index is the number of prints listed before this one, which is none here.
        EXPECT_EQ(print.index, 0);
        EXPECT_EQ(print.mode, c.mode);
        EXPECT_EQ(print.format.channel, Channel::stereo);
        EXPECT_EQ(print.format.individualTracks, c.individualTracks);
        EXPECT_EQ(print.isSetSoloExport, c.setSolo);
        EXPECT_EQ(shortcutTrackNames(print), c.tracks);
        EXPECT_TRUE(print.fromShortcut);
        EXPECT_FALSE(print.favorite);
        EXPECT_FALSE(print.routeOutput.has_value());
        EXPECT_FALSE(print.inheritedSource.has_value());
        EXPECT_TRUE(print.categories.empty());
        EXPECT_FALSE(print.markerRange.has_value());
        EXPECT_FALSE(print.formatOverrides.has_value());
        // Both ends of the range are stored as the text the client returned, without conversion.
        EXPECT_EQ(print.startTime, "00:00:01:00");
        EXPECT_EQ(print.stopTime, "00:00:09:12");

        // Storing the print is not enough: it must also be listed, selected and remembered as the
        // last one created, without the test calling rebuildPrintList itself.
        ASSERT_EQ(world.model->prints().size(), 1U);
        EXPECT_EQ(world.model->prints().front().id, print.id);
        EXPECT_EQ(world.model->selectedPrintIDs(), (std::set<QUuid>{print.id}));
        EXPECT_EQ(world.model->lastCreatedPrintID(), std::optional<QUuid>(print.id));
    }
}

TEST(ExportModelShortcut, SeveralTracksAskForTheNameOnceAndADismissedPromptAddsNothing)
{
    struct Case {
        std::optional<std::string> answer;
        ShortcutPrintOutcome outcome;
        // Empty when the case must store nothing; the checks below branch on this and not on the
        // outcome.
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {std::string("Drums Up"), ShortcutPrintOutcome::created, std::string("Drums Up")},
        {std::string(""), ShortcutPrintOutcome::created, std::string("")}, // used as it is, no suffix
        {std::nullopt, ShortcutPrintOutcome::cancelled, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(dismissed)"));
        ShortcutWorld world;
        Print unnamed; // an unnamed print already listed does not make the empty name taken
        world.model->setSessionPrints({unnamed});
        // The index of the new print counts listed prints, so the existing one has to be in the
        // list for the expected value of 1.
        world.model->rebuildPrintList();
        world.selectTracks({"Kick", "Snare", "Hat"});
        world.answer = c.answer;

        const Model::ShortcutPrintResult result = world.press(shortcutSoloSelection);

        EXPECT_EQ(world.prompts, 1);
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.stored) {
            EXPECT_EQ(result.name, *c.answer);
            EXPECT_EQ(result.trackCount, 3);
            ASSERT_EQ(world.model->sessionPrints().size(), 2U);
            const Print& print = world.model->sessionPrints().back();
            EXPECT_EQ(print.name, *c.stored);
            EXPECT_EQ(print.index, 1) << "the number of listed prints before it";
            EXPECT_EQ(shortcutTrackNames(print), (std::vector<std::string>{"Kick", "Snare", "Hat"}));
        } else {
            EXPECT_EQ(world.model->sessionPrints().size(), 1U);
            EXPECT_EQ(world.model->prints().size(), 1U);
            EXPECT_FALSE(world.model->lastCreatedPrintID().has_value());
            // There is no timelineSelection here, so the range is read only after the name is
            // settled, and a dismissed prompt ends the work before that call.
            EXPECT_EQ(world.ptsl.calls, (std::vector<std::string>{"connect", "selectedTracks"}));
        }
    }
}

TEST(ExportModelShortcut, NoSelectedTrackAddsNothingAndShowsNoPrompt)
{
    ShortcutWorld world;
    const Model::ShortcutPrintResult result = world.press(shortcutSoloSelection);
    // Only the outcome is given, so the equality also requires the name, track count and message
    // to keep their default values.
    EXPECT_EQ(result, (Model::ShortcutPrintResult{ShortcutPrintOutcome::noSelection}));
    EXPECT_EQ(world.prompts, 0);
    EXPECT_TRUE(world.model->sessionPrints().empty());
    EXPECT_TRUE(world.model->selectedPrintIDs().empty());
}

TEST(ExportModelShortcut, AFailedRegistrationOrSelectionReadFailsWithTheMessageAndAnErrorLine)
{
    // Registering and reading the tracks are separate calls, yet a failure in either one gives the
    // same outcome and the same message.
    for (const char* failing : {"connect", "selectedTracks"}) {
        SCOPED_TRACE(failing);
        ShortcutWorld world;
        world.selectTracks({"Kick"});
        world.ptsl.fail(failing, ptk::PTSLError::timeout("no answer"));
        // Capturing begins after the setup, so the entries searched below come from the press.
        sk::log::ScopedCapture capture;

        const Model::ShortcutPrintResult result = world.press(shortcutSoloSelection);

        EXPECT_EQ(result.outcome, ShortcutPrintOutcome::failed);
        EXPECT_EQ(result.message, "Couldn't read the Pro Tools selection");
        EXPECT_TRUE(world.model->sessionPrints().empty());
        EXPECT_TRUE(world.model->prints().empty());
        // Held in a local so that the iterators used below belong to one container that lives
        // until the end of the block.
        const std::vector<sk::log::Entry> entries = capture.sink().entries();
        // The match stops after the dash, because what follows is the error's own description;
        // that part is checked separately below.
        const auto line = std::find_if(entries.begin(), entries.end(), [](const sk::log::Entry& entry) {
            return entry.message(false).starts_with("Shortcut print: reading the Pro Tools selection failed \u2014 ");
        });
        // Stops the test here if no such line exists, since the checks below would otherwise
        // dereference the end iterator.
        ASSERT_NE(line, entries.end());
        EXPECT_EQ(line->level, sk::log::Level::error);
        EXPECT_EQ(line->subsystem, "com.velto.Quenda2");
        EXPECT_EQ(line->category, "general");
        EXPECT_NE(line->message(true).find("no answer"), std::string::npos) << "the description is public";
    }
}

TEST(ExportModelShortcut, AnUnreadableOrEmptyTimelineSelectionGivesAPrintWithoutRange)
{
    // A failed read and a missing range must end alike. Unlike a failed track read, neither stops
    // the print from being created.
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "read fails" : "no selection");
        ShortcutWorld world;
        world.selectTracks({"Kick"});
        if (fails) {
            world.ptsl.fail("timelineSelection", ptk::PTSLError::timeout("no answer"));
        } else {
            world.ptsl.timelineSelectionResult = std::nullopt;
        }
        sk::log::ScopedCapture capture;

        const Model::ShortcutPrintResult result = world.press(shortcutMuteSelection);

        EXPECT_EQ(result.outcome, ShortcutPrintOutcome::created);
        ASSERT_EQ(world.model->sessionPrints().size(), 1U);
        // Empty text marks a print without a range; the absence is not reported through the
        // outcome.
        EXPECT_EQ(world.model->sessionPrints().front().startTime, "");
        EXPECT_EQ(world.model->sessionPrints().front().stopTime, "");
        // The failed range read is tolerated, so it may not leave an entry at error level, whereas
        // a failed track read must leave one.
        for (const sk::log::Entry& entry : capture.sink().entries()) {
            EXPECT_NE(entry.level, sk::log::Level::error) << entry.message(false);
        }
    }
}

TEST(ExportModelShortcut, ATakenNameGetsTheNextFreeSuffixWhileTheOutcomeKeepsTheBaseName)
{
    ShortcutWorld world;
    Print existing;
    // Upper case on purpose: names are compared without regard to letter case, so this print
    // already takes the name Kick.
    existing.name = "KICK";
    world.model->setSessionPrints({existing});
    world.model->rebuildPrintList();
    world.selectTracks({"Kick"});

    std::vector<std::string> stored;
    // On the first press Kick is taken by KICK, which gives Kick_1. On the second, Kick and Kick_1
    // are both taken, which gives Kick_2.
    for (int press = 0; press < 2; ++press) {
        const Model::ShortcutPrintResult result = world.press(shortcutSoloSelection);
        // The result carries the name before any suffix, so a caller that needs the stored name
        // has to read it from the print.
        EXPECT_EQ(result.name, "Kick");
        stored.push_back(world.model->sessionPrints().back().name);
    }
    EXPECT_EQ(stored, (std::vector<std::string>{"Kick_1", "Kick_2"}));
    EXPECT_EQ(world.model->prints().size(), 3U);
    // KICK and Kick_1 were listed before this print, hence 2.
    EXPECT_EQ(world.model->sessionPrints().back().index, 2);
    // Three prints are listed but two are selected: the one set up by the test was never added to
    // the selection.
    EXPECT_EQ(world.model->selectedPrintIDs().size(), 2U) << "each new print joins the selection";

    Print fullMix;
    fullMix.name = "full mix";
    // Replaces the whole list, so the Kick prints are gone and only this one can collide. It shows
    // that the fixed name of the full mix goes through the same suffix rule, again ignoring case.
    world.model->setSessionPrints({fullMix});
    world.model->rebuildPrintList();
    world.press(shortcutFullMix);
    EXPECT_EQ(world.model->sessionPrints().back().name, "Full Mix_1");
}

TEST(ExportModelShortcut, ACreatedPrintIsLoggedWithItsBaseNameTrackCountAndFlags)
{
    ShortcutWorld world;
    world.selectTracks({"Kick", "Snare"});
    // Two tracks are selected, so the name comes from the prompt and not from a track.
    world.answer = "Drums";
    sk::log::ScopedCapture capture;

    world.press(shortcutSoloIndividual);

    const std::vector<sk::log::Entry> entries = capture.sink().entries();
    const auto line = std::find_if(entries.begin(), entries.end(), [](const sk::log::Entry& entry) {
        // The opening quote separates this line from the failure line, which continues with a
        // colon after the same two words.
        return entry.message(false).starts_with("Shortcut print '");
    });
    ASSERT_NE(line, entries.end());
    // The flags appear as the caller passed them: soloIndividualTracks sets both solo and
    // individual.
    EXPECT_EQ(line->message(true), "Shortcut print 'Drums': 2 tracks, solo=true, individual=true");
    EXPECT_EQ(line->level, sk::log::Level::notice);
    EXPECT_EQ(line->category, "general");
}

TEST(ExportModelShortcut, AModelGoneWhileThePromptIsOpenIsLeftAlone)
{
    ShortcutWorld world;
    world.selectTracks({"Kick", "Snare"});
    // Called directly instead of through press(), because press() would supply the world's own
    // prompt and not the one below that destroys the model.
    Model* model = world.model.get();
    auto closesTheScreen = [&world]() -> QCoro::Task<std::optional<std::string>> {
        // Destroys the model while createShortcutPrint is suspended waiting for the name. When it
        // resumes, it must notice this before touching any member, or it would use freed memory.
        world.model.reset();
        co_return std::optional<std::string>("Drums");
    };
    const Model::ShortcutPrintResult result =
        world.run(model->createShortcutPrint(world.client, false, true, false, closesTheScreen));
    // The prompt did return a name, so the outcome is cancelled because the model is gone and not
    // because the prompt was dismissed.
    EXPECT_EQ(result.outcome, ShortcutPrintOutcome::cancelled);
    // Nothing more is asked of the client after the model has gone; the time range is not read.
    EXPECT_EQ(world.ptsl.calls, (std::vector<std::string>{"connect", "selectedTracks"}));
}

} // namespace
} // namespace quenda::test
