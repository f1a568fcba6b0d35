// Step progress counts and the editor frames' jitter tolerance.

#include <Quenda2/onboarding/OnboardingStepProgress.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quenda::onboarding;

// Exercises the two small observable objects behind the step card and the editor highlights,
// counting their change signals with QSignalSpy. A reset starts a step afresh with a limit of at
// least one, and the counts then rise up to their caps until the next reset.
TEST(OnboardingStepProgress, ResetRaisesTheLimitToOneAndPublishesOnlyAChange)
{
    OnboardingStepProgress progress;
    QSignalSpy spy(&progress, &OnboardingStepProgress::snapshotChanged);
    progress.reset(0);
    EXPECT_EQ(progress.interactionLimit(), 1);
    EXPECT_EQ(spy.count(), 0) << "the initial snapshot is already the fresh one";
    progress.reset(-4);
    EXPECT_EQ(progress.interactionLimit(), 1);
    progress.reset(3);
    // The second identical reset changes nothing, so one signal covers both calls.
    progress.reset(3);
    EXPECT_EQ(progress.interactionLimit(), 3);
    EXPECT_EQ(spy.count(), 1);
}

TEST(OnboardingStepProgress, CountsStopAtTheirLimits)
{
    OnboardingStepProgress progress;
    progress.reset(2);
    for (int i = 0; i < 3; ++i) {
        progress.recordInteraction();
    }
    EXPECT_EQ(progress.interactions(), 2);
    // Five clicks against a limit of 2 leave the count at 2.
    for (int i = 0; i < 5; ++i) {
        progress.recordClick();
    }
    EXPECT_EQ(progress.clicks(), 2);
}

TEST(OnboardingStepProgress, VideoDoneLastsUntilTheNextReset)
{
    OnboardingStepProgress progress;
    progress.markVideoDone();
    progress.recordClick();
    EXPECT_TRUE(progress.videoDone());
    progress.reset(1);
    EXPECT_FALSE(progress.videoDone());
    EXPECT_EQ(progress.clicks(), 0);
}

TEST(OnboardingGeometryState, FramesRepublishOnlyBeyondAQuarterPoint)
{
    OnboardingGeometryState geometry;
    QSignalSpy spy(&geometry, &OnboardingGeometryState::editorControlFramesChanged);
    geometry.setEditorControlFrames({{"lcd", QRectF(10, 10, 100, 20)}});
    geometry.setEditorControlFrames({{"lcd", QRectF(10.2, 10, 100.25, 20)}});
    EXPECT_EQ(spy.count(), 1);
    // Compared with the published x of 10 the shift is 0.3, above the quarter point. Measured from
    // the ignored 10.2 it would be 0.1, so small drifts cannot add up unnoticed.
    geometry.setEditorControlFrames({{"lcd", QRectF(10.3, 10, 100, 20)}});
    EXPECT_EQ(spy.count(), 2);
    geometry.setEditorControlFrames({{"lcd", QRectF(10.3, 10, 100, 20)}, {"grid", QRectF()}});
    EXPECT_EQ(spy.count(), 3);
    geometry.setEditorControlFrames({{"tempo", QRectF(10.3, 10, 100, 20)}, {"grid", QRectF()}});
    EXPECT_EQ(spy.count(), 4) << "same count, another name";
}
