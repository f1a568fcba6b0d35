/*
 * Checks that AudioInfo compares by all of its five values and comes back unchanged from JSON and
 * property lists.
 */
#include <Quenda2/model/AudioInfo.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

namespace {

using quenda::AudioInfo;

const AudioInfo stereo{12.5, 48000, 2, 24, "wav"};

TEST(AudioInfo, ReadsAndWritesItsStoredForms)
{
    quenda::testsupport::checkStoredForms<AudioInfo>("AudioInfo-stored.json");
}

TEST(AudioInfo, ComparesFieldByField)
{
    EXPECT_EQ(stereo, (AudioInfo{12.5, 48000, 2, 24, "wav"}));
    // From here each line differs from `stereo` in one value; an absent fourth value must not
    // equal 24.
    EXPECT_NE(stereo, (AudioInfo{12.25, 48000, 2, 24, "wav"}));
    EXPECT_NE(stereo, (AudioInfo{12.5, 44100, 2, 24, "wav"}));
    EXPECT_NE(stereo, (AudioInfo{12.5, 48000, 1, 24, "wav"}));
    EXPECT_NE(stereo, (AudioInfo{12.5, 48000, 2, std::nullopt, "wav"}));
    EXPECT_NE(stereo, (AudioInfo{12.5, 48000, 2, 24, "aif"}));
}

TEST(AudioInfo, RoundTripsThroughJSONAndPropertyLists)
{
    // 0.1 has no exact binary form, so the trip succeeds only if the written number reads back as
    // the very same double.
    for (const AudioInfo& info : {stereo, AudioInfo{0.1, 96000, 6, std::nullopt, "caf"}}) {
        EXPECT_EQ(sk::coding::fromJson<AudioInfo>(sk::coding::toJson(info)), info);
        EXPECT_EQ(quenda::testsupport::roundTripPlist(info), info);
    }
}

} // namespace
