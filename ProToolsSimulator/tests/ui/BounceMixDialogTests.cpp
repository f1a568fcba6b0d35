#include <ProToolsSimulator/tests/ui/BounceFixture.h>
#include <ProToolsSimulator/tests/ui/TimeOperationsFixture.h>

namespace ptsim::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using BounceMixDialogTest = BounceTest;

const std::vector<std::vector<std::string>> everySpelling{
    {"File", "Bounce Mix\u2026"},
    {"File", "Bounce Mix..."},
    {"File", "Bounce to", "Disk\u2026"},
    {"File", "Bounce to", "Disk..."},
};

TEST_F(BounceMixDialogTest, TheFileMenuShowsOneSpellingWhosePressOpensTheDialog)
{
    openMixSession();
    const std::vector<BounceMenuSpelling> spellings{
        BounceMenuSpelling::bounceMixEllipsis, BounceMenuSpelling::bounceMixFullStops,
        BounceMenuSpelling::bounceToDiskEllipsis, BounceMenuSpelling::bounceToDiskFullStops};
    for (std::size_t chosen = 0; chosen < spellings.size(); ++chosen) {
        SCOPED_TRACE(everySpelling[chosen].back());
        // GIVEN the spelling
        setBounceMixBehaviour(*ui, with<BounceMixBehaviour>([&](auto& b) { b.spelling = spellings[chosen]; }));
        // THEN only its path reaches an item
        for (std::size_t path = 0; path < everySpelling.size(); ++path) {
            EXPECT_EQ(menuItemAtPath(everySpelling[path]).has_value(), path == chosen) << path;
        }
        // WHEN it is pressed THEN the dialog opens in front
        ASSERT_TRUE(pressPath(everySpelling[chosen]));
        ASSERT_TRUE(dialog());
        EXPECT_EQ(ax::textAttribute(*dialog(), ax::attribute::title), "Bounce Mix");
        EXPECT_EQ(ax::textAttribute(*dialog(), ax::attribute::subrole), "AXDialog");
        EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), *dialog());
        ASSERT_TRUE(ax::performAction(*button(*dialog(), "Cancel"), ax::action::press));
        EXPECT_FALSE(dialog());
    }
}

TEST_F(BounceMixDialogTest, TheItemsPressIsRefusedOrOpensNothingOrOpensLateAsTheBehaviourSays)
{
    struct Case {
        const char* name;
        BounceMixBehaviour behaviour;
        bool pressTaken;
        bool openAtOnce;
        bool openAfterTwoSeconds;
    };
    const std::vector<Case> cases{
        {"at once", {}, true, true, true},
        {"refused", with<BounceMixBehaviour>([](auto& b) { b.menuPressRefused = true; }), false, false, false},
        {"never", with<BounceMixBehaviour>([](auto& b) { b.opens = false; }), true, false, false},
        {"late", with<BounceMixBehaviour>([](auto& b) { b.openingDelay = 2s; }), true, false, true},
    };
    // GIVEN no session THEN the item is there but disabled
    EXPECT_EQ(ax::boolAttribute(*menuItemAtPath(bounceMixPath), "AXEnabled"), false);
    openMixSession();
    EXPECT_EQ(ax::boolAttribute(*menuItemAtPath(bounceMixPath), "AXEnabled"), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBounceMixBehaviour(*ui, c.behaviour);
        // WHEN File ▸ Bounce Mix… is pressed THEN the press is taken or refused, the dialog comes when told
        EXPECT_EQ(pressPath(bounceMixPath), c.pressTaken);
        EXPECT_EQ(dialog().has_value(), c.openAtOnce);
        time.advance(1999ms);
        look();
        EXPECT_EQ(dialog().has_value(), c.openAtOnce);
        time.advance(1ms);
        look();
        ASSERT_EQ(dialog().has_value(), c.openAfterTwoSeconds);
        if (dialog()) {
            press(sk::keyCode::escape);
        }
    }
}

TEST_F(BounceMixDialogTest, ASecondSpellingShowsBesideTheChosenOneAndOpensTheDialogWhenTheFirstIsRefused)
{
    openMixSession();
    // GIVEN "Bounce Mix…" refusing its press, with "Bounce to" ▸ "Disk…" there as well
    setBounceMixBehaviour(*ui, with<BounceMixBehaviour>([](auto& b) {
        b.menuPressRefused = true;
        b.alsoShown = BounceMenuSpelling::bounceToDiskEllipsis;
    }));
    // THEN both paths reach an item, the other two none
    for (std::size_t path = 0; path < everySpelling.size(); ++path) {
        EXPECT_EQ(menuItemAtPath(everySpelling[path]).has_value(), path == 0 || path == 2) << path;
    }
    // WHEN the first is pressed THEN the press is refused and nothing opens
    EXPECT_FALSE(pressPath(everySpelling[0]));
    EXPECT_FALSE(dialog());
    // WHEN the second is pressed THEN the dialog opens
    ASSERT_TRUE(pressPath(everySpelling[2]));
    ASSERT_TRUE(dialog());
    press(sk::keyCode::escape);
    EXPECT_FALSE(dialog());
}

TEST_F(BounceMixDialogTest, SelectAllSelectsTheWholeSessionUnlessItsPressIsRefused)
{
    openMixSession(3);
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        // GIVEN a selection from 0.25 s to 0.5 s
        sim.expectOk(ptsl::CId_SetTimelineSelection, {{"play_start_marker_time", "12000"},
                                                      {"in_time", "12000"},
                                                      {"out_time", "24000"},
                                                      {"location_type", "TLType_Samples"}});
        setBounceMixBehaviour(*ui, with<BounceMixBehaviour>([&](auto& b) { b.selectAllPressRefused = refused; }));
        // WHEN Edit ▸ Select All is pressed THEN the selection is the session's clips from the start
        EXPECT_EQ(pressPath(selectAllPath), !refused);
        const TimelineSelection selection = sim.proTools.session()->selection;
        EXPECT_EQ(selection.in, refused ? 12000 : 0);
        EXPECT_EQ(selection.out, refused ? 24000 : 3 * rate);
    }
}

TEST_F(BounceMixDialogTest, ItsControlsSitInNestedGroupsAndItsButtonsAreNamedAsTheBehaviourSays)
{
    struct Case {
        BounceConfirmButton confirm;
        const char* confirmTitle;
        bool isDefault;
    };
    const std::vector<Case> cases{
        {BounceConfirmButton::bounceDefault, "Bounce", true},
        {BounceConfirmButton::okDefault, "OK", true},
        {BounceConfirmButton::bounceWithoutDefault, "Bounce", false},
        {BounceConfirmButton::okWithoutDefault, "OK", false},
    };
    openMixSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confirmTitle + std::string(c.isDefault ? " default" : ""));
        setBounceMixBehaviour(*ui, with<BounceMixBehaviour>([&](auto& b) { b.confirm = c.confirm; }));
        // WHEN the dialog opens
        ASSERT_TRUE(pressPath(bounceMixPath));
        const ax::Element window = *dialog();
        // THEN the file name field is six levels down, showing the session's name
        EXPECT_TRUE(find(window, 6, role("AXTextField")));
        EXPECT_FALSE(find(window, 5, role("AXTextField")));
        EXPECT_EQ(value(field()), "Mix");
        // AND five pop-ups show Pro Tools' settings, the checkboxes are unticked
        std::vector<std::string> shown;
        for (const ax::Element& popUp : all(window, "AXPopUpButton")) {
            shown.push_back(value(popUp));
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"WAV", "Interleaved", "24 Bit", "48 kHz", "Out 1-2"}));
        for (const char* title : {"Offline", "Add MP3", "Bypass Effects"}) {
            ASSERT_TRUE(checkBox(title)) << title;
            EXPECT_EQ(number(*checkBox(title)), 0.0) << title;
        }
        // AND the buttons are within three levels, the default and cancel buttons named
        const auto confirm = button(window, c.confirmTitle);
        ASSERT_TRUE(confirm);
        EXPECT_FALSE(button(window, std::string(c.confirmTitle) == "OK" ? "Bounce" : "OK"));
        EXPECT_EQ(ax::elementAttribute(window, "AXDefaultButton"),
                  c.isDefault ? std::optional<ax::Element>(*confirm) : std::nullopt);
        EXPECT_EQ(ax::elementAttribute(window, "AXCancelButton"), button(window, "Cancel"));
        const auto close = ax::elementAttribute(window, "AXCloseButton");
        ASSERT_TRUE(close);
        EXPECT_EQ(ax::textAttribute(*close, ax::attribute::subrole), "AXCloseButton");
        ASSERT_TRUE(ax::performAction(*close, ax::action::press));
        EXPECT_FALSE(dialog());
    }
}

TEST_F(BounceMixDialogTest, TheFileNameTakesAWriteOrOnlyTypingAndTheBounceUsesWhatWasTyped)
{
    struct Case {
        const char* name;
        FileNameField field;
        bool focusByClick;
        const char* afterWrite;
        bool readableAfterTyping;
    };
    const std::vector<Case> cases{
        {"takes writes", FileNameField::takesWrites, true, "Written", true},
        {"ignores writes", FileNameField::ignoresWrites, false, "Mix", true},
        {"unreadable", FileNameField::unreadableAfterTyping, true, "Mix", false},
    };
    openMixSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBounceMixBehaviour(*ui, with<BounceMixBehaviour>([&](auto& b) { b.fileName = c.field; }));
        BounceMixSettings kept = sim.proTools.bounces().dialogSettings();
        kept.fileName.clear(); // the session's name again
        sim.proTools.bounces().setDialogSettings(kept);
        ASSERT_TRUE(pressPath(bounceMixPath));
        // WHEN the name is written THEN the field takes it, or takes the write and keeps its text
        EXPECT_TRUE(ax::setAttributeValue(*field(), ax::attribute::value, "Written"));
        EXPECT_EQ(value(field()), c.afterWrite);
        // WHEN keys come before the field is focused THEN they change nothing
        type("zz");
        EXPECT_EQ(value(field()), c.afterWrite);
        // WHEN it is focused (a click, or AXFocused), Command-A selects all and the name is typed
        if (c.focusByClick) {
            click(*dialog(), *field());
        } else {
            ASSERT_TRUE(ax::setAttributeValue(*field(), ax::attribute::focused, true));
        }
        EXPECT_EQ(ax::boolAttribute(*field(), ax::attribute::focused), true);
        press(sk::keyCode::a, sk::eventFlags::command);
        type("Take 2");
        // THEN the field reads it, or cannot be read
        EXPECT_EQ(ax::textAttribute(*field(), ax::attribute::value),
                  c.readableAfterTyping ? std::optional<std::string>("Take 2") : std::nullopt);
        // AND the bounce writes the typed name
        ASSERT_TRUE(ax::performAction(*button(*dialog(), "Bounce"), ax::action::press));
        scheduler.advance(1s);
        EXPECT_TRUE(fs::exists(bounced("Take 2.wav")));
        fs::remove(bounced("Take 2.wav"));
    }
}

TEST_F(BounceMixDialogTest, APopUpsMenuListsItsItemsSetsTheValueAndClosesOnEscape)
{
    openMixSession();
    ASSERT_TRUE(pressPath(bounceMixPath));
    // WHEN the file type pop-up is pressed THEN its menu lists the types, the current one marked
    const auto type = popUpShowing({"WAV"});
    ASSERT_TRUE(type);
    ASSERT_TRUE(ax::performAction(*type, ax::action::press));
    ASSERT_TRUE(menuOf(*type));
    EXPECT_EQ(itemTitles(*menuOf(*type)), (std::vector<std::string>{"WAV", "AIFF", "MP3"}));
    // WHEN an item is pressed THEN it is the value and the menu is gone
    ASSERT_TRUE(ax::performAction(*childTitled(*menuOf(*type), "AIFF"), ax::action::press));
    EXPECT_EQ(value(type), "AIFF");
    EXPECT_FALSE(menuOf(*type));
    // AND the other pop-ups list their domains, the mix source the session's outputs and buses
    const std::vector<std::pair<std::string, std::vector<std::string>>> domains{
        {"Interleaved", {"Interleaved", "Multiple mono", "Mono"}},
        {"24 Bit", {"16 Bit", "24 Bit", "32 Bit Float"}},
        {"48 kHz", {"44.1 kHz", "48 kHz", "88.2 kHz", "96 kHz", "176.4 kHz", "192 kHz"}},
        {"Out 1-2", {"Out 1-2", "Bus 1-2", "Bus 3-4", "Bus 5-6", "Bus 7-8"}},
    };
    for (const auto& [shown, items] : domains) {
        SCOPED_TRACE(shown);
        const auto popUp = popUpShowing({shown});
        ASSERT_TRUE(popUp);
        ASSERT_TRUE(ax::performAction(*popUp, ax::action::press));
        ASSERT_TRUE(menuOf(*popUp));
        EXPECT_EQ(itemTitles(*menuOf(*popUp)), items);
        // WHEN Escape is pressed THEN the menu closes, the dialog and the value stay
        press(sk::keyCode::escape);
        EXPECT_FALSE(menuOf(*popUp));
        EXPECT_EQ(value(popUp), shown);
        EXPECT_TRUE(dialog());
    }
}

TEST_F(BounceMixDialogTest, PopUpMenusComeLateLackAnItemOrIgnoreItsPressAsTheBehaviourSays)
{
    struct Case {
        const char* name;
        BounceMixBehaviour behaviour;
        bool menuAtOnce;
        std::vector<std::string> items;
        const char* afterPress; // the value once "AIFF" was pressed, when listed
    };
    const std::vector<Case> cases{
        {"late", with<BounceMixBehaviour>([](auto& b) { b.menuDelay = 300ms; }), false, {"WAV", "AIFF", "MP3"}, "AIFF"},
        {"missing", with<BounceMixBehaviour>([](auto& b) { b.missingItems = {"AIFF"}; }), true, {"WAV", "MP3"}, ""},
        {"ignored",
         with<BounceMixBehaviour>([](auto& b) { b.itemPressIgnored = true; }),
         true,
         {"WAV", "AIFF", "MP3"},
         "WAV"},
    };
    openMixSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBounceMixBehaviour(*ui, c.behaviour);
        sim.proTools.bounces().setDialogSettings({}); // WAV again
        ASSERT_TRUE(pressPath(bounceMixPath));
        const auto type = popUpShowing({"WAV"});
        ASSERT_TRUE(type);
        // WHEN the pop-up is pressed THEN its menu comes at once or 300 ms later
        ASSERT_TRUE(ax::performAction(*type, ax::action::press));
        EXPECT_EQ(menuOf(*type).has_value(), c.menuAtOnce);
        time.advance(300ms);
        ASSERT_TRUE(menuOf(*type));
        // AND it lists the items it has
        EXPECT_EQ(itemTitles(*menuOf(*type)), c.items);
        if (*c.afterPress != 0) {
            // WHEN AIFF is pressed THEN the menu closes with the value set, or left as it was
            ASSERT_TRUE(ax::performAction(*childTitled(*menuOf(*type), "AIFF"), ax::action::press));
            EXPECT_FALSE(menuOf(*type));
            EXPECT_EQ(value(type), c.afterPress);
        }
        press(sk::keyCode::escape);
        press(sk::keyCode::escape);
        EXPECT_FALSE(dialog());
    }
}

TEST_F(BounceMixDialogTest, CheckBoxesToggleUnlessStuckAndShowAsTheBehaviourSays)
{
    struct Case {
        const char* name;
        BounceMixBehaviour behaviour;
        std::vector<std::string> titles; // the checkboxes shown, in order
        std::vector<bool> toggle;        // whether a press changes each
        std::vector<bool> readable;      // whether each AXValue reads
    };
    const std::vector<Case> cases{
        {"default", {}, {"Offline", "Add MP3", "Bypass Effects"}, {true, true, true}, {true, true, true}},
        {"processing",
         with<BounceMixBehaviour>([](auto& b) { b.bypassTitle = "Bypass Processing"; }),
         {"Offline", "Add MP3", "Bypass Processing"},
         {true, true, true},
         {true, true, true}},
        {"no bypass",
         with<BounceMixBehaviour>([](auto& b) { b.checkBoxes["Bypass Effects"] = CheckBoxShown::missing; }),
         {"Offline", "Add MP3"},
         {true, true},
         {true, true}},
        {"stuck offline",
         with<BounceMixBehaviour>([](auto& b) { b.checkBoxes["Offline"] = CheckBoxShown::stuck; }),
         {"Offline", "Add MP3", "Bypass Effects"},
         {false, true, true},
         {true, true, true}},
        {"unreadable mp3",
         with<BounceMixBehaviour>([](auto& b) { b.checkBoxes["Add MP3"] = CheckBoxShown::unreadable; }),
         {"Offline", "Add MP3", "Bypass Effects"},
         {true, true, true},
         {true, false, true}},
    };
    openMixSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBounceMixBehaviour(*ui, c.behaviour);
        ASSERT_TRUE(pressPath(bounceMixPath));
        std::vector<std::string> titles;
        for (const ax::Element& box : all(*dialog(), "AXCheckBox")) {
            titles.push_back(ax::textAttribute(box, ax::attribute::title).value_or("?"));
        }
        EXPECT_EQ(titles, c.titles);
        for (std::size_t i = 0; i < c.titles.size(); ++i) {
            SCOPED_TRACE(c.titles[i]);
            const ax::Element box = *checkBox(c.titles[i]);
            EXPECT_EQ(number(box).has_value(), c.readable[i]);
            // WHEN it is pressed THEN it turns over (or not), and a second press turns it back
            ASSERT_TRUE(ax::performAction(box, ax::action::press));
            if (c.readable[i]) {
                EXPECT_EQ(number(box), c.toggle[i] ? 1.0 : 0.0);
            }
            ASSERT_TRUE(ax::performAction(box, ax::action::press));
            if (c.readable[i]) {
                EXPECT_EQ(number(box), 0.0);
            }
        }
        ASSERT_TRUE(ax::performAction(*button(*dialog(), "Cancel"), ax::action::press));
    }
}

TEST_F(BounceMixDialogTest, ClosingWithoutBouncingKeepsWhatWasSetForTheNextOpening)
{
    struct Case {
        const char* name;
        std::function<void(const ax::Element&)> close;
    };
    const std::vector<Case> cases{
        {"Cancel", [this](const ax::Element& d) { ax::performAction(*button(d, "Cancel"), ax::action::press); }},
        {"close button",
         [](const ax::Element& d) { ax::performAction(*ax::elementAttribute(d, "AXCloseButton"), ax::action::press); }},
        {"Escape", [this](const ax::Element&) { press(sk::keyCode::escape); }},
    };
    openMixSession();
    const std::vector<std::string> chosen{"AIFF", "Mono", "16 Bit", "44.1 kHz", "Bus 1-2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the dialog with every setting changed
        ASSERT_TRUE(pressPath(bounceMixPath));
        ASSERT_TRUE(ax::setAttributeValue(*field(), ax::attribute::value, std::string("Kept ") + c.name));
        const std::vector<std::string> before{"WAV", "Interleaved", "24 Bit", "48 kHz", "Out 1-2"};
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            const auto popUp = popUpShowing({before[i], chosen[i]});
            ASSERT_TRUE(popUp && (value(popUp) == chosen[i] || choose(*popUp, chosen[i]))) << chosen[i];
        }
        for (const char* title : {"Offline", "Add MP3", "Bypass Effects"}) {
            if (number(*checkBox(title)) == 0.0) {
                ASSERT_TRUE(ax::performAction(*checkBox(title), ax::action::press));
            }
        }
        // WHEN it is closed without bouncing THEN it is gone and nothing renders
        c.close(*dialog());
        EXPECT_FALSE(dialog());
        EXPECT_FALSE(sim.proTools.bounces().running());
        // WHEN it opens again THEN it shows what was set
        ASSERT_TRUE(pressPath(bounceMixPath));
        EXPECT_EQ(value(field()), std::string("Kept ") + c.name);
        std::vector<std::string> shown;
        for (const ax::Element& popUp : all(*dialog(), "AXPopUpButton")) {
            shown.push_back(value(popUp));
        }
        EXPECT_EQ(shown, chosen);
        for (const char* title : {"Offline", "Add MP3", "Bypass Effects"}) {
            EXPECT_EQ(number(*checkBox(title)), 1.0) << title;
        }
        press(sk::keyCode::escape);
    }
    scheduler.advance(10s);
    EXPECT_FALSE(fs::exists(bounced("Kept Cancel.aiff")));
}

TEST_F(BounceMixDialogTest, ADialogThatNeverClosesAnswersItsButtonsAndKeysAndStays)
{
    openMixSession();
    setBounceMixBehaviour(*ui, with<BounceMixBehaviour>([](auto& b) { b.closes = false; }));
    ASSERT_TRUE(pressPath(bounceMixPath));
    const ax::Element window = *dialog();
    // WHEN every way out is tried THEN each is taken and the dialog stays, nothing bouncing
    EXPECT_TRUE(ax::performAction(*button(window, "Bounce"), ax::action::press));
    EXPECT_TRUE(ax::performAction(*button(window, "Cancel"), ax::action::press));
    EXPECT_TRUE(ax::performAction(*ax::elementAttribute(window, "AXCloseButton"), ax::action::press));
    press(sk::keyCode::returnKey);
    press(sk::keyCode::escape);
    EXPECT_EQ(dialog(), window);
    EXPECT_FALSE(sim.proTools.bounces().running());
}

} // namespace
} // namespace ptsim::test
