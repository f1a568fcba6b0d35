// Scroll to Track against the simulated Pro Tools: the dialog's variants, the front rule, the
// thrown texts, the exact lines logged and what is left on screen afterwards.

#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/model/CoreError.h>

#include <ProToolsSimulator/ui/Notices.h>
#include <ProToolsSimulator/ui/ScrollToTrackDialog.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/EventPosting.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Behaviour = ptsim::ScrollToTrackBehaviour;
using Kind = CoreError::Kind;

constexpr const char* scrollBystanderId = "com.example.Bystander";

// goToTrack's error, or none when it returned.
QCoro::Task<std::optional<CoreError>> goToTrackError(ProToolsWindowOps& ops, std::string name)
{
    std::optional<CoreError> error;
    try {
        co_await ops.goToTrack(std::move(name));
    } catch (const CoreError& thrown) {
        error.emplace(thrown);
    }
    co_return error;
}

// Pro Tools in front with a session of Bass, forty tracks, then Drums (too far apart to show
// together), Bass in view, and a bystander's window lying under the dialogs so that a stray click
// or key would reach it.
std::vector<std::string> scrollSessionTracks()
{
    std::vector<std::string> tracks{"Bass"};
    for (int i = 1; i <= 40; ++i) {
        tracks.push_back("Pad " + std::to_string(i));
    }
    tracks.push_back("Drums");
    return tracks;
}

// Passes every posted event on to the desktop, keeping a copy: what the automation sent, in order.
struct RecordingSink final : sk::EventSink {
    explicit RecordingSink(std::shared_ptr<sk::EventSink> next) : next(std::move(next)) {}
    void post(const sk::PostedEvent& event, const sk::EventTarget& target) override
    {
        posted.push_back(event);
        next->post(event, target);
    }
    std::shared_ptr<sk::EventSink> next;
    std::vector<sk::PostedEvent> posted;
};

struct Stage {
    Stage()
    {
        pt.openSession("Song", scrollSessionTracks());
        pt.ui->scrollTrackIntoView("Bass");
        bystander = pt.world.desktop->addBystander(scrollBystanderId, "Bystander", {1300, 150}, {600, 400});
        pt.world.desktop->bringToFront(pt.pid);
    }

    // Runs goToTrack to its end on virtual time; then lets 10 s more pass, for late dialogs.
    std::optional<CoreError> goToTrack(const std::string& name)
    {
        const auto run = start(goToTrackError(ops, name), pt.world.time);
        for (int i = 0; i < 100000 && !run->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        EXPECT_TRUE(run->done);
        pt.world.time.advance(10s);
        AXUIAutomator::axWindows(pt.application());
        return run->result.value_or(std::nullopt);
    }

    std::size_t scrollDialogsOpen() { return ops.scrollToTrackDialog() ? countScrollDialogs() : 0; }
    std::size_t countScrollDialogs()
    {
        const auto windows = AXUIAutomator::axWindows(pt.application());
        return static_cast<std::size_t>(std::count_if(
            windows.begin(), windows.end(), [&](const sk::ax::Element& w) { return ops.isScrollToTrackDialog(w); }));
    }
    bool newMemoryLocationOpen()
    {
        return AXUIAutomator::axWindowTitled(pt.application(), "New Memory Location").has_value();
    }
    std::size_t keysInBystander()
    {
        const auto received = pt.world.desktop->receivedBy(bystander);
        return static_cast<std::size_t>(
            std::count_if(received.begin(), received.end(), [](const sk::PostedEvent& e) { return e.isKey(); }));
    }
    std::size_t eventsInBystander() { return pt.world.desktop->receivedBy(bystander).size(); }
    std::size_t keysSent()
    {
        return static_cast<std::size_t>(std::count_if(sink->posted.begin(), sink->posted.end(),
                                                      [](const sk::PostedEvent& e) { return e.isKey(); }));
    }
    std::size_t clicksSent() { return sink->posted.size() - keysSent(); }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    sk::ProcessId bystander = 0;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>(pt.world.desktop);
    sk::ScopedEventSink recording{sink};
};

bool loggedLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string prefixed(const std::string& text)
{
    return "goToTrack('Drums'): " + text;
}

const std::string notConfirmed = "Scroll to Track dialog did not confirm for 'Drums'";

struct ScrollCase {
    const char* name;
    Behaviour behaviour;
    std::function<void(Stage&)> arrange;
    std::optional<CoreError> error;
    std::vector<std::string> lines;       // each logged, exactly
    std::vector<std::string> absentLines; // none of these logged
    bool drumsInView;
    std::size_t dialogsLeft;
};

void PrintTo(const ScrollCase& c, std::ostream* out)
{
    *out << c.name;
}

Behaviour with(const std::function<void(Behaviour&)>& change)
{
    Behaviour behaviour;
    change(behaviour);
    return behaviour;
}

void noStaging(Stage&) {}

// After the dialog has opened and before keys go: the bystander takes the front and Pro Tools will
// not come back.
void bystanderTakesTheFront(Stage& s)
{
    s.pt.ui->runLater(0ms, [&s] {
        s.pt.world.desktop->bringToFront(s.bystander);
        s.pt.world.desktop->setActivation(s.pt.pid, ptsim::Activation::refused);
    });
}

// Once the dialog is up, another Pro Tools window that takes no key opens in front of it.
void windowInFrontOfTheDialog(Stage& s)
{
    s.pt.ui->runLater(1ms, [&s] {
        ptsim::DialogSpec blocker;
        blocker.title = "Busy";
        blocker.defaultButton.clear();
        blocker.cancelButton.clear();
        blocker.closeButton = false;
        blocker.ignoresKeys = true;
        s.pt.ui->openDialog(std::move(blocker));
    });
}

// The bystander that takes the front is one without a bundle identifier.
void namelessBystanderTakesTheFront(Stage& s)
{
    s.bystander = s.pt.world.desktop->addBystander("", "Nameless", {1300, 600}, {400, 300});
    bystanderTakesTheFront(s);
}

// The Pro Tools edition nobody drives, beside the one driven, takes the front before keys go.
void otherEditionTakesTheFront(Stage& s)
{
    s.bystander = s.pt.world.desktop->addBystander("com.avid.ProToolsDeveloper", "Pro Tools", {1300, 600}, {400, 300});
    bystanderTakesTheFront(s);
}

// Key events reaching Pro Tools for Select All (down, up) and a capital D (Shift down, D down, D up,
// Shift up): the thief takes the front between the first and the second character of "Drums".
constexpr std::size_t selectAllAndFirstCharacter = 6;

void bystanderTakesTheFrontWhileTyping(Stage& s)
{
    s.pt.world.desktop->stealFocusAfterKeys(s.pt.pid, selectAllAndFirstCharacter, s.bystander);
}

void otherEditionTakesTheFrontWhileTyping(Stage& s)
{
    s.bystander = s.pt.world.desktop->addBystander("com.avid.ProToolsDeveloper", "Pro Tools", {1300, 600}, {400, 300});
    bystanderTakesTheFrontWhileTyping(s);
}

// Once the dialog is up and before typing, Pro Tools puts up its Session Notes notice; answering it
// closes the Scroll dialog too.
void sessionNotesTakingTheDialog(Stage& s)
{
    s.pt.ui->runLater(1ms, [&s] {
        ptsim::NoticeOptions options;
        options.closesDialogBeneath = true;
        ptsim::openNotice(*s.pt.ui, ptsim::sessionNotesNotice(), std::move(options));
    });
}

// A notice comes up while the name is being typed, after the notices were cleared for typing.
void noticeWhileTyping(Stage& s)
{
    s.pt.ui->runLater(300ms, [&s] { ptsim::openNotice(*s.pt.ui, ptsim::missingPluginsNotice(3)); });
}

class ScrollToTrack : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollToTrack, EndsAsTheDialogLets)
{
    const ScrollCase& c = GetParam();
    // GIVEN Pro Tools whose Scroll to Track dialog behaves as the case says
    Stage s;
    ptsim::setScrollToTrackBehaviour(*s.pt.ui, c.behaviour);
    c.arrange(s);
    // WHEN the automation goes to the track Drums
    const std::optional<CoreError> error = s.goToTrack("Drums");
    // THEN it returns or throws as the case says, having logged its lines
    EXPECT_EQ(error, c.error) << (error ? error->text() : std::string("no error"));
    const std::vector<std::string> lines = automationLines(s.capture);
    for (const std::string& line : c.lines) {
        EXPECT_TRUE(loggedLine(lines, line)) << "missing: " << line << "\nlogged:\n" << ::testing::PrintToString(lines);
    }
    for (const std::string& line : c.absentLines) {
        EXPECT_FALSE(loggedLine(lines, line)) << "unexpected: " << line;
    }
    // AND Drums is in view or Bass still is, with the dialogs left that the case says, no "New Memory
    // Location", and nothing for the bystander
    EXPECT_EQ(s.pt.ui->isTrackInView("Drums"), c.drumsInView);
    EXPECT_EQ(s.pt.ui->isTrackInView("Bass"), !c.drumsInView);
    EXPECT_EQ(s.countScrollDialogs(), c.dialogsLeft);
    EXPECT_FALSE(s.newMemoryLocationOpen());
    EXPECT_EQ(s.eventsInBystander(), 0u);
}

const std::string withheldEnter =
    "keypad Enter withheld — the Scroll to Track dialog is not the front window, and in the Edit window it would mint "
    "a New Memory Location";

INSTANTIATE_TEST_SUITE_P(
    Variants, ScrollToTrack,
    ::testing::Values(
        ScrollCase{"asProToolsShowsIt",
                   {},
                   noStaging,
                   std::nullopt,
                   {prefixed("frontmost=com.avid.ProTools focusedIsField=true focusedRole=AXTextField"),
                    prefixed("[hidKeycodes] chars=5 (diagnostic)"), prefixed("[hidKeycodes] default 'OK' press=true"),
                    prefixed("[hidKeycodes] dialog closed \u2713")},
                   {},
                   true,
                   0},
        ScrollCase{"menuItemWithThreeFullStops",
                   with([](Behaviour& b) { b.threeFullStops = true; }),
                   noStaging,
                   std::nullopt,
                   {prefixed("[hidKeycodes] dialog closed \u2713")},
                   {},
                   true,
                   0},
        ScrollCase{"dialogTwoAndAHalfSecondsLate",
                   with([](Behaviour& b) { b.openingDelay = 2500ms; }),
                   noStaging,
                   std::nullopt,
                   {prefixed("dialog didn't appear (attempt 1/3, menu clicked=true)"),
                    prefixed("[hidKeycodes] dialog closed \u2713")},
                   {prefixed("dialog didn't appear (attempt 2/3, menu clicked=true)")},
                   true,
                   0},
        ScrollCase{"dialogNeverOpens",
                   with([](Behaviour& b) { b.opens = false; }),
                   noStaging,
                   CoreError::invalidState("Scroll to Track dialog not found"),
                   {prefixed("dialog didn't appear (attempt 1/3, menu clicked=true)"),
                    prefixed("dialog didn't appear (attempt 2/3, menu clicked=true)"),
                    prefixed("dialog didn't appear (attempt 3/3, menu clicked=true)"),
                    prefixed("dialog never appeared — windows: Edit: Song[AXStandardWindow] | Mix: "
                             "Song[AXStandardWindow]")},
                   {},
                   false,
                   0},
        ScrollCase{"twoDialogsAtOnce",
                   with([](Behaviour& b) { b.copies = 2; }),
                   noStaging,
                   std::nullopt,
                   {prefixed("2 windows match the Scroll dialog!"), prefixed("[hidKeycodes] default 'OK' press=true")},
                   {},
                   true,
                   0},
        ScrollCase{"fieldDrawnAsTheSecondChild",
                   with([](Behaviour& b) { b.field = Behaviour::Field::secondChild; }),
                   noStaging,
                   std::nullopt,
                   {prefixed("frontmost=com.avid.ProTools focusedIsField=true focusedRole=AXUnknown"),
                    prefixed("[hidKeycodes] dialog closed \u2713")},
                   {},
                   true,
                   0},
        ScrollCase{"noFieldAtAll",
                   with([](Behaviour& b) { b.field = Behaviour::Field::none; }),
                   noStaging,
                   CoreError::invalidState("Scroll to Track dialog has no text field"),
                   {},
                   {},
                   false,
                   1},
        ScrollCase{"noDefaultButtonNoOKClosedByReturn",
                   with([](Behaviour& b) {
                       b.defaultButton = false;
                       b.okButton = false;
                   }),
                   noStaging,
                   std::nullopt,
                   {prefixed("[hidKeycodes] closed by a blind Return (no default button, no OK)")},
                   {},
                   true,
                   0},
        ScrollCase{"ignoringEverything",
                   with([](Behaviour& b) { b.ignoresEverything = true; }),
                   noStaging,
                   CoreError::invalidState(notConfirmed),
                   {prefixed("[hidKeycodes] chars=0 (diagnostic)"), prefixed("[hidKeycodes] default 'OK' press=true"),
                    prefixed("selectedText write=true"), prefixed("AXValue write=true"),
                    prefixed("all entries failed — chars=5 selected=''")},
                   {prefixed("[hidKeycodes] dialog closed \u2713")},
                   false,
                   1},
        ScrollCase{"windowInFrontOfTheDialogWithholdsKeypadEnter",
                   with([](Behaviour& b) {
                       b.defaultButton = false;
                       b.okButton = false;
                   }),
                   windowInFrontOfTheDialog,
                   CoreError::invalidState(notConfirmed),
                   {prefixed("[hidKeycodes] " + withheldEnter), prefixed("[pidKeycodes] " + withheldEnter),
                    prefixed("[selectedText] " + withheldEnter), prefixed("[valueWrite] " + withheldEnter),
                    prefixed("all entries failed — chars=5 selected=''")},
                   {prefixed("[hidKeycodes] Return left the dialog up — trying keypad Enter")},
                   false,
                   0},
        ScrollCase{"bystanderTakesTheFrontBeforeTyping",
                   {},
                   bystanderTakesTheFront,
                   CoreError::automationFailed(
                       "Scroll to Track: 'com.example.Bystander' took the front while the dialog was opening — keep "
                       "Pro Tools in front during an import (running from Xcode and clicking its console does this)"),
                   {prefixed("Pro Tools lost the front to com.example.Bystander before typing — not typing into "
                             "another app")},
                   {},
                   false,
                   0},
        ScrollCase{"namelessAppTakesTheFrontBeforeTyping",
                   {},
                   namelessBystanderTakesTheFront,
                   CoreError::automationFailed(
                       "Scroll to Track: 'unknown' took the front while the dialog was opening — keep Pro Tools in "
                       "front during an import (running from Xcode and clicking its console does this)"),
                   {prefixed("Pro Tools lost the front to unknown before typing — not typing into another app")},
                   {},
                   false,
                   0},
        ScrollCase{"otherEditionTakesTheFrontBeforeTyping",
                   {},
                   otherEditionTakesTheFront,
                   CoreError::automationFailed(
                       "Scroll to Track: 'com.avid.ProToolsDeveloper' took the front while the dialog was opening — "
                       "keep Pro Tools in front during an import (running from Xcode and clicking its console does "
                       "this)"),
                   {prefixed("Pro Tools lost the front to com.avid.ProToolsDeveloper before typing — not typing into "
                             "another app")},
                   {},
                   false,
                   0},
        ScrollCase{"bystanderTakesTheFrontWhileTyping",
                   {},
                   bystanderTakesTheFrontWhileTyping,
                   std::nullopt,
                   {prefixed("[hidKeycodes] typing withheld — Pro Tools is not in front "
                             "(frontmost=com.example.Bystander)"),
                    prefixed("[hidKeycodes] the name was not typed in full — not confirming it"),
                    prefixed("[pidKeycodes] dialog closed \u2713")},
                   {prefixed("[hidKeycodes] dialog closed \u2713")},
                   true,
                   0},
        ScrollCase{"otherEditionTakesTheFrontWhileTyping",
                   {},
                   otherEditionTakesTheFrontWhileTyping,
                   std::nullopt,
                   {prefixed("[hidKeycodes] typing withheld — Pro Tools is not in front "
                             "(frontmost=com.avid.ProToolsDeveloper)"),
                    prefixed("[hidKeycodes] the name was not typed in full — not confirming it"),
                    prefixed("[pidKeycodes] dialog closed \u2713")},
                   {prefixed("[hidKeycodes] dialog closed \u2713")},
                   true,
                   0},
        ScrollCase{
            "noticeClosesTheDialogWithIt",
            {},
            sessionNotesTakingTheDialog,
            CoreError::invalidState("Scroll to Track: Pro Tools' Session Notes notice closed the dialog for 'Drums'"),
            {prefixed("closed Pro Tools' Session Notes notice before typing — it had the keyboard, and a space "
                      "in a track name presses a dialog's default button")},
            {prefixed("[hidKeycodes] chars=5 (diagnostic)")},
            false,
            0},
        ScrollCase{"noticeHoldsTheKeyboardWhenConfirming",
                   with(
                       [](Behaviour& b) {
                           b.defaultButton = false;
                           b.okButton = false;
                       }),
                   noticeWhileTyping,
                   std::nullopt,
                   {prefixed("[hidKeycodes] a Pro Tools notice had the keyboard — closed it instead of pressing "
                             "Return blind"),
                    prefixed("[pidKeycodes] closed by a blind Return (no default button, no OK)")},
                   {prefixed("[hidKeycodes] closed by a blind Return (no default button, no OK)")},
                   true,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs the dismissers' preferredButton and focusedWindow: without them the OK button is not
// found and the dialog never counts as the front window.
INSTANTIATE_TEST_SUITE_P(
    WithDismissers, ScrollToTrack,
    ::testing::Values(ScrollCase{"noDefaultButtonPressesOK",
                                 with([](Behaviour& b) { b.defaultButton = false; }),
                                 noStaging,
                                 std::nullopt,
                                 {prefixed("[hidKeycodes] OK press=true"),
                                  prefixed("[hidKeycodes] dialog closed \u2713")},
                                 {},
                                 true,
                                 0},
                      ScrollCase{"returnIgnoredTriesKeypadEnterThenCancels",
                                 with([](Behaviour& b) {
                                     b.defaultButton = false;
                                     b.okButton = false;
                                     b.ignoresReturn = true;
                                 }),
                                 noStaging,
                                 CoreError::invalidState(notConfirmed),
                                 {prefixed("[hidKeycodes] Return left the dialog up — trying keypad Enter"),
                                  prefixed("[valueWrite] Return left the dialog up — trying keypad Enter"),
                                  prefixed("all entries failed — chars=5 selected=''"),
                                  "dismissScrollToTrackDialog: cancelling a lingering dialog"},
                                 {},
                                 false,
                                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollToTrackFront, NothingHappensWhileAnotherAppHoldsTheFrontAndProToolsRefuses)
{
    // GIVEN the bystander in front and Pro Tools refusing to come
    Stage s;
    s.pt.world.desktop->bringToFront(s.bystander);
    s.pt.world.desktop->setActivation(s.pt.pid, ptsim::Activation::refused);
    // WHEN the automation goes to Drums
    const auto error = s.goToTrack("Drums");
    // THEN it fails before opening anything, and nothing reached the bystander
    EXPECT_EQ(error, CoreError::automationFailed(
                         "Scroll to Track: Pro Tools did not come to the front — not typing 'Drums' into another app"));
    EXPECT_TRUE(s.pt.ui->openDialogs().empty());
    EXPECT_TRUE(s.pt.ui->isTrackInView("Bass"));
    EXPECT_EQ(s.eventsInBystander(), 0u);
}

TEST(ScrollToTrackNotices, ANoticeUpWhenTypingIsDueIsClosedBeforeAnyKey)
{
    // GIVEN Pro Tools putting up its Session Notes notice once the Scroll dialog is up
    Stage s;
    std::optional<std::size_t> keysWhenClosed;
    s.pt.ui->runLater(1ms, [&s, &keysWhenClosed] {
        ptsim::NoticeOptions options;
        options.onClose = [&s, &keysWhenClosed](const ptsim::DialogResult&) { keysWhenClosed = s.keysSent(); };
        ptsim::openNotice(*s.pt.ui, ptsim::sessionNotesNotice(), std::move(options));
    });
    // WHEN the automation goes to Drums
    const auto error = s.goToTrack("Drums");
    // THEN the notice was closed, and logged, before a single key went out, and Drums was reached
    EXPECT_EQ(error, std::nullopt) << error->text();
    EXPECT_EQ(keysWhenClosed, std::optional<std::size_t>(0));
    EXPECT_GT(s.keysSent(), 0u);
    const std::vector<std::string> lines = automationLines(s.capture);
    const auto closedLine = std::find(
        lines.begin(), lines.end(),
        prefixed("closed Pro Tools' Session Notes notice before typing — it had the keyboard, and a space in a track "
                 "name presses a dialog's default button"));
    const auto typedLine = std::find(lines.begin(), lines.end(), prefixed("[hidKeycodes] chars=5 (diagnostic)"));
    ASSERT_NE(closedLine, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_LT(closedLine, typedLine);
    EXPECT_TRUE(s.pt.ui->isTrackInView("Drums"));
    EXPECT_TRUE(s.pt.ui->openDialogs().empty());
    EXPECT_FALSE(s.newMemoryLocationOpen());
    EXPECT_EQ(s.eventsInBystander(), 0u);
}

// The dialog's text field, found in the tree as it is stored (a change runs inside the tree's
// message handling, so it does not go through the accessibility client).
std::optional<sk::ax::ElementId> storedTextField(ptsim::ProToolsInterface& ui, sk::ax::ElementId under, int depth)
{
    const auto children = ui.tree()->storedAttribute(ui.pid(), under, sk::ax::attribute::children);
    for (const sk::ax::Element& child :
         children ? children->elementList().value_or(std::vector<sk::ax::Element>{}) : std::vector<sk::ax::Element>{}) {
        const auto role = ui.tree()->storedAttribute(ui.pid(), child.id(), sk::ax::attribute::role);
        if (role && role->text() == "AXTextField") {
            return child.id();
        }
        if (depth > 1) {
            if (const auto found = storedTextField(ui, child.id(), depth - 1)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

TEST(ScrollToTrackFocus, AFieldWithoutAReadableFrameIsFocusedWithoutAClick)
{
    // nullptr: the frame reads, and the field is clicked, as the other cases would be without their switch.
    for (const char* attribute : {static_cast<const char*>(nullptr), "AXPosition", "AXSize"}) {
        SCOPED_TRACE(attribute ? attribute : "readable frame");
        // GIVEN a dialog, a moment late, whose field's position or size cannot be read
        Stage s;
        ptsim::setScrollToTrackBehaviour(*s.pt.ui, with([](Behaviour& b) { b.openingDelay = 50ms; }));
        bool unreadable = attribute == nullptr;
        s.pt.ui->runLater(60ms, [&s, &unreadable, attribute] {
            if (attribute == nullptr) {
                return;
            }
            const std::vector<sk::ax::ElementId> open = s.pt.ui->openDialogs();
            const auto field = open.empty() ? std::nullopt : storedTextField(*s.pt.ui, open.back(), 3);
            unreadable = field && s.pt.ui->tree()->setUnreadable(s.pt.pid, *field, attribute);
        });
        // WHEN the automation goes to Drums
        const auto error = s.goToTrack("Drums");
        // THEN no click was sent, the field took the keyboard through its attribute, and Drums was reached
        ASSERT_TRUE(unreadable);
        EXPECT_EQ(error, std::nullopt) << error->text();
        EXPECT_EQ(s.clicksSent() > 0, attribute == nullptr);
        EXPECT_TRUE(loggedLine(automationLines(s.capture),
                               prefixed("frontmost=com.avid.ProTools focusedIsField=true focusedRole=AXTextField")))
            << ::testing::PrintToString(automationLines(s.capture));
        EXPECT_TRUE(s.pt.ui->isTrackInView("Drums"));
        EXPECT_EQ(s.countScrollDialogs(), 0u);
        EXPECT_FALSE(s.newMemoryLocationOpen());
        EXPECT_EQ(s.eventsInBystander(), 0u);
    }
}

TEST(ScrollToTrackStop, AStopEndsThePausesAndEveryStepStillRuns)
{
    struct Case {
        const char* name;
        Behaviour behaviour;
        std::optional<CoreError> error;
        bool drumsInView;
    };
    const std::vector<Case> cases = {
        {"confirmed", {}, std::nullopt, true},
        {"never opens", with([](Behaviour& b) { b.opens = false; }),
         CoreError::invalidState("Scroll to Track dialog not found"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a stop already requested
        Stage s;
        ptsim::setScrollToTrackBehaviour(*s.pt.ui, c.behaviour);
        std::stop_source source;
        source.request_stop();
        // WHEN the automation goes to Drums
        const auto run = start(
            [](ProToolsWindowOps& ops, std::stop_token stop) -> QCoro::Task<std::optional<CoreError>> {
                std::optional<CoreError> error;
                try {
                    co_await ops.goToTrack("Drums", stop);
                } catch (const CoreError& thrown) {
                    error.emplace(thrown);
                }
                co_return error;
            }(s.ops, source.get_token()),
            s.pt.world.time);
        // THEN it ends without waiting, as it would have ended after its pauses
        ASSERT_TRUE(run->done);
        EXPECT_EQ(run->result.value_or(std::nullopt), c.error);
        EXPECT_EQ(s.pt.ui->isTrackInView("Drums"), c.drumsInView);
        const std::vector<std::string> lines = automationLines(s.capture);
        EXPECT_EQ(loggedLine(lines, prefixed("dialog didn't appear (attempt 3/3, menu clicked=true)")),
                  c.error.has_value());
    }
}

TEST(ScrollToTrackOpening, FailsAtOnceWithoutMenuBarOrMenuItem)
{
    struct Case {
        const char* name;
        std::function<void(Stage&)> arrange;
        CoreError error;
        long long endsAtMs;
    };
    const std::vector<Case> cases = {
        {"no menu bar", [](Stage& s) { s.pt.ui->setMenuBarUnreadable(true); },
         CoreError::invalidState("Pro Tools not responsive"), 15500},
        {"no menu item",
         [](Stage& s) {
             for (const auto& title : {"Scroll to Track\u2026", "Scroll to Track..."}) {
                 if (const auto item = AXUIAutomator::axMenuItemAtPath({"Track", title}, s.pt.application())) {
                     s.pt.ui->removeElement(item->id());
                 }
             }
         },
         CoreError::invalidState("Could not open 'Scroll to Track' menu item"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools without a menu bar that answers, or without the item
        Stage s;
        c.arrange(s);
        // WHEN the automation goes to Drums
        const auto run = start(goToTrackError(s.ops, "Drums"), s.pt.world.time);
        while (!run->done && s.pt.world.time.advanceToNextDeadline()) {
        }
        // THEN it fails with the case's text when the case says, opening nothing
        ASSERT_TRUE(run->done);
        EXPECT_EQ(run->result.value_or(std::nullopt), c.error);
        EXPECT_EQ(millisecondsAt(run->finishedAt), c.endsAtMs);
        EXPECT_TRUE(s.pt.ui->openDialogs().empty());
    }
}

TEST(ScrollToTrackDismissal, CancelsOrClosesALingeringDialogOnly)
{
    // GIVEN no dialog WHEN it is dismissed THEN nothing is pressed
    {
        Stage s;
        EXPECT_FALSE(s.ops.dismissScrollToTrackDialog());
        EXPECT_TRUE(automationLines(s.capture).empty());
    }
    // GIVEN a Scroll to Track dialog without Cancel WHEN it is dismissed THEN its close button is
    // pressed, without a line
    Stage s;
    ptsim::DialogSpec withoutCancel;
    withoutCancel.title = "Scroll To Track";
    withoutCancel.texts = {"Scroll To Track"};
    withoutCancel.fields = {{"Track name", ""}};
    withoutCancel.cancelButton.clear();
    std::optional<ptsim::DialogOutcome> outcome;
    s.pt.ui->openDialog(std::move(withoutCancel), [&](const ptsim::DialogResult& r) { outcome = r.outcome; });
    EXPECT_TRUE(s.ops.dismissScrollToTrackDialog());
    EXPECT_EQ(outcome, ptsim::DialogOutcome::closeButton);
    EXPECT_TRUE(automationLines(s.capture).empty());
    EXPECT_FALSE(s.ops.scrollToTrackDialog());
}

// Needs the dismissers' preferredButton.
TEST(ScrollToTrackDismissal, CancelsALingeringDialogWithItsCancelButton)
{
    // GIVEN a Scroll to Track dialog left open
    Stage s;
    ptsim::openScrollToTrackDialog(*s.pt.ui);
    // WHEN it is dismissed THEN Cancel closes it, with a line
    EXPECT_TRUE(s.ops.dismissScrollToTrackDialog());
    EXPECT_TRUE(s.pt.ui->openDialogs().empty());
    EXPECT_EQ(automationLines(s.capture),
              std::vector<std::string>{"dismissScrollToTrackDialog: cancelling a lingering dialog"});
}

TEST(ScrollToTrackRecognition, OnlyDialogKindWindowsShowingTheTextCount)
{
    // GIVEN Pro Tools' main windows, and dialogs with and without the text
    Stage s;
    const auto scroll = ptsim::openScrollToTrackDialog(*s.pt.ui);
    ptsim::DialogSpec other;
    other.title = "Bounce";
    const auto bounce = s.pt.ui->openDialog(std::move(other));
    ptsim::DialogSpec lower;
    lower.kind = ptsim::DialogKind::systemDialog;
    lower.texts = {"scroll to track"};
    const auto system = s.pt.ui->openDialog(std::move(lower));
    ASSERT_TRUE(bounce && system && scroll.size() == 1);
    // WHEN each window is tested THEN the dialogs showing the text, in any case, are Scroll dialogs
    EXPECT_TRUE(s.ops.isScrollToTrackDialog(s.pt.element(scroll.front())));
    EXPECT_TRUE(s.ops.isScrollToTrackDialog(s.pt.element(*system)));
    EXPECT_FALSE(s.ops.isScrollToTrackDialog(s.pt.element(*bounce)));
    EXPECT_FALSE(s.ops.isScrollToTrackDialog(s.pt.element(*s.pt.ui->window(ptsim::SessionWindows::Kind::edit))));
    // AND the first in window order is the one found
    EXPECT_EQ(s.ops.scrollToTrackDialog(), s.pt.element(*system));
}

} // namespace
} // namespace quenda::test
