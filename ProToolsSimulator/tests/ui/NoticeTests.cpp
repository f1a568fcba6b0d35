#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <ProToolsSimulator/ui/Notices.h>

namespace ptsim::test {
namespace {

using namespace std::chrono_literals;

class NoticeTest : public InterfaceTest {
protected:
    DialogCallback record()
    {
        return [this](const DialogResult& r) { results.push_back(r); };
    }

    std::vector<std::string> buttonTitles(ax::ElementId dialog) const
    {
        return childTitles(element(dialog), "AXButton");
    }

    bool isOpen(ax::ElementId dialog) const
    {
        const std::vector<ax::ElementId> open = ui->openDialogs();
        return std::find(open.begin(), open.end(), dialog) != open.end();
    }

    std::vector<DialogResult> results;
};

TEST_F(NoticeTest, NoticesShowTheirTitleAndButtons)
{
    struct Case {
        const char* name;
        DialogSpec spec;
        const char* title;
        std::vector<std::string> buttons;
        bool closeButton;
    };
    const std::vector<Case> cases = {
        {"missing plug-ins", missingPluginsNotice(), "Missing AAX Plugins", {"OK"}, false},
        {"missing plug-ins counted", missingPluginsNotice(3), "Missing AAX Plugins (3)", {"OK"}, false},
        {"missing plug-ins without OK", missingPluginsNotice(std::nullopt, false), "Missing AAX Plugins", {""}, true},
        {"session notes", sessionNotesNotice(), "Session Notes", {"OK", "No"}, false},
        {"session notes OK only", sessionNotesNotice(false), "Session Notes", {"OK"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the notice opens
        const auto notice = openNotice(*ui, c.spec);
        ASSERT_TRUE(notice);
        // THEN it is a dialog in front with its title and buttons
        const ax::Element window = element(*notice);
        EXPECT_EQ(ax::textAttribute(window, ax::attribute::subrole), "AXDialog");
        EXPECT_EQ(ax::textAttribute(window, ax::attribute::title), c.title);
        EXPECT_EQ(buttonTitles(*notice), c.buttons);
        EXPECT_EQ(ax::elementAttribute(window, "AXCloseButton").has_value(), c.closeButton);
        EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), window);
        ui->closeDialog(*notice);
    }
}

TEST_F(NoticeTest, ATypedSpacePressesTheNoticesDefaultButton)
{
    struct Case {
        const char* name;
        DialogSpec spec;
        bool asCharacter;
        std::optional<std::string> pressed;
    };
    const std::vector<Case> cases = {
        {"space key on missing plug-ins", missingPluginsNotice(), false, "OK"},
        {"space character on missing plug-ins", missingPluginsNotice(2), true, "OK"},
        {"space key on session notes", sessionNotesNotice(), false, "OK"},
        {"space character on session notes", sessionNotesNotice(false), true, "OK"},
        {"space on a notice without OK", missingPluginsNotice(std::nullopt, false), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        // GIVEN a notice in front
        const auto notice = openNotice(*ui, c.spec, {false, record()});
        ASSERT_TRUE(notice);
        // WHEN a space is typed
        if (c.asCharacter) {
            ui->key(sk::PostedEvent::unicode(sk::EventType::keyDown, u" "));
            ui->key(sk::PostedEvent::unicode(sk::EventType::keyUp, u" "));
        } else {
            press(sk::keyCode::space);
        }
        // THEN its default button closes it, or it stays when it has none
        if (c.pressed) {
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0].outcome, DialogOutcome::defaultButton);
            EXPECT_EQ(results[0].button, *c.pressed);
            EXPECT_FALSE(isOpen(*notice));
        } else {
            EXPECT_TRUE(results.empty());
            EXPECT_TRUE(isOpen(*notice));
            ui->closeDialog(*notice);
        }
    }
}

TEST_F(NoticeTest, ANoticeTakesTheTypingMeantForTheDialogBeneathIt)
{
    // GIVEN a dialog with a field, and a notice over it
    DialogSpec spec;
    spec.title = "Scroll To Track";
    spec.fields = {{"Track", ""}};
    const auto dialog = ui->openDialog(spec);
    openNotice(*ui, sessionNotesNotice());
    // WHEN a name with a space is typed
    type("Lead Vox");
    // THEN the space answered the notice, and only what came after it reached the field
    EXPECT_EQ(ui->openDialogs(), std::vector<ax::ElementId>{*dialog});
    const ax::Element field = children(element(*dialog)).front();
    EXPECT_EQ(ax::textAttribute(field, ax::attribute::value), "Vox");
}

TEST_F(NoticeTest, ClosingANoticeCanCloseTheDialogBeneathIt)
{
    struct Case {
        const char* name;
        bool closesDialogBeneath;
        bool beneathStays;
    };
    const std::vector<Case> cases = {
        {"closes it", true, false},
        {"leaves it", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        // GIVEN a dialog, and a notice opened over it
        DialogSpec spec;
        spec.title = "Scroll To Track";
        const auto beneath = ui->openDialog(spec, record());
        const auto notice = openNotice(*ui, missingPluginsNotice(), {c.closesDialogBeneath, {}});
        // WHEN the notice's OK is pressed
        ASSERT_TRUE(ax::performAction(*childTitled(element(*notice), "OK"), ax::action::press));
        // THEN the notice is gone, and the dialog beneath it with it or not
        EXPECT_FALSE(isOpen(*notice));
        EXPECT_EQ(isOpen(*beneath), c.beneathStays);
        if (!c.beneathStays) {
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0].outcome, DialogOutcome::closedByProTools);
        }
        ui->closeDialog(*beneath);
    }
}

TEST_F(NoticeTest, AnOrphanPopUpClosesAfterItsNumberOfEscapes)
{
    struct Case {
        const char* name;
        std::optional<int> escapes;
        int closedAt; // 0: still open after three
    };
    const std::vector<Case> cases = {
        {"one", 1, 1},
        {"two", 2, 2},
        {"never", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an untitled, button-less pop-up window
        const auto popUp = ui->openDialog(orphanPopUp(c.escapes));
        ASSERT_TRUE(popUp);
        EXPECT_EQ(ax::textAttribute(element(*popUp), ax::attribute::title), "");
        EXPECT_EQ(ax::textAttribute(element(*popUp), ax::attribute::subrole), "AXDialog");
        EXPECT_TRUE(buttonTitles(*popUp).empty());
        // WHEN Escape is pressed up to three times THEN it closes at the press its kind says
        int closedAt = 0;
        for (int escape = 1; escape <= 3 && closedAt == 0; ++escape) {
            press(sk::keyCode::escape);
            if (!isOpen(*popUp)) {
                closedAt = escape;
            }
        }
        EXPECT_EQ(closedAt, c.closedAt);
        ui->closeDialog(*popUp);
    }
}

TEST_F(NoticeTest, AResistantModalOutlastsItsButtonsAndEveryKey)
{
    // GIVEN a dialog that nothing closes
    openSession();
    const auto dialog = ui->openDialog(resistantModal("Stuck"), record());
    const ax::Element window = element(*dialog);
    EXPECT_EQ(buttonTitles(*dialog), (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_FALSE(ax::elementAttribute(window, "AXCloseButton"));
    // WHEN its buttons are pressed and Escape, Return and space are typed
    EXPECT_FALSE(ax::performAction(*ax::elementAttribute(window, "AXCancelButton"), ax::action::press));
    EXPECT_FALSE(ax::performAction(*ax::elementAttribute(window, "AXDefaultButton"), ax::action::press));
    for (const sk::KeyCode key : {sk::keyCode::escape, sk::keyCode::returnKey, sk::keyCode::space}) {
        press(key);
    }
    // THEN it is still there
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(isOpen(*dialog));
    EXPECT_EQ(ax::textAttribute(window, ax::attribute::role), "AXWindow");
}

TEST_F(NoticeTest, AnUntitledDialogWithOneButtonClosesWithIt)
{
    // GIVEN an untitled dialog with one button
    const auto dialog = ui->openDialog(untitledOneButtonDialog("Continue"), record());
    EXPECT_EQ(ax::textAttribute(element(*dialog), ax::attribute::title), "");
    EXPECT_EQ(buttonTitles(*dialog), std::vector<std::string>{"Continue"});
    // WHEN Escape is pressed THEN it stays; WHEN Return is pressed THEN its button closes it
    press(sk::keyCode::escape);
    EXPECT_TRUE(isOpen(*dialog));
    press(sk::keyCode::returnKey);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].button, "Continue");
}

TEST_F(NoticeTest, AProgressWindowHoldsItsIndicatorAtItsDepthAndClosesOnTime)
{
    struct Case {
        int depth;
        std::optional<std::chrono::nanoseconds> openFor;
    };
    const std::vector<Case> cases = {{0, 2s}, {1, 500ms}, {3, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // GIVEN a progress window
        ProgressWindowSpec spec;
        spec.title = "Bounce";
        spec.depth = c.depth;
        spec.openFor = c.openFor;
        const auto window = openProgressWindow(*ui, spec);
        ASSERT_TRUE(window);
        // THEN it is Pro Tools' front window, and its indicator sits `depth` groups below it
        EXPECT_EQ(ax::elementListAttribute(app(), ax::attribute::windows)->front(), element(*window));
        EXPECT_EQ(ax::textAttribute(element(*window), ax::attribute::subrole), "AXFloatingWindow");
        ax::Element at = element(*window);
        for (int level = 0; level < c.depth; ++level) {
            ASSERT_EQ(children(at).size(), 1u);
            at = children(at).front();
            EXPECT_EQ(ax::textAttribute(at, ax::attribute::role), "AXGroup");
        }
        ASSERT_EQ(children(at).size(), 1u);
        EXPECT_EQ(ax::textAttribute(children(at).front(), ax::attribute::role), "AXProgressIndicator");
        // WHEN its time has passed THEN it is gone; without one it stays
        if (c.openFor) {
            time.pause(*c.openFor - 1ms);
            EXPECT_TRUE(ax::textAttribute(element(*window), ax::attribute::role));
            time.pause(1ms);
            EXPECT_FALSE(ax::textAttribute(element(*window), ax::attribute::role));
        } else {
            time.pause(1h);
            EXPECT_TRUE(ax::textAttribute(element(*window), ax::attribute::role));
            ui->removeElement(*window);
        }
    }
}

struct EnterCase {
    const char* name;
    bool session;
    bool otherWindowInFront;
    bool dialogOpen;
    bool opens;
};

class KeypadEnter : public NoticeTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(KeypadEnter, OpensNewMemoryLocationOnlyInTheFocusedEditWindow)
{
    const EnterCase& c = GetParam();
    // GIVEN Pro Tools in that state
    if (c.session) {
        openSession();
    }
    if (c.otherWindowInFront) {
        ui->addWindow("Memory Locations", "AXFloatingWindow", {{100, 100}, {300, 300}});
    }
    if (c.dialogOpen) {
        DialogSpec spec;
        spec.title = "Strip Silence";
        ui->openDialog(spec, record());
    }
    const std::size_t before = ui->openDialogs().size();
    // WHEN a keypad Enter reaches it
    press(sk::keyCode::keypadEnter);
    // THEN "New Memory Location" opens with OK and Cancel, or nothing opens (an open dialog takes
    // the key as its default button)
    if (c.opens) {
        ASSERT_EQ(ui->openDialogs().size(), before + 1);
        const ax::ElementId opened = ui->openDialogs().back();
        EXPECT_EQ(ax::textAttribute(element(opened), ax::attribute::title), "New Memory Location");
        EXPECT_EQ(buttonTitles(opened), (std::vector<std::string>{"OK", "Cancel"}));
        EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), element(opened));
    } else {
        EXPECT_FALSE(windowTitled("New Memory Location"));
        EXPECT_TRUE(ui->openDialogs().empty());
        EXPECT_EQ(results.size(), c.dialogOpen ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeypadEnter,
                         ::testing::Values(EnterCase{"editWindowFocused", true, false, false, true},
                                           EnterCase{"noSession", false, false, false, false},
                                           EnterCase{"anotherWindowFocused", true, true, false, false},
                                           EnterCase{"dialogOpen", true, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoticeTest, NewMemoryLocationComesWithOrWithoutCancel)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        const auto dialog = ui->openDialog(newMemoryLocationDialog(cancel));
        const std::vector<std::string> expected =
            cancel ? std::vector<std::string>{"OK", "Cancel"} : std::vector<std::string>{"OK"};
        EXPECT_EQ(buttonTitles(*dialog), expected);
        ui->closeDialog(*dialog);
    }
}

} // namespace
} // namespace ptsim::test
