// The static presenter bubble: its clip lookup, mute, end and replay.

#include <Quenda2/onboarding/PresenterBubbleStaticModel.h>

#include <gtest/gtest.h>

#include <set>

using namespace quenda::onboarding;

TEST(PresenterBubbleStaticModel, TheClipIsTheMp4ElseTheMov)
{
    // One name with the .mov alone, one with both files; "c" has neither.
    const std::set<QString> files{QStringLiteral("a.mov"), QStringLiteral("b.mp4"), QStringLiteral("b.mov")};
    PresenterBubbleStaticModel bubble;
    bubble.setClipLocator([&](const QString& name) {
        // The preference lies in this order: for "b" the .mp4 is found first and the .mov is not
        // looked at.
        for (const char* ext : {".mp4", ".mov"}) {
            if (files.contains(name + QLatin1String(ext))) {
                return QUrl::fromLocalFile(QStringLiteral("/clips/") + name + QLatin1String(ext));
            }
        }
        // An empty URL means no clip, and the bubble falls back to its placeholder.
        return QUrl();
    });
    bubble.setVideoName(QStringLiteral("a"));
    EXPECT_EQ(bubble.videoUrl().fileName(), QStringLiteral("a.mov"));
    bubble.setVideoName(QStringLiteral("b"));
    EXPECT_EQ(bubble.videoUrl().fileName(), QStringLiteral("b.mp4"));
    bubble.setVideoName(QStringLiteral("c"));
    EXPECT_FALSE(bubble.hasVideo());
    EXPECT_FALSE(bubble.showsMute()); // the placeholder has no buttons
}

TEST(PresenterBubbleStaticModel, MuteEndAndReplay)
{
    PresenterBubbleStaticModel bubble;
    // The locator ignores the name, so any video name counts as having a clip.
    bubble.setClipLocator([](const QString&) { return QUrl::fromLocalFile(QStringLiteral("/clips/x.mp4")); });
    bubble.setVideoName(QStringLiteral("x"));
    EXPECT_EQ(bubble.muteSymbolSize(), 8); // 62 x 0.11 is raised to 8
    bubble.setSize(100);
    // 100 x 0.11 is above the minimum of 8 and is used as it is.
    EXPECT_DOUBLE_EQ(bubble.muteSymbolSize(), 11);
    bubble.toggleMute();
    // The symbol shows the present state, while the help and accessible name tell what a click
    // would do.
    EXPECT_EQ(bubble.muteSymbol(), QStringLiteral("speaker.slash.fill"));
    EXPECT_EQ(bubble.muteHelp(), QStringLiteral("Unmute"));
    EXPECT_EQ(bubble.muteAccessibleName(), QStringLiteral("Unmute presenter"));
    bubble.clipEnded();
    EXPECT_FALSE(bubble.showsMute());
    bubble.toggleMute(); // hidden: no toggle after the end
    EXPECT_TRUE(bubble.muted());
    bubble.replay();
    // The clip ends again so that the second replay also starts from an ended clip; the token
    // counts each replay.
    bubble.clipEnded();
    bubble.replay();
    EXPECT_EQ(bubble.replayToken(), 2);
    EXPECT_TRUE(bubble.muted()); // survives the replays
    EXPECT_TRUE(bubble.showsMute());
}
