// The Accessibility gate: one request per gate, the half-second poll on virtual time, `granted`
// once, and its texts.
#include "LaunchGateFakes.h"

#include <Quenda2/platform/PermissionsService.h>
#include <Quenda2/shell/AccessibilityGateModel.h>
#include <Quenda2/ui/ButtonStyles.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

namespace {

using quenda::shell::AccessibilityGateModel;
using quenda::shell::launchtest::GatePermissions;
using namespace std::chrono_literals;

// Holds the gate with the clock and the permissions it is built on. The gate is declared last, so
// it is destroyed before the two objects it was given.
class AccessibilityGateWorld : public ::testing::Test {
protected:
    // Destroys the gate first and drains the clock afterwards, so that whatever a waiting poll
    // still has to finish runs while the fakes are alive. Draining first would not be enough: the
    // poll of an ungranted gate stays asleep, because going idle does not move the clock.
    void TearDown() override
    {
        gate.reset();
        time.runUntilIdle();
    }
    // Builds the gate without showing it, so that a test can attach its spy to `granted` before
    // appeared() sends the request and starts the checks.
    AccessibilityGateModel& make(QString subject = QStringLiteral("Quenda"))
    {
        gate = std::make_unique<AccessibilityGateModel>(permissions, time, std::move(subject));
        return *gate;
    }

    sk::VirtualTime time;
    GatePermissions permissions;
    std::unique_ptr<AccessibilityGateModel> gate;
};

TEST_F(AccessibilityGateWorld, AlreadyGrantedIsReportedAtTheFirstCheckAfterTheOneRequest)
{
    permissions.trusted = true;
    make();
    QSignalSpy granted(gate.get(), &AccessibilityGateModel::granted);
    gate->appeared();
    time.runUntilIdle();
    EXPECT_EQ(permissions.requests, 1);
    EXPECT_EQ(granted.count(), 1);
    // The check at time 0 found the grant, so the poll ended there and left no sleep behind.
    EXPECT_EQ(time.pendingSleepCount(), 0u);
}

TEST_F(AccessibilityGateWorld, PollsEveryHalfSecondAndReportsTheGrantOnce)
{
    make();
    QSignalSpy granted(gate.get(), &AccessibilityGateModel::granted);
    gate->appeared();
    // The first check must be done and the poll asleep before the clock moves; otherwise the half
    // second could start late and the counts below would shift.
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    time.advance(1500ms);
    EXPECT_EQ(permissions.trustChecks, 4); // at 0, 0.5, 1.0 and 1.5 s
    EXPECT_EQ(granted.count(), 0);

    permissions.trusted = true;
    // The poll went to sleep at 1.5 s and wakes at 2.0 s. At 1.999 s the permission is there but
    // not yet seen; the last millisecond brings the check that reports it.
    time.advance(499ms);
    EXPECT_EQ(granted.count(), 0);
    time.advance(1ms);
    EXPECT_EQ(granted.count(), 1);

    time.advance(5s);
    gate->appeared(); // shown again: neither a second request nor a second report
    time.runUntilIdle();
    EXPECT_EQ(granted.count(), 1);
    EXPECT_EQ(permissions.requests, 1);
}

TEST_F(AccessibilityGateWorld, AGateRemovedBeforeTheGrantNeverReports)
{
    make();
    QSignalSpy granted(gate.get(), &AccessibilityGateModel::granted);
    gate->appeared();
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    // The permission arrives only after the gate has gone. Two seconds leave room for four more
    // checks, so a poll that outlived disappeared() would report here.
    gate->disappeared();
    permissions.trusted = true;
    time.advance(2s);
    EXPECT_EQ(granted.count(), 0);
    EXPECT_EQ(time.pendingSleepCount(), 0u);
}

TEST_F(AccessibilityGateWorld, AsksOnlyOnceHoweverOftenItReappears)
{
    make();
    gate->appeared();
    gate->disappeared();
    gate->appeared();
    gate->disappeared();
    gate->appeared();
    time.runUntilIdle();
    EXPECT_EQ(permissions.requests, 1);
    EXPECT_TRUE(gate->didPrompt());
    EXPECT_TRUE(gate->hasAppeared());
    // One sleep and not three: each disappeared() ended the poll of its own appearance, and the
    // poll of the last appearance is still waiting.
    EXPECT_EQ(time.pendingSleepCount(), 1u);
}

TEST_F(AccessibilityGateWorld, TextsNameTheSubject)
{
    // What unblocks the gate on this desktop is a running Pro Tools, and no settings page exists:
    // the texts say so, name no other system's settings, and no button is shown.
    struct Case {
        QString subject;
        QString second;
    };
    // The subject is put between two fixed spaces, so without one both remain and the text has a
    // double space.
    for (const Case& c : {Case{QStringLiteral("Quenda"), QStringLiteral("Leave Quenda open: it joins Pro Tools' windows by itself")},
                          Case{QString(), QStringLiteral("Leave  open: it joins Pro Tools' windows by itself")}}) {
        make(c.subject);
        EXPECT_EQ(gate->steps(), (QStringList{QStringLiteral("Start Pro Tools on this desktop"), c.second,
                                              QStringLiteral("Nothing to turn on: this screen goes once it has")}));
    }
    // From here on the gate is the one made for the last case, without a subject. The explanation
    // still says "Quenda", so that name does not come from the subject.
    EXPECT_EQ(gate->title(), QStringLiteral("Allow Accessibility"));
    EXPECT_EQ(gate->explanation(),
              QStringLiteral("Quenda drives Pro Tools' menus and dialogs for you through this desktop's accessibility "
                             "interface. It goes on by itself once Pro Tools runs on this desktop."));
    for (const QString& text : gate->steps() + QStringList{gate->explanation()}) {
        EXPECT_FALSE(text.contains(QStringLiteral("macOS")) || text.contains(QStringLiteral("System Settings"))
                     || text.contains(QStringLiteral("Privacy")))
            << text.toStdString();
    }
    EXPECT_FALSE(gate->showsButton());
    // Asks the real AXPermissions, not the fake the gate was built with.
    EXPECT_FALSE(quenda::AXPermissions().hasSystemSettings());
    EXPECT_EQ(gate->waitingText(), QStringLiteral("Waiting for Pro Tools…"));
    EXPECT_TRUE(quenda::ui::SymbolTable::contains(gate->symbolName()));
}

TEST_F(AccessibilityGateWorld, TheButtonOpensTheSettingsInTheStyleOfItsChrome)
{
    make();
    EXPECT_EQ(gate->buttonStyle(true), quenda::ui::ButtonStyleModel::CTA);
    EXPECT_EQ(gate->buttonStyle(false), quenda::ui::ButtonStyleModel::SystemProminent);
    // The fake answers false, so the test relies on the call being made and not on its result.
    gate->openSystemSettings();
    EXPECT_EQ(permissions.settingsOpened, 1);
}

} // namespace
