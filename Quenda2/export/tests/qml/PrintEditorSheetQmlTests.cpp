// The print editor sheet on screen: its title and buttons, saving and cancelling by click and by
// key, the favourite alert, the name field's commit points, the sections' disclosure, the mode
// control and captions, the type menu's glyph, and the arrangement by width class.

#include "support/QmlFixture.h"

#include "../PrintEditorSheetFakeTimer.h"

#include <Quenda2/export/PrintEditorSheetModel.h>
#include <Quenda2/ui/VPicker.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

using namespace std::chrono_literals;
using quenda::PrintDraft;
using quenda::PrintEditorMode;
using quenda::PrintTimeRange;
using quenda::ProToolsExportSessionViewModel;
using quenda::exportscreens::PrintEditorSheetModel;
using quenda::exportscreens::PrintEditorSheetState;
using quenda::exportscreens::test::PrintEditorSheetFakeClock;
using quenda::ui::test::QmlFixture;

namespace {

const QUrl printEditorSheetUrl("qrc:/qt/qml/Quenda/Export/PrintEditorSheet.qml");

// Holds the sheet loaded over a real view model, together with what the tests look at. Members are
// destroyed in reverse order, so the QML goes first, while the model and the clock it was given
// still exist. A failed load leaves root and editor null, which is why the tests assert on root
// before they use anything else.
struct PrintEditorSheetScreen {
    explicit PrintEditorSheetScreen(PrintDraft draft = {}, PrintEditorMode mode = PrintEditorMode::create(),
                                    int layoutWidth = quenda::ui::LayoutWidth::Regular, bool escapeAsksHome = false)
    {
        // The mode, the draft and the presented flag are set before the QML loads, so the sheet
        // comes up on the finished state. Setting the flag before the connection below also keeps
        // the opening out of what that connection sees.
        model.setEditorMode(std::move(mode));
        model.draftStore().setDraft(std::move(draft));
        model.setIsEditorPresented(true);
        // Copies the draft at the moment the presented flag drops, so a test can check what a save
        // had written by then, whatever becomes of the model's draft afterwards. The lambda
        // captures this, which holds because the model that emits the signal is a member of the
        // same struct.
        QObject::connect(&model, &ProToolsExportSessionViewModel::isEditorPresentedChanged, [this] {
            if (!model.isEditorPresented()) {
                draftWhenClosed = model.draft();
            }
        });
        // With motion reduced, the tests read heights and visibility straight after a click,
        // without waiting for an animation to run.
        qml.environment()->setReduceMotion(true);
        qml.environment()->setEscapeAsksHome(escapeAsksHome);
        qml.setInitialProperties({{"model", QVariant::fromValue(&model)}, {"layoutWidth", layoutWidth}});
        root = qml.load(printEditorSheetUrl);
        if (root) {
            editor = root->property("editor").value<PrintEditorSheetModel*>();
            // The idle timer is replaced once the load has made the state and before a test edits
            // anything. From then on the wait runs on the fake clock, which moves when a test
            // calls advance, so no test depends on real time passing.
            if (editor && editor->state()) {
                editor->state()->setIdleTimerFactory(clock.factory());
            }
        }
    }

    ProToolsExportSessionViewModel model;
    PrintEditorSheetFakeClock clock;
    QmlFixture qml;
    QQuickItem* root = nullptr;
    PrintEditorSheetModel* editor = nullptr;
    // Empty until the sheet closes, so a check that it has a value also proves that the close took
    // place.
    std::optional<PrintDraft> draftWhenClosed;
};

// Searches the visual children depth first: a child is compared, then everything below it, before
// the next sibling is tried. The item passed in is not compared itself and must not be null.
// Returns null when nothing below it has the name, so it can also be used to show that an item is
// absent.
QQuickItem* printEditorItemBelow(QQuickItem* item, const QString& name)
{
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = printEditorItemBelow(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// A draft with wholeMix set has something to print without any track or category, so tests that
// save can start from it with the button already enabled.
PrintDraft printEditorQmlDraft(std::string name, bool wholeMix)
{
    PrintDraft draft;
    draft.name = std::move(name);
    draft.isWholeMix = wholeMix;
    return draft;
}

} // namespace

// The default draft has nothing to print, so Save starts disabled and is enabled as soon as the
// full mix is chosen. Saving then has two effects, both checked: the model's presented flag drops,
// and the sheet asks its host to close exactly once.
TEST(PrintEditorSheetQmlTests, ANewPrintCannotBeCreatedUntilItHasSomethingToPrint)
{
    PrintEditorSheetScreen screen;
    ASSERT_NE(screen.root, nullptr);
    ASSERT_NE(screen.editor, nullptr);
    EXPECT_EQ(screen.qml.find("printEditorTitle")->property("text").toString(), "Create Print");
    QQuickItem* save = screen.qml.find("saveButton");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->property("text").toString(), "Create Print");
    EXPECT_FALSE(save->isEnabled());

    screen.editor->state()->chooseMode(quenda::exportscreens::PrintEditorSheet::ModeChoice::fullMix);
    EXPECT_TRUE(save->isEnabled());
    // The signal is connected by its text form because root is held as a plain QQuickItem, which
    // has no closeRequested member to point to.
    QSignalSpy closes(screen.root, SIGNAL(closeRequested()));
    screen.qml.click(save);
    EXPECT_FALSE(screen.model.isEditorPresented());
    EXPECT_EQ(closes.count(), 1);
}

// Typed text stays in the field until something commits it. Here " DI" is typed after "Bass": the
// draft still says "Bass" until Save is clicked, and says "Bass DI" by the time the sheet closes.
TEST(PrintEditorSheetQmlTests, ATypedNameIsSavedWithoutReturn)
{
    PrintEditorSheetScreen screen(printEditorQmlDraft("Bass", true), PrintEditorMode::edit(quenda::Print{}));
    ASSERT_NE(screen.root, nullptr);
    EXPECT_EQ(screen.qml.find("printEditorTitle")->property("text").toString(), "Edit Print");
    QQuickItem* name = screen.qml.find("nameField");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), "Bass");
    screen.qml.focus(name);
    screen.qml.typeText(" DI");
    EXPECT_EQ(screen.model.draft().name, "Bass") << "typing does not write the draft";
    // Save has to commit the field before it drops the presented flag. In the reverse order the
    // copy taken at the close would still hold the old name.
    screen.qml.click(screen.qml.find("saveButton"));
    ASSERT_TRUE(screen.draftWhenClosed.has_value());
    EXPECT_EQ(screen.draftWhenClosed->name, "Bass DI");
}

// With an empty name the field shows a placeholder and the draft is a whole mix, so Save is
// enabled. Return must nevertheless be used up by the field: it writes the name and leaves the
// sheet open.
TEST(PrintEditorSheetQmlTests, ReturnInTheNameFieldCommitsTheNameAndDoesNotSave)
{
    PrintEditorSheetScreen screen(printEditorQmlDraft("", true));
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* name = screen.qml.find("nameField");
    EXPECT_EQ(name->property("placeholderText").toString(), "Print 1");
    screen.qml.focus(name);
    screen.qml.typeText("Keys");
    screen.qml.keyClick(Qt::Key_Return);
    EXPECT_EQ(screen.model.draft().name, "Keys");
    EXPECT_TRUE(screen.model.isEditorPresented());
}

// Three sheets, each in its own scope so that one is gone before the next loads: Cancel with
// uncommitted text, Escape where it closes the sheet, and Escape where the environment gives that
// key another use.
TEST(PrintEditorSheetQmlTests, CancelAndEscapeCloseWithoutCommitting)
{
    {
        PrintEditorSheetScreen screen(printEditorQmlDraft("Vox", true));
        ASSERT_NE(screen.root, nullptr);
        screen.qml.focus(screen.qml.find("nameField"));
        screen.qml.typeText(" typed");
        screen.qml.click(screen.qml.find("cancelButton"));
        EXPECT_FALSE(screen.model.isEditorPresented());
        // Clicking Cancel takes the user out of the field, yet the text typed there must not reach
        // the draft on the way, so the name is still "Vox" and not "Vox typed".
        EXPECT_EQ(screen.model.draft().name, "Vox");
    }
    {
        PrintEditorSheetScreen screen(printEditorQmlDraft("Vox", true));
        ASSERT_NE(screen.root, nullptr);
        screen.qml.keyClick(Qt::Key_Escape);
        EXPECT_FALSE(screen.model.isEditorPresented());
    }
    {
        // With escapeAsksHome set the sheet leaves Escape alone, so Cancel has to remain a working
        // way out.
        PrintEditorSheetScreen screen(printEditorQmlDraft("Vox", true), PrintEditorMode::create(),
                                      quenda::ui::LayoutWidth::Regular, true);
        ASSERT_NE(screen.root, nullptr);
        screen.qml.keyClick(Qt::Key_Escape);
        EXPECT_TRUE(screen.model.isEditorPresented()) << "Escape is the way home here";
        screen.qml.click(screen.qml.find("cancelButton"));
        EXPECT_FALSE(screen.model.isEditorPresented());
    }
}

// The draft names a track but no category, so it does not qualify as a favourite. The star then
// raises the alert instead of setting the flag, and dismissing the alert must not set it either.
TEST(PrintEditorSheetQmlTests, TheStarOnADraftThatCannotBeAFavoriteShowsTheAlert)
{
    PrintDraft draft;
    draft.trackNames = {"Kick"};
    PrintEditorSheetScreen screen(draft);
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* star = screen.qml.find("favoriteStar");
    ASSERT_NE(star, nullptr);
    screen.qml.click(star);
    EXPECT_TRUE(screen.editor->isShowingFavoriteNeedsCategory());
    QObject* alert = screen.qml.findObject("favoriteAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->property("visible").toBool());
    QQuickItem* message = screen.qml.find("favoriteAlertMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->property("text").toString().endsWith("Then tap the star again."));
    EXPECT_FALSE(screen.model.draft().addToFavorites);

    // The spy is connected before the click so that it also counts a close that happens during the
    // click. The editor's flag is read after the signal, when the alert has really gone.
    QSignalSpy closed(alert, SIGNAL(closed()));
    screen.qml.click(screen.qml.find("favoriteAlertOK"));
    ASSERT_TRUE(QmlFixture::waitFor(closed));
    EXPECT_FALSE(screen.editor->isShowingFavoriteNeedsCategory());
    EXPECT_FALSE(screen.model.draft().addToFavorites);
}

// Space has to press the focused control and nothing else: the section toggles, the star sets the
// flag, and the sheet is still open at the end.
TEST(PrintEditorSheetQmlTests, TabReachesTheStarAndTheSectionsRingedAndSpacePressesThem)
{
    // GIVEN a draft that may be a favourite, the focus in the name field
    PrintDraft draft;
    draft.categoryIDs = {"drums"};
    PrintEditorSheetScreen screen(draft);
    ASSERT_NE(screen.root, nullptr);
    screen.qml.focus(screen.qml.find("nameField"));

    // The item Tab reaches going on from where the focus is, ringed while it has the focus.
    const auto tabTo = [&screen](const QString& name) -> QQuickItem* {
        // The limit of forty presses turns a control missing from the tab order into a failure
        // instead of an endless loop. The search goes on from the present focus, so one call
        // continues where the last one stopped.
        for (int i = 0; i < 40; ++i) {
            screen.qml.keyClick(Qt::Key_Tab);
            QQuickItem* focused = screen.qml.window()->activeFocusItem();
            if (focused != nullptr && focused->objectName() == name) {
                QQuickItem* ring = printEditorItemBelow(focused, QStringLiteral("focusRing"));
                // A missing ring is recorded as a failure but the item is still returned, so the
                // key presses that follow are tested as well.
                EXPECT_TRUE(ring != nullptr && ring->isVisible()) << name.toStdString();
                return focused;
            }
        }
        ADD_FAILURE() << name.toStdString() << " is not in the tab order";
        return nullptr;
    };

    // WHEN Tab reaches the mix source section's disclosure and Space is pressed THEN it opens
    const bool open = screen.editor->isSectionExpanded(QStringLiteral("mixSource"));
    ASSERT_NE(tabTo(QStringLiteral("mixSourceDisclosure")), nullptr);
    screen.qml.keyClick(Qt::Key_Space);
    // Compared with the state read before the key press, so the check does not depend on whether
    // the section starts open or closed.
    EXPECT_EQ(screen.editor->isSectionExpanded(QStringLiteral("mixSource")), !open);

    // WHEN Tab goes round to the star and Space is pressed THEN the draft becomes a favourite
    ASSERT_NE(tabTo(QStringLiteral("favoriteStar")), nullptr);
    screen.qml.keyClick(Qt::Key_Space);
    EXPECT_TRUE(screen.model.draft().addToFavorites);
    EXPECT_TRUE(screen.model.isEditorPresented());
}

TEST(PrintEditorSheetQmlTests, TabGoesFromTheNameToTheTypeAndModeControlsWhichTheKeysWork)
{
    // GIVEN the sheet with the focus in the name field
    PrintDraft draft;
    draft.name = "Bass";
    PrintEditorSheetScreen screen(draft);
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* name = screen.qml.find("nameField");
    ASSERT_NE(name, nullptr);
    screen.qml.focus(name);
    const QQuickItem* mode = screen.qml.find("modeControl");
    ASSERT_NE(mode, nullptr);

    // WHEN Tab is pressed on THEN the Type menu and then each Mode segment have the focus, in
    // the order they are read, each ringed
    const auto ringed = [](QQuickItem* item) {
        QQuickItem* ring = item ? printEditorItemBelow(item, QStringLiteral("focusRing")) : nullptr;
        return ring != nullptr && ring->isVisible();
    };
    screen.qml.keyClick(Qt::Key_Tab);
    QQuickItem* type = screen.qml.window()->activeFocusItem();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->objectName(), QStringLiteral("layoutMenu"));
    EXPECT_TRUE(ringed(type));
    // The number of stops is taken from the control itself, so the loops below follow it if a mode
    // is added. Fewer than two segments would leave Return with no other choice to make.
    const int segments = mode->property("segments").toList().size();
    ASSERT_GE(segments, 2);
    for (int i = 0; i < segments; ++i) {
        screen.qml.keyClick(Qt::Key_Tab);
        QQuickItem* segment = screen.qml.window()->activeFocusItem();
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->objectName(), QStringLiteral("segment%1").arg(i));
        EXPECT_TRUE(mode->isAncestorOf(segment));
        EXPECT_TRUE(ringed(segment));
    }

    // WHEN Return is pressed on the last segment THEN it is chosen and the sheet stays open
    const QVariant before = mode->property("selection");
    screen.qml.keyClick(Qt::Key_Return);
    // This works because the last segment is not the one selected at the start; choosing the
    // segment already selected would leave the value unchanged and fail here.
    EXPECT_NE(mode->property("selection"), before);
    EXPECT_TRUE(screen.model.isEditorPresented());

    // WHEN Shift+Tab goes back to the Type menu and Space is pressed THEN its menu opens
    for (int i = 0; i < segments; ++i) {
        // One press for each segment leads from the last one back past the first. With three
        // segments, for example, the focus goes from segment2 to segment1, to segment0, and then
        // to the Type menu.
        screen.qml.keyClick(Qt::Key_Backtab);
    }
    ASSERT_EQ(screen.qml.window()->activeFocusItem(), type);
    screen.qml.keyClick(Qt::Key_Space);
    QObject* menu = type->findChild<QObject*>(QStringLiteral("menuCellMenu"));
    ASSERT_NE(menu, nullptr);
    // Polled rather than read once, as the menu need not be visible yet when the key press
    // returns.
    EXPECT_TRUE(QmlFixture::waitUntil([menu] { return menu->property("visible").toBool(); }));
}

// A category is enough for this draft to qualify, so the first click sets the flag and the second
// clears it again.
TEST(PrintEditorSheetQmlTests, TheStarTurnsAQualifyingDraftIntoAFavorite)
{
    PrintDraft draft;
    draft.categoryIDs = {"drums"};
    PrintEditorSheetScreen screen(draft);
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* star = screen.qml.find("favoriteStar");
    screen.qml.click(star);
    EXPECT_TRUE(screen.model.draft().addToFavorites);
    screen.qml.click(star);
    EXPECT_FALSE(screen.model.draft().addToFavorites);
}

// A closed section keeps its content item but gives it no height and disables it, so the controls
// hidden inside can take neither clicks nor key focus. Opening must undo both, and must leave the
// mix source section closed.
TEST(PrintEditorSheetQmlTests, ASectionOpensFromItsDisclosureButton)
{
    PrintEditorSheetScreen screen(printEditorQmlDraft("", true));
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* content = screen.qml.find("rangeContent");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->height(), 0);
    EXPECT_FALSE(content->isEnabled());
    screen.qml.click(screen.qml.find("rangeDisclosure"));
    EXPECT_TRUE(screen.editor->state()->isRangeExpanded());
    EXPECT_GT(content->height(), 0);
    EXPECT_TRUE(content->isEnabled());
    EXPECT_FALSE(screen.editor->state()->isMixSourceExpanded());
}

TEST(PrintEditorSheetQmlTests, ChoosingMuteShowsItsCaption)
{
    PrintEditorSheetScreen screen;
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* caption = screen.qml.find("muteCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->isVisible());
    QQuickItem* modeControl = screen.qml.find("modeControl");
    ASSERT_NE(modeControl, nullptr);
    // Segments are named by position, so the search starts at the mode control; a search of the
    // whole sheet could meet a segment1 that belongs to another control.
    QQuickItem* muteSegment = printEditorItemBelow(modeControl, "segment1");
    ASSERT_NE(muteSegment, nullptr);
    screen.qml.click(muteSegment);
    EXPECT_EQ(screen.model.draft().mode, quenda::Mode::mute);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_FALSE(screen.qml.find("fullMixCaption")->isVisible());
}

// The glyph is an image that takes the place of the menu's icon, so the image must be shown and
// loaded while the icon is hidden. Both layouts are chosen in the same sheet, so the second round
// also checks that an image already on show is replaced.
TEST(PrintEditorSheetQmlTests, TheTypeMenuShowsTheTrackLayoutGlyphOfTheChosenLayout)
{
    PrintEditorSheetScreen screen;
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* menu = screen.qml.find("layoutMenu");
    ASSERT_NE(menu, nullptr);
    const struct {
        const char* layout;
        const char* glyph;
    } cases[] = {{"individualMono", "/individual/10/"}, {"interleaved", "/single/10/"}};
    for (const auto& c : cases) {
        screen.editor->chooseLayoutKey(c.layout);
        QQuickItem* image = QmlFixture::findIn(menu, "menuCellImage");
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->isVisible()) << c.layout;
        // Only the start of the path is compared, which fixes the glyph's folder and leaves the
        // file name below it open.
        EXPECT_TRUE(image->property("source").toUrl().path().startsWith(c.glyph)) << c.layout;
        EXPECT_EQ(image->property("status").toInt(), 1) << c.layout << ": Image.Ready";
        EXPECT_DOUBLE_EQ(image->width(), 12.5) << c.layout;
        EXPECT_FALSE(QmlFixture::findIn(menu, "menuCellIcon")->isVisible()) << c.layout;
    }
}

// The regular width has the column scroll and a width of 1080. The compact width drops that item
// and narrows to 680, yet must still offer the category and track pickers.
TEST(PrintEditorSheetQmlTests, TheWidthClassArrangesTheBody)
{
    {
        PrintEditorSheetScreen screen;
        ASSERT_NE(screen.root, nullptr);
        EXPECT_EQ(screen.root->implicitWidth(), 1080);
        EXPECT_NE(screen.qml.find("printEditorColumnScroll"), nullptr);
        EXPECT_NE(screen.qml.find("trackPicker"), nullptr);
    }
    {
        PrintEditorSheetScreen screen({}, PrintEditorMode::create(), quenda::ui::LayoutWidth::Compact);
        ASSERT_NE(screen.root, nullptr);
        EXPECT_EQ(screen.root->implicitWidth(), 680);
        EXPECT_EQ(printEditorItemBelow(screen.root, "printEditorColumnScroll"), nullptr);
        EXPECT_NE(screen.qml.find("categoryPicker"), nullptr);
        EXPECT_NE(screen.qml.find("trackPicker"), nullptr);
    }
}

// An edited range is written to the draft after an idle wait. Saving during that wait must write
// it at once: the start goes from 10 to 12 seconds, and the end, which was not edited, stays at
// 40.
TEST(PrintEditorSheetQmlTests, SavingWithinTheIdleWaitCommitsTheTypedRange)
{
    PrintDraft draft = printEditorQmlDraft("Mix", true);
    draft.range = PrintTimeRange{"00:00:10:00", "00:00:40:00"};
    PrintEditorSheetScreen screen(draft);
    ASSERT_NE(screen.root, nullptr);
    PrintEditorSheetState* state = screen.editor->state();
    state->editRangeStart("00:00:12:00"); // as the range editor's start field does on a key
    // The fake clock stops short of the idle wait, so it is the save, not the timer, that commits
    // the new start.
    screen.clock.advance(100ms);
    screen.qml.click(screen.qml.find("saveButton"));
    ASSERT_TRUE(screen.draftWhenClosed.has_value());
    EXPECT_EQ(screen.draftWhenClosed->range, (quenda::PrintRangeChoice{PrintTimeRange{"00:00:12:00", "00:00:40:00"}}));
    // No commit may be left waiting, or it could write to the draft after the sheet had closed.
    EXPECT_FALSE(state->hasPendingRangeCommit());
}
