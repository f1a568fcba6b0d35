/*
 * Checks that classification results compare by value down to the single candidate and survive
 * storage. One fully filled result, `kick`, is the reference: the comparison tests alter copies of
 * it, and the round trip sends it through both formats together with a sparse result.
 */
#include <Quenda2/model/AudioClassification.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

namespace {

using quenda::AudioClassification;
using quenda::Candidate;

// The category and the instruments are filled in so that resetting or clearing them below is a
// real change.
const AudioClassification kick{
    .label = "kick",
    .confidence = 0.9,
    .candidates = {{"kick", 0.9}, {"snare", 0.05}},
    .namingCategory = "Drums",
    .instruments = {"kick"},
    .fileName = "Kick.wav",
    .isConfident = true,
};

TEST(AudioClassification, ReadsAndWritesItsStoredForms)
{
    quenda::testsupport::checkStoredForms<AudioClassification>("AudioClassification-stored.json");
}

TEST(AudioClassification, ResultsThatDifferInOneCandidatesConfidenceAreNotEqual)
{
    AudioClassification other = kick;
    EXPECT_EQ(other, kick);
    // Labels, order and count of the candidates stay as they are; 0.05 becoming 0.06 must be
    // enough to tell the results apart.
    other.candidates[1].confidence = 0.06;
    EXPECT_NE(other, kick);
}

TEST(AudioClassification, ComparesEveryField)
{
    const auto changed = [](auto change) {
        AudioClassification copy = kick;
        change(copy);
        return copy;
    };
    // Each field set in `kick` is changed by itself, so a field left out of the comparison fails
    // its own line. The candidates are changed twice, once in number and once in a label.
    const AudioClassification variants[] = {
        changed([](auto& c) { c.label = "snare"; }),         changed([](auto& c) { c.confidence = 0.8; }),
        changed([](auto& c) { c.candidates.pop_back(); }),   changed([](auto& c) { c.candidates[0].label = "Kick"; }),
        changed([](auto& c) { c.namingCategory.reset(); }),  changed([](auto& c) { c.instruments.clear(); }),
        changed([](auto& c) { c.fileName = "Kick 2.wav"; }), changed([](auto& c) { c.isConfident = false; }),
    };
    for (const auto& variant : variants) {
        EXPECT_NE(variant, kick) << sk::coding::toJson(variant);
    }
}

TEST(AudioClassification, RoundTripsThroughJSONAndPropertyLists)
{
    // Sets no category, instruments or file name, so the trip also covers a result without them.
    const AudioClassification bare{.label = "pad", .confidence = 0.2, .candidates = {}, .isConfident = false};
    for (const AudioClassification& result : {kick, bare}) {
        EXPECT_EQ(sk::coding::fromJson<AudioClassification>(sk::coding::toJson(result)), result);
        EXPECT_EQ(quenda::testsupport::roundTripPlist(result), result);
    }
}

} // namespace
