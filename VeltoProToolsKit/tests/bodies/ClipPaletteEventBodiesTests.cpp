/*
 * Checks the bodies for clips, colour palettes and event subscription against golden texts, then
 * the pieces around them. Each golden case pairs a fixture name with a function that builds and
 * encodes one body, and the parameterised test compares the two. The plain tests cover the shared
 * event list, the palette target spellings and the decoding of a palette reply.
 */
#include <VeltoProToolsKit/bodies/ClipPaletteEventBodies.h>

#include "tests/bodies/GoldenBody.h"

namespace {

using bodytest::GoldenCase;

std::vector<GoldenCase> clipPaletteEventCases()
{
    using namespace ptk;
    return {
        {"BodyGetClipList",
         [] {
             return bodytest::encoded(BodyGetClipList{Pagination{10000, 0}});
         }},
        {"BodyRenameTargetClip",
         [] {
             return bodytest::encoded(BodyRenameTargetClip{"Gtr_01", "Gtr Lead", false});
         }},
        {"BodyGetColorPalette", [] { return bodytest::encoded(BodyGetColorPalette{PTSLColorPaletteTarget::tracks}); }},
        {"BodySetTrackColor.noTracks",
         [] {
             // The track list is present but empty, which pins its text apart from the filled list
             // in the next case.
             return bodytest::encoded(BodySetTrackColor{{}, 5});
         }},
        {"BodySetTrackColor",
         [] {
             return bodytest::encoded(BodySetTrackColor{{"Kick", "Snare"}, 23});
         }},
        {"BodySubscribeToEvents",
         [] { return bodytest::encoded(BodySubscribeToEvents{BodySubscribeToEvents::sessionLifecycle()}); }},
    };
}

class ClipPaletteEventBodiesGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ClipPaletteEventBodiesGolden, EncodesAsTheGoldenText)
{
    bodytest::expectGolden(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bodies, ClipPaletteEventBodiesGolden, testing::ValuesIn(clipPaletteEventCases()),
                         bodytest::caseName);

TEST(ClipPaletteEventBodies, TheSessionLifecycleListIsBuiltOnceAndShared)
{
    const auto& first = ptk::BodySubscribeToEvents::sessionLifecycle();
    // Compares addresses, not contents: two equal lists built by separate calls would fail here.
    EXPECT_EQ(&first, &ptk::BodySubscribeToEvents::sessionLifecycle());
    // ASSERT leaves the test on a wrong size, so first[2] below is never read past the end.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].event_id, "EId_SessionOpened");
    EXPECT_EQ(first[2].event_data_json, "{}");
}

TEST(ClipPaletteEventBodies, EveryPaletteTargetHasOneSpelling)
{
    using T = ptk::PTSLColorPaletteTarget;
    EXPECT_EQ(sk::coding::toJson(std::vector<T>{T::tracks, T::clipInstances, T::clips, T::groups, T::markers}),
              R"(["CPTarget_Tracks","CPTarget_ClipInstances","CPTarget_Clips","CPTarget_Groups","CPTarget_Markers"])");
}

TEST(ClipPaletteEventBodies, ColorPaletteReplyReadsItsListLeniently)
{
    using Colors = std::optional<std::vector<std::string>>;
    // An absent and a null list both give nullopt, and the unrelated "target" member does not
    // disturb the reading.
    const struct {
        const char* json;
        Colors colors;
    } readable[] = {
        {R"({})", std::nullopt},
        {R"({"color_list":null})", std::nullopt},
        {R"({"color_list":["#ff0000ff","#00ff00ff"],"target":"CPTarget_Tracks"})",
         Colors(std::vector<std::string>{"#ff0000ff", "#00ff00ff"})},
    };
    for (const auto& c : readable) {
        EXPECT_EQ(sk::coding::fromJson<ptk::ColorPaletteReply>(c.json).color_list, c.colors) << c.json;
    }
    // A reply that cannot be read is the caller's empty palette; the reader reports it.
    for (const char* json : {R"({"color_list":"#ff0000ff"})", R"({"color_list":[255]})", R"([])"}) {
        // One element of the wrong type fails the whole reply: [255] throws instead of giving a
        // list without that entry.
        EXPECT_THROW(sk::coding::fromJson<ptk::ColorPaletteReply>(json), sk::coding::DecodingError) << json;
    }
}

} // namespace
