// The template track matcher's whole run in one simulated Pro Tools: copies made through the
// Duplicate Tracks dialog, widths changed through the Track menu, clips moved with Cut and Paste,
// emptied tracks deleted and copies renamed; and the runs Pro Tools spoils (wrong counts, copies
// of another type, a track added meanwhile, another interface language, a cancelled job). Every
// case checks that no clip vanished.

#include "tests/sim/TemplateMatcherSimFixture.h"

#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/ui/DuplicateTracksDialog.h>
#include <ProToolsSimulator/ui/MenuLanguage.h>
#include <ProToolsSimulator/ui/TrackWidthMenu.h>

#include <functional>
#include <set>
#include <stop_token>

namespace quenda::test {
namespace {

using Matcher = ProToolsTemplateTrackMatcher;
using DuplicateBehaviour = ptsim::DuplicateTracksBehaviour;
using Clips = std::map<std::string, std::vector<std::string>>;

// Stops the job once the first clip move is done, as a user cancelling mid-run.
class StoppingMatcher final : public Matcher {
public:
    using Matcher::Matcher;
    std::stop_source stop;

    QCoro::Task<void> moveClips(std::string source, std::string destination) override
    {
        co_await Matcher::moveClips(std::move(source), std::move(destination));
        stop.request_stop();
    }
};

class TemplateMatchRunTest : public TemplateMatcherSimTest {
protected:
    Matcher::Result match(Matcher& which, std::vector<Matcher::Request> requests, std::stop_token stop = {})
    {
        const auto started = run(which.match(
            std::move(requests), {ImportPhase::matchingTemplateTracks},
            [this](const ImportProgress& progress) { reports.push_back(progress.detail); }, std::move(stop)));
        return started->result.value_or(Matcher::Result{{"did not finish"}, {}});
    }
    Matcher::Result match(std::vector<Matcher::Request> requests) { return match(matcher, std::move(requests)); }

    // Tracks and their clips, leaving out the template tracks' copies of their own clips.
    Clips importedClips() const
    {
        Clips clips = clipsByTrack();
        for (auto& [name, list] : clips) {
            std::erase(list, "Kick_01");
        }
        clips["Kick"] = {};
        return clips;
    }

    std::vector<std::string> reports;
};

const std::vector<std::string> asImported{"Kick", "Bass", "Gtr", "Keys"};
const Clips clipsAsImported{{"Kick", {}}, {"Bass", {}}, {"Gtr", {"Gtr_01", "Gtr_02"}}, {"Keys", {"Keys_01"}}};

TEST_F(TemplateMatchRunTest, EachImportedTrackEndsOnACopyOfItsTemplateTrackAtItsOwnWidth)
{
    // GIVEN Gtr (mono) assigned to the stereo Kick and Keys (stereo) to the mono Bass, with Pro
    // Tools asking about the channel width and about automation after pastes
    ptsim::setTrackWidthBehaviour(*pt.ui, {1, ptsim::ConfirmationButtons::ok, false, {}});
    ptsim::setPasteConfirmations(*pt.ui, {1, ptsim::ConfirmationButtons::ok, {}});

    // WHEN the run carries the assignment out
    const Matcher::Result result = match({{"Gtr", "Kick"}, {"Keys", "Bass"}});

    // THEN both moved, with no warning
    EXPECT_EQ(result.moved, (std::set<std::string>{"Gtr", "Keys"}));
    EXPECT_EQ(result.warnings, std::vector<std::string>{});
    // AND each sits on a copy of its template track, under its own name and at its own width
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick", "Gtr", "Bass", "Keys"}));
    ASSERT_TRUE(track("Gtr") && track("Keys"));
    EXPECT_EQ(track("Gtr")->format, ptsim::TrackFormat::mono);
    EXPECT_EQ(track("Keys")->format, ptsim::TrackFormat::stereo);
    EXPECT_EQ(importedClips(), clipsAsImported);
    EXPECT_EQ(reports, (std::vector<std::string>{"Matching template tracks (1 of 2)\u2026",
                                                 "Matching template tracks (2 of 2)\u2026"}));
    EXPECT_FALSE(ProToolsAX::hasModalWindow(pt.application()));
    expectNoClipVanished();
}

struct SpoiltCase {
    const char* name;
    std::function<void(ptsim::ProTools&, ptsim::ProToolsInterface&)> setUp;
    std::vector<Matcher::Request> requests;
    std::set<std::string> moved;
    std::vector<std::string> warnings;
    std::vector<std::string> tracks;
    Clips clips;
    std::vector<std::string> clipboard{};
};

void PrintTo(const SpoiltCase& row, std::ostream* out)
{
    *out << row.name;
}

class SpoiltRunTest : public TemplateMatchRunTest, public ::testing::WithParamInterface<SpoiltCase> {};

TEST_P(SpoiltRunTest, WhatCannotBeFinishedIsUndoneOrLeftAsImported)
{
    const SpoiltCase& row = GetParam();
    // GIVEN Pro Tools behaving as the case says
    row.setUp(pt.proTools, *pt.ui);
    // WHEN the run carries the requests out
    const Matcher::Result result = match(row.requests);
    // THEN the caller hears what was moved and what was not, the session holds what the case
    // says, and no clip vanished
    EXPECT_EQ(result.moved, row.moved);
    EXPECT_EQ(result.warnings, row.warnings);
    EXPECT_EQ(trackNames(), row.tracks);
    EXPECT_EQ(importedClips(), row.clips);
    EXPECT_EQ(clipboard(), row.clipboard);
    expectNoClipVanished();
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, SpoiltRunTest,
    ::testing::Values(
        SpoiltCase{"oneCopyTooMany",
                   [](ptsim::ProTools&, ptsim::ProToolsInterface& ui) {
                       DuplicateBehaviour b;
                       b.extraCopies = 1;
                       ptsim::setDuplicateTracksBehaviour(ui, b);
                   },
                   {{"Gtr", "Bass"}, {"Keys", "Bass"}},
                   {},
                   {"Match template: Pro Tools made 3 copies of \u201cBass\u201d where 2 were asked for \u2014 the "
                    "copies were removed and Gtr, Keys left as imported"},
                   asImported,
                   clipsAsImported},
        SpoiltCase{"oneCopyTooFew",
                   [](ptsim::ProTools&, ptsim::ProToolsInterface& ui) {
                       DuplicateBehaviour b;
                       b.extraCopies = -1;
                       ptsim::setDuplicateTracksBehaviour(ui, b);
                   },
                   {{"Gtr", "Bass"}, {"Keys", "Bass"}},
                   {},
                   {"Match template: Pro Tools made 1 copies of \u201cBass\u201d where 2 were asked for \u2014 the "
                    "copies were removed and Gtr, Keys left as imported"},
                   asImported,
                   clipsAsImported},
        SpoiltCase{"clipsLeftOnTheClipboardStopTheCutting",
                   [](ptsim::ProTools& proTools, ptsim::ProToolsInterface&) {
                       proTools.faults().failCalls(ptsim::command::paste, {1, 2, 3});
                   },
                   {{"Gtr", "Bass"}, {"Keys", "Bass"}},
                   {},
                   {"Match template: the clips of \u201cGtr\u201d are on Pro Tools' clipboard and must be pasted back "
                    "by hand before anything else is cut or copied",
                    "Match template: Keys were left as imported, so that nothing is cut before those clips are pasted "
                    "back"},
                   {"Kick", "Bass", "Bass.dup1", "Gtr", "Keys"},
                   {{"Kick", {}}, {"Bass", {}}, {"Bass.dup1", {}}, {"Gtr", {}}, {"Keys", {"Keys_01"}}},
                   {"Gtr_01", "Gtr_02"}},
        SpoiltCase{"copiesOfAnotherType",
                   [](ptsim::ProTools&, ptsim::ProToolsInterface& ui) {
                       DuplicateBehaviour b;
                       b.copyType = ptsim::TrackType::aux;
                       ptsim::setDuplicateTracksBehaviour(ui, b);
                   },
                   {{"Gtr", "Bass"}},
                   {},
                   {"Match template: the copies of \u201cBass\u201d weren't audio tracks \u2014 they were removed and "
                    "Gtr left as imported"},
                   asImported,
                   clipsAsImported},
        SpoiltCase{"aTrackAddedMeanwhileIsKept",
                   [](ptsim::ProTools&, ptsim::ProToolsInterface& ui) {
                       DuplicateBehaviour b;
                       b.trackAddedMeanwhile = "Click";
                       ptsim::setDuplicateTracksBehaviour(ui, b);
                   },
                   {{"Gtr", "Bass"}},
                   {"Gtr"},
                   {},
                   {"Kick", "Bass", "Gtr", "Keys", "Click"},
                   {{"Kick", {}}, {"Bass", {}}, {"Gtr", {"Gtr_01", "Gtr_02"}}, {"Keys", {"Keys_01"}}, {"Click", {}}},
                   // what the move pasted: the emptied Gtr goes without a Cut of its own
                   {"Gtr_01", "Gtr_02"}},
        SpoiltCase{"aCopyThatKeepsItsWidth",
                   [](ptsim::ProTools&, ptsim::ProToolsInterface& ui) {
                       ptsim::setTrackWidthBehaviour(ui, {0, {}, false, {"Bass.dup2"}});
                   },
                   {{"Gtr", "Bass"}, {"Keys", "Bass"}},
                   {"Gtr"},
                   {"Match template: the copies for Keys couldn't be made stereo \u2014 those tracks were left as "
                    "imported"},
                   {"Kick", "Bass", "Gtr", "Keys"},
                   clipsAsImported,
                   {"Gtr_01", "Gtr_02"}},
        SpoiltCase{"anInterfaceInFrench",
                   [](ptsim::ProTools&, ptsim::ProToolsInterface& ui) {
                       ptsim::showMenuBarIn(ui, ptsim::MenuLanguage::french);
                   },
                   {{"Gtr", "Bass"}},
                   {},
                   {"Match template: Pro Tools' interface isn't English, so its Duplicate dialog couldn't be driven "
                    "\u2014 tracks were left as imported"},
                   asImported,
                   clipsAsImported}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateMatchRunTest, AFolderTemplateTrackIsCopiedThroughItsAudioMember)
{
    // GIVEN a template folder Drums holding Snare (with a clip of its own), and Gtr assigned to Drums
    pt.proTools.editSession([](ptsim::Session& session) {
        ptsim::Track drums = ptsim::makeTrack("Drums", ptsim::TrackType::basicFolder, ptsim::TrackFormat::none);
        ptsim::Track snare = ptsim::makeTrack("Snare");
        snare.parentId = drums.id;
        session.clips.push_back(ptsim::Clip{"clip-s1", "Snare_01", snare.id, "file-1", 0, 0, 48000, {}});
        session.tracks.push_back(drums);
        session.tracks.push_back(snare);
    });

    // WHEN the run carries it out
    const Matcher::Result result = match({{"Gtr", "Drums"}});

    // THEN Gtr's clips sit on a copy of Snare inside Drums, named Gtr
    EXPECT_EQ(result.moved, std::set<std::string>{"Gtr"});
    EXPECT_EQ(result.warnings, std::vector<std::string>{});
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick", "Bass", "Keys", "Drums", "Snare", "Gtr"}));
    ASSERT_TRUE(track("Gtr") && track("Drums"));
    EXPECT_EQ(track("Gtr")->parentId, track("Drums")->id);
    Clips clips = importedClips();
    std::erase(clips["Gtr"], "Snare_01");
    EXPECT_EQ(clips["Gtr"], (std::vector<std::string>{"Gtr_01", "Gtr_02"}));
    EXPECT_EQ(clips["Snare"], std::vector<std::string>{"Snare_01"});
    EXPECT_EQ(matcherLines().front(), "templateMatch: 'Drums' is a folder \u2014 duplicating its member 'Snare' "
                                      "(duplicates land inside the folder)");
    expectNoClipVanished();
}

TEST_F(TemplateMatchRunTest, ACancelledJobStopsBetweenPairsAndLosesNothing)
{
    // GIVEN two tracks assigned to Bass, and the job cancelled once the first clip move is done
    StoppingMatcher stopping{pt.ptsl(), ops, opsTime, opsTime, pt.world.workspace};

    // WHEN the run carries them out
    const Matcher::Result result = match(stopping, {{"Gtr", "Bass"}, {"Keys", "Bass"}}, stopping.stop.get_token());

    // THEN the first pair is finished; Keys keeps its clip, and its copy stays unused
    EXPECT_EQ(result.moved, std::set<std::string>{"Gtr"});
    EXPECT_EQ(result.warnings, std::vector<std::string>{});
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick", "Bass", "Gtr", "Bass.dup2", "Keys"}));
    EXPECT_EQ(importedClips()["Keys"], std::vector<std::string>{"Keys_01"});
    EXPECT_EQ(importedClips()["Gtr"], (std::vector<std::string>{"Gtr_01", "Gtr_02"}));
    EXPECT_EQ(matcherLines().back(), "templateMatch: 1/2 track(s) moved onto template duplicates across 1 template(s)");
    expectNoClipVanished();
}

} // namespace
} // namespace quenda::test
