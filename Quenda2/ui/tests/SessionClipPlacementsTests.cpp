/*
 * Checks the step that turns a session's imported clips into placements, and the colour packing
 * that track categories rely on. The placement tests feed small clip lists to clipPlacements and
 * compare the result index by index, then convert one list twice to separate what is stable from
 * what is made fresh. The colour tests go through tables of packed ARGB values, once into QColor
 * and once to and from the alpha-free form the editor's categories use.
 */
#include <Quenda2/ui/SessionClipPlacements.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace quenda::ui {
namespace {

ptk::SessionClipImport clipPlacementSessionClip(const char* file, double start, std::optional<double> duration,
                                                double sourceStart, const char* name)
{
    return ptk::SessionClipImport{
        .fileURL = sk::FileURL(file),
        .startTime = start,
        .duration = duration,
        .sourceStart = sourceStart,
        .clipName = name,
    };
}

TEST(SessionClipPlacements, EachClipBecomesAPlacementInOrderWithItsTimesAndNoName)
{
    // Kick.wav occurs twice on purpose: two clips on one file must stay two placements. The
    // durations cover a value, no value and 0.0, so an absent duration can't be mistaken for a
    // zero one.
    const std::vector<ptk::SessionClipImport> clips{
        clipPlacementSessionClip("/s/Audio Files/Kick.wav", 1.5, 4.25, 0.5, "Kick-01"),
        clipPlacementSessionClip("/s/Audio Files/Snare.wav", 0, std::nullopt, 12.0, "Snare-03"),
        clipPlacementSessionClip("/s/Audio Files/Kick.wav", 90.125, 0.0, 3.0, "Kick-02"),
    };
    const std::vector<ve::ClipPlacement> placements = clipPlacements(clips);
    // Stops the test here on a mismatch, because the loop indexes placements by the clip count.
    ASSERT_EQ(placements.size(), clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(placements[i].fileURL, clips[i].fileURL) << i;
        EXPECT_EQ(placements[i].startTime, clips[i].startTime) << i;
        EXPECT_EQ(placements[i].sourceStart, clips[i].sourceStart) << i;
        EXPECT_EQ(placements[i].duration, clips[i].duration) << i;
        // The clips do carry names such as Kick-01, and the placement must leave its own name
        // unset rather than copy them.
        EXPECT_EQ(placements[i].name, std::nullopt) << i;
        EXPECT_FALSE(placements[i].id.isNull()) << i;
    }
    EXPECT_TRUE(clipPlacements({}).empty());
}

TEST(SessionClipPlacements, TwoConversionsDifferOnlyInTheirIds)
{
    const std::vector<ptk::SessionClipImport> clips{
        clipPlacementSessionClip("/s/A.wav", 2, 1, 0, "A"),
        clipPlacementSessionClip("/s/B.wav", 3, std::nullopt, 1, "B"),
    };
    const std::vector<ve::ClipPlacement> first = clipPlacements(clips);
    const std::vector<ve::ClipPlacement> second = clipPlacements(clips);
    std::set<QUuid> ids;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(first[i].fileURL, second[i].fileURL);
        EXPECT_EQ(first[i].startTime, second[i].startTime);
        EXPECT_EQ(first[i].duration, second[i].duration);
        ids.insert(first[i].id);
        ids.insert(second[i].id);
    }
    // Two clips converted twice must give four different ids; one reused id would shrink the set
    // to three.
    EXPECT_EQ(ids.size(), 2 * clips.size());
}

TEST(PackedColours, ArgbChannelsAreDividedBy255)
{
    // Each expected value is a channel byte over 255: 0x33 is 51, and 51 / 255 = 0.2. The second
    // row keeps white under zero alpha, so the colour must not be premultiplied.
    const struct {
        std::uint32_t argb;
        double red, green, blue, alpha;
    } cases[] = {
        {0xFF3366CCu, 0.2, 0.4, 0.8, 1.0},
        {0x00FFFFFFu, 1.0, 1.0, 1.0, 0.0},
        {0x80000000u, 0.0, 0.0, 0.0, 128.0 / 255.0},
        {0xFF000000u, 0.0, 0.0, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        const QColor color = colorFromArgb(c.argb);
        EXPECT_EQ(color.spec(), QColor::Rgb) << std::hex << c.argb;
        // QColor stores its channels as integers, so the value read back can be slightly off and
        // is compared with a tolerance.
        EXPECT_NEAR(color.redF(), c.red, 1e-4) << std::hex << c.argb;
        EXPECT_NEAR(color.greenF(), c.green, 1e-4) << std::hex << c.argb;
        EXPECT_NEAR(color.blueF(), c.blue, 1e-4) << std::hex << c.argb;
        EXPECT_NEAR(color.alphaF(), c.alpha, 1e-4) << std::hex << c.argb;
    }
}

TEST(PackedColours, EditorCategoriesDropTheAlphaSoOneColourComparesEqual)
{
    const struct {
        std::uint32_t argb;
        std::uint32_t rgb;
    } cases[] = {
        {0xFF3366CCu, 0x3366CCu},
        {0x803366CCu, 0x3366CCu},
        {0x00FFFFFFu, 0xFFFFFFu},
        {0xFF000000u, 0x000000u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editorCategoryColor(c.argb), c.rgb) << std::hex << c.argb;
        // The way back has no alpha to restore and fills in 0xFF, so the round trip is exact only
        // when it starts from the alpha-free value.
        EXPECT_EQ(editorCategoryColor(argbFromEditorCategoryColor(c.rgb)), c.rgb) << std::hex << c.rgb;
    }
    EXPECT_EQ(argbFromEditorCategoryColor(0x3366CCu), 0xFF3366CCu);
    // A settings colour and the editor's colour of one category meet as one category.
    EXPECT_EQ(editorTrackCategory("Drums", 0xFF3366CCu), (ve::TrackCategory{.name = "Drums", .color = 0x3366CCu}));
}

} // namespace
} // namespace quenda::ui
