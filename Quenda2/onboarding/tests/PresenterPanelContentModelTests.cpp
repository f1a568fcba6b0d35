// The presenter window's content: what shows for each clip and style, and the states that outlive
// a change of content.

#include <Quenda2/onboarding/PresenterPanelContentModel.h>

#include <gtest/gtest.h>

using namespace quenda::onboarding;

namespace {

// Sets contents on the model and reads back what it shows, then takes one model through a clip's
// end, a replay and two changes of content. content() keeps the name apart from the clip's
// address, so a named content can stand for one whose clip is missing. The end and the progress go
// with the clip while the mute stays with the model, so the second test depends on the order of
// its calls.
PresenterPanelContent content(const char* name, bool clip, PresenterStyle style, bool showsReplay = true,
                              std::function<void()> onEnded = {})
{
    return {QString::fromLatin1(name), QStringLiteral("VIDEO"),
            clip ? QUrl::fromLocalFile(QStringLiteral("/clips/") + QLatin1String(name) + QStringLiteral(".mp4")) : QUrl(),
            style, showsReplay, std::move(onEnded), {}};
}

} // namespace

TEST(PresenterPanelContentModel, WhatShowsForEachClipAndStyle)
{
    struct Case {
        const char* name;
        bool clip;
        PresenterStyle style;
        bool bubble, showsClip, outline, mute;
        double shadow;
    };
    // The shadow follows the style alone, 16 for full and 9 for mini, even with nothing to show.
    // Outline and mute need both a clip and the full style.
    const Case cases[] = {
        {"", false, PresenterStyle::full, false, false, false, false, 16},
        {"onb-import-3", false, PresenterStyle::mini, false, false, false, false, 9}, // the lens shows
        {"onb-import-3", false, PresenterStyle::full, true, false, false, false, 16}, // the placeholder
        {"onb-hub", true, PresenterStyle::full, true, true, true, true, 16},
        {"onb-import-1", true, PresenterStyle::mini, true, true, false, false, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresenterPanelContentModel model;
        model.setContent(content(c.name, c.clip, c.style));
        EXPECT_EQ(model.showsBubble(), c.bubble);
        EXPECT_EQ(model.showsClip(), c.showsClip);
        EXPECT_EQ(model.showsOutline(), c.outline);
        EXPECT_EQ(model.showsMute(), c.mute);
        EXPECT_EQ(model.shadowRadius(), c.shadow);
    }
}

TEST(PresenterPanelContentModel, AnEndedClipOffersReplayAndItsEndIsToldAgainAfterIt)
{
    int ends = 0;
    PresenterPanelContentModel model;
    model.setContent(content("onb-hub", true, PresenterStyle::full, true, [&] { ++ends; }));
    model.clipProgress(0.4);
    model.clipEnded();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(model.progress(), 1);
    // A full clip shows its mute button, as in the table above, but only until it has ended.
    EXPECT_FALSE(model.showsMute());
    EXPECT_TRUE(model.showsReplayOverlay());
    // The token goes up by one so that a player can notice the request. Replay also clears the
    // end, which lets the next clipEnded() call the callback a second time.
    model.replay();
    EXPECT_EQ(model.replayToken(), 1);
    EXPECT_EQ(model.progress(), 0);
    EXPECT_FALSE(model.showsReplayOverlay());
    model.clipEnded();
    EXPECT_EQ(ends, 2);

    // Rebuilt for a fade: the same clip keeps its end, without the replay overlay.
    model.setContent(content("onb-hub", true, PresenterStyle::full, false));
    EXPECT_TRUE(model.ended());
    // The overlay needs an ended clip and a content that allows replay; here only the first holds.
    EXPECT_FALSE(model.showsReplayOverlay());
    // A new clip starts over; the mute chosen carries over.
    model.toggleMute();
    EXPECT_EQ(model.muteHelp(), QStringLiteral("Unmute"));
    EXPECT_EQ(model.muteSymbol(), QStringLiteral("speaker.slash.fill"));
    model.setContent(content("onb-export-1", true, PresenterStyle::full));
    EXPECT_FALSE(model.ended());
    EXPECT_EQ(model.progress(), 0);
    EXPECT_TRUE(model.muted());
}
