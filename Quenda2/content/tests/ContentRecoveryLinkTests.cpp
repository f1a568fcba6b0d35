// A password-reset link that cannot be used while the user is signed in is told by the content's
// toast, as the sign-in screens that would tell it are not on screen.
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

using namespace quenda;
using namespace quenda::content;
using quenda::content::test::ContentHarness;

namespace {

TEST(ContentRecoveryLinkTests, AnUnusableResetLinkIsToldOnlyWhileTheContentIsOnScreen)
{
    const struct {
        const char* name;
        bool appears;
        bool disappears;
        bool told;
    } cases[] = {
        {"on screen", true, false, true},
        {"never shown", false, false, false},
        {"gone from the screen", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the content on screen or not
        ContentHarness h;
        if (c.appears) {
            h.content->appeared();
        }
        if (c.disappears) {
            h.content->disappeared();
        }
        // WHEN a reset link cannot be used
        h.account.refuseRecoveryLink();
        // THEN the toast tells it while the content is shown
        EXPECT_EQ(h.content->hasCommitMessage(), c.told);
        EXPECT_EQ(h.content->commitMessage(), c.told ? ContentViewModel::unusableRecoveryLinkMessage() : QString());
    }
}

TEST(ContentRecoveryLinkTests, EveryUnusableLinkIsToldAndAWorkingOneTellsNothing)
{
    ContentHarness h;
    h.content->appeared();
    EXPECT_EQ(ContentViewModel::unusableRecoveryLinkMessage(),
              QStringLiteral("That password reset link can't be used. It may have expired or already been used."));

    for (int link = 1; link <= 2; ++link) {
        SCOPED_TRACE(link);
        h.account.refuseRecoveryLink();
        EXPECT_EQ(h.content->commitMessage(), ContentViewModel::unusableRecoveryLinkMessage());
        h.content->dismissCommitMessage();
    }

    h.account.acceptRecoveryLink();
    EXPECT_FALSE(h.content->hasCommitMessage());
}

} // namespace
