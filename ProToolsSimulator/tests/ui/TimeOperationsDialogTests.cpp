#include <ProToolsSimulator/tests/ui/TimeOperationsFixture.h>

namespace ptsim::test {
namespace {

using namespace std::chrono_literals;

using ChangeMeterDialogTest = TimeOperationsTest;

const std::vector<std::string> meterFields{"stbr", "nmnu", "nmde"};

TEST_F(ChangeMeterDialogTest, TheEventMenuHoldsBothItemsSpelledWithFullStopsForAnOpenSession)
{
    struct Case {
        std::vector<std::string> path;
        bool found;
    };
    const std::vector<Case> cases{
        {changeMeterPath, true},
        {constantTempoPath, true},
        {{"Event", "Time Operations", "Change Meter\u2026"}, false},
        {{"Event", "Tempo Operations", "Constant\u2026"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.back());
        // GIVEN Pro Tools without a session WHEN the path is walked THEN the item is there (or not),
        // and enabled only once a session is open
        const auto item = menuItemAtPath(c.path);
        ASSERT_EQ(item.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(ax::boolAttribute(*item, "AXEnabled"), false);
        }
    }
    openSession();
    EXPECT_EQ(ax::boolAttribute(*menuItemAtPath(changeMeterPath), "AXEnabled"), true);
    EXPECT_EQ(ax::boolAttribute(*menuItemAtPath(constantTempoPath), "AXEnabled"), true);
}

TEST_F(ChangeMeterDialogTest, TheDialogShowsTheSessionsMeterInPlacedControls)
{
    // GIVEN a session in 3/4
    openSession();
    ASSERT_TRUE(setSessionMeter(sim.proTools, {3, 4}));
    // WHEN Change Meter... is pressed
    const auto dialog = pressItem(changeMeterPath);
    // THEN a modal dialog titled "Time Operations" holds Pro Tools' focus
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ax::textAttribute(*dialog, ax::attribute::role), "AXWindow");
    EXPECT_EQ(ax::textAttribute(*dialog, ax::attribute::subrole), "AXDialog");
    EXPECT_EQ(ax::textAttribute(*dialog, ax::attribute::title), "Time Operations");
    EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), *dialog);
    // AND its fields read the start bar and the meter, the extent pop-up its setting
    EXPECT_EQ(value(withIdentifier(*dialog, "stbr")), "1");
    EXPECT_EQ(value(withIdentifier(*dialog, "nmnu")), "3");
    EXPECT_EQ(value(withIdentifier(*dialog, "nmde")), "4");
    const auto extent = withIdentifier(*dialog, "actp");
    ASSERT_TRUE(extent);
    EXPECT_EQ(ax::textAttribute(*extent, ax::attribute::role), "AXPopUpButton");
    EXPECT_EQ(value(extent), "Next Bar Line");
    // AND Apply is its one confirm button, and every control has a position and a size
    EXPECT_TRUE(button(*dialog, "Apply"));
    EXPECT_FALSE(button(*dialog, "OK"));
    for (const ax::Element& control : children(*dialog)) {
        EXPECT_TRUE(hasGeometry(control)) << ax::textAttribute(control, ax::attribute::role).value_or("?");
    }
}

TEST_F(ChangeMeterDialogTest, EnteredNumbersBecomeTheSessionsMeterOnApplyAndEscapeCloses)
{
    struct Case {
        const char* numerator;
        const char* denominator;
        TimeSignature applied;
        const char* shownNumerator; // after Return
    };
    const std::vector<Case> cases{
        {"6", "8", {6, 8}, "6"},
        {"7", "3", {7, 3}, "7"},
        {" 5 ", "4", {5, 4}, "5"},
    };
    openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numerator);
        // GIVEN the dialog open on a 4/4 session
        ASSERT_TRUE(setSessionMeter(sim.proTools, {4, 4}));
        const auto dialog = pressItem(changeMeterPath);
        ASSERT_TRUE(dialog);
        // WHEN each field is clicked, selected with Command-A, typed into and committed with Return
        enter(*dialog, *withIdentifier(*dialog, "stbr"), "1");
        enter(*dialog, *withIdentifier(*dialog, "nmde"), c.denominator);
        enter(*dialog, *withIdentifier(*dialog, "nmnu"), c.numerator);
        // THEN the fields read what was entered, and Return applied nothing
        EXPECT_EQ(value(withIdentifier(*dialog, "nmnu")), c.shownNumerator);
        EXPECT_EQ(value(withIdentifier(*dialog, "nmde")), c.denominator);
        EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedUIElement"), withIdentifier(*dialog, "nmnu"));
        EXPECT_EQ(meter(), (TimeSignature{4, 4}));
        // AND Apply sets the meter and leaves the dialog open; Escape closes it
        EXPECT_TRUE(ax::performAction(*button(*dialog, "Apply"), ax::action::press));
        EXPECT_EQ(meter(), c.applied);
        EXPECT_TRUE(isOpen(*dialog));
        press(sk::keyCode::escape);
        EXPECT_FALSE(isOpen(*dialog));
        EXPECT_EQ(meter(), c.applied);
    }
}

TEST_F(ChangeMeterDialogTest, EntriesThatAreNoMeterLeaveItAsItIs)
{
    struct Case {
        const char* name;
        const char* field;
        const char* typed;
        bool commit;
        const char* shown; // the field afterwards
    };
    const std::vector<Case> cases{
        {"a numerator of 0, committed", "nmnu", "0", true, "4"},
        {"a negative numerator, committed", "nmnu", "-3", true, "4"},
        {"letters, committed", "nmde", "x", true, "4"},
        {"nothing, committed", "nmde", "", true, "4"},
        {"a numerator of 0, not committed", "nmnu", "0", false, "0"},
        {"a start bar other than 1", "stbr", "2", true, "2"},
    };
    openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the dialog open on a 4/4 session
        const auto dialog = pressItem(changeMeterPath);
        ASSERT_TRUE(dialog);
        // WHEN the entry is made and Apply pressed
        enter(*dialog, *withIdentifier(*dialog, c.field), c.typed, c.commit);
        EXPECT_EQ(value(withIdentifier(*dialog, c.field)), c.shown);
        ax::performAction(*button(*dialog, "Apply"), ax::action::press);
        // THEN the session's meter from bar 1 is still 4/4
        EXPECT_EQ(meter(), (TimeSignature{4, 4}));
        press(sk::keyCode::escape);
    }
}

TEST_F(ChangeMeterDialogTest, WhileOpenItHoldsProToolsKeys)
{
    // GIVEN a selected track and the dialog open
    openSession();
    createTrack("Bass");
    selectTracks({"Bass"});
    const auto dialog = pressItem(changeMeterPath);
    ASSERT_TRUE(dialog);
    // WHEN Delete is pressed, THEN the track stays (the key went to the dialog's field)
    press(sk::keyCode::deleteKey);
    EXPECT_EQ(trackList(), std::vector<std::string>{"Bass"});
    // AND once Escape closed the dialog, Delete reaches the Edit window again
    press(sk::keyCode::escape);
    EXPECT_FALSE(isOpen(*dialog));
    press(sk::keyCode::deleteKey);
    EXPECT_TRUE(trackList().empty());
}

TEST_F(ChangeMeterDialogTest, AFieldRevertsOnItsCommitAsItsVariantSays)
{
    struct Case {
        FieldCommit commit;
        const char* afterFirst;
        const char* afterSecond;
        TimeSignature applied;
    };
    const std::vector<Case> cases{
        {FieldCommit::keeps, "3", "2", {2, 4}},
        {FieldCommit::revertsOnce, "4", "2", {2, 4}},
        {FieldCommit::revertsAlways, "4", "4", {4, 4}},
    };
    openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.commit));
        // GIVEN a 4/4 session and the numerator committing as the variant says
        ASSERT_TRUE(setSessionMeter(sim.proTools, {4, 4}));
        setChangeMeterBehaviour(*ui, with<ChangeMeterBehaviour>([&](auto& b) { b.commits["nmnu"] = c.commit; }));
        const auto dialog = pressItem(changeMeterPath);
        ASSERT_TRUE(dialog);
        const auto numerator = *withIdentifier(*dialog, "nmnu");
        // WHEN 3 is committed, then 2, and Apply pressed
        enter(*dialog, numerator, "3");
        EXPECT_EQ(value(numerator), c.afterFirst);
        enter(*dialog, numerator, "2");
        EXPECT_EQ(value(numerator), c.afterSecond);
        ax::performAction(*button(*dialog, "Apply"), ax::action::press);
        // THEN the meter is what the field read
        EXPECT_EQ(meter(), c.applied);
        press(sk::keyCode::escape);
    }
}

TEST_F(ChangeMeterDialogTest, AControlIsMissingOrWithoutGeometryAsItsVariantSays)
{
    struct Case {
        std::string identifier;
        ControlShown shown;
    };
    std::vector<Case> cases;
    for (const char* identifier : {"stbr", "nmnu", "nmde", "actp"}) {
        cases.push_back({identifier, ControlShown::missing});
        cases.push_back({identifier, ControlShown::withoutGeometry});
    }
    openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier + (c.shown == ControlShown::missing ? " missing" : " without geometry"));
        // GIVEN the variant WHEN the dialog opens
        setChangeMeterBehaviour(*ui, with<ChangeMeterBehaviour>([&](auto& b) { b.controls[c.identifier] = c.shown; }));
        const auto dialog = pressItem(changeMeterPath);
        ASSERT_TRUE(dialog);
        // THEN that control is gone or has no geometry, and the others are as always
        for (const char* identifier : {"stbr", "nmnu", "nmde", "actp"}) {
            const auto control = withIdentifier(*dialog, identifier);
            if (identifier != c.identifier) {
                ASSERT_TRUE(control) << identifier;
                EXPECT_TRUE(hasGeometry(*control)) << identifier;
            } else if (c.shown == ControlShown::missing) {
                EXPECT_FALSE(control);
            } else {
                ASSERT_TRUE(control);
                EXPECT_FALSE(ax::pointAttribute(*control, ax::attribute::position));
                EXPECT_FALSE(ax::sizeAttribute(*control, ax::attribute::size));
            }
        }
        press(sk::keyCode::escape);
    }
}

TEST_F(ChangeMeterDialogTest, WithoutAStartBarFieldApplyStillSetsTheMeter)
{
    // GIVEN a dialog without "stbr"
    openSession();
    setChangeMeterBehaviour(*ui,
                            with<ChangeMeterBehaviour>([](auto& b) { b.controls["stbr"] = ControlShown::missing; }));
    const auto dialog = pressItem(changeMeterPath);
    ASSERT_TRUE(dialog);
    // WHEN 6/8 is entered and applied THEN the meter from bar 1 is 6/8
    enter(*dialog, *withIdentifier(*dialog, "nmde"), "8");
    enter(*dialog, *withIdentifier(*dialog, "nmnu"), "6");
    ax::performAction(*button(*dialog, "Apply"), ax::action::press);
    EXPECT_EQ(meter(), (TimeSignature{6, 8}));
}

} // namespace
} // namespace ptsim::test
