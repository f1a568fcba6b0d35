// The root scene's gate machine against fakes: the launch checks in their order, the gates'
// analytics, the sign-in and connectivity observation, and the links in every state.
#include "LaunchGateFakes.h"

#include <Quenda2/account/ConnectivityMonitor.h>
#include <Quenda2/shell/AccessibilityGateModel.h>
#include <Quenda2/shell/AuthenticationViewModel.h>
#include <Quenda2/shell/ProToolsAutoLaunchModel.h>
#include <Quenda2/shell/RelocationGateModel.h>

#include <analytics/milestones/FirstValueMilestone.h>
#include <analytics/tests/fakes/RecordingAnalyticsSink.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/BundleInfo.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using quenda::shell::AuthenticationViewModel;
using quenda::shell::AuthState;
using namespace quenda::shell::launchtest;
using namespace std::chrono_literals;

// Builds the view model on fakes that each test sets up beforehand. The members double as inputs
// (`translocated`, `permissions.trusted`, `auth.restoreResult`) and as counters to read
// afterwards, and they outlive the model, which is declared last.
class RootSceneWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reported reasons and the sink belong to the process, not to the fixture. A reason
        // left over from an earlier test would suppress the blocked event this test expects, so
        // both are reset before and after.
        analytics::FirstValueMilestone::reportedBlockReasons().clear();
        analytics::Analytics::setSink(sink);
        // With an answer already stored, reaching the main content does not bring up the question
        // about starting Pro Tools. The test of that question removes the key again.
        defaults->setString("Quenda2.settings.proToolsAutoLaunch", "disabled");
    }
    void TearDown() override
    {
        // The model goes before the clock is drained and before the sink is taken away, so work
        // that ends during the drain still finds the fakes and the sink in place.
        model.reset();
        time.runUntilIdle();
        analytics::Analytics::setSink(nullptr);
        analytics::FirstValueMilestone::reportedBlockReasons().clear();
    }

    // Builds a model without starting it. Tests that build several in a loop reset the old one and
    // drain the clock first, because the assignment below would otherwise create the new model
    // while the old one still lives.
    AuthenticationViewModel& make()
    {
        // The two lambdas read and write the fixture through `this`, so a change to `translocated`
        // counts for the next launch check, and a quit only raises a counter instead of ending the
        // test program.
        AuthenticationViewModel::Services services{
            .authManager = manager,
            .auth = auth.operations(),
            .permissions = permissions,
            .connectivity = connectivity,
            .analytics = quenda::shell::LaunchGateAnalytics::standard(*defaults),
            .detection = detection,
            .defaults = *defaults,
            .sleeper = time,
            .isTranslocated = [this] { return translocated; },
            .bundlePath = QStringLiteral("/opt/quenda/bin/quenda"),
            .subject = QStringLiteral("Quenda"),
            .terminate = [this] { ++terminations; },
        };
        model = std::make_unique<AuthenticationViewModel>(std::move(services));
        return *model;
    }

    // Runs the launch checks as far as they get without moving the clock. The result is a settled
    // state, or `checking` when a closed restore latch holds the restore.
    AuthenticationViewModel& started()
    {
        make().start();
        time.runUntilIdle();
        return *model;
    }

    // The screens and events sent, as "screen:<name>" and "capture:<event>:<reason>".
    std::vector<std::string> sent() const
    {
        // Keeps the order of the calls, which the tests compare as a whole. Operations other than
        // screen and capture are left out, so they cannot upset a comparison.
        std::vector<std::string> out;
        for (const auto& call : sink->calls()) {
            if (call.operation == "screen") {
                out.push_back("screen:" + call.name);
            } else if (call.operation == "capture") {
                // A capture without a reason, or with one that is not a text, ends in a bare
                // colon, so it still shows up as a difference rather than vanishing.
                const auto* reason = call.properties.find("reason");
                const std::string* text = reason != nullptr ? reason->as<std::string>() : nullptr;
                out.push_back("capture:" + call.name + ":" + (text != nullptr ? *text : std::string()));
            }
        }
        return out;
    }

    sk::VirtualTime time;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    std::shared_ptr<analytics::RecordingAnalyticsSink> sink = std::make_shared<analytics::RecordingAnalyticsSink>();
    GateAuthManager manager;
    GateAuthOperations auth;
    GatePermissions permissions;
    // The manual source reports what the test sets, so the real network has no say in the result.
    quenda::ConnectivityMonitor connectivity{quenda::ConnectivityMonitor::Source::manual};
    GateDetection detection;
    bool translocated = false;
    int terminations = 0;
    std::unique_ptr<AuthenticationViewModel> model;
};

// One launch: the three answers the checks get, then the state, the number of restores and the
// analytics they must lead to. The number of restores also serves as the expected number of
// preparations.
struct LaunchCase {
    const char* name;
    bool translocated;
    bool trusted;
    bool restored;
    AuthState expected;
    int restores;
    std::vector<std::string> sent;
};

// Each case sets the later answers so that they would lead elsewhere if asked too early. In the
// first, the permission is missing and a sign-in is stored, yet the relocation gate is shown and
// no restore is made.
TEST_F(RootSceneWorld, LaunchChecksRunInTheirFixedOrder)
{
    const std::vector<LaunchCase> cases{
        {"translocated before the missing permission",
         true,
         false,
         true,
         AuthState::needsRelocation,
         0,
         {"screen:relocation_gate", "capture:onboarding_blocked:relocation_required"}},
        {"permission missing",
         false,
         false,
         true,
         AuthState::needsAccessibility,
         0,
         {"screen:accessibility_gate", "capture:onboarding_blocked:accessibility_denied"}},
        {"stored sign-in restored", false, true, true, AuthState::authenticated, 1, {}},
        {"no stored sign-in", false, true, false, AuthState::unauthenticated, 1, {}},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stands for a fresh run of the program. Without clearing the reasons and
        // replacing the sink, sent() would also return the calls of the cases before it.
        analytics::FirstValueMilestone::reportedBlockReasons().clear();
        sink = std::make_shared<analytics::RecordingAnalyticsSink>();
        analytics::Analytics::setSink(sink);
        auth.restores = 0;
        auth.preparations = 0;
        translocated = c.translocated;
        permissions.trusted = c.trusted;
        auth.restoreResult = c.restored;

        make().start();
        // The reads ahead of the restore start with the scene, and only where the restore follows.
        EXPECT_EQ(auth.preparations, c.restores);
        // start() returns before the restore has begun; it runs when the clock is drained on the
        // next line.
        EXPECT_EQ(auth.restores, 0);
        time.runUntilIdle();

        EXPECT_EQ(model->authState(), c.expected);
        EXPECT_EQ(auth.restores, c.restores);
        EXPECT_EQ(auth.preparations, c.restores);
        EXPECT_EQ(sent(), c.sent);
        // A gate model exists exactly while its state is shown, so the pointers are checked in
        // both directions: present for the expected gate, null in the other states.
        EXPECT_EQ(model->relocationGate() != nullptr, c.expected == AuthState::needsRelocation);
        EXPECT_EQ(model->accessibilityGate() != nullptr, c.expected == AuthState::needsAccessibility);
        EXPECT_EQ(model->windowSizeClass(), c.expected == AuthState::authenticated ? AuthenticationViewModel::dashboard
                                                                                   : AuthenticationViewModel::login);
        model.reset();
        time.runUntilIdle();
    }
}

TEST_F(RootSceneWorld, LaunchLogsTheBundleAndTheTranslocation)
{
    // The capture has to exist before the start, because the lines looked for are written during
    // the launch checks.
    sk::log::ScopedCapture capture;
    translocated = true;
    started();
    const auto lines = capture.lines("com.velto.Quenda2", "general");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "launch: bundle=/opt/quenda/bin/quenda"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "launch: running translocated — gating on relocation"),
              lines.end());
}

// Follows one grant from the gate back through the checks: the gate's poll sees the permission,
// `granted` returns the scene to `checking`, and the restore that the missing permission had held
// back is made for the first time.
TEST_F(RootSceneWorld, GrantingThePermissionRunsTheLaunchChecksAgain)
{
    auth.restoreResult = true;
    started();
    ASSERT_EQ(model->authState(), AuthState::needsAccessibility);
    auto* gate = model->accessibilityGate();
    ASSERT_NE(gate, nullptr);
    // The view model creates the gate but does not show it; the window does that. Without this
    // call no request is sent and no poll would notice the grant.
    gate->appeared();
    time.runUntilIdle();
    EXPECT_EQ(permissions.requests, 1);

    permissions.trusted = true;
    // The first check was made at time 0 and found nothing, so the next one is due after exactly
    // 500 ms.
    time.advance(500ms);
    time.runUntilIdle();

    EXPECT_EQ(model->authState(), AuthState::authenticated);
    EXPECT_EQ(auth.restores, 1);
    EXPECT_EQ(model->accessibilityGate(), nullptr);
    // The checking screen at start is not recorded; the return to it is.
    EXPECT_EQ(sent(), (std::vector<std::string>{"screen:accessibility_gate",
                                                "capture:onboarding_blocked:accessibility_denied", "screen:checking"}));
}

// Entering the state already on screen must not build a new gate, since that would drop the poll
// under way and forget that the request was made. Comparing the gate's address shows that it is
// the same object.
TEST_F(RootSceneWorld, EnteringTheShownStateChangesNothing)
{
    permissions.trusted = false;
    started();
    QSignalSpy stateChanges(model.get(), &AuthenticationViewModel::authStateChanged);
    QSignalSpy sizeChanges(model.get(), &AuthenticationViewModel::windowSizeClassChanged);
    auto* gate = model->accessibilityGate();
    // Taken after the start, so the comparison leaves out the screen and the event that the start
    // itself sent.
    const auto before = sent();

    model->enterState(AuthState::needsAccessibility);
    time.runUntilIdle();

    EXPECT_EQ(sent(), before);
    EXPECT_EQ(stateChanges.count(), 0);
    EXPECT_EQ(sizeChanges.count(), 0);
    EXPECT_EQ(model->accessibilityGate(), gate);
}

// Screens are recorded on each arrival, the blocked event once per reason. Showing the
// Accessibility gate twice and the relocation gate once gives four screens counting `checking`,
// but two events; once the first value is reached, the four screens remain and the events go.
TEST_F(RootSceneWorld, BlockedIsSentOncePerReasonAndNeverAfterTheFirstValue)
{
    struct Case {
        const char* name;
        bool firstValueReached;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases{
        {"before the first value",
         false,
         {"screen:accessibility_gate", "capture:onboarding_blocked:accessibility_denied", "screen:checking",
          "screen:accessibility_gate", "screen:relocation_gate", "capture:onboarding_blocked:relocation_required"}},
        {"after the first value",
         true,
         {"screen:accessibility_gate", "screen:checking", "screen:accessibility_gate", "screen:relocation_gate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analytics::FirstValueMilestone::reportedBlockReasons().clear();
        sink = std::make_shared<analytics::RecordingAnalyticsSink>();
        analytics::Analytics::setSink(sink);
        if (c.firstValueReached) {
            // The key has to be stored before started() builds the model. It stays in the defaults
            // afterwards, so this case must come last.
            defaults->setString(std::string(analytics::FirstValueMilestone::reachedAtKey), "2024-01-01");
        }
        started();
        // The gate shown a second time in the run; then the relocation gate.
        model->enterState(AuthState::checking);
        model->enterState(AuthState::needsAccessibility);
        time.runUntilIdle();
        model->enterState(AuthState::needsRelocation);
        time.runUntilIdle();
        EXPECT_EQ(sent(), c.sent);
        model.reset();
        time.runUntilIdle();
    }
}

// Arrives at the main content twice in one run. Pro Tools is looked for both times, hence two
// install checks, but the reason is sent on the first arrival only. Signing in and out records no
// screen, so the event stands alone.
TEST_F(RootSceneWorld, MissingProToolsIsReportedAfterSignInOncePerRun)
{
    permissions.trusted = true;
    auth.restoreResult = true;
    detection.installed = false;
    started();
    // The manager's signal alone already moves the scene to the sign-in screens; the enterState()
    // after it then finds that state shown and changes nothing.
    manager.publishSignedIn(false);
    model->enterState(AuthState::unauthenticated);
    model->signInCompleted();
    time.runUntilIdle();

    EXPECT_EQ(model->authState(), AuthState::authenticated);
    EXPECT_EQ(detection.installChecks, 2);
    EXPECT_EQ(sent(), std::vector<std::string>{"capture:onboarding_blocked:pt_missing"});
}

// Sets the manager's published value against the state: the scene follows it between the sign-in
// screens and the main content, and ignores it while a gate is shown.
TEST_F(RootSceneWorld, SignInObservationFollowsTheManagerOutsideTheGates)
{
    permissions.trusted = true;
    auth.restoreResult = true;
    started();
    ASSERT_EQ(model->authState(), AuthState::authenticated);
    // The restore went straight to the main content, so no sign-in screen has been reached from
    // the dashboard yet. The sign-out below is what turns this true.
    EXPECT_FALSE(model->loginArrivesFromDashboard());

    manager.publishSignedIn(false);
    EXPECT_EQ(model->authState(), AuthState::unauthenticated);
    EXPECT_TRUE(model->loginArrivesFromDashboard());
    EXPECT_EQ(model->windowSizeClass(), AuthenticationViewModel::login);

    manager.publishSignedIn(true);
    EXPECT_EQ(model->authState(), AuthState::authenticated);
    EXPECT_EQ(model->windowSizeClass(), AuthenticationViewModel::dashboard);

    // During a gate the launch checks decide, not the manager.
    model->enterState(AuthState::needsAccessibility);
    // The value is already true, but the fake sends its signal for equal values too, so the view
    // model does get a notification here and has to ignore it.
    manager.publishSignedIn(true);
    EXPECT_EQ(model->authState(), AuthState::needsAccessibility);
    time.runUntilIdle();
}

TEST_F(RootSceneWorld, SignInScreensAfterAFreshLaunchArriveWithThePlainTransition)
{
    permissions.trusted = true;
    auth.restoreResult = false;
    started();
    EXPECT_EQ(model->authState(), AuthState::unauthenticated);
    EXPECT_FALSE(model->loginArrivesFromDashboard());
}

// The permission is left at false, so the scene stays at the Accessibility gate throughout:
// revalidation does not wait for the launch checks to pass.
TEST_F(RootSceneWorld, ComingOnlineWithAnUnverifiedSignInRevalidatesOncePerTransition)
{
    struct Case {
        bool unverified;
        int revalidations;
    };
    // The unverified case counts two: offline to online is one, the repeated online adds none, and
    // going offline and online again is the second. A verified sign-in asks for nothing on the
    // same path.
    for (const Case c : {Case{true, 2}, Case{false, 0}}) {
        SCOPED_TRACE(c.unverified);
        auth.revalidations = 0;
        auth.unverified = c.unverified;
        // Set while no model is listening, so each case starts offline. The case before it left
        // the monitor online.
        connectivity.setOnline(false);
        started();
        connectivity.setOnline(true);
        time.runUntilIdle();
        connectivity.setOnline(true); // a repeated value is not a transition
        time.runUntilIdle();
        connectivity.setOnline(false);
        connectivity.setOnline(true);
        time.runUntilIdle();
        EXPECT_EQ(auth.revalidations, c.revalidations);
        model.reset();
        time.runUntilIdle();
    }
}

// Where the window is when a link arrives, and what the link is.
enum class LinkKind { signIn, recovery, neither };

// One link: the state it arrives in, what the fakes accept, and what must be left afterwards.
// `signInAsks` counts links offered to the sign-in handler, accepted or not; `held` counts those
// kept for later.
struct LinkCase {
    const char* name;
    AuthState shownState;
    LinkKind kind;
    AuthState afterLink;
    bool resetting;
    std::size_t signInAsks;
    std::size_t held;
};

// Outside the gates a link is offered to the sign-in handler first and to the recovery handler if
// that declines, so a recovery link also counts one sign-in ask. At a gate neither is asked and
// the link is held.
TEST_F(RootSceneWorld, LinksActOnlyOnceTheLaunchChecksHavePassed)
{
    const std::vector<LinkCase> cases{
        {"sign-in link on the sign-in screens", AuthState::unauthenticated, LinkKind::signIn, AuthState::authenticated,
         false, 1, 0},
        {"recovery link on the sign-in screens", AuthState::unauthenticated, LinkKind::recovery,
         AuthState::unauthenticated, true, 1, 0},
        {"recovery link over the main content", AuthState::authenticated, LinkKind::recovery, AuthState::authenticated,
         true, 1, 0},
        {"unknown link over the main content", AuthState::authenticated, LinkKind::neither, AuthState::authenticated,
         false, 1, 0},
        {"sign-in link at the Accessibility gate", AuthState::needsAccessibility, LinkKind::signIn,
         AuthState::needsAccessibility, false, 0, 1},
        {"sign-in link at the relocation gate", AuthState::needsRelocation, LinkKind::signIn,
         AuthState::needsRelocation, false, 0, 1},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        auth.signInLinks.clear();
        auth.recoveryLinks.clear();
        // These three answers steer the launch to the wanted state. For the relocation gate the
        // permission counts as granted, and for the sign-in screens both checks pass and the
        // restore finds nothing.
        translocated = c.shownState == AuthState::needsRelocation;
        permissions.trusted = c.shownState != AuthState::needsAccessibility;
        auth.restoreResult = c.shownState == AuthState::authenticated;
        auth.acceptsSignInLink = c.kind == LinkKind::signIn;
        auth.acceptsRecoveryLink = c.kind == LinkKind::recovery;
        started();
        ASSERT_EQ(model->authState(), c.shownState);

        // Begun after the start, so the first captured line is the link's own and not one from the
        // launch.
        sk::log::ScopedCapture capture;
        model->openURL(QUrl(c.kind == LinkKind::recovery ? "quenda2://reset-password#access_token=x"
                                                         : "quenda2://signin?token=abc"));
        time.runUntilIdle();

        EXPECT_EQ(model->authState(), c.afterLink);
        EXPECT_EQ(model->isResettingPassword(), c.resetting);
        EXPECT_EQ(auth.signInLinks.size(), c.signInAsks);
        EXPECT_EQ(model->heldLinks().size(), c.held);
        const auto lines = capture.lines("com.velto.Quenda2", "general");
        ASSERT_FALSE(lines.empty());
        // An unknown link uses the sign-in address; what makes it unknown is that both fakes
        // decline it. The expected line ends the address at the host, so the token after it is not
        // logged.
        const std::string host = c.kind == LinkKind::recovery ? "reset-password" : "signin";
        EXPECT_EQ(lines.front(), "deeplink: onOpenURL quenda2://" + host + " in state "
                                     + std::string(quenda::shell::textForm(c.shownState)));
        if (c.kind == LinkKind::neither) {
            EXPECT_EQ(lines.back(), "deeplink: NOT handled (neither sign-in nor recovery)");
        }
        // Finishing the reset leads to the main content from either side: the case on the sign-in
        // screens moves there, the case over the main content stays.
        if (c.resetting) {
            model->finishPasswordReset();
            time.runUntilIdle();
            EXPECT_FALSE(model->isResettingPassword());
            EXPECT_EQ(model->authState(), AuthState::authenticated);
        }
        model.reset();
        time.runUntilIdle();
    }
}

// Follows the sheet from the link to its end. The fake manager does not publish a sign-in here, so
// the move to the main content comes from finishPasswordReset() itself.
TEST_F(RootSceneWorld, TheResetSheetIsTheSignInModulesAndFinishingItSignsIn)
{
    permissions.trusted = true;
    auth.acceptsRecoveryLink = true;
    started();
    ASSERT_EQ(model->authState(), AuthState::unauthenticated);
    // The sheet's file, which QML builds with the manager the view model hands over.
    const QUrl sheet = model->resetPasswordSource();
    EXPECT_EQ(sheet, QUrl(QStringLiteral("qrc:/qt/qml/Quenda/SignIn/ResetPasswordView.qml")));
    // Qt reads a resource as a file under ":" plus the path, so the URL becomes
    // ":/qt/qml/Quenda/SignIn/ResetPasswordView.qml". A wrong name would otherwise show only when
    // QML loads the sheet.
    EXPECT_TRUE(QFile::exists(QLatin1Char(':') + sheet.path()));
    EXPECT_EQ(model->authManagerObject(), &manager);

    QSignalSpy sheetChanges(model.get(), &AuthenticationViewModel::isResettingPasswordChanged);
    model->openURL(QUrl(QStringLiteral("quenda2://reset-password#access_token=x")));
    time.runUntilIdle();
    ASSERT_TRUE(model->isResettingPassword());
    EXPECT_EQ(sheetChanges.size(), 1);

    model->finishPasswordReset();
    time.runUntilIdle();
    EXPECT_FALSE(model->isResettingPassword());
    EXPECT_EQ(sheetChanges.size(), 2);
    EXPECT_EQ(model->authState(), AuthState::authenticated);
}

// No link is opened here: the pending recovery reported by the operations is enough to open the
// sheet, on top of the sign-in screens.
TEST_F(RootSceneWorld, AResetLeftUnfinishedByTheLastRunBringsTheSheetBackInsteadOfSigningIn)
{
    permissions.trusted = true;
    auth.restoreResult = false;
    auth.recoveryPending = true;
    started();
    EXPECT_EQ(model->authState(), AuthState::unauthenticated);
    EXPECT_TRUE(model->isResettingPassword());
}

// The restore finds nothing, so reaching the main content can only be the work of the held link,
// offered once the checks after the grant are through.
TEST_F(RootSceneWorld, AHeldLinkActsOnceTheGateHasPassed)
{
    auth.acceptsSignInLink = true;
    auth.restoreResult = false;
    started();
    ASSERT_EQ(model->authState(), AuthState::needsAccessibility);
    model->openURL(QUrl("quenda2://signin?token=abc"));
    model->accessibilityGate()->appeared();
    time.runUntilIdle();
    // The gate's first check has run and found no permission, so the link must still be waiting.
    ASSERT_TRUE(auth.signInLinks.empty());

    permissions.trusted = true;
    time.advance(500ms);
    time.runUntilIdle();

    EXPECT_EQ(model->authState(), AuthState::authenticated);
    EXPECT_EQ(auth.signInLinks, std::vector<QString>{QStringLiteral("quenda2://signin?token=abc")});
    EXPECT_TRUE(model->heldLinks().empty());
}

// Holds the restore open with a latch and lets the link arrive meanwhile. The link must wait as it
// does at a gate, and the task running the checks must not be cancelled for it.
TEST_F(RootSceneWorld, ALinkDuringTheChecksNeitherCutsThemShortNorIsLost)
{
    sk::AsyncLatch restore;
    auth.restoreGate = &restore;
    auth.restoreResult = true;
    auth.acceptsSignInLink = true;
    permissions.trusted = true;
    started();
    // One restore has been counted but has not answered: it is waiting at the latch, which is the
    // moment the link has to hit.
    ASSERT_EQ(auth.restores, 1);

    model->openURL(QUrl("quenda2://signin?token=abc"));
    time.runUntilIdle();
    EXPECT_EQ(model->authState(), AuthState::checking);
    EXPECT_TRUE(auth.signInLinks.empty());
    EXPECT_FALSE(model->launchTask().isCancelled());

    restore.open();
    time.runUntilIdle();
    EXPECT_EQ(model->authState(), AuthState::authenticated);
    // The restore has already signed in, yet the held link is still offered, once.
    EXPECT_EQ(auth.signInLinks.size(), 1u);
}

// The program starts the checks before the window exists and the window's scene starts them again
// when it appears: that second start neither restores again nor cuts the first restore short.
TEST_F(RootSceneWorld, TheWindowStartingTheChecksAgainLeavesTheRestoreUnderWayAlone)
{
    for (const bool restored : {true, false}) {
        SCOPED_TRACE(restored ? "stored sign-in restored" : "no stored sign-in");
        // A new latch for each round, so the restore is held again. It is opened before the round
        // ends, so no restore is left waiting on a latch that is gone.
        sk::AsyncLatch restore;
        auth.restoreGate = &restore;
        auth.restoreResult = restored;
        auth.restores = 0;
        auth.preparations = 0;
        permissions.trusted = true;
        started();
        ASSERT_EQ(auth.restores, 1);

        // The second start comes while the first restore hangs at the latch. The state must stay
        // `checking`, and the counts further down must still be one each.
        model->start();
        time.runUntilIdle();
        EXPECT_EQ(model->authState(), AuthState::checking);
        EXPECT_FALSE(model->launchTask().isCancelled());

        restore.open();
        time.runUntilIdle();
        EXPECT_EQ(auth.restores, 1);
        EXPECT_EQ(auth.preparations, 1);
        EXPECT_EQ(model->authState(), restored ? AuthState::authenticated : AuthState::unauthenticated);
        model.reset();
        time.runUntilIdle();
    }
}

// Without a stored answer the main content asks. openAutomatically() starts Pro Tools at once and
// settles the question, so the second arrival launches without asking.
TEST_F(RootSceneWorld, TheMainContentAsksAboutProToolsOnEveryArrivalUntilAnswered)
{
    defaults->remove("Quenda2.settings.proToolsAutoLaunch");
    permissions.trusted = true;
    auth.restoreResult = true;
    started();
    EXPECT_TRUE(model->autoLaunch()->isAsking());
    model->autoLaunch()->openAutomatically();
    time.runUntilIdle();
    EXPECT_EQ(detection.launchesFinished, 1);

    // Signing out and in again with "enabled" stored starts Pro Tools again.
    manager.publishSignedIn(false);
    manager.publishSignedIn(true);
    time.runUntilIdle();
    EXPECT_FALSE(model->autoLaunch()->isAsking());
    EXPECT_EQ(detection.launchesFinished, 2);
}

// The gate's quit goes through the `terminate` service, which here counts. The bundle path it
// shows is the one handed over with the services.
TEST_F(RootSceneWorld, TheRelocationGateQuitsTheProgram)
{
    translocated = true;
    started();
    ASSERT_NE(model->relocationGate(), nullptr);
    EXPECT_EQ(model->relocationGate()->bundlePath(), QStringLiteral("/opt/quenda/bin/quenda"));
    model->relocationGate()->quit();
    EXPECT_EQ(terminations, 1);
}

// A text is taken as it stands; a flag, a number or a missing entry gives "Quenda".
TEST(AuthenticationViewModelSubject, IsTheBundleNameWhenItIsAText)
{
    struct Case {
        sk::InfoValue value;
        QString subject;
    };
    const std::vector<Case> cases{
        {std::string("Quenda Beta"), QStringLiteral("Quenda Beta")},
        {std::string(""), QString()},
        {true, QStringLiteral("Quenda")},
        {2.0, QStringLiteral("Quenda")},
        {std::monostate{}, QStringLiteral("Quenda")},
    };
    for (const Case& c : cases) {
        sk::BundleInfo info;
        // The monostate case stands for a bundle without the entry, so nothing is inserted for it.
        if (!std::holds_alternative<std::monostate>(c.value)) {
            info.entries.emplace("CFBundleName", c.value);
        }
        EXPECT_EQ(AuthenticationViewModel::subjectName(info), c.subject);
    }
}

// The link log lines contain these words, so a changed text changes the log as well.
TEST(AuthStateText, IsTheCaseName)
{
    using quenda::shell::textForm;
    EXPECT_EQ(textForm(AuthState::checking), "checking");
    EXPECT_EQ(textForm(AuthState::needsRelocation), "needsRelocation");
    EXPECT_EQ(textForm(AuthState::needsAccessibility), "needsAccessibility");
    EXPECT_EQ(textForm(AuthState::authenticated), "authenticated");
    EXPECT_EQ(textForm(AuthState::unauthenticated), "unauthenticated");
}

} // namespace
