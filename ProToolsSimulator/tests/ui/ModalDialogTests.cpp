#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

namespace ptsim::test {
namespace {

class ModalDialogTest : public InterfaceTest {
protected:
    // A dialog with one text field, remembering how it ended.
    ax::Element open(DialogKind kind = DialogKind::dialog, std::string value = "Audio 1")
    {
        DialogSpec spec;
        spec.kind = kind;
        spec.title = "Scroll To Track";
        spec.texts = {"Enter the track's name"};
        spec.fields = {{"Track", std::move(value)}};
        const auto id = ui->openDialog(std::move(spec), [this](const DialogResult& r) { results.push_back(r); });
        EXPECT_TRUE(id);
        return element(id.value_or(0));
    }

    ax::Element field(const ax::Element& dialog) const
    {
        for (const ax::Element& child : children(dialog)) {
            if (ax::textAttribute(child, ax::attribute::role) == "AXTextField") {
                return child;
            }
        }
        ADD_FAILURE() << "no text field";
        return dialog;
    }

    std::vector<DialogResult> results;
};

TEST_F(ModalDialogTest, DialogsPresentThemselvesAsTheirKindSays)
{
    // GIVEN an open session (a sheet needs a window)
    openSession();
    struct Case {
        DialogKind kind;
        const char* role;
        std::optional<std::string> subrole;
        bool listedAsWindow;
    };
    const std::vector<Case> cases = {
        {DialogKind::dialog, "AXWindow", "AXDialog", true},
        {DialogKind::systemDialog, "AXWindow", "AXSystemDialog", true},
        {DialogKind::sheet, "AXSheet", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role + c.subrole.value_or(""));
        // WHEN a dialog of that kind opens
        const ax::Element dialog = open(c.kind);
        // THEN its role and subrole say so, and it is where the automation looks for it
        EXPECT_EQ(ax::textAttribute(dialog, ax::attribute::role), c.role);
        EXPECT_EQ(ax::textAttribute(dialog, ax::attribute::subrole), c.subrole);
        EXPECT_EQ(ax::textAttribute(dialog, ax::attribute::title), "Scroll To Track");
        const auto windows =
            ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{});
        EXPECT_EQ(std::find(windows.begin(), windows.end(), dialog) != windows.end(), c.listedAsWindow);
        if (!c.listedAsWindow) {
            EXPECT_EQ(ax::elementAttribute(dialog, ax::attribute::parent), windowTitled("Edit: "));
        }
        // AND its buttons are named by it, the first field focused
        const auto ok = ax::elementAttribute(dialog, "AXDefaultButton");
        const auto cancel = ax::elementAttribute(dialog, "AXCancelButton");
        const auto close = ax::elementAttribute(dialog, "AXCloseButton");
        ASSERT_TRUE(ok && cancel && close);
        EXPECT_EQ(ax::textAttribute(*ok, ax::attribute::title), "OK");
        EXPECT_EQ(ax::textAttribute(*cancel, ax::attribute::title), "Cancel");
        EXPECT_EQ(ax::textAttribute(*close, ax::attribute::subrole), "AXCloseButton");
        EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedUIElement"), field(dialog));
        EXPECT_EQ(ax::boolAttribute(field(dialog), ax::attribute::focused), true);
        ax::performAction(*close, ax::action::press);
    }
    EXPECT_TRUE(ui->openDialogs().empty());
}

TEST_F(ModalDialogTest, TypingArrivesWholeWhetherByKeysOrCharacterEvents)
{
    // GIVEN a dialog whose field holds "Audio 1" with the caret at its end
    const ax::Element dialog = open();
    const ax::Element text = field(dialog);

    // WHEN keys of the US layout and character-carrying events are typed, key-ups included
    type(" Kick-2!");
    ui->key(sk::PostedEvent::unicode(sk::EventType::keyDown, u"\u00e9\U0001F941"));
    ui->key(sk::PostedEvent::unicode(sk::EventType::keyUp, u"\u00e9\U0001F941"));

    // THEN the field holds every character once, and counts them in UTF-16 units
    EXPECT_EQ(ax::textAttribute(text, ax::attribute::value), "Audio 1 Kick-2!\u00e9\U0001F941");
    EXPECT_EQ(ax::numberAttribute(text, "AXNumberOfCharacters"), 18);

    // WHEN Delete is pressed twice THEN the emoji goes whole, then the accented letter
    press(sk::keyCode::deleteKey);
    press(sk::keyCode::deleteKey);
    EXPECT_EQ(ax::textAttribute(text, ax::attribute::value), "Audio 1 Kick-2!");
}

TEST_F(ModalDialogTest, CommandASelectsAllAndTheNextTypingReplacesIt)
{
    // GIVEN a dialog with a filled field
    const ax::Element text = field(open());

    // WHEN Cmd-A is pressed THEN everything is selected
    press(sk::keyCode::a, sk::eventFlags::command);
    EXPECT_EQ(ax::textAttribute(text, ax::attribute::selectedText), "Audio 1");

    // WHEN a name is typed THEN it replaces the old text
    type("Bass");
    EXPECT_EQ(ax::textAttribute(text, ax::attribute::value), "Bass");
    EXPECT_EQ(ax::textAttribute(text, ax::attribute::selectedText), "");
}

TEST_F(ModalDialogTest, ReturnEnterAndEscapePressTheDefaultAndCancelButtons)
{
    struct Case {
        sk::KeyCode key;
        DialogOutcome outcome;
        const char* button;
    };
    const std::vector<Case> cases = {
        {sk::keyCode::returnKey, DialogOutcome::defaultButton, "OK"},
        {sk::keyCode::keypadEnter, DialogOutcome::defaultButton, "OK"},
        {sk::keyCode::escape, DialogOutcome::cancelButton, "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        results.clear();
        // GIVEN an open dialog with a typed name
        const ax::Element dialog = open();
        press(sk::keyCode::a, sk::eventFlags::command);
        type("Vox");
        // WHEN the key is pressed
        press(c.key);
        // THEN the dialog closes once with that button and the field's text
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].outcome, c.outcome);
        EXPECT_EQ(results[0].button, c.button);
        EXPECT_EQ(results[0].fieldValues, std::vector<std::string>({"Vox"}));
        EXPECT_FALSE(ax::textAttribute(dialog, ax::attribute::role));
        EXPECT_TRUE(ui->openDialogs().empty());
    }
}

TEST_F(ModalDialogTest, ButtonsCloseTheDialogWhenPressedOrClicked)
{
    // GIVEN a dialog WHEN its close button is pressed THEN it closes with that outcome
    ax::Element dialog = open();
    ax::performAction(*ax::elementAttribute(dialog, "AXCloseButton"), ax::action::press);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, DialogOutcome::closeButton);

    // GIVEN another WHEN its Cancel button is clicked at its frame THEN it closes with Cancel
    dialog = open();
    const ax::Element cancel = *ax::elementAttribute(dialog, "AXCancelButton");
    const ax::Point at = *ax::pointAttribute(cancel, ax::attribute::position);
    const sk::ScreenPoint inside{at.x + 5, at.y + 5};
    ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, inside), dialog.id());
    ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseUp, sk::mouseButton::left, inside), dialog.id());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].outcome, DialogOutcome::cancelButton);
    EXPECT_EQ(results[1].button, "Cancel");
}

TEST_F(ModalDialogTest, ASheetsButtonsAreClickedThroughTheWindowItHangsFrom)
{
    // GIVEN a sheet on the Edit window
    openSession();
    const ax::Element sheet = open(DialogKind::sheet);
    const ax::Element edit = *windowTitled("Edit: ");
    EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), edit);

    // WHEN a click lands on its OK button, which the desktop finds inside the Edit window
    const ax::Point at = *ax::pointAttribute(*ax::elementAttribute(sheet, "AXDefaultButton"), ax::attribute::position);
    const ax::Point window = *ax::pointAttribute(edit, ax::attribute::position);
    const ax::Size size = *ax::sizeAttribute(edit, ax::attribute::size);
    ASSERT_TRUE(at.x > window.x && at.x < window.x + size.width && at.y > window.y && at.y < window.y + size.height);
    ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, {at.x + 1, at.y + 1}),
              edit.id());

    // THEN the sheet closes with OK
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, DialogOutcome::defaultButton);
    EXPECT_EQ(childTitles(edit, "AXGroup"), std::vector<std::string>({"Counter Display Cluster"}));
    EXPECT_EQ(children(edit).size(), 1u);
}

TEST_F(ModalDialogTest, TheFrontDialogTakesTheKeysAndTheFocusGoesBackWhenItCloses)
{
    // GIVEN a dialog, and an untitled pop-up window without buttons over it
    const ax::Element first = open();
    DialogSpec popUp;
    popUp.defaultButton.clear();
    popUp.cancelButton.clear();
    popUp.closeButton = false;
    popUp.closesOnEscape = true;
    const ax::Element second = element(*ui->openDialog(popUp, [this](const DialogResult& r) { results.push_back(r); }));
    EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), second);
    EXPECT_EQ(ax::textAttribute(second, ax::attribute::title), "");

    // WHEN Escape is pressed THEN only the pop-up closes, and the dialog below has the focus again
    press(sk::keyCode::escape);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, DialogOutcome::escaped);
    EXPECT_EQ(ui->openDialogs(), std::vector<ax::ElementId>{first.id()});
    EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), first);
    EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedUIElement"), field(first));
}

TEST_F(ModalDialogTest, EscapeLeavesADialogWithoutACancelButtonOpen)
{
    // GIVEN a notice with only an OK button WHEN Escape is pressed THEN it stays
    DialogSpec notice;
    notice.title = "Missing AAX Plugins";
    notice.cancelButton.clear();
    const auto dialog = ui->openDialog(notice);
    press(sk::keyCode::escape);
    EXPECT_EQ(ui->openDialogs(), std::vector<ax::ElementId>{*dialog});
}

TEST_F(ModalDialogTest, TheAutomationCanWriteAFieldsValueSelectionAndFocus)
{
    // GIVEN a dialog with two fields
    DialogSpec spec;
    spec.title = "Duplicate Tracks";
    spec.fields = {{"Name", "Kick"}, {"Count", "1"}};
    const ax::Element dialog = element(*ui->openDialog(spec));
    const auto fields = children(dialog);
    const ax::Element name = fields.at(0);
    const ax::Element count = fields.at(1);

    // WHEN the value is set THEN it is whole and the caret sits at its end
    EXPECT_TRUE(ax::isAttributeSettable(name, ax::attribute::value));
    EXPECT_TRUE(ax::setAttributeValue(name, ax::attribute::value, "Snare"));
    EXPECT_EQ(ax::textAttribute(name, ax::attribute::value), "Snare");
    EXPECT_EQ(ax::numberAttribute(name, "AXNumberOfCharacters"), 5);

    // WHEN the selected text is set THEN it goes in at the caret
    EXPECT_TRUE(ax::setAttributeValue(name, ax::attribute::selectedText, " Top"));
    EXPECT_EQ(ax::textAttribute(name, ax::attribute::value), "Snare Top");

    // WHEN the second field is focused THEN the focus moves there and typing goes to it
    EXPECT_TRUE(ax::setAttributeValue(count, ax::attribute::focused, true));
    EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedUIElement"), count);
    EXPECT_EQ(ax::boolAttribute(name, ax::attribute::focused), false);
    type("2");
    EXPECT_EQ(ax::textAttribute(count, ax::attribute::value), "12");
    EXPECT_EQ(ax::textAttribute(name, ax::attribute::value), "Snare Top");
    // AND a value of another kind is refused
    EXPECT_FALSE(ax::setAttributeValue(name, ax::attribute::value, 3));
}

TEST_F(ModalDialogTest, ASheetNeedsAWindowToHangFrom)
{
    // GIVEN no session, so no window WHEN a sheet is asked for THEN none opens
    DialogSpec spec;
    spec.kind = DialogKind::sheet;
    EXPECT_FALSE(ui->openDialog(spec));
}

TEST_F(ModalDialogTest, ProToolsClosingADialogReportsIt)
{
    // GIVEN a dialog WHEN Pro Tools closes it on its own THEN the caller learns so once
    const ax::Element dialog = open();
    EXPECT_TRUE(ui->closeDialog(dialog.id()));
    EXPECT_FALSE(ui->closeDialog(dialog.id()));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, DialogOutcome::closedByProTools);
}

} // namespace
} // namespace ptsim::test
