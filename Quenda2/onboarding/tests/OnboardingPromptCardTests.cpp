// The prompt card's keys and buttons, and the continue prompt the settings window shows.

#include "OnboardingTestSupport.h"

#include <Quenda2/onboarding/OnboardingPromptCardModel.h>

#include <gtest/gtest.h>

using namespace quenda::onboarding;
using namespace quenda::onboarding::test;

namespace {

// Tests the prompt card's model alone, with actions that log their names, and then the continue
// prompt bound to a live tour state. The Card fixture fills the model once, and the order of
// entries in ran shows which action each key or button reached. The continue prompt is never
// refreshed by hand: it appears when a block's last step is advanced and disappears once it is
// answered.
struct Card {
    OnboardingPromptCardModel model;
    std::vector<std::string> ran;

    explicit Card(bool comingSoon = false)
    {
        OnboardingPromptCardModel::Content content;
        content.title = QStringLiteral("Set up Import?");
        content.primaryLabel = QStringLiteral("Continue");
        content.secondaryLabel = QStringLiteral("Finish onboarding");
        // The actions capture this, so a Card must stay where it was constructed; a copy would log
        // into the original.
        content.primary = [this] { ran.push_back("primary"); };
        content.secondary = [this] { ran.push_back("secondary"); };
        content.primaryComingSoon = comingSoon;
        model.setContent(content);
    }
};

} // namespace

TEST(OnboardingPromptCard, ReturnAndEscapeFollowWhetherThePrimaryIsComingSoon)
{
    Card card;
    card.model.pressReturn();
    card.model.pressEscape();
    EXPECT_EQ(card.ran, (std::vector<std::string>{"primary", "secondary"}));

    Card soon(true);
    soon.model.pressReturn();
    soon.model.pressEscape();
    soon.model.activatePrimary(); // a label, not a button
    // Three inputs leave a single entry: while the primary is coming soon, neither a key nor
    // activatePrimary() can run it.
    EXPECT_EQ(soon.ran, (std::vector<std::string>{"secondary"}));
    EXPECT_EQ(soon.model.primaryAccessibleName(), QStringLiteral("Continue, coming soon"));
}

TEST(OnboardingPromptCard, TheThirdButtonNeedsItsLabelAndItsAction)
{
    Card card;
    card.model.setTertiaryLabel(QStringLiteral("Later"));
    EXPECT_FALSE(card.model.showsTertiary());
    OnboardingPromptCardModel::Content content;
    content.tertiary = [] {};
    // setContent replaces the whole content, including the label set above, so the card now has an
    // action but no label.
    card.model.setContent(content);
    EXPECT_FALSE(card.model.showsTertiary()) << "an action without a label";
    content.tertiaryLabel = QStringLiteral("Later");
    card.model.setContent(content);
    EXPECT_TRUE(card.model.showsTertiary());
}

TEST(OnboardingPromptCard, ButtonsStackWhenTheyDoNotFitSideBySide)
{
    EXPECT_FALSE(OnboardingPromptCardModel::stacksButtons(300, 120, 150));
    // The buttons alone need 120 + 150 = 270, which 279 would hold. The spacing between them
    // counts too, so they stack.
    EXPECT_TRUE(OnboardingPromptCardModel::stacksButtons(279, 120, 150));
}

TEST(OnboardingContinuePrompt, OffersTheNextBlockAndStartsItPastTheSettingsButton)
{
    TourHarness tour;
    OnboardingContinuePrompt prompt(tour.state.get());
    EXPECT_FALSE(prompt.isVisible());
    // Index 20 must be the last step of the block, since a single advance() has to end it and
    // bring up the prompt. It needs updating when steps are added or removed, as does the 11 for
    // import below.
    tour.start("export", 20);
    tour.state->advance();
    ASSERT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.title(), QStringLiteral("Set up Export?"));
    EXPECT_EQ(prompt.message(), QStringLiteral("Takes about 1 minutes in Settings."));
    EXPECT_EQ(prompt.icon(), QStringLiteral("gearshape.2"));
    EXPECT_EQ(prompt.videoName(), QStringLiteral("onb-continue-export-settings"));
    EXPECT_TRUE(prompt.showsVideo());
    prompt.pressReturn();
    EXPECT_FALSE(prompt.isVisible());
    // The settings block starts at its second step, because accepting the prompt already takes the
    // user into Settings.
    EXPECT_EQ(tour.currentID(), "eset-2");
}

TEST(OnboardingContinuePrompt, FinishingFromThePromptEndsTheTour)
{
    TourHarness tour;
    OnboardingContinuePrompt prompt(tour.state.get());
    tour.start("import", 11);
    tour.state->advance();
    ASSERT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.message(), QStringLiteral("Takes about 2 minutes in Settings."));
    // Escape runs the secondary action here, which ends the whole tour and marks it as completed
    // rather than only closing the prompt.
    prompt.pressEscape();
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_TRUE(tour.state->hasCompletedOnboarding());
    EXPECT_FALSE(tour.state->isOnScreen());
}
