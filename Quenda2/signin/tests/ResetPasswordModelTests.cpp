// The reset-password sheet: the message line's order of checks, characters as the user sees them,
// canonical equivalence, the stored error behind the checks, and `finished` once.
#include "SignInTestWorld.h"

#include <Quenda2/model/AuthError.h>
#include <Quenda2/signin/ResetPasswordModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quenda::signin::test {
namespace {

// A mismatch is reported before a short password, but only once the second field has text: "abc"
// with "abd" gives the mismatch, "abc" with an empty field gives the length. "abcdef" with an
// empty field shows no message and still cannot be saved.
TEST(ResetPasswordModelTests, theMessageLineAndTheButtonFollowTheEntries)
{
    const struct {
        const char* password;
        const char* confirm;
        const char* message;
        bool canSave;
    } cases[] = {
        {"abc", "", "Use at least 6 characters.", false},
        {"abcdef", "", "", false},
        {"abcdef", "abcdeg", "Passwords don't match.", false},
        {"abc", "abd", "Passwords don't match.", false},
        {"abc", "abc", "Use at least 6 characters.", false},
        {"abcdef", "abcdef", "", true},
        {"", "x", "Passwords don't match.", false},
        {"\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605",
         "\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605", "", true},
        {"caf\u00E9 au", "cafe\u0301 au", "", true},            // precomposed and decomposed accents agree
        {"secret ", "secret", "Passwords don't match.", false}, // nothing is trimmed
    };
    ScriptedAuthManager manager;
    ResetPasswordModel model(&manager);
    // The rows share one model, so each sets both fields before anything is checked; between the
    // two setters the entries belong to different rows.
    for (const auto& c : cases) {
        model.setPassword(QString::fromUtf8(c.password));
        model.setConfirmPassword(QString::fromUtf8(c.confirm));
        EXPECT_EQ(model.validationMessage().toStdString(), c.message) << c.password << " / " << c.confirm;
        EXPECT_EQ(model.canSave(), c.canSave) << c.password << " / " << c.confirm;
        EXPECT_EQ(model.isSaveDisabled(), !c.canSave);
    }
}

TEST(ResetPasswordModelTests, aFailedSaveStaysBehindTheChecksUntilASaveSucceeds)
{
    ScriptedAuthManager manager;
    ResetPasswordModel model(&manager);
    QSignalSpy finished(&model, &ResetPasswordModel::finished);
    model.setPassword(QStringLiteral("abcdef"));
    model.setConfirmPassword(QStringLiteral("abcdef"));
    // The save fails even though the entries pass both checks, so the message can only come from
    // the stored error.
    manager.failure = std::make_exception_ptr(AuthError::weakPassword(""));
    model.save();
    SignInWorld::settle(model.saveTask());
    EXPECT_EQ(model.validationMessage(), QStringLiteral("That password is too weak."));
    EXPECT_FALSE(model.isSaving());

    model.setPassword(QStringLiteral("abc"));
    // The second field still holds "abcdef", so the mismatch comes first and hides the stored
    // error.
    EXPECT_EQ(model.validationMessage(), QStringLiteral("Passwords don't match."));
    model.setConfirmPassword(QStringLiteral("abc"));
    EXPECT_EQ(model.validationMessage(), QStringLiteral("Use at least 6 characters."));
    model.setPassword(QStringLiteral("abcdefg"));
    model.setConfirmPassword(QStringLiteral("abcdefg"));
    // With valid entries the stored error shows again, which proves that editing only covered it
    // and did not clear it.
    EXPECT_EQ(model.validationMessage(), QStringLiteral("That password is too weak."));

    manager.failure = {};
    model.save();
    SignInWorld::settle(model.saveTask());
    EXPECT_TRUE(model.validationMessage().isEmpty());
    // Two saves ran but only the successful one may finish the sheet; the failed one must not have
    // emitted the signal.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(manager.callsOf("updatePassword").back().arguments, std::vector<std::string>{"abcdefg"});
    quenda::test::drainEvents();
}

TEST(ResetPasswordModelTests, aSaveOvertakenByANewerOneDoesNotFinish)
{
    ScriptedAuthManager manager;
    // Each update stays open until released by its index, which allows a second save to start
    // while the first is pending.
    manager.holds = true;
    ResetPasswordModel model(&manager);
    QSignalSpy finished(&model, &ResetPasswordModel::finished);
    model.setPassword(QStringLiteral("abcdef"));
    model.setConfirmPassword(QStringLiteral("abcdef"));
    model.save();
    quenda::test::drainEvents();
    EXPECT_TRUE(model.isSaving());
    EXPECT_TRUE(model.isSaveDisabled());
    // The model's handle is replaced by the second save, so a copy is needed to wait for the
    // first.
    const auto first = model.saveTask();
    // The model accepts this save although isSaveDisabled is true at this point; the newer save
    // takes over.
    model.save();
    quenda::test::drainEvents();
    manager.release(0);
    SignInWorld::settle(first);
    // The first request did succeed, but its result no longer counts once a newer save has
    // started.
    EXPECT_EQ(finished.count(), 0);
    manager.release(1);
    SignInWorld::settle(model.saveTask());
    EXPECT_EQ(finished.count(), 1);
}

TEST(ResetPasswordModelTests, aSaveWithInvalidEntriesSendsNothing)
{
    ScriptedAuthManager manager;
    ResetPasswordModel model(&manager);
    model.setPassword(QStringLiteral("abc"));
    model.setConfirmPassword(QStringLiteral("abc"));
    model.save();
    // Gives a wrongly started task the chance to reach the manager; without it the check below
    // could pass too early.
    quenda::test::drainEvents();
    EXPECT_TRUE(manager.calls.empty());
}

} // namespace
} // namespace quenda::signin::test
