#include <ProToolsSimulator/tests/ui/TemplateSessionFixture.h>

#include <ProToolsSimulator/ui/DuplicateTracksDialog.h>

#include <functional>

namespace ptsim::test {
namespace {

using namespace std::chrono_literals;
using Behaviour = DuplicateTracksBehaviour;

const std::vector<std::string> ellipsisPath{"Track", "Duplicate\u2026"};
const std::vector<std::string> fullStopsPath{"Track", "Duplicate..."};

Behaviour with(const std::function<void(Behaviour&)>& change)
{
    Behaviour behaviour;
    change(behaviour);
    return behaviour;
}

std::optional<ax::Element> button(const ax::Element& dialog, const std::string& title)
{
    for (const ax::Element& found : TemplateSessionTest::descendants(dialog, "AXButton", 6)) {
        if (ax::textAttribute(found, ax::attribute::title) == title) {
            return found;
        }
    }
    return std::nullopt;
}

class DuplicateTracksDialogTest : public TemplateSessionTest {
public:
    // For the tables' ways of confirming.
    using InterfaceTest::press;

    bool pressOK(const ax::Element& dialog)
    {
        const auto ok = button(dialog, "OK");
        return ok && ax::performAction(*ok, ax::action::press);
    }

protected:
    // Selects the track over PTSL and presses the item, as the automation does; the dialog.
    std::optional<ax::Element> openFor(const std::string& track, const Behaviour& behaviour = {})
    {
        setDuplicateTracksBehaviour(*ui, behaviour);
        selectTracks({track});
        const auto item = menuItemAtPath(behaviour.threeFullStops ? fullStopsPath : ellipsisPath);
        if (!item || !ax::performAction(*item, ax::action::press)) {
            return std::nullopt;
        }
        return dialogTitled("Duplicate Tracks");
    }

    // The dialog's text fields within six levels, in screen order (top, then left).
    static std::vector<ax::Element> textFields(const ax::Element& dialog)
    {
        std::vector<ax::Element> fields = descendants(dialog, "AXTextField", 6);
        std::stable_sort(fields.begin(), fields.end(), [](const ax::Element& a, const ax::Element& b) {
            const ax::Point pa = ax::pointAttribute(a, ax::attribute::position).value_or(ax::Point{0, 0});
            const ax::Point pb = ax::pointAttribute(b, ax::attribute::position).value_or(ax::Point{0, 0});
            return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
        });
        return fields;
    }

    static std::map<std::string, ax::Element> checkBoxes(const ax::Element& dialog)
    {
        std::map<std::string, ax::Element> boxes;
        for (const ax::Element& box : descendants(dialog, "AXCheckBox", 6)) {
            boxes.emplace(ax::textAttribute(box, ax::attribute::title).value_or(""), box);
        }
        return boxes;
    }

    // Writes the count; when it does not read back, focuses the field, selects all with ⌘A and
    // types the count as text. What the field reads afterwards.
    std::string fillCount(const ax::Element& dialog, int count)
    {
        const std::vector<ax::Element> fields = textFields(dialog);
        if (fields.empty()) {
            return "?";
        }
        const ax::Element& field = fields.front();
        const std::string wanted = std::to_string(count);
        if (ax::setAttributeValue(field, ax::attribute::value, wanted)
            && ax::textAttribute(field, ax::attribute::value) == wanted) {
            return wanted;
        }
        ax::setAttributeValue(field, ax::attribute::focused, true);
        press(sk::keyCode::a, sk::eventFlags::command);
        ui->key(sk::PostedEvent::unicode(sk::EventType::keyDown, std::u16string(wanted.begin(), wanted.end())));
        ui->key(sk::PostedEvent::unicode(sk::EventType::keyUp, std::u16string(wanted.begin(), wanted.end())));
        return ax::textAttribute(field, ax::attribute::value).value_or("?");
    }

    // Presses every option that is clear (or unreadable); how many presses succeeded.
    int tickAll(const ax::Element& dialog)
    {
        int pressed = 0;
        for (const auto& [title, box] : checkBoxes(dialog)) {
            if (ax::numberAttribute(box, ax::attribute::value).value_or(0) == 0) {
                pressed += ax::performAction(box, ax::action::press) ? 1 : 0;
            }
        }
        return pressed;
    }

    std::map<std::string, double> ticks(const ax::Element& dialog)
    {
        std::map<std::string, double> values;
        for (const auto& [title, box] : checkBoxes(dialog)) {
            values[title] = ax::numberAttribute(box, ax::attribute::value).value_or(-1);
        }
        return values;
    }

    // Lets Pro Tools' own changes due by then happen.
    void wait(std::chrono::nanoseconds span)
    {
        time.advance(span);
        tree->runDueChanges();
    }
};

TEST_F(DuplicateTracksDialogTest, TheItemOpensTheDialogAsTheReleaseSpellsIt)
{
    struct Case {
        const char* name;
        Behaviour behaviour;
        bool ellipsisFound;
        bool fullStopsFound;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"ellipsis, as Pro Tools starts", {}, true, false, true},
        {"three full stops", with([](auto& b) { b.threeFullStops = true; }), false, true, true},
        {"pressed, and nothing opens", with([](auto& b) { b.opens = false; }), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the release's spelling WHEN Kick is selected and the item pressed
        const auto dialog = openFor("Kick", c.behaviour);
        // THEN only that spelling is found, and the dialog opens in front or not at all
        EXPECT_EQ(menuItemAtPath(ellipsisPath).has_value(), c.ellipsisFound);
        EXPECT_EQ(menuItemAtPath(fullStopsPath).has_value(), c.fullStopsFound);
        EXPECT_EQ(dialog.has_value(), c.opens);
        if (dialog) {
            EXPECT_EQ(ax::textAttribute(*dialog, ax::attribute::subrole), "AXDialog");
            ASSERT_TRUE(button(*dialog, "Cancel"));
            EXPECT_TRUE(ax::performAction(*button(*dialog, "Cancel"), ax::action::press));
        }
        // AND the session is as it was
        EXPECT_EQ(names(), std::vector<std::string>({"Drums", "Kick", "Bass", "Vox"}));
        expectNoClipVanished();
    }
}

TEST_F(DuplicateTracksDialogTest, ALateDialogAndAFailingItem)
{
    // GIVEN a dialog that opens 800 ms after the press
    ASSERT_FALSE(openFor("Bass", with([](auto& b) { b.openingDelay = 800ms; })));
    // THEN it is not there at 700 ms, and is at 800 ms
    wait(700ms);
    EXPECT_FALSE(dialogTitled("Duplicate Tracks"));
    wait(100ms);
    const auto dialog = dialogTitled("Duplicate Tracks");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(ax::performAction(*button(*dialog, "Cancel"), ax::action::press));
    // WHEN the item's press fails THEN it reports the failure and opens nothing
    setDuplicateTracksBehaviour(*ui, with([](auto& b) { b.itemPressFails = true; }));
    const auto item = menuItemAtPath(ellipsisPath);
    ASSERT_TRUE(item);
    EXPECT_FALSE(ax::performAction(*item, ax::action::press));
    EXPECT_FALSE(dialogTitled("Duplicate Tracks"));
    EXPECT_EQ(names(), std::vector<std::string>({"Drums", "Kick", "Bass", "Vox"}));
    expectNoClipVanished();
}

TEST_F(DuplicateTracksDialogTest, TheDialogShowsTheCountFieldAndTheOptionsOfItsVariant)
{
    struct Case {
        const char* name;
        Behaviour behaviour;
        std::size_t fields;
        std::map<std::string, double> ticks;
        bool cancelTitled;
    };
    const std::map<std::string, double> clear = {{"Active Playlist", 0},
                                                 {"Alternate Playlists", 0},
                                                 {"Automation", 0},
                                                 {"Inserts", 0},
                                                 {"Sends", 0},
                                                 {"Markers", 0},
                                                 {"Group assignments", 0},
                                                 {"Insert after last selected track", 0}};
    auto someTicked = clear;
    someTicked["Automation"] = 1;
    someTicked["Sends"] = 2;
    auto noMarkers = clear;
    noMarkers.erase("Markers");
    const std::vector<Case> cases = {
        {"as Pro Tools shows it", {}, 1, clear, true},
        {"a second field listed first", with([](auto& b) { b.decoyField = true; }), 2, clear, true},
        {"ticked and mixed options", with([](auto& b) {
             b.ticks = {{"Automation", 1}, {"Sends", 2}};
         }),
         1, someTicked, true},
        {"no Markers", with([](auto& b) { b.missingCheckBoxes = {"Markers"}; }), 1, noMarkers, true},
        {"an untitled Cancel", with([](auto& b) { b.cancel = Behaviour::Button::untitled; }), 1, clear, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the dialog opens for Bass
        const auto dialog = openFor("Bass", c.behaviour);
        ASSERT_TRUE(dialog);
        // THEN the top-left text field within six levels is the count, reading 1
        const std::vector<ax::Element> fields = textFields(*dialog);
        ASSERT_EQ(fields.size(), c.fields);
        EXPECT_EQ(ax::textAttribute(fields.front(), ax::attribute::title), "Number of duplicates");
        EXPECT_EQ(ax::textAttribute(fields.front(), ax::attribute::value), "1");
        // AND the options show their values; the cancel button is AXCancelButton, titled or not
        EXPECT_EQ(ticks(*dialog), c.ticks);
        EXPECT_TRUE(button(*dialog, "OK"));
        const auto cancel = ax::elementAttribute(*dialog, "AXCancelButton");
        ASSERT_TRUE(cancel);
        EXPECT_EQ(ax::textAttribute(*cancel, ax::attribute::title) == "Cancel", c.cancelTitled);
        EXPECT_TRUE(ax::performAction(*cancel, ax::action::press));
        EXPECT_FALSE(dialogTitled("Duplicate Tracks"));
    }
    EXPECT_EQ(names(), std::vector<std::string>({"Drums", "Kick", "Bass", "Vox"}));
    expectNoClipVanished();
}

TEST_F(DuplicateTracksDialogTest, TheCountIsWrittenOrTypedAsTheFieldAllows)
{
    struct Case {
        const char* name;
        Behaviour::CountField field;
        bool writable;
        std::string reads;
        std::vector<std::string> tracks; // after Return
    };
    const std::vector<Case> cases = {
        {"settable",
         Behaviour::CountField::settable,
         true,
         "3",
         {"Drums", "Kick", "Bass", "Bass.dup1", "Bass.dup2", "Bass.dup3", "Vox"}},
        {"AXValue refused",
         Behaviour::CountField::refused,
         false,
         "3",
         {"Drums", "Kick", "Bass", "Bass.dup1", "Bass.dup2", "Bass.dup3", "Vox"}},
        {"AXValue ignored",
         Behaviour::CountField::ignored,
         true,
         "3",
         {"Drums", "Kick", "Bass", "Bass.dup1", "Bass.dup2", "Bass.dup3", "Vox"}},
        {"locked", Behaviour::CountField::locked, false, "1", {"Drums", "Kick", "Bass", "Vox"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the dialog for Bass, its count field as the case says
        const auto dialog = openFor("Bass", with([&](auto& b) {
                                        b.countField = c.field;
                                        b.ticks = {{"Insert after last selected track", 1}};
                                    }));
        ASSERT_TRUE(dialog);
        const ax::Element field = textFields(*dialog).front();
        EXPECT_EQ(ax::isAttributeSettable(field, ax::attribute::value), c.writable);
        // WHEN 3 is written, or typed after ⌘A
        EXPECT_EQ(fillCount(*dialog, 3), c.reads);
        // THEN Return makes that many copies at once (a locked dialog takes no key: Cancel ends it)
        press(sk::keyCode::returnKey);
        if (c.field == Behaviour::CountField::locked) {
            ASSERT_TRUE(dialogTitled("Duplicate Tracks"));
            EXPECT_TRUE(ax::performAction(*button(*dialog, "Cancel"), ax::action::press));
        }
        EXPECT_FALSE(dialogTitled("Duplicate Tracks"));
        EXPECT_EQ(names(), c.tracks);
        expectNoClipVanished();
        // (the copies go again for the next case)
        sim.proTools.editSession([&](Session& session) {
            std::erase_if(session.tracks, [](const Track& t) { return t.name.find(".dup") != std::string::npos; });
        });
    }
}

TEST_F(DuplicateTracksDialogTest, OptionsTickOnPressExceptWherePressingFails)
{
    // GIVEN a dialog with Sends mixed, Inserts ticked, and Automation's press failing
    const auto dialog = openFor("Kick", with([](auto& b) {
                                    b.ticks = {{"Sends", 2}, {"Inserts", 1}};
                                    b.failingCheckBoxes = {"Automation"};
                                }));
    ASSERT_TRUE(dialog);
    // WHEN every clear option is pressed
    EXPECT_EQ(tickAll(*dialog), 5);
    // THEN all are ticked but Automation; Sends stays mixed; a ticked box pressed again clears
    const auto values = ticks(*dialog);
    EXPECT_EQ(values.at("Automation"), 0);
    EXPECT_EQ(values.at("Sends"), 2);
    EXPECT_EQ(values.at("Active Playlist"), 1);
    EXPECT_EQ(values.at("Insert after last selected track"), 1);
    EXPECT_TRUE(ax::performAction(checkBoxes(*dialog).at("Sends"), ax::action::press));
    EXPECT_EQ(ticks(*dialog).at("Sends"), 1);
    EXPECT_TRUE(ax::performAction(checkBoxes(*dialog).at("Sends"), ax::action::press));
    EXPECT_EQ(ticks(*dialog).at("Sends"), 0);
    press(sk::keyCode::escape);
    EXPECT_FALSE(dialogTitled("Duplicate Tracks"));
    EXPECT_EQ(names(), std::vector<std::string>({"Drums", "Kick", "Bass", "Vox"}));
    expectNoClipVanished();
}

TEST_F(DuplicateTracksDialogTest, OKShowsProgressThenMakesTheCopiesInTheFolderAfterTheSelectedTrack)
{
    // GIVEN the dialog for Kick (in Drums) with the count 2 and every option ticked
    const auto dialog = openFor("Kick");
    ASSERT_TRUE(dialog);
    fillCount(*dialog, 2);
    EXPECT_EQ(tickAll(*dialog), 8);
    // WHEN OK is pressed
    ASSERT_TRUE(pressOK(*dialog));
    // THEN the dialog stays with a progress indicator and nothing is made yet
    ASSERT_TRUE(dialogTitled("Duplicate Tracks"));
    EXPECT_EQ(descendants(*dialog, "AXProgressIndicator", 2).size(), 1u);
    EXPECT_EQ(names().size(), 4u);
    wait(1400ms);
    EXPECT_TRUE(dialogTitled("Duplicate Tracks"));
    // AND once the closing delay has passed it has closed with two copies after Kick, inside Drums
    wait(100ms);
    EXPECT_FALSE(dialogTitled("Duplicate Tracks"));
    EXPECT_EQ(names(), std::vector<std::string>({"Drums", "Kick", "Kick.dup1", "Kick.dup2", "Bass", "Vox"}));
    const Session session = now();
    for (const char* copy : {"Kick.dup1", "Kick.dup2"}) {
        SCOPED_TRACE(copy);
        const Track& made = *session.findTrack(copy);
        EXPECT_EQ(parentOf(copy), "Drums");
        EXPECT_EQ(made.type, TrackType::audio);
        EXPECT_EQ(made.format, TrackFormat::stereo);
        EXPECT_EQ(made.colorIndex, 5);
        EXPECT_EQ(made.argb, 0xFF3366CCu);
        EXPECT_EQ(made.output, "Drum Bus");
        EXPECT_EQ(made.inserts, std::vector<std::string>({"EQ3 7-Band"}));
        EXPECT_NE(made.id, session.findTrack("Kick")->id);
        // the active playlist's clips came along, the original's stayed
        EXPECT_EQ(clipsByTrack()[copy], std::vector<std::string>({"Kick_01", "Kick_02"}));
    }
    EXPECT_EQ(clipsByTrack()["Kick"], std::vector<std::string>({"Kick_01", "Kick_02"}));
    expectNoClipVanished();
    // AND a second duplication, its options clear, takes the next free number and goes last, empty
    const auto again = openFor("Kick");
    ASSERT_TRUE(again);
    press(sk::keyCode::returnKey);
    EXPECT_EQ(names(),
              std::vector<std::string>({"Drums", "Kick", "Kick.dup1", "Kick.dup2", "Bass", "Vox", "Kick.dup3"}));
    EXPECT_EQ(clipsByTrack().count("Kick.dup3"), 0u);
    expectNoClipVanished();
}

TEST_F(DuplicateTracksDialogTest, WithoutItsOptionsACopyGoesLastWithoutClipsOrPlugIns)
{
    // GIVEN the dialog for Kick with every option clear WHEN OK is pressed and the dialog closes
    const auto dialog = openFor("Kick");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(pressOK(*dialog));
    wait(1500ms);
    // THEN the copy is the session's last track, at the top level, empty
    EXPECT_FALSE(dialogTitled("Duplicate Tracks"));
    EXPECT_EQ(names(), std::vector<std::string>({"Drums", "Kick", "Bass", "Vox", "Kick.dup1"}));
    EXPECT_EQ(parentOf("Kick.dup1"), "");
    EXPECT_TRUE(now().findTrack("Kick.dup1")->inserts.empty());
    EXPECT_EQ(clipsByTrack().count("Kick.dup1"), 0u);
    expectNoClipVanished();
}

TEST_F(DuplicateTracksDialogTest, ConfirmingAndCancellingThroughEachButtonVariant)
{
    struct Case {
        const char* name;
        Behaviour behaviour;
        // Confirms (or cancels) the open dialog as the automation would; the press's result.
        std::function<bool(DuplicateTracksDialogTest&, const ax::Element&)> act;
        bool pressWorks;
        bool closesAtOnce;
        std::vector<std::string> tracks; // once every delay has passed
    };
    const auto pressOKButton = [](DuplicateTracksDialogTest& t, const ax::Element& d) { return t.pressOK(d); };
    const auto returnKey = [](DuplicateTracksDialogTest& t, const ax::Element&) {
        t.press(sk::keyCode::returnKey);
        return true;
    };
    const auto pressCancel = [](DuplicateTracksDialogTest&, const ax::Element& d) {
        const auto cancel = button(d, "Cancel");
        return cancel && ax::performAction(*cancel, ax::action::press);
    };
    const auto pressCancelAttribute = [](DuplicateTracksDialogTest&, const ax::Element& d) {
        const auto cancel = ax::elementAttribute(d, "AXCancelButton");
        return cancel && ax::performAction(*cancel, ax::action::press);
    };
    const auto escape = [](DuplicateTracksDialogTest& t, const ax::Element&) {
        t.press(sk::keyCode::escape);
        return true;
    };
    const std::vector<std::string> copied{"Drums", "Kick", "Bass", "Bass.dup1", "Vox"};
    const std::vector<std::string> untouched{"Drums", "Kick", "Bass", "Vox"};
    const auto after = [](Behaviour behaviour) {
        behaviour.ticks = {{"Insert after last selected track", 1}};
        return behaviour;
    };
    const std::vector<Case> cases = {
        {"OK", after({}), pressOKButton, true, false, copied},
        {"Return with OK there", after({}), returnKey, true, true, copied},
        {"Return without OK", after(with([](auto& b) { b.ok = Behaviour::Button::missing; })), returnKey, true, true,
         copied},
        {"an OK whose press fails", after(with([](auto& b) { b.ok = Behaviour::Button::pressFails; })), pressOKButton,
         false, false, untouched},
        {"Return ignored", after(with([](auto& b) { b.ignoresReturn = true; })), returnKey, true, false, untouched},
        {"Cancel", after({}), pressCancel, true, true, untouched},
        {"AXCancelButton untitled", after(with([](auto& b) { b.cancel = Behaviour::Button::untitled; })),
         pressCancelAttribute, true, true, untouched},
        {"a Cancel whose press fails", after(with([](auto& b) { b.cancel = Behaviour::Button::pressFails; })),
         pressCancel, false, false, untouched},
        {"Escape without Cancel", after(with([](auto& b) { b.cancel = Behaviour::Button::missing; })), escape, true,
         true, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the dialog for Bass
        const auto dialog = openFor("Bass", c.behaviour);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(button(*dialog, "OK").has_value(), c.behaviour.ok != Behaviour::Button::missing);
        // WHEN the case's button or key is used
        EXPECT_EQ(c.act(*this, *dialog), c.pressWorks);
        // THEN the dialog closes at once or not, and later holds the case's tracks
        EXPECT_EQ(!dialogTitled("Duplicate Tracks").has_value(), c.closesAtOnce);
        wait(2s);
        EXPECT_EQ(names(), c.tracks);
        expectNoClipVanished();
        // (what is left goes for the next case)
        press(sk::keyCode::escape);
        if (dialogTitled("Duplicate Tracks")) {
            ui->closeDialog(ui->openDialogs().back());
        }
        sim.proTools.editSession([&](Session& session) {
            std::erase_if(session.tracks, [](const Track& t) { return t.name.find(".dup") != std::string::npos; });
        });
    }
}

TEST_F(DuplicateTracksDialogTest, ProToolsMistakesAreMadeAsAsked)
{
    struct Case {
        const char* name;
        Behaviour behaviour;
        bool closes;
        std::vector<std::string> tracks;
        TrackType copyType = TrackType::audio;
    };
    const auto after = [](const std::function<void(Behaviour&)>& change) {
        Behaviour behaviour = with(change);
        behaviour.ticks = {{"Insert after last selected track", 1}, {"Active Playlist", 1}};
        return behaviour;
    };
    const std::vector<Case> cases = {
        {"one copy too many",
         after([](auto& b) { b.extraCopies = 1; }),
         true,
         {"Drums", "Kick", "Bass", "Bass.dup1", "Bass.dup2", "Bass.dup3", "Vox"}},
        {"one copy too few",
         after([](auto& b) { b.extraCopies = -1; }),
         true,
         {"Drums", "Kick", "Bass", "Bass.dup1", "Vox"}},
        {"auxiliary copies",
         after([](auto& b) { b.copyType = TrackType::aux; }),
         true,
         {"Drums", "Kick", "Bass", "Bass.dup1", "Bass.dup2", "Vox"},
         TrackType::aux},
        {"another track meanwhile",
         after([](auto& b) { b.trackAddedMeanwhile = "Click"; }),
         true,
         {"Drums", "Kick", "Bass", "Bass.dup1", "Bass.dup2", "Vox", "Click"}},
        {"never closes", after([](auto& b) { b.neverCloses = true; }), false, {"Drums", "Kick", "Bass", "Vox"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the dialog for Bass asked for 2 copies WHEN OK is pressed and a minute passes
        const auto dialog = openFor("Bass", c.behaviour);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(fillCount(*dialog, 2), "2");
        ASSERT_TRUE(pressOK(*dialog));
        wait(60s);
        // THEN the dialog has closed (or still shows its progress) and the session holds the case's tracks
        EXPECT_EQ(!dialogTitled("Duplicate Tracks").has_value(), c.closes);
        EXPECT_EQ(names(), c.tracks);
        const Session session = now();
        for (const Track& track : session.tracks) {
            if (track.name.rfind("Bass.dup", 0) == 0) {
                EXPECT_EQ(track.type, c.copyType) << track.name;
                EXPECT_EQ(clipsByTrack()[track.name], std::vector<std::string>({"Bass_01"})) << track.name;
            }
        }
        expectNoClipVanished();
        // AND a dialog that never closes still cancels, making nothing
        if (!c.closes) {
            EXPECT_TRUE(ax::performAction(*button(*dialog, "Cancel"), ax::action::press));
            wait(60s);
            EXPECT_FALSE(dialogTitled("Duplicate Tracks"));
            EXPECT_EQ(names(), c.tracks);
        }
        sim.proTools.editSession([&](Session& session) {
            std::erase_if(session.tracks,
                          [](const Track& t) { return t.name.find(".dup") != std::string::npos || t.name == "Click"; });
            std::erase_if(session.clips,
                          [&](const Clip& clip) { return session.trackWithId(clip.trackId) == nullptr; });
        });
    }
}

} // namespace
} // namespace ptsim::test
