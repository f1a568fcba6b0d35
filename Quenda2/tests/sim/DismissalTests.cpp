#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <ProToolsSimulator/ui/Notices.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
namespace ax = sk::ax;
using ptsim::DialogSpec;

// The automation's lines with their level, as "notice: ..." or "error: ...".
std::vector<std::string> leveledLines(const sk::log::ScopedCapture& capture)
{
    std::vector<std::string> lines;
    for (const sk::log::Entry& entry : capture.sharedSink()->entries()) {
        if (entry.subsystem == "com.velto.Quenda2" && entry.category == "automation") {
            lines.push_back(std::string(sk::log::levelName(entry.level)) + ": " + entry.message(false));
        }
    }
    return lines;
}

// Pro Tools with the windows a case opens, remembering how each of its dialogs ended.
class DismissalWorld {
public:
    // Opens a dialog in front of the others (dialogs open front-most); returns its title key.
    ax::ElementId open(DialogSpec spec, const std::string& name)
    {
        const auto id = pt.ui->openDialog(std::move(spec), [this, name](const ptsim::DialogResult& result) {
            closedWith[name] = result.outcome == ptsim::DialogOutcome::escaped ? "Escape"
                               : result.button.empty()                         ? "close button"
                                                                               : result.button;
        });
        EXPECT_TRUE(id);
        return id.value_or(0);
    }

    std::vector<std::string> openTitles() const
    {
        std::vector<std::string> titles;
        for (const ax::ElementId id : pt.ui->openDialogs()) {
            titles.push_back(ax::textAttribute(pt.element(id), ax::attribute::title).value_or("?"));
        }
        return titles;
    }

    long long elapsedMs() const { return millisecondsAt(pt.world.time.monotonicNow()) - startedAt; }

    // A bystander in front of Pro Tools, recording the keys that reach it.
    sk::ProcessId bystanderInFront()
    {
        const sk::ProcessId bystander =
            pt.world.desktop->addBystander("com.example.notes", "Notes", {2000, 0}, {300, 300});
        pt.world.desktop->bringToFront(bystander);
        return bystander;
    }

    // An application on pid 0, whose element cannot name its process, showing one window.
    ax::Element pidlessApplicationWith(const std::string& subrole, const std::string& title)
    {
        const auto& tree = pt.world.desktop->tree();
        tree->addApplication(0, "Helper");
        const auto window = tree->addChild(0, ax::Element::applicationId, "AXWindow", title).value_or(0);
        tree->setAttribute(0, window, ax::attribute::subrole, subrole);
        tree->setAttribute(0, window, ax::attribute::position, ax::Point{10, 20});
        tree->setAttribute(0, window, ax::attribute::size, ax::Size{30, 40});
        return tree->element(0, ax::Element::applicationId);
    }

    ProToolsWorld pt;
    sk::log::ScopedCapture capture;
    std::map<std::string, std::string> closedWith; // dialog name: the button, "close button" or "Escape"
    long long startedAt = millisecondsAt(pt.world.time.monotonicNow());
};

DialogSpec titled(const std::string& title, std::vector<std::string> buttons, bool closeButton = false)
{
    DialogSpec spec;
    spec.title = title;
    spec.defaultButton.clear();
    spec.cancelButton.clear();
    spec.otherButtons = std::move(buttons);
    spec.closeButton = closeButton;
    return spec;
}

DialogSpec withoutKeys(DialogSpec spec)
{
    spec.ignoresKeys = true;
    return spec;
}

// --- Nothing open ---

TEST(Dismissal, WithNoWindowsNothingIsClosedOrLogged)
{
    // GIVEN Pro Tools without a session: no window at all
    DismissalWorld w;
    const ax::Element app = w.pt.application();
    ASSERT_TRUE(AXUIAutomator::axWindows(app).empty());
    // WHEN every dismisser and reader runs THEN each finds nothing, logs nothing and waits for nothing
    EXPECT_FALSE(ProToolsAX::dismissUnexpectedModal(app, {}, w.pt.world.time, w.pt.world.workspace));
    EXPECT_FALSE(ProToolsAX::dismissOrphanPopUpMenu(app, w.pt.world.time, w.pt.world.workspace));
    EXPECT_TRUE(ProToolsAX::dismissAcknowledgementDialogs(app).empty());
    EXPECT_FALSE(ProToolsAX::cancelNewMemoryLocationDialog(app, "import"));
    EXPECT_FALSE(ProToolsAX::hasModalWindow(app));
    EXPECT_FALSE(ProToolsAX::modalDialogText(app));
    EXPECT_TRUE(leveledLines(w.capture).empty());
    EXPECT_EQ(w.elapsedMs(), 0);
}

// --- Unexpected modal windows ---

struct ModalCase {
    const char* name;
    // Opened in this order, so the last one is in front: (name, dialog).
    std::vector<std::pair<std::string, DialogSpec>> dialogs;
    std::vector<std::string> keep;
    bool dismissed;
    std::map<std::string, std::string> closedWith;
    std::vector<std::string> lines;
    long long elapsedMs;
};

class UnexpectedModal : public ::testing::TestWithParam<ModalCase> {};

TEST_P(UnexpectedModal, ClosesTheFirstModalItCanAndLogsWhatResists)
{
    const ModalCase& c = GetParam();
    // GIVEN Pro Tools showing the case's dialogs
    DismissalWorld w;
    for (const auto& [name, spec] : c.dialogs) {
        w.open(spec, name);
    }
    // WHEN the automation clears the way for a window it keeps
    const bool dismissed =
        ProToolsAX::dismissUnexpectedModal(w.pt.application(), c.keep, w.pt.world.time, w.pt.world.workspace);
    // THEN one window is dismissed the way the case says, and the lines tell what happened
    EXPECT_EQ(dismissed, c.dismissed);
    EXPECT_EQ(w.closedWith, c.closedWith);
    EXPECT_EQ(leveledLines(w.capture), c.lines);
    EXPECT_EQ(w.elapsedMs(), c.elapsedMs);
}

DialogSpec escapeOnly(const std::string& title)
{
    DialogSpec spec = titled(title, {});
    spec.closesOnEscape = true;
    return spec;
}

DialogSpec okLowerCase()
{
    DialogSpec spec = withoutKeys(titled("Missing AAX Plugins", {"ok"}));
    return spec;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnexpectedModal,
    ::testing::Values(
        ModalCase{"keptTitle", {{"bounce", titled("Bounce", {"Cancel"})}}, {"Bounce"}, false, {}, {}, 0},
        ModalCase{"keptIgnoringCase", {{"bounce", titled("Bounce", {"Cancel"})}}, {"bounce"}, false, {}, {}, 0},
        ModalCase{"keptByFragment", {{"io", titled("I/O Setup", {"Cancel"})}}, {"i/o setup"}, false, {}, {}, 0},
        ModalCase{"sessionNotesWithNoAndOK",
                  {{"notes", ptsim::sessionNotesNotice(true)}},
                  {},
                  true,
                  {{"notes", "No"}},
                  {"notice: dismissUnexpectedModal: dismissed 'Session Notes'"},
                  0},
        ModalCase{"sessionNotesWithOKOnly",
                  {{"notes", ptsim::sessionNotesNotice(false)}},
                  {},
                  true,
                  {{"notes", "OK"}},
                  {"notice: dismissUnexpectedModal: dismissed 'Session Notes'"},
                  0},
        ModalCase{"missingPluginsCounted",
                  {{"aax", ptsim::missingPluginsNotice(3)}},
                  {},
                  true,
                  {{"aax", "OK"}},
                  {"notice: dismissUnexpectedModal: dismissed 'Missing AAX Plugins (3)'"},
                  0},
        // Without its OK the notice goes down the ladder: Cancel, No, the cancel and close buttons, Escape.
        ModalCase{"missingPluginsWithoutOKHasCancel",
                  {{"aax", titled("Missing AAX Plugins", {"Continue", "Cancel"})}},
                  {},
                  true,
                  {{"aax", "Cancel"}},
                  {"notice: dismissUnexpectedModal: dismissed 'Missing AAX Plugins'"},
                  0},
        ModalCase{"missingPluginsWithoutOKHasNo",
                  {{"aax", titled("Missing AAX Plugins", {"No"})}},
                  {},
                  true,
                  {{"aax", "No"}},
                  {"notice: dismissUnexpectedModal: dismissed 'Missing AAX Plugins'"},
                  0},
        ModalCase{"missingPluginsWithoutOKHasCloseButton",
                  {{"aax", ptsim::missingPluginsNotice(std::nullopt, false)}},
                  {},
                  true,
                  {{"aax", "close button"}},
                  {"notice: dismissUnexpectedModal: dismissed 'Missing AAX Plugins'"},
                  0},
        ModalCase{"missingPluginsWithoutOKClosesOnEscape",
                  {{"aax", escapeOnly("Missing AAX Plugins")}},
                  {},
                  true,
                  {{"aax", "Escape"}},
                  {"notice: dismissUnexpectedModal: dismissed 'Missing AAX Plugins'"},
                  150},
        ModalCase{"lowerCaseOkIsNotOK",
                  {{"aax", okLowerCase()}},
                  {},
                  false,
                  {},
                  {"error: dismissUnexpectedModal: found modal 'Missing AAX Plugins' but could not dismiss it — "
                   "role=AXWindow subrole=AXDialog id=? frame=(1320.0, 200.0)/(480.0, 94.0) buttons=[ok]"},
                  150},
        ModalCase{"resistantModal",
                  {{"stuck", ptsim::resistantModal("Stuck")}},
                  {},
                  false,
                  {},
                  {"error: dismissUnexpectedModal: found modal 'Stuck' but could not dismiss it — role=AXWindow "
                   "subrole=AXDialog id=? frame=(1320.0, 200.0)/(480.0, 118.0) buttons=[OK | Cancel]"},
                  150},
        ModalCase{"resistantSystemDialog",
                  {{"stuck", ptsim::resistantModal("Disk Full", ptsim::DialogKind::systemDialog)}},
                  {},
                  false,
                  {},
                  {"error: dismissUnexpectedModal: found modal 'Disk Full' but could not dismiss it — role=AXWindow "
                   "subrole=AXSystemDialog id=? frame=(1320.0, 200.0)/(480.0, 118.0) buttons=[OK | Cancel]"},
                  150},
        // The front one first; the other stays for the next call.
        ModalCase{"twoModals",
                  {{"first", titled("Strip Silence", {"Cancel"})}, {"second", titled("Duplicate Tracks", {"No"})}},
                  {},
                  true,
                  {{"second", "No"}},
                  {"notice: dismissUnexpectedModal: dismissed 'Duplicate Tracks'"},
                  0},
        // A resisting window is logged and passed over for the next one.
        ModalCase{"untitledButtonlessThenAnother",
                  {{"behind", titled("Strip Silence", {"Cancel"})}, {"popUp", ptsim::orphanPopUp(std::nullopt)}},
                  {},
                  true,
                  {{"behind", "Cancel"}},
                  {"debug: dismissUnexpectedModal: ignoring an untitled, button-less pop-up window at (1340.0, 220.0)",
                   "notice: dismissUnexpectedModal: dismissed 'Strip Silence'"},
                  150},
        ModalCase{"keptWindowIsPassedOver",
                  {{"other", titled("Strip Silence", {"Cancel"})}, {"bounce", titled("Bounce", {"Cancel"})}},
                  {"Bounce"},
                  true,
                  {{"other", "Cancel"}},
                  {"notice: dismissUnexpectedModal: dismissed 'Strip Silence'"},
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dismissal, ASecondCallDismissesTheModalTheFirstLeft)
{
    // GIVEN two dismissable dialogs
    DismissalWorld w;
    w.open(titled("Strip Silence", {"Cancel"}), "first");
    w.open(titled("Duplicate Tracks", {"Cancel"}), "second");
    const ax::Element app = w.pt.application();
    // WHEN the dismisser runs three times THEN each of the first two closes one, the third finds none
    EXPECT_TRUE(ProToolsAX::dismissUnexpectedModal(app, {}, w.pt.world.time, w.pt.world.workspace));
    EXPECT_EQ(w.openTitles(), std::vector<std::string>{"Strip Silence"});
    EXPECT_TRUE(ProToolsAX::dismissUnexpectedModal(app, {}, w.pt.world.time, w.pt.world.workspace));
    EXPECT_TRUE(w.openTitles().empty());
    EXPECT_FALSE(ProToolsAX::dismissUnexpectedModal(app, {}, w.pt.world.time, w.pt.world.workspace));
    EXPECT_EQ(leveledLines(w.capture), (std::vector<std::string>{
                                           "notice: dismissUnexpectedModal: dismissed 'Duplicate Tracks'",
                                           "notice: dismissUnexpectedModal: dismissed 'Strip Silence'",
                                       }));
}

TEST(Dismissal, TheEscapeGoesToProToolsAndNeverToTheApplicationInFront)
{
    // GIVEN a dialog that only Escape closes, and another application in front of Pro Tools
    DismissalWorld w;
    w.open(escapeOnly("Strip Silence"), "dialog");
    const sk::ProcessId bystander = w.bystanderInFront();
    // WHEN the dismisser reaches the Escape step
    EXPECT_TRUE(ProToolsAX::dismissUnexpectedModal(w.pt.application(), {}, w.pt.world.time, w.pt.world.workspace));
    // THEN the Escape reached Pro Tools' process, not the application in front
    EXPECT_EQ(w.closedWith, (std::map<std::string, std::string>{{"dialog", "Escape"}}));
    EXPECT_TRUE(w.pt.world.desktop->receivedBy(bystander).empty());
}

TEST(Dismissal, WithoutAPidTheEscapeGoesThroughTheTapOnlyWhileProToolsIsInFront)
{
    struct Case {
        const char* name;
        bool bystanderInFront;
        std::size_t eventsReachingBystander;
        long long elapsedMs;
    };
    const std::vector<Case> cases = {
        {"Pro Tools in front", false, 0, 150},
        {"another application in front", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a modal window of an application element whose pid cannot be read
        DismissalWorld w;
        const ax::Element app = w.pidlessApplicationWith("AXDialog", "Stuck");
        const sk::ProcessId bystander = c.bystanderInFront ? w.bystanderInFront() : 0;
        // WHEN the dismisser reaches the Escape step
        EXPECT_FALSE(ProToolsAX::dismissUnexpectedModal(app, {}, w.pt.world.time, w.pt.world.workspace));
        // THEN the Escape was sent only with Pro Tools in front (and waited for), never into another
        // application; the window, which no Escape closes, is reported
        if (c.bystanderInFront) {
            EXPECT_EQ(w.pt.world.desktop->receivedBy(bystander).size(), c.eventsReachingBystander);
        }
        EXPECT_EQ(w.elapsedMs(), c.elapsedMs);
        EXPECT_EQ(leveledLines(w.capture),
                  std::vector<std::string>{"error: dismissUnexpectedModal: found modal 'Stuck' but could not dismiss "
                                           "it — role=AXWindow subrole=AXDialog id=? frame=(10.0, 20.0)/(30.0, 40.0) "
                                           "buttons=[]"});
    }
}

// --- Orphan pop-up windows ---

struct OrphanCase {
    const char* name;
    DialogSpec dialog;
    bool bystanderInFront;
    bool dismissed;
    bool stillOpen;
    std::vector<std::string> lines;
    long long elapsedMs;
};

class OrphanPopUp : public ::testing::TestWithParam<OrphanCase> {};

TEST_P(OrphanPopUp, EscapesToProToolsCloseItWithinTwoAttempts)
{
    const OrphanCase& c = GetParam();
    // GIVEN Pro Tools showing the window, maybe behind another application
    DismissalWorld w;
    const ax::ElementId window = w.open(c.dialog, "window");
    const sk::ProcessId bystander = c.bystanderInFront ? w.bystanderInFront() : 0;
    // WHEN the automation clears orphan pop-ups
    const bool dismissed = ProToolsAX::dismissOrphanPopUpMenu(w.pt.application(), w.pt.world.time, w.pt.world.workspace);
    // THEN it closes (or not) as the case says, logs it, and no key leaves Pro Tools
    EXPECT_EQ(dismissed, c.dismissed);
    EXPECT_EQ(w.pt.ui->openDialogs() == std::vector<ax::ElementId>{window}, c.stillOpen);
    EXPECT_EQ(leveledLines(w.capture), c.lines);
    EXPECT_EQ(w.elapsedMs(), c.elapsedMs);
    if (c.bystanderInFront) {
        EXPECT_TRUE(w.pt.world.desktop->receivedBy(bystander).empty());
    }
}

const std::string orphanFrame = "(1320.0, 200.0)/(480.0, 94.0)";

INSTANTIATE_TEST_SUITE_P(
    Cases, OrphanPopUp,
    ::testing::Values(
        OrphanCase{"closesAtFirstEscape",
                   ptsim::orphanPopUp(1),
                   false,
                   true,
                   false,
                   {"notice: dismissOrphanPopUpMenu: dismissed an orphan pop-up window at " + orphanFrame
                    + " (attempt 1, pid-targeted=true)"},
                   150},
        OrphanCase{"closesAtSecondEscape",
                   ptsim::orphanPopUp(2),
                   false,
                   true,
                   false,
                   {"notice: dismissOrphanPopUpMenu: dismissed an orphan pop-up window at " + orphanFrame
                    + " (attempt 2, pid-targeted=true)"},
                   300},
        OrphanCase{"closesBehindAnotherApplication",
                   ptsim::orphanPopUp(1),
                   true,
                   true,
                   false,
                   {"notice: dismissOrphanPopUpMenu: dismissed an orphan pop-up window at " + orphanFrame
                    + " (attempt 1, pid-targeted=true)"},
                   150},
        OrphanCase{"neverCloses",
                   ptsim::orphanPopUp(std::nullopt),
                   false,
                   false,
                   true,
                   {"error: dismissOrphanPopUpMenu: an orphan pop-up window would not close — frame=" + orphanFrame
                    + " role=AXWindow id=? pid-targeted=true"},
                   300},
        OrphanCase{"untitledWithOneButtonIsNoOrphan", ptsim::untitledOneButtonDialog(), false, false, true, {}, 0},
        OrphanCase{"titledButtonlessIsNoOrphan", escapeOnly("Strip Silence"), false, false, true, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dismissal, WithoutAPidTheOrphansEscapesGoThroughTheTapOnlyWhileProToolsIsInFront)
{
    // GIVEN an orphan pop-up of an application element whose pid cannot be read, and an application
    // in front that records the keys reaching it
    DismissalWorld w;
    const ax::Element app = w.pidlessApplicationWith("AXDialog", "");
    const sk::ProcessId bystander = w.bystanderInFront();
    // WHEN the orphan dismisser runs
    EXPECT_FALSE(ProToolsAX::dismissOrphanPopUpMenu(app, w.pt.world.time, w.pt.world.workspace));
    // THEN no Escape went to the application in front, and the window is reported as staying
    EXPECT_TRUE(w.pt.world.desktop->receivedBy(bystander).empty());
    EXPECT_EQ(leveledLines(w.capture),
              std::vector<std::string>{"error: dismissOrphanPopUpMenu: an orphan pop-up window would not close — "
                                       "frame=(10.0, 20.0)/(30.0, 40.0) role=AXWindow id=? pid-targeted=false"});
    EXPECT_EQ(w.elapsedMs(), 0);

    // AND with Pro Tools back in front, its two Escapes go through the tap, 150 ms apart
    w.pt.world.desktop->bringToFront(w.pt.pid);
    EXPECT_FALSE(ProToolsAX::dismissOrphanPopUpMenu(app, w.pt.world.time, w.pt.world.workspace));
    EXPECT_TRUE(w.pt.world.desktop->receivedBy(bystander).empty());
    EXPECT_EQ(w.elapsedMs(), 300);
}

// --- Acknowledgement dialogs ---

struct AcknowledgementCase {
    const char* name;
    std::vector<std::pair<std::string, DialogSpec>> dialogs;
    std::vector<std::string> closedTitles;
    std::map<std::string, std::string> closedWith;
    std::vector<std::string> lines;
};

class Acknowledgement : public ::testing::TestWithParam<AcknowledgementCase> {};

TEST_P(Acknowledgement, PressesEachNoticesButtonWithoutKeysOrWaits)
{
    const AcknowledgementCase& c = GetParam();
    // GIVEN Pro Tools showing the case's windows, behind an application that records keys
    DismissalWorld w;
    for (const auto& [name, spec] : c.dialogs) {
        w.open(spec, name);
    }
    const sk::ProcessId bystander = w.bystanderInFront();
    // WHEN the notices are acknowledged
    const std::vector<std::string> closed = ProToolsAX::dismissAcknowledgementDialogs(w.pt.application());
    // THEN the closed titles come in window order, each pressed with its button, and no key is sent
    EXPECT_EQ(closed, c.closedTitles);
    EXPECT_EQ(w.closedWith, c.closedWith);
    EXPECT_EQ(leveledLines(w.capture), c.lines);
    EXPECT_EQ(w.elapsedMs(), 0);
    EXPECT_TRUE(w.pt.world.desktop->receivedBy(bystander).empty());
}

DialogSpec failingPresses(DialogSpec spec)
{
    spec.pressesFail = true;
    return spec;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Acknowledgement,
    ::testing::Values(
        AcknowledgementCase{"bothNotices",
                            {{"aax", ptsim::missingPluginsNotice(3)}, {"notes", ptsim::sessionNotesNotice(true)}},
                            {"Session Notes", "Missing AAX Plugins (3)"},
                            {{"aax", "OK"}, {"notes", "No"}},
                            {"notice: dismissAcknowledgementDialogs: closed 'Session Notes' with No",
                             "notice: dismissAcknowledgementDialogs: closed 'Missing AAX Plugins (3)' with OK"}},
        // The line names the most preferred button, whichever was pressed.
        AcknowledgementCase{"sessionNotesWithOKOnly",
                            {{"notes", ptsim::sessionNotesNotice(false)}},
                            {"Session Notes"},
                            {{"notes", "OK"}},
                            {"notice: dismissAcknowledgementDialogs: closed 'Session Notes' with No"}},
        AcknowledgementCase{"titleIgnoringCase",
                            {{"notes", titled("session notes", {"OK"})}},
                            {"session notes"},
                            {{"notes", "OK"}},
                            {"notice: dismissAcknowledgementDialogs: closed 'session notes' with No"}},
        AcknowledgementCase{"missingPluginsWithoutOK",
                            {{"aax", ptsim::missingPluginsNotice(std::nullopt, false)}},
                            {},
                            {},
                            {"error: dismissAcknowledgementDialogs: 'Missing AAX Plugins' is up but none of OK is "
                             "on it"}},
        AcknowledgementCase{"lowerCaseOkIsNotOK",
                            {{"aax", titled("Missing AAX Plugins", {"ok"})}},
                            {},
                            {},
                            {"error: dismissAcknowledgementDialogs: 'Missing AAX Plugins' is up but none of OK is "
                             "on it"}},
        AcknowledgementCase{"pressFailsSilently", {{"aax", failingPresses(ptsim::missingPluginsNotice())}}, {}, {}, {}},
        AcknowledgementCase{"otherDialogsLeftAlone", {{"bounce", titled("Bounce", {"Cancel"})}}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- New Memory Location ---

TEST(Dismissal, AStrayKeypadEnterIsUndoneByCancellingNewMemoryLocation)
{
    // GIVEN a session, and a keypad Enter that reached Pro Tools' Edit window
    DismissalWorld w;
    w.pt.openSession("Song", {"Kick"});
    AXUIAutomator::pressKey(sk::keyCode::keypadEnter, sk::eventFlags::none, w.pt.pid);
    ASSERT_EQ(w.openTitles(), std::vector<std::string>{"New Memory Location"});
    // WHEN the automation cancels it
    const bool cancelled = ProToolsAX::cancelNewMemoryLocationDialog(w.pt.application(), "importAudio");
    // THEN it is gone, and the line names the step it interrupted
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(w.openTitles().empty());
    EXPECT_EQ(leveledLines(w.capture),
              std::vector<std::string>{"error: importAudio: Pro Tools is showing 'New Memory Location' — the keypad "
                                       "Enter reached the Edit window; cancelling it"});
}

TEST(Dismissal, NewMemoryLocationWithoutCancelIsReportedAndLeft)
{
    struct Case {
        const char* name;
        DialogSpec spec;
    };
    const std::vector<Case> cases = {
        {"no Cancel button", ptsim::newMemoryLocationDialog(false)},
        {"Cancel that fails", failingPresses(ptsim::newMemoryLocationDialog(true))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the dialog without a working Cancel
        DismissalWorld w;
        w.open(c.spec, "memory");
        // WHEN the automation cancels it THEN the line is still logged, and it stays
        EXPECT_FALSE(ProToolsAX::cancelNewMemoryLocationDialog(w.pt.application(), "organise"));
        EXPECT_EQ(w.openTitles(), std::vector<std::string>{"New Memory Location"});
        EXPECT_EQ(leveledLines(w.capture),
                  std::vector<std::string>{"error: organise: Pro Tools is showing 'New Memory Location' — the keypad "
                                           "Enter reached the Edit window; cancelling it"});
    }
}

// --- Readers ---

TEST(Dismissal, ModalReadersSeeDialogsButNotTheSessionWindows)
{
    struct Case {
        const char* name;
        bool session;
        std::vector<DialogSpec> dialogs; // opened in order
        bool hasModal;
        std::optional<std::string> text;
        std::optional<std::string> focusedTitle;
    };
    const std::vector<Case> cases = {
        {"session windows only", true, {}, false, std::nullopt, "Edit: Song"},
        {"a system dialog",
         false,
         {ptsim::resistantModal("Disk Full", ptsim::DialogKind::systemDialog)},
         true,
         "Disk Full",
         "Disk Full"},
        {"an untitled pop-up over a titled dialog",
         true,
         {titled("Strip Silence", {"Cancel"}), ptsim::orphanPopUp(1)},
         true,
         "Strip Silence",
         ""},
        {"an untitled pop-up alone", false, {ptsim::orphanPopUp(1)}, true, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools with those windows
        DismissalWorld w;
        if (c.session) {
            w.pt.openSession("Song");
        }
        for (const DialogSpec& spec : c.dialogs) {
            w.open(spec, spec.title);
        }
        const ax::Element app = w.pt.application();
        // WHEN the readers look THEN they report the modal windows and the focused one
        EXPECT_EQ(ProToolsAX::hasModalWindow(app), c.hasModal);
        EXPECT_EQ(ProToolsAX::modalDialogText(app), c.text);
        const auto focused = ProToolsAX::focusedWindow(app);
        EXPECT_EQ(focused ? ax::textAttribute(*focused, ax::attribute::title) : std::nullopt, c.focusedTitle);
    }
}

TEST(Dismissal, TheFocusedWindowFallsBackToTheFirstWindow)
{
    // GIVEN a session whose application element names no focused window
    DismissalWorld w;
    w.pt.openSession("Song");
    w.pt.world.desktop->tree()->setAttribute(w.pt.pid, ax::Element::applicationId, "AXFocusedWindow", "Edit");
    // WHEN the focused window is asked for THEN the first of the windows answers
    const auto focused = ProToolsAX::focusedWindow(w.pt.application());
    ASSERT_TRUE(focused);
    EXPECT_EQ(*focused, ax::elementListAttribute(w.pt.application(), ax::attribute::windows)->front());
}

TEST(Dismissal, ThePreferredButtonFollowsTheOrderOfPreference)
{
    struct Case {
        std::vector<std::string> wanted;
        std::optional<std::string> chosen;
    };
    const std::vector<Case> cases = {
        {{"No", "OK"}, "No"}, {{"OK", "No"}, "OK"}, {{"Maybe", "OK"}, "OK"}, {{"ok"}, std::nullopt}, {{}, std::nullopt},
    };
    // GIVEN a dialog with "Cancel", "OK" and "No" buttons
    DismissalWorld w;
    const ax::Element dialog = w.pt.element(w.open(titled("Question", {"Cancel", "OK", "No"}), "question"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted.empty() ? std::string("none") : c.wanted.front());
        // WHEN a button is chosen by preference THEN it is the first wanted title the dialog bears
        const auto button = ProToolsAX::preferredButton(dialog, c.wanted);
        EXPECT_EQ(button ? ax::textAttribute(*button, ax::attribute::title) : std::nullopt, c.chosen);
    }
}

TEST(Dismissal, ButtonTitlesNameAtMostEightButtons)
{
    // GIVEN a dialog with nine titled buttons and its close button
    DismissalWorld w;
    const std::vector<std::string> nine{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const ax::Element many = w.pt.element(w.open(titled("Many", nine, true), "many"));
    // WHEN its buttons are named THEN the first eight answer, in order
    EXPECT_EQ(ProToolsAX::buttonTitles(many), std::vector<std::string>(nine.begin(), nine.begin() + 8));
    // AND a dialog's untitled close button is named by its empty title
    const ax::Element one = w.pt.element(w.open(titled("One", {"Go"}, true), "one"));
    EXPECT_EQ(ProToolsAX::buttonTitles(one), (std::vector<std::string>{"Go", ""}));
}

} // namespace
} // namespace quenda::test
