/*
 * Drives the Scroll to Track dialog as an automation would, through accessibility elements and key
 * presses, and checks the outcome on the shared ui object. A test opens a session with named
 * tracks, then gets the dialog either by pressing its menu item or straight from
 * openScrollToTrackDialog, and finds the field and buttons among the dialog's children. Four of
 * the tests run a table of cases, and the cancelling test loops over three ways out. The rounds of
 * a loop share one session and one ui, so each round must leave no dialog open and set up the
 * state it relies on.
 */
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <ProToolsSimulator/ui/ScrollToTrackDialog.h>

namespace ptsim::test {
namespace {

using namespace std::chrono_literals;
using Field = ScrollToTrackBehaviour::Field;

// The ellipsis here is the single character U+2026, while the other path ends in three separate
// full stops. They look alike on screen but are different strings, so a lookup by one must not
// find the other.
const std::vector<std::string> scrollEllipsisPath{"Track", "Scroll to Track\u2026"};
const std::vector<std::string> scrollFullStopsPath{"Track", "Scroll to Track..."};

// Lambdas in a TEST_F body belong to a class derived from this one. C++ lets such a class reach
// inherited protected members only through its own type, so press and type have to be public to be
// called on the ScrollToTrackDialogTest& that a confirm function receives.
class ScrollToTrackDialogTest : public InterfaceTest {
public:
    // For the tables' ways of confirming.
    using InterfaceTest::press;
    using InterfaceTest::type;

protected:
    // An open session whose Edit window shows these tracks.
    void openSessionWith(const std::vector<std::string>& tracks)
    {
        openSession();
        for (const std::string& track : tracks) {
            createTrack(track);
        }
    }

    ax::Element dialogElement(ax::ElementId id) const { return element(id); }

    // The dialog's text field, or the child standing for it.
    static std::optional<ax::Element> field(const ax::Element& dialog)
    {
        // Takes the first child with either role: a drawn field reports AXUnknown instead of
        // AXTextField. The static text that comes first matches neither and is passed over, and a
        // dialog with the text alone gives nullopt.
        for (const ax::Element& child : children(dialog)) {
            const auto role = ax::textAttribute(child, ax::attribute::role);
            if (role == "AXTextField" || role == "AXUnknown") {
                return child;
            }
        }
        return std::nullopt;
    }

    static std::optional<ax::Element> button(const ax::Element& dialog, const std::string& title)
    {
        for (const ax::Element& child : children(dialog)) {
            // A button without a title counts as having an empty one, so it can't match "OK" or
            // "Cancel".
            if (ax::textAttribute(child, ax::attribute::role) == "AXButton"
                && ax::textAttribute(child, ax::attribute::title).value_or("") == title) {
                return child;
            }
        }
        return std::nullopt;
    }

    // The first window listed, as the automation reads the window order.
    ax::Element frontWindow() const
    {
        const auto windows =
            ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{});
        // The ASSERT macros return without a value, so they can't be used in a function that
        // returns an element. The failure is recorded here instead, and app() stands in because
        // front() on an empty vector is undefined.
        EXPECT_FALSE(windows.empty());
        return windows.empty() ? app() : windows.front();
    }
};

TEST_F(ScrollToTrackDialogTest, TheItemIsSpelledAsTheReleaseSpellsIt)
{
    struct Case {
        const char* name;
        bool threeFullStops;
        bool ellipsisFound;
        bool fullStopsFound;
    };
    const std::vector<Case> cases = {
        {"ellipsis, as Pro Tools starts", false, true, false},
        {"three full stops", true, false, true},
    };
    // GIVEN an open session
    openSessionWith({"Bass"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the release spells the item so
        ScrollToTrackBehaviour behaviour;
        behaviour.threeFullStops = c.threeFullStops;
        setScrollToTrackBehaviour(*ui, behaviour);
        // THEN only that spelling is found, and pressing it opens the dialog
        EXPECT_EQ(menuItemAtPath(scrollEllipsisPath).has_value(), c.ellipsisFound);
        EXPECT_EQ(menuItemAtPath(scrollFullStopsPath).has_value(), c.fullStopsFound);
        // Picks the spelling this case expects to exist, so the press goes to the item just found.
        const auto item = menuItemAtPath(c.threeFullStops ? scrollFullStopsPath : scrollEllipsisPath);
        ASSERT_TRUE(item);
        EXPECT_TRUE(ax::performAction(*item, ax::action::press));
        ASSERT_EQ(ui->openDialogs().size(), 1u);
        EXPECT_EQ(frontWindow(), element(ui->openDialogs().front()));
        // Without this the next case would count two open dialogs where it asserts one.
        ui->closeDialog(ui->openDialogs().front());
    }
}

TEST_F(ScrollToTrackDialogTest, TheDialogShowsWhatItsVariantSays)
{
    struct Case {
        const char* name;
        ScrollToTrackBehaviour behaviour;
        std::vector<std::string> roles; // the dialog's children, in order
        bool namesDefaultButton;
    };
    // Starts from the defaults and changes only what the lambda names, so a row shows just how its
    // variant differs; a row with {} is the default dialog.
    const auto with = [](auto change) {
        ScrollToTrackBehaviour behaviour;
        change(behaviour);
        return behaviour;
    };
    // One setting can remove more than its own part. Field::none leaves only the static text,
    // without any buttons, and taking away OK also takes away the default button, so that row
    // expects two AXButton children and no AXDefaultButton.
    const std::vector<Case> cases = {
        {"as Pro Tools shows it", {}, {"AXStaticText", "AXTextField", "AXButton", "AXButton", "AXButton"}, true},
        {"a drawn field",
         with([](auto& b) { b.field = Field::secondChild; }),
         {"AXStaticText", "AXUnknown", "AXButton", "AXButton", "AXButton"},
         true},
        {"the text alone", with([](auto& b) { b.field = Field::none; }), {"AXStaticText"}, false},
        {"no default button",
         with([](auto& b) { b.defaultButton = false; }),
         {"AXStaticText", "AXTextField", "AXButton", "AXButton", "AXButton"},
         false},
        {"no OK",
         with([](auto& b) { b.okButton = false; }),
         {"AXStaticText", "AXTextField", "AXButton", "AXButton"},
         false},
    };
    openSessionWith({"Bass"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the dialog opens
        const auto opened = openScrollToTrackDialog(*ui, c.behaviour);
        ASSERT_EQ(opened.size(), 1u);
        const ax::Element dialog = element(opened.front());
        // THEN it is a dialog known by its text, with the children and buttons of its variant
        EXPECT_EQ(ax::textAttribute(dialog, ax::attribute::subrole), "AXDialog");
        EXPECT_EQ(ax::textAttribute(children(dialog).front(), ax::attribute::value), "Scroll To Track");
        std::vector<std::string> roles;
        for (const ax::Element& child : children(dialog)) {
            roles.push_back(ax::textAttribute(child, ax::attribute::role).value_or("?"));
        }
        EXPECT_EQ(roles, c.roles);
        EXPECT_EQ(ax::elementAttribute(dialog, "AXDefaultButton").has_value(), c.namesDefaultButton);
        // Both conditions are needed: the row with the text alone leaves okButton at its default,
        // yet has no OK because its field is none.
        EXPECT_EQ(button(dialog, "OK").has_value(), c.behaviour.okButton && c.behaviour.field != Field::none);
        EXPECT_EQ(button(dialog, "Cancel").has_value(), c.behaviour.field != Field::none);
        EXPECT_EQ(ax::elementAttribute(dialog, "AXCloseButton").has_value(), c.behaviour.field != Field::none);
        ui->closeDialog(opened.front());
    }
}

TEST_F(ScrollToTrackDialogTest, ConfirmingBringsTheNamedTrackIntoViewAndCloses)
{
    struct Case {
        const char* name;
        ScrollToTrackBehaviour behaviour;
        // Puts "Drums" into the field and confirms, as a user or the automation would.
        std::function<void(ScrollToTrackDialogTest&, const ax::Element& dialog, const ax::Element& field)> confirm;
        bool closes;
        // Read only when closes is false, so the rows that close leave it out.
        const char* fieldAfter = ""; // what an unconfirmed dialog's field holds
    };
    const auto with = [](auto change) {
        ScrollToTrackBehaviour behaviour;
        change(behaviour);
        return behaviour;
    };
    // Returns a confirm function that ignores the elements it is given and works by keystrokes
    // alone, so it also relies on the dialog's field receiving the keyboard. The key is captured
    // by value because the inner lambda runs after this one has returned.
    const auto typeAndPress = [](sk::KeyCode key) {
        return [key](ScrollToTrackDialogTest& t, const ax::Element&, const ax::Element&) {
            t.type("Ba");
            // Command-A selects the "Ba" typed before, so "Drums" replaces it. Without the
            // selection the field would end up as "BaDrums".
            t.press(sk::keyCode::a, sk::eventFlags::command);
            t.type("Drums");
            t.press(key);
        };
    };
    const auto writeAndPressOK = [](std::string_view attribute) {
        return [attribute](ScrollToTrackDialogTest&, const ax::Element& dialog, const ax::Element& field) {
            EXPECT_TRUE(ax::setAttributeValue(field, attribute, std::string("Drums")));
            const auto ok = button(dialog, "OK");
            // A failed ASSERT leaves only this lambda; the test carries on with its checks after
            // confirm.
            ASSERT_TRUE(ok);
            EXPECT_TRUE(ax::performAction(*ok, ax::action::press));
        };
    };
    // The last two rows differ in what reaches the field. A dialog ignoring everything drops
    // keystrokes, so typing leaves it empty, but a written AXValue still lands and "Drums" stays
    // there although OK does nothing. A dialog ignoring only Return takes the typed text and still
    // closes on OK.
    const std::vector<Case> cases = {
        {"typing, then Return", {}, typeAndPress(sk::keyCode::returnKey), true},
        {"typing, then keypad Enter", {}, typeAndPress(sk::keyCode::keypadEnter), true},
        {"AXValue written, then OK", {}, writeAndPressOK(ax::attribute::value), true},
        {"AXSelectedText written, then OK", {}, writeAndPressOK(ax::attribute::selectedText), true},
        {"a drawn field, then Return", with([](auto& b) { b.field = Field::secondChild; }),
         typeAndPress(sk::keyCode::returnKey), true},
        {"no OK, then Return", with([](auto& b) { b.okButton = false; }), typeAndPress(sk::keyCode::returnKey), true},
        {"ignoring Return, Return", with([](auto& b) { b.ignoresReturn = true; }), typeAndPress(sk::keyCode::returnKey),
         false, "Drums"},
        {"ignoring Return, OK", with([](auto& b) { b.ignoresReturn = true; }), writeAndPressOK(ax::attribute::value),
         true},
        {"ignoring everything, Return", with([](auto& b) { b.ignoresEverything = true; }),
         typeAndPress(sk::keyCode::returnKey), false, ""},
        {"ignoring everything, OK", with([](auto& b) { b.ignoresEverything = true; }),
         writeAndPressOK(ax::attribute::value), false, "Drums"},
    };
    // GIVEN a session with Bass, then more tracks than the Edit window shows at once, then Drums
    std::vector<std::string> tracks{"Bass"};
    // With 30 tracks between them, Bass and Drums can't both be in view, so the two view checks
    // below tell a scroll from no scroll.
    for (int i = 1; i <= 30; ++i) {
        tracks.push_back("Pad " + std::to_string(i));
    }
    tracks.push_back("Drums");
    openSessionWith(tracks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left Drums in view, so every case first scrolls back to Bass.
        ASSERT_TRUE(ui->scrollTrackIntoView("Bass"));
        const auto opened = openScrollToTrackDialog(*ui, c.behaviour);
        ASSERT_EQ(opened.size(), 1u);
        const ax::Element dialog = element(opened.front());
        const auto entry = field(dialog);
        ASSERT_TRUE(entry);
        // WHEN "Drums" is put in and confirmed
        c.confirm(*this, dialog, *entry);
        // THEN the dialog closed and Drums is in view, or nothing changed
        EXPECT_EQ(ui->openDialogs().empty(), c.closes);
        EXPECT_EQ(ui->isTrackInView("Drums"), c.closes);
        EXPECT_EQ(ui->isTrackInView("Bass"), !c.closes);
        if (!c.closes) {
            // The entry is read while its dialog is still open, so this has to come before
            // closeDialog.
            EXPECT_EQ(ax::textAttribute(*entry, ax::attribute::value), c.fieldAfter);
            ui->closeDialog(opened.front());
        }
    }
}

TEST_F(ScrollToTrackDialogTest, CancellingOrClosingBringsNothingIntoView)
{
    openSessionWith({"Bass", "Drums"});
    ASSERT_TRUE(ui->scrollTrackIntoView("Bass"));
    // The first two ways press an element of the dialog, while Escape is sent as a key press.
    for (const std::string way : {"Cancel", "close", "Escape"}) {
        SCOPED_TRACE(way);
        // GIVEN the dialog holding "Drums"
        const auto opened = openScrollToTrackDialog(*ui);
        ASSERT_EQ(opened.size(), 1u);
        const ax::Element dialog = element(opened.front());
        type("Drums");
        // WHEN it is cancelled, closed or escaped
        if (way == "Cancel") {
            EXPECT_TRUE(ax::performAction(*button(dialog, "Cancel"), ax::action::press));
        } else if (way == "close") {
            EXPECT_TRUE(ax::performAction(*ax::elementAttribute(dialog, "AXCloseButton"), ax::action::press));
        } else {
            press(sk::keyCode::escape);
        }
        // THEN it closed and the view stayed
        EXPECT_TRUE(ui->openDialogs().empty());
        EXPECT_TRUE(ui->isTrackInView("Bass"));
    }
}

TEST_F(ScrollToTrackDialogTest, TheItemOpensAtOnceLateTwiceOrNever)
{
    struct Case {
        const char* name;
        ScrollToTrackBehaviour behaviour;
        std::size_t openAtOnce;
        std::size_t openAfterThreeSeconds;
    };
    const auto with = [](auto change) {
        ScrollToTrackBehaviour behaviour;
        change(behaviour);
        return behaviour;
    };
    const std::vector<Case> cases = {
        {"at once", {}, 1, 1},
        {"2.5 s late", with([](auto& b) { b.openingDelay = 2500ms; }), 0, 1},
        {"two at once", with([](auto& b) { b.copies = 2; }), 2, 2},
        {"never", with([](auto& b) { b.opens = false; }), 0, 0},
    };
    openSessionWith({"Bass"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the item behaving so
        setScrollToTrackBehaviour(*ui, c.behaviour);
        // The ellipsis path fits every row, since none of them sets threeFullStops.
        const auto item = menuItemAtPath(scrollEllipsisPath);
        ASSERT_TRUE(item);
        // WHEN it is pressed
        EXPECT_TRUE(ax::performAction(*item, ax::action::press));
        // THEN the dialogs open when the variant says, the newest in front
        EXPECT_EQ(ui->openDialogs().size(), c.openAtOnce);
        // Stops 100 ms short of the 2.5 s delay, so the late dialog must still be missing here.
        time.advance(2400ms);
        // The result is dropped on purpose: the window list is asked for once at the new time
        // before the dialogs are counted.
        ax::elementListAttribute(app(), ax::attribute::windows);
        EXPECT_EQ(ui->openDialogs().size(), c.openAtOnce);
        // Brings the total to 3000 ms, past the 2500 ms delay, so the late row goes from 0 to 1
        // while the others keep their count.
        time.advance(600ms);
        ax::elementListAttribute(app(), ax::attribute::windows);
        ASSERT_EQ(ui->openDialogs().size(), c.openAfterThreeSeconds);
        if (!ui->openDialogs().empty()) {
            // The two lists run in opposite directions: the dialog opened last is at the back of
            // openDialogs but at the front of the windows.
            EXPECT_EQ(frontWindow(), element(ui->openDialogs().back()));
            EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), element(ui->openDialogs().back()));
        }
        // The row with two copies has two dialogs to close. One left over would break the next
        // row, which expects 0 throughout.
        for (const ax::ElementId dialog : ui->openDialogs()) {
            ui->closeDialog(dialog);
        }
    }
}

} // namespace
} // namespace ptsim::test
