#include <ProToolsSimulator/tests/ui/TimeOperationsFixture.h>

namespace ptsim::test {
namespace {

using namespace std::chrono_literals;

using TempoOperationsDialogTest = TimeOperationsTest;

TEST_F(TempoOperationsDialogTest, TheDialogShowsTheStartTheWholeTempoAndTheTempoField)
{
    // GIVEN a session at 98.5 BPM
    openSession();
    ASSERT_TRUE(setSessionTempo(sim.proTools, 98.5));
    // WHEN Constant... is pressed
    const auto dialog = pressItem(constantTempoPath);
    // THEN a modal dialog titled "Tempo Operations" shows three placed text fields and Apply
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ax::textAttribute(*dialog, ax::attribute::subrole), "AXDialog");
    EXPECT_EQ(ax::textAttribute(*dialog, ax::attribute::title), "Tempo Operations");
    const auto fields = textFields(*dialog);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(value(fields[0]), "1|1|000");
    EXPECT_EQ(value(fields[1]), "99");
    EXPECT_EQ(value(fields[2]), "98.5000");
    EXPECT_EQ(buttonTitles(*dialog), (std::vector<std::string>{"", "Apply"})); // the close button, Apply
    for (const ax::Element& control : children(*dialog)) {
        EXPECT_TRUE(hasGeometry(control));
    }
}

TEST_F(TempoOperationsDialogTest, AnEnteredTempoBecomesTheSessionsOnApply)
{
    struct Case {
        const char* typed;
        const char* shown; // after Return
        double applied;
    };
    const std::vector<Case> cases{
        {"120", "120.0000", 120}, {"98.5", "98.5000", 98.5},  {"0", "120.0000", 120},
        {"abc", "120.0000", 120}, {"1|2.0", "120.0000", 120}, {"-60", "120.0000", 120},
    };
    openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // GIVEN the dialog open on a session at 120
        ASSERT_TRUE(setSessionTempo(sim.proTools, 120));
        const auto dialog = pressItem(constantTempoPath);
        ASSERT_TRUE(dialog);
        const ax::Element field = textFields(*dialog).at(2);
        // WHEN the tempo field is entered and committed
        enter(*dialog, field, c.typed);
        // THEN it shows the tempo it took, Return applied nothing, and Apply sets it
        EXPECT_EQ(value(field), c.shown);
        EXPECT_EQ(tempo(), 120);
        ax::performAction(*button(*dialog, "Apply"), ax::action::press);
        EXPECT_EQ(tempo(), c.applied);
        EXPECT_TRUE(isOpen(*dialog));
        press(sk::keyCode::escape);
        EXPECT_FALSE(isOpen(*dialog));
    }
}

TEST_F(TempoOperationsDialogTest, EscapeClosesWithoutApplying)
{
    // GIVEN 90 typed into the tempo field
    openSession();
    const auto dialog = pressItem(constantTempoPath);
    ASSERT_TRUE(dialog);
    enter(*dialog, textFields(*dialog).at(2), "90");
    // WHEN Escape is pressed THEN the dialog goes and the tempo stays
    press(sk::keyCode::escape);
    EXPECT_FALSE(isOpen(*dialog));
    EXPECT_EQ(tempo(), 120);
}

TEST_F(TempoOperationsDialogTest, TheTempoFieldShowsAndCommitsAsItsVariantSays)
{
    struct Case {
        const char* name;
        TempoOperationsBehaviour behaviour;
        std::size_t fields;
        bool geometry;
        std::vector<std::string> shownAfterCommits; // the tempo field after entering 90, then 80
        double applied;
    };
    using B = TempoOperationsBehaviour;
    const std::vector<Case> cases{
        {"as Pro Tools shows it", {}, 3, true, {"90.0000", "80.0000"}, 80},
        {"missing", with<B>([](auto& b) { b.tempoField = ControlShown::missing; }), 2, true, {}, 120},
        {"without geometry", with<B>([](auto& b) { b.tempoField = ControlShown::withoutGeometry; }), 3, false, {}, 120},
        {"reverting once",
         with<B>([](auto& b) { b.tempoCommit = FieldCommit::revertsOnce; }),
         3,
         true,
         {"120.0000", "80.0000"},
         80},
        {"reverting always",
         with<B>([](auto& b) { b.tempoCommit = FieldCommit::revertsAlways; }),
         3,
         true,
         {"120.0000", "120.0000"},
         120},
    };
    openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the variant WHEN the dialog opens
        setTempoOperationsBehaviour(*ui, c.behaviour);
        const auto dialog = pressItem(constantTempoPath);
        ASSERT_TRUE(dialog);
        // THEN it has the fields the variant says, the tempo field placed or not
        const auto fields = textFields(*dialog);
        ASSERT_EQ(fields.size(), c.fields);
        EXPECT_EQ(hasGeometry(fields.back()), c.geometry);
        // AND entries into the tempo field end as the variant says, and Apply takes what it reads
        if (!c.shownAfterCommits.empty()) {
            enter(*dialog, fields.back(), "90");
            EXPECT_EQ(value(fields.back()), c.shownAfterCommits[0]);
            enter(*dialog, fields.back(), "80");
            EXPECT_EQ(value(fields.back()), c.shownAfterCommits[1]);
        }
        ax::performAction(*button(*dialog, "Apply"), ax::action::press);
        EXPECT_EQ(tempo(), c.applied);
        press(sk::keyCode::escape);
        ASSERT_TRUE(setSessionTempo(sim.proTools, 120));
    }
}

// The variants both dialogs share: `meter` or `tempo` changes the defaults, as `path` names the dialog.
void setBoth(ProToolsInterface& ui, const std::vector<std::string>& path,
             const std::function<void(ChangeMeterBehaviour&)>& meter,
             const std::function<void(TempoOperationsBehaviour&)>& tempo)
{
    if (path == changeMeterPath) {
        setChangeMeterBehaviour(ui, with<ChangeMeterBehaviour>(meter));
    } else {
        setTempoOperationsBehaviour(ui, with<TempoOperationsBehaviour>(tempo));
    }
}

TEST_F(TempoOperationsDialogTest, EitherDialogOpensLateOrNeverAsItsVariantSays)
{
    struct Case {
        const char* name;
        std::chrono::nanoseconds delay;
        bool opens;
        std::size_t atOnce;
        std::size_t after700ms;
    };
    const std::vector<Case> cases{
        {"at once", 0ms, true, 1, 1},
        {"700 ms late", 700ms, true, 0, 1},
        {"never", 0ms, false, 0, 0},
    };
    openSession();
    for (const auto& path : {changeMeterPath, constantTempoPath}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(path.back() + " " + c.name);
            // GIVEN the item behaving so
            setBoth(
                *ui, path,
                [&](ChangeMeterBehaviour& b) {
                    b.openingDelay = c.delay;
                    b.opens = c.opens;
                },
                [&](TempoOperationsBehaviour& b) {
                    b.openingDelay = c.delay;
                    b.opens = c.opens;
                });
            // WHEN it is pressed, and pressed again 650 ms later
            pressItem(path);
            EXPECT_EQ(ui->openDialogs().size(), c.atOnce);
            time.advance(650ms);
            if (c.atOnce == 0) {
                pressItem(path);
            }
            ax::elementListAttribute(app(), ax::attribute::windows);
            EXPECT_EQ(ui->openDialogs().size(), c.atOnce);
            // THEN the one dialog shows when the variant says, and a press meanwhile adds none
            time.advance(50ms);
            ax::elementListAttribute(app(), ax::attribute::windows);
            EXPECT_EQ(ui->openDialogs().size(), c.after700ms);
            time.advance(1s);
            ax::elementListAttribute(app(), ax::attribute::windows);
            EXPECT_EQ(ui->openDialogs().size(), c.after700ms);
            for (const ax::ElementId dialog : ui->openDialogs()) {
                ui->closeDialog(dialog);
            }
        }
    }
}

TEST_F(TempoOperationsDialogTest, EitherDialogTakesItsTitleAndConfirmButtonFromItsVariant)
{
    struct Case {
        std::vector<std::string> path;
        std::string title;
        ConfirmButton confirm;
        std::vector<std::string> buttons; // the close button is untitled
    };
    const std::vector<Case> cases{
        {changeMeterPath, "Change Meter", ConfirmButton::ok, {"", "OK"}},
        {changeMeterPath, "Time Operations", ConfirmButton::none, {""}},
        {constantTempoPath, "TEMPO", ConfirmButton::ok, {"", "OK"}},
        {constantTempoPath, "Tempo Operations", ConfirmButton::none, {""}},
    };
    openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // GIVEN the variant, and the fields holding a meter and a tempo of their own
        setBoth(
            *ui, c.path,
            [&](ChangeMeterBehaviour& b) {
                b.title = c.title;
                b.confirm = c.confirm;
            },
            [&](TempoOperationsBehaviour& b) {
                b.title = c.title;
                b.confirm = c.confirm;
            });
        const auto dialog = pressItem(c.path);
        ASSERT_TRUE(dialog);
        const auto fields = textFields(*dialog);
        enter(*dialog, fields.at(1), "6");
        // THEN the title and buttons are the variant's
        EXPECT_EQ(ax::textAttribute(*dialog, ax::attribute::title), c.title);
        EXPECT_EQ(buttonTitles(*dialog), c.buttons);
        // AND an OK button applies as Apply does
        if (const auto ok = button(*dialog, "OK")) {
            EXPECT_TRUE(ax::performAction(*ok, ax::action::press));
            EXPECT_TRUE(isOpen(*dialog));
        }
        const bool applied = c.confirm == ConfirmButton::ok;
        if (c.path == changeMeterPath) {
            EXPECT_EQ(meter(), (applied ? TimeSignature{6, 4} : TimeSignature{4, 4}));
        }
        press(sk::keyCode::escape);
        ASSERT_TRUE(setSessionMeter(sim.proTools, {4, 4}));
    }
}

TEST_F(TempoOperationsDialogTest, AMissingItemIsOnNoPathUntilItsVariantShowsItAgain)
{
    openSession();
    for (const auto& path : {changeMeterPath, constantTempoPath}) {
        SCOPED_TRACE(path.back());
        // GIVEN the item missing WHEN its path is walked THEN nothing is found
        setBoth(
            *ui, path, [](ChangeMeterBehaviour& b) { b.menuItem = false; },
            [](TempoOperationsBehaviour& b) { b.menuItem = false; });
        EXPECT_FALSE(menuItemAtPath(path));
        // AND with the item back, it opens its dialog again
        setBoth(
            *ui, path, [](ChangeMeterBehaviour&) {}, [](TempoOperationsBehaviour&) {});
        ASSERT_TRUE(menuItemAtPath(path));
        EXPECT_TRUE(pressItem(path));
        press(sk::keyCode::escape);
    }
}

TEST_F(TempoOperationsDialogTest, WithoutASessionThereIsNoMeterOrTempoAndNoDialog)
{
    // GIVEN Pro Tools without a session THEN neither reads, nor can be set, nor opens
    EXPECT_FALSE(sessionMeter(sim.proTools));
    EXPECT_FALSE(sessionTempo(sim.proTools));
    EXPECT_FALSE(setSessionMeter(sim.proTools, {3, 4}));
    EXPECT_FALSE(setSessionTempo(sim.proTools, 90));
    EXPECT_FALSE(openChangeMeterDialog(*ui));
    EXPECT_FALSE(openTempoOperationsDialog(*ui));
    // AND a new session starts in 4/4 at 120
    openSession();
    EXPECT_EQ(sessionMeter(sim.proTools), (TimeSignature{4, 4}));
    EXPECT_EQ(sessionTempo(sim.proTools), 120.0);
}

} // namespace
} // namespace ptsim::test
