// The root scene's QML over the real view model and fake services: each state shows its screen,
// the gates' buttons reach their models, the main content shows the user and asks about Pro Tools,
// and a recovery link brings the password-reset sheet over whatever is shown.
#include "support/QmlFixture.h"

#include "../LaunchGateFakes.h"

#include <Quenda2/account/ConnectivityMonitor.h>
#include <Quenda2/shell/AuthenticationViewModel.h>
#include <Quenda2/shell/ClickAwayEndsEditing.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <memory>

namespace {

using quenda::shell::AuthenticationViewModel;
using quenda::shell::AuthState;
using quenda::ui::test::QmlFixture;
using namespace quenda::shell::launchtest;
using namespace std::chrono_literals;

// A path in Qt's resource system, so it resolves only when the QML module is linked into the test
// program.
const QUrl rootSceneFile(QStringLiteral("qrc:/qt/qml/Quenda/Shell/AuthenticationView.qml"));

// Holds the fakes, the view model and the loaded scene for one test. SetUp() builds the model but
// loads no QML, so a test first sets its fakes and then calls load(). A test that loads the scene
// several times keeps the same model and fakes, and therefore has to put their state and counters
// back itself on each pass.
class RootSceneQmlWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.userProfile = quenda::UserProfile{"u1", "sam@example.com", "Sam Rivera"};
        // The two lambdas read and write the fixture's fields when they are called, not now. A
        // test can therefore set translocated after SetUp(), and a request to quit only raises a
        // counter instead of ending the test program.
        model = std::make_unique<AuthenticationViewModel>(AuthenticationViewModel::Services{
            .authManager = manager,
            .auth = auth.operations(),
            .permissions = permissions,
            .connectivity = connectivity,
            .analytics = {},
            .detection = detection,
            .defaults = *defaults,
            .sleeper = time,
            .isTranslocated = [this] { return translocated; },
            .bundlePath = QStringLiteral("/opt/quenda/bin/quenda"),
            .subject = QStringLiteral("Quenda"),
            .terminate = [this] { ++terminations; },
        });
    }
    void TearDown() override
    {
        // The scene goes first because it holds a raw pointer to the view model. The last run lets
        // work still queued on the virtual clock finish while the fakes it may use are alive.
        qml.reset();
        model.reset();
        time.runUntilIdle();
    }

    // Loads the root scene on the current model and returns its root item, which the tests assert
    // not to be null. Assigning the new fixture would destroy an old one only after the new one
    // exists, so looping tests reset qml before they come back here.
    QQuickItem* load(bool reduceMotion = false)
    {
        qml = std::make_unique<QmlFixture>();
        // The environment and the initial properties are set before the load, so that the scene's
        // first bindings already see them.
        qml->environment()->setReduceMotion(reduceMotion);
        qml->setInitialProperties({{"viewModel", QVariant::fromValue(model.get())}});
        QQuickItem* root = qml->load(rootSceneFile);
        // Lets the pending checks run to their end, so the caller sees the state they lead to,
        // unless a fake holds one of them back.
        time.runUntilIdle();
        return root;
    }
    // Screens come through loaders and the alert through the overlay, outside the root's object
    // tree: items are looked up in the window's visual tree.
    static QQuickItem* itemNamed(QQuickItem* item, const QString& name)
    {
        // Depth first, parent before children, and the first match wins, whether visible or not.
        // Where two forms use the same name, start from an item that contains only one of them.
        if (item->objectName() == name) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = itemNamed(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    QQuickItem* item(const char* objectName) const
    {
        return itemNamed(qml->window()->contentItem(), QString::fromLatin1(objectName));
    }
    QQuickItem* find(const char* objectName) const
    {
        // The expectation records a failure but does not return, since gtest's ASSERT macros
        // cannot be used in a function that returns a value. The null pointer still goes back to
        // the caller.
        QQuickItem* found = item(objectName);
        EXPECT_NE(found, nullptr) << "no item named " << objectName;
        return found;
    }
    // Stricter than exists(): an item that was made but is hidden, by itself or by an ancestor,
    // counts as not shown. Use exists() to check that a screen was never made or has been
    // destroyed.
    bool shows(const char* objectName) const
    {
        QQuickItem* found = item(objectName);
        return found != nullptr && found->isVisible();
    }
    bool exists(const char* objectName) const { return item(objectName) != nullptr; }

    sk::VirtualTime time;
    // Kept in memory, so an answer stored by one test is not there for the next.
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    GateAuthManager manager;
    GateAuthOperations auth;
    GatePermissions permissions;
    quenda::ConnectivityMonitor connectivity{quenda::ConnectivityMonitor::Source::manual};
    GateDetection detection;
    bool translocated = false;
    int terminations = 0;
    // Declared after the services it is built on, so that even without TearDown() it would be
    // destroyed before them; the scene below comes last for the same reason.
    std::unique_ptr<AuthenticationViewModel> model;
    std::unique_ptr<QmlFixture> qml;
};

TEST_F(RootSceneQmlWorld, TheCheckingScreenStaysWhileTheStoredSignInIsAskedAbout)
{
    // The latch holds the restore open, so load() returns with the question still unanswered. It
    // lives on this test's stack and must be opened, and the waiting work run, before the test
    // returns.
    sk::AsyncLatch restore;
    auth.restoreGate = &restore;
    permissions.trusted = true;
    ASSERT_NE(load(), nullptr);
    EXPECT_EQ(auth.restores, 1);
    EXPECT_TRUE(shows("checkingScreen"));
    EXPECT_EQ(find("checkingLabel")->property("text").toString(), QStringLiteral("Checking your session…"));
    restore.open();
    time.runUntilIdle();
    EXPECT_EQ(model->authState(), AuthState::unauthenticated);
    EXPECT_FALSE(exists("checkingScreen"));
}

TEST_F(RootSceneQmlWorld, TheAccessibilityGateWaitsThenTheChecksRunAgain)
{
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        // Fresh permissions take back the trust granted at the end of the previous pass and reset
        // the request count, so a count of 1 holds for each pass.
        permissions = {};
        auth.restores = 0;
        // The model survives from the previous pass, where it ended unauthenticated; without this
        // the second scene would not meet the gate.
        model->enterState(AuthState::checking);
        ASSERT_NE(load(reduceMotion), nullptr);
        ASSERT_EQ(model->authState(), AuthState::needsAccessibility);
        EXPECT_TRUE(shows("accessibilityGate"));
        EXPECT_EQ(permissions.requests, 1);
        EXPECT_EQ(find("gateStepText1")->property("text").toString(), QStringLiteral("Start Pro Tools on this desktop"));
        EXPECT_EQ(find("accessibilityGate")->width(), 340);
        EXPECT_EQ(find("accessibilityGate")->height(), 495);
        // This desktop has no settings page to open: no button that would open nothing.
        EXPECT_FALSE(find("gateButton")->isVisible());

        permissions.trusted = true;
        // Nothing tells the model about the new permission. Half a second of virtual time is
        // enough for the gate to notice it by itself.
        time.advance(500ms);
        time.runUntilIdle();
        EXPECT_EQ(model->authState(), AuthState::unauthenticated);
        // Counted from the reset at the top of the pass: the stored sign-in is asked for exactly
        // once, however long the gate was up.
        EXPECT_EQ(auth.restores, 1);
        EXPECT_FALSE(exists("accessibilityGate"));
        EXPECT_TRUE(shows("signInState"));
        qml.reset();
        time.runUntilIdle();
    }
}

TEST_F(RootSceneQmlWorld, TheRelocationGateQuitsAndShowsWhereTheProgramRuns)
{
    // The accessibility permission is not granted either, so this also fixes the order: the
    // relocation gate comes before the accessibility one.
    translocated = true;
    ASSERT_NE(load(), nullptr);
    EXPECT_TRUE(shows("relocationGate"));
    EXPECT_EQ(find("relocationFooter")->property("text").toString(), QStringLiteral("/opt/quenda/bin/quenda"));
    qml->click(find("gateButton"));
    EXPECT_EQ(terminations, 1);
}

TEST_F(RootSceneQmlWorld, TheMainContentShowsTheUserAndAsksAboutProToolsOnce)
{
    permissions.trusted = true;
    auth.restoreResult = true;
    ASSERT_NE(load(), nullptr);
    ASSERT_EQ(model->authState(), AuthState::authenticated);
    EXPECT_TRUE(shows("mainContent"));
    EXPECT_EQ(find("mainContentName")->property("text").toString(), QStringLiteral("Sam Rivera"));
    EXPECT_EQ(find("mainContentEmail")->property("text").toString(), QStringLiteral("sam@example.com"));

    EXPECT_TRUE(shows("autoLaunchTitle"));
    EXPECT_EQ(find("autoLaunchTitle")->property("text").toString(), QStringLiteral("Open Pro Tools automatically?"));
    qml->click(find("autoLaunchNotNowButton"));
    time.runUntilIdle();
    // Declining is stored as an answer too, which keeps the question from coming back at the next
    // start.
    EXPECT_EQ(defaults->string("Quenda2.settings.proToolsAutoLaunch"), std::optional<std::string>("disabled"));
    EXPECT_FALSE(model->autoLaunch()->isAsking());
    EXPECT_EQ(detection.launchesStarted, 0);
    EXPECT_FALSE(shows("autoLaunchTitle"));

    qml->click(find("signOutButton"));
    time.runUntilIdle();
    EXPECT_EQ(manager.signOuts, 1);
    EXPECT_EQ(model->authState(), AuthState::unauthenticated);
    EXPECT_TRUE(shows("signInState"));
}

TEST_F(RootSceneQmlWorld, AStoredAutoLaunchAnswerShowsTheMainContentWithoutMakingTheAlert)
{
    // GIVEN an answer stored by an earlier start
    permissions.trusted = true;
    auth.restoreResult = true;
    // Has to be stored before load(), as the question is decided while the restored sign-in is
    // being handled.
    defaults->setString("Quenda2.settings.proToolsAutoLaunch", "disabled");
    // WHEN the stored sign-in is restored
    ASSERT_NE(load(), nullptr);
    // THEN the main content shows, and the alert (a dialog of the style) is not even made
    ASSERT_TRUE(shows("mainContent"));
    EXPECT_FALSE(model->autoLaunch()->isAsking());
    EXPECT_FALSE(exists("autoLaunchTitle"));
    // The two checks look in different places: exists() searches the window's visual tree, this
    // one starts from the scene's root.
    EXPECT_FALSE(QmlFixture::qmlTypesBelow(qml->root()).contains("ProToolsAutoLaunchDialog"));
}

TEST_F(RootSceneQmlWorld, EscapeOnTheAutoLaunchAlertAnswersNotNow)
{
    permissions.trusted = true;
    auth.restoreResult = true;
    ASSERT_NE(load(), nullptr);
    ASSERT_TRUE(shows("autoLaunchTitle"));
    // Sent as a key to the window and not to a button, so the alert itself must have the keyboard
    // for this to work.
    qml->keyClick(Qt::Key_Escape);
    time.runUntilIdle();
    EXPECT_FALSE(model->autoLaunch()->isAsking());
    EXPECT_EQ(defaults->string("Quenda2.settings.proToolsAutoLaunch"), std::optional<std::string>("disabled"));
    EXPECT_FALSE(shows("autoLaunchTitle"));
    EXPECT_EQ(detection.launchesStarted, 0);
}

TEST_F(RootSceneQmlWorld, OpeningAutomaticallyStoresTheChoiceAndStartsProTools)
{
    permissions.trusted = true;
    auth.restoreResult = true;
    ASSERT_NE(load(), nullptr);
    qml->click(find("autoLaunchOpenButton"));
    time.runUntilIdle();
    EXPECT_EQ(defaults->string("Quenda2.settings.proToolsAutoLaunch"), std::optional<std::string>("enabled"));
    // Checks the finished count, so the launch must have run to its end and not merely begun.
    EXPECT_EQ(detection.launchesFinished, 1);
}

} // namespace

TEST_F(RootSceneQmlWorld, ARecoveryLinkPresentsTheResetSheetAndSavingItMovesToTheMainContent)
{
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "over the main content" : "over the sign-in screens");
        permissions.trusted = true;
        auth.restoreResult = signedIn;
        auth.acceptsRecoveryLink = true;
        // The first pass ends authenticated, so the model is sent back to checking for the restore
        // to be asked again with the new result.
        model->enterState(AuthState::checking);
        ASSERT_NE(load(true), nullptr);
        ASSERT_EQ(model->authState(), signedIn ? AuthState::authenticated : AuthState::unauthenticated);
        EXPECT_FALSE(shows("resetPasswordSheetBackground"));
        // Tests existence and not visibility: the reset screen is not to be made before a link
        // asks for it.
        EXPECT_FALSE(exists("saveButton"));

        model->openURL(QUrl(QStringLiteral("quenda2://reset-password#access_token=x")));
        time.runUntilIdle();
        ASSERT_TRUE(model->isResettingPassword());
        // Looked up as an object because a popup is not an item in the visual tree; its state is
        // read through properties and only its content is searched as items.
        auto* sheet = qml->findObject(QStringLiteral("resetPasswordSheet"));
        ASSERT_NE(sheet, nullptr);
        // A Qt Quick popup counts as opened only once its enter transition is over, so being
        // visible is accepted as well.
        EXPECT_TRUE(sheet->property("opened").toBool() || sheet->property("visible").toBool());
        EXPECT_TRUE(shows("resetPasswordSheetBackground"));
        EXPECT_TRUE(shows(signedIn ? "mainContentState" : "signInState")) << "the sheet stands over the screen";
        ASSERT_TRUE(shows("saveButton"));
        EXPECT_FALSE(find("saveButton")->isEnabled());

        // The sign-in screens have a password field too: the sheet's are looked up in the sheet.
        auto* sheetContent = sheet->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(sheetContent, nullptr);
        QQuickItem* password = itemNamed(sheetContent, QStringLiteral("passwordField"));
        QQuickItem* confirmation = itemNamed(sheetContent, QStringLiteral("confirmField"));
        ASSERT_NE(password, nullptr);
        ASSERT_NE(confirmation, nullptr);
        EXPECT_TRUE(password->hasActiveFocus()) << "the new password takes the keyboard at once";
        qml->focus(password);
        qml->typeText(QStringLiteral("secret7"));
        qml->focus(confirmation);
        qml->typeText(QStringLiteral("secret7"));
        // Both fields now hold the same text; with them empty the button was disabled.
        ASSERT_TRUE(find("saveButton")->isEnabled());

        // The spy must exist before the click, or a sheet that closes at once would emit the
        // signal unseen. The signal is named as a string because the sheet is known here only as a
        // QObject.
        QSignalSpy closed(sheet, SIGNAL(closed()));
        qml->click(find("saveButton"));
        time.runUntilIdle();
        EXPECT_FALSE(model->isResettingPassword());
        EXPECT_EQ(model->authState(), AuthState::authenticated);
        // The sheet's closing runs on Qt's event loop, which the virtual clock does not drive, so
        // it needs a wait of its own.
        ASSERT_TRUE(QmlFixture::waitFor(closed));
        EXPECT_FALSE(exists("saveButton")) << "the screen goes with the sheet";
        EXPECT_TRUE(shows("mainContentState"));
        qml.reset();
        time.runUntilIdle();
    }
}


// With the application's click-away filter on: the first field of each form has the keyboard when
// it shows; a press on that field's card keeps it there; a press on the window's empty area ends
// the editing, and Tab then brings the keyboard back to the form's first field (a sheet's own).
TEST_F(RootSceneQmlWorld, TheFirstFieldKeepsTheKeyboardOnItsCardAndTabBringsItBackAfterAClickAway)
{
    quenda::shell::ClickAwayEndsEditing::install();
    enum class Form { signUp, signIn, resetSheet };
    struct Case {
        Form form;
        const char* firstField;
    };
    // The sign-up form is what an unauthenticated start shows, so it needs no step to reach it;
    // the other two are opened below.
    const Case cases[] = {
        {Form::signUp, "firstNameField"},
        {Form::signIn, "emailField"},
        {Form::resetSheet, "passwordField"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstField);
        permissions.trusted = true;
        auth.acceptsRecoveryLink = true;
        model->enterState(AuthState::checking);
        ASSERT_NE(load(true), nullptr);
        ASSERT_EQ(model->authState(), AuthState::unauthenticated);
        QQuickItem* scope = qml->window()->contentItem();
        if (c.form == Form::signIn) {
            // Waits until the sign-up form is destroyed and not just hidden, since itemNamed()
            // takes the first match and could still return a field of the departing form.
            QSignalSpy signUpGone(find("signUpView"), &QObject::destroyed);
            qml->click(find("signInButton"));
            ASSERT_TRUE(QmlFixture::waitFor(signUpGone));
        } else if (c.form == Form::resetSheet) {
            model->openURL(QUrl(QStringLiteral("quenda2://reset-password#access_token=x")));
            time.runUntilIdle();
            // Narrows the search to the sheet, because the sign-in screens behind it have a
            // password field too.
            scope = qml->findObject(QStringLiteral("resetPasswordSheet"))->property("contentItem").value<QQuickItem*>();
            ASSERT_NE(scope, nullptr);
        }
        QQuickItem* field = itemNamed(scope, QString::fromLatin1(c.firstField));
        ASSERT_NE(field, nullptr);
        // No item is named here, so the focus checked next was chosen by the form and not by the
        // test.
        qml->focus(nullptr);
        EXPECT_EQ(qml->window()->activeFocusItem(), field) << "the form shows with its first field ready";
        qml->typeText(QStringLiteral("a"));

        // The field's card, just above the field: the card is what the field looks like.
        QQuickItem* card = field->parentItem()->parentItem();
        ASSERT_EQ(card->objectName(), QStringLiteral("cardFormView"));
        // The point is centred across the card and halfway between its top and the field's top.
        // With the field 40 below the card's top it would be at 20, on the card but outside the
        // field.
        qml->click(card, Qt::LeftButton, QPointF(card->width() / 2, field->mapToItem(card, QPointF(0, 0)).y() / 2));
        EXPECT_EQ(qml->window()->activeFocusItem(), field);
        qml->typeText(QStringLiteral("b"));

        // A point near the corner of the root view, away from the form's card.
        qml->click(find("authenticationView"), Qt::LeftButton, QPointF(4, 4));
        EXPECT_FALSE(field->hasActiveFocus()) << "a click away ends the editing";
        EXPECT_FALSE(qml->window()->activeFocusItem()->inherits("QQuickTextInput"));
        qml->keyClick(Qt::Key_Tab);
        EXPECT_EQ(qml->window()->activeFocusItem(), field);
        qml->typeText(QStringLiteral("c"));
        // All three letters must be there in order. A press that moved the focus would lose the b,
        // and a return by Tab that replaced the existing text would leave only the c.
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("abc"));
        qml.reset();
        time.runUntilIdle();
    }
}
