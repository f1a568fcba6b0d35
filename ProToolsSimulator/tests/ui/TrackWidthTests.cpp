#include <ProToolsSimulator/tests/ui/TemplateSessionFixture.h>

#include <ProToolsSimulator/ui/TrackWidthMenu.h>

#include <functional>

namespace ptsim::test {
namespace {

using namespace std::chrono_literals;

PasteConfirmations asked(int perPaste, ConfirmationButtons buttons, std::set<int> pastes)
{
    PasteConfirmations confirmations;
    confirmations.perPaste = perPaste;
    confirmations.buttons = buttons;
    confirmations.pastes = std::move(pastes);
    return confirmations;
}

class TrackWidthTest : public TemplateSessionTest {
protected:
    // The open windows whose text (title and static texts within five levels) mentions the phrase.
    std::vector<ax::Element> asking(const std::string& phrase)
    {
        tree->runDueChanges();
        std::vector<ax::Element> found;
        for (const ax::Element& window :
             ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{})) {
            std::string text = ax::textAttribute(window, ax::attribute::title).value_or("");
            for (const ax::Element& shown : descendants(window, "AXStaticText", 5)) {
                text += " " + ax::textAttribute(shown, ax::attribute::value).value_or("");
            }
            if (text.find(phrase) != std::string::npos) {
                found.push_back(window);
            }
        }
        return found;
    }

    // Presses the titled button of every window asking about the phrase, pass after pass, as long
    // as something is asked, at most `passes` times; how many presses succeeded.
    int answer(const std::string& phrase, const std::string& button, int passes = 100)
    {
        int answered = 0;
        for (int pass = 0; pass < passes; ++pass) {
            const std::vector<ax::Element> windows = asking(phrase);
            if (windows.empty()) {
                break;
            }
            for (const ax::Element& window : windows) {
                if (const auto found = childTitled(window, button)) {
                    answered += ax::performAction(*found, ax::action::press) ? 1 : 0;
                }
            }
            time.advance(250ms);
        }
        return answered;
    }

    bool choose(const std::string& width)
    {
        const auto item = menuItemAtPath({"Track", "Change Track Width", width});
        return item && ax::performAction(*item, ax::action::press);
    }

    std::map<std::string, TrackFormat> formats() const
    {
        std::map<std::string, TrackFormat> all;
        for (const Track& track : now().tracks) {
            all[track.name] = track.format;
        }
        return all;
    }

    void setTimelineSelectionOverAll()
    {
        sim.expectOk(ptsl::CId_SetTimelineSelection, {{"play_start_marker_time", "0"},
                                                      {"in_time", "0"},
                                                      {"out_time", "2147483647"},
                                                      {"location_type", "TLType_Samples"}});
    }
};

TEST_F(TrackWidthTest, TheSelectedTracksTakeTheWidthOnceEveryConfirmationIsAnswered)
{
    using F = TrackFormat;
    struct Case {
        const char* name;
        TrackWidthBehaviour behaviour;
        const char* button; // the automation's answer
        int answered;
        std::map<std::string, TrackFormat> after;
    };
    const auto with = [](const std::function<void(TrackWidthBehaviour&)>& change) {
        TrackWidthBehaviour behaviour;
        change(behaviour);
        return behaviour;
    };
    const std::map<std::string, F> asWas{{"Drums", F::none}, {"Kick", F::stereo}, {"Bass", F::mono}, {"Vox", F::mono}};
    const std::map<std::string, F> stereo{
        {"Drums", F::none}, {"Kick", F::stereo}, {"Bass", F::stereo}, {"Vox", F::stereo}};
    const std::vector<Case> cases = {
        {"nothing asked", with([](auto&) {}), "OK", 0, stereo},
        {"one OK", with([](auto& b) { b.confirmations = 1; }), "OK", 1, stereo},
        {"Yes twice", with([](auto& b) {
             b.confirmations = 2;
             b.buttons = ConfirmationButtons::yes;
         }),
         "Yes", 2, stereo},
        {"OK and Yes, three times, answered OK", with([](auto& b) {
             b.confirmations = 3;
             b.buttons = ConfirmationButtons::okAndYes;
         }),
         "OK", 3, stereo},
        {"OK and Yes, answered Yes", with([](auto& b) {
             b.confirmations = 2;
             b.buttons = ConfirmationButtons::okAndYes;
         }),
         "Yes", 2, stereo},
        {"Vox keeps its width",
         with([](auto& b) { b.unchanged = {"Vox"}; }),
         "OK",
         0,
         {{"Drums", F::none}, {"Kick", F::stereo}, {"Bass", F::stereo}, {"Vox", F::mono}}},
        {"cancelled", with([](auto& b) { b.confirmations = 2; }), "Cancel", 1, asWas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the behaviour and Drums, Bass and Vox selected
        setTrackWidthBehaviour(*ui, c.behaviour);
        selectTracks({"Drums", "Bass", "Vox"});
        // WHEN Track ▸ Change Track Width ▸ Stereo is chosen
        ASSERT_TRUE(choose("Stereo"));
        // THEN nothing changes while Pro Tools asks
        if (c.behaviour.confirmations > 0) {
            EXPECT_EQ(asking("channel width").size(), 1u);
            EXPECT_EQ(formats(), asWas);
        }
        // AND once every question is answered the audio tracks have the width; folders have none
        EXPECT_EQ(answer("channel width", c.button), c.answered);
        EXPECT_TRUE(asking("channel width").empty());
        EXPECT_EQ(formats(), c.after);
        EXPECT_EQ(clipsByTrack()["Bass"], std::vector<std::string>({"Bass_01"}));
        expectNoClipVanished();
        // (back to mono for the next case)
        sim.proTools.editSession([](Session& session) {
            for (const char* name : {"Bass", "Vox"}) {
                session.findTrack(name)->format = F::mono;
            }
        });
    }
}

TEST_F(TrackWidthTest, MonoTurnsAStereoTrackInAFolderMonoKeepingItsClips)
{
    // GIVEN the stereo Kick in Drums, selected
    selectTracks({"Kick"});
    // WHEN Mono is chosen THEN Kick is mono, still in Drums, with both its clips
    ASSERT_TRUE(choose("Mono"));
    EXPECT_EQ(formats().at("Kick"), TrackFormat::mono);
    EXPECT_EQ(parentOf("Kick"), "Drums");
    EXPECT_EQ(clipsByTrack()["Kick"], std::vector<std::string>({"Kick_01", "Kick_02"}));
    expectNoClipVanished();
}

TEST_F(TrackWidthTest, AProToolsThatKeepsAskingNeverChangesTheWidth)
{
    // GIVEN Pro Tools asks again after every answer
    TrackWidthBehaviour endless;
    endless.confirmations = 1;
    endless.keepsAsking = true;
    setTrackWidthBehaviour(*ui, endless);
    selectTracks({"Bass"});
    ASSERT_TRUE(choose("Stereo"));
    // WHEN it is answered every 250 ms for 20 seconds
    EXPECT_EQ(answer("channel width", "OK", 80), 80);
    // THEN it is still asking, and Bass is still mono with its clip
    EXPECT_EQ(asking("channel width").size(), 1u);
    EXPECT_EQ(formats().at("Bass"), TrackFormat::mono);
    expectNoClipVanished();
}

TEST_F(TrackWidthTest, PastesAreFollowedByTheAutomationConfirmationsAsked)
{
    struct Case {
        const char* name;
        PasteConfirmations confirmations;
        std::vector<int> asked; // "automation" confirmations answered after each of three pastes
    };
    const std::vector<Case> cases = {
        {"one after every paste", asked(1, ConfirmationButtons::ok, {}), {1, 1, 1}},
        {"two Yes after the second", asked(2, ConfirmationButtons::yes, {2}), {0, 2, 0}},
        {"none", asked(0, ConfirmationButtons::ok, {}), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPasteConfirmations(*ui, c.confirmations);
        const std::string button = c.confirmations.buttons == ConfirmationButtons::yes ? "Yes" : "OK";
        // WHEN Bass's clip is cut and pasted onto Vox and back, and onto Vox again
        std::vector<int> asked;
        for (const auto& [from, to] :
             std::vector<std::pair<std::string, std::string>>{{"Bass", "Vox"}, {"Vox", "Bass"}, {"Bass", "Vox"}}) {
            selectTracks({from});
            setTimelineSelectionOverAll();
            sim.expectOk(ptsl::CId_Cut);
            selectTracks({to});
            setTimelineSelectionOverAll();
            sim.expectOk(ptsl::CId_Paste);
            asked.push_back(answer("automation", button));
        }
        // THEN the confirmations came after the chosen pastes, and the clip ends on Vox
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(clipsByTrack()["Vox"], std::vector<std::string>({"Bass_01"}));
        EXPECT_EQ(clipsByTrack().count("Bass"), 0u);
        EXPECT_EQ(clipsByTrack()["Kick"], std::vector<std::string>({"Kick_01", "Kick_02"}));
        // (back onto Bass for the next case)
        sim.proTools.editSession([](Session& session) {
            for (Clip& clip : session.clips) {
                if (clip.name == "Bass_01") {
                    clip.trackId = session.findTrack("Bass")->id;
                }
            }
        });
    }
}

TEST_F(TrackWidthTest, CutAndPasteFailOnTheChosenCallsAndTheClipboardKeepsTheClips)
{
    struct Case {
        const char* name;
        std::set<int> failingCuts;
        std::set<int> failingPastes;
        std::vector<bool> pastes; // which of three pastes (Vox, Vox, then back on Bass) work
        std::map<std::string, std::vector<std::string>> clips;
    };
    const std::vector<std::string> kick{"Kick_01", "Kick_02"};
    const std::vector<std::string> bass{"Bass_01"};
    // (the cut that fails comes first, while the clipboard is still empty)
    const std::vector<Case> cases = {
        {"the cut fails", {1}, {}, {false, false, false}, {{"Kick", kick}, {"Bass", bass}}},
        {"the paste fails once", {}, {1}, {false, true, true}, {{"Kick", kick}, {"Vox", bass}, {"Bass", bass}}},
        {"the paste fails twice, the paste back works",
         {},
         {1, 2},
         {false, false, true},
         {{"Kick", kick}, {"Bass", bass}}},
        {"every paste fails", {}, {1, 2, 3}, {false, false, false}, {{"Kick", kick}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the chosen calls fail
        sim.proTools.faults().failCalls(ptsl::CId_Cut, c.failingCuts);
        sim.proTools.faults().failCalls(ptsl::CId_Paste, c.failingPastes);
        // WHEN Bass's clip is cut, pasted onto Vox, retried, then pasted back onto Bass
        selectTracks({"Bass"});
        setTimelineSelectionOverAll();
        const bool cut = sim.send(ptsl::CId_Cut).ok();
        EXPECT_EQ(cut, c.failingCuts.empty());
        std::vector<bool> pastes;
        for (const char* onto : {"Vox", "Vox", "Bass"}) {
            selectTracks({onto});
            setTimelineSelectionOverAll();
            const test::Answer answer = sim.send(ptsl::CId_Paste);
            pastes.push_back(answer.ok());
            if (!answer.ok() && cut) {
                EXPECT_EQ(answer.errorType(), "PT_UnknownError");
            }
        }
        // THEN each paste worked or failed as chosen, and the clip is where the pastes put it
        EXPECT_EQ(pastes, c.pastes);
        EXPECT_EQ(clipsByTrack(), c.clips);
        // AND a clip whose pastes all failed is still on the clipboard
        std::size_t onClipboard = 0;
        sim.proTools.inspect([&](const ProToolsState& state) { onClipboard = state.clipboard.size(); });
        EXPECT_EQ(onClipboard, cut ? 1u : 0u);
        // (Bass gets its clip back for the next case)
        sim.proTools.faults().failCalls(ptsl::CId_Cut, {});
        sim.proTools.faults().failCalls(ptsl::CId_Paste, {});
        sim.proTools.editSession([&](Session& session) {
            std::erase_if(session.clips, [&](const Clip& clip) { return clip.name == "Bass_01"; });
            Clip back = before.clips.back();
            session.clips.push_back(back);
        });
    }
}

} // namespace
} // namespace ptsim::test
