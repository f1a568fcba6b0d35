/*
 * Covers the three uses of a track format: reading it from a PTSL text, showing it to the user,
 * and storing it as a number. Reading is forgiving and ends in unknown or other for texts it does
 * not list, while decoding a stored number is strict and throws.
 */
#include <VeltoProToolsKit/model/TrackFormat.h>

#include <gtest/gtest.h>

namespace {

using ptk::TrackFormat;
using sk::coding::Value;

TEST(TrackFormat, ReadsTheListedTextsExactlyAndPrefixedOthersAsMultichannel)
{
    // Listed texts are matched exactly, case included. Of the rest, those starting with "TF_" or
    // "TFormat_" become other and the remainder unknown: "TF_mono" is other, but "mono", "tf_Mono"
    // and "TFormat" without its underscore are unknown.
    const struct {
        const char* text;
        TrackFormat expected;
    } cases[] = {
        {"TF_Unknown", TrackFormat::unknown},
        {"TFormat_Unknown", TrackFormat::unknown},
        {"Unknown", TrackFormat::unknown},
        {"", TrackFormat::unknown},
        {"TF_Mono", TrackFormat::mono},
        {"TFormat_Mono", TrackFormat::mono},
        {"Mono", TrackFormat::mono},
        {"TF_Stereo", TrackFormat::stereo},
        {"TFormat_Stereo", TrackFormat::stereo},
        {"Stereo", TrackFormat::stereo},
        {"TF_5_1", TrackFormat::other},
        {"TFormat_7_1_2", TrackFormat::other},
        {"TFormat_Ambisonics1stOrder", TrackFormat::other},
        {"TF_", TrackFormat::other},
        {"TF_mono", TrackFormat::other},
        {"Surround", TrackFormat::unknown},
        {"Quad", TrackFormat::unknown},
        {"mono", TrackFormat::unknown},
        {"tf_Mono", TrackFormat::unknown},
        {" TF_Mono", TrackFormat::unknown},
        {"TFormat", TrackFormat::unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ptk::trackFormatFromPTSL(c.text), c.expected) << c.text;
    }
}

TEST(TrackFormat, ShowsMultichannelAsSurround)
{
    EXPECT_EQ(ptk::displayName(TrackFormat::unknown), "Unknown");
    EXPECT_EQ(ptk::displayName(TrackFormat::mono), "Mono");
    EXPECT_EQ(ptk::displayName(TrackFormat::stereo), "Stereo");
    EXPECT_EQ(ptk::displayName(TrackFormat::other), "Surround");
}

TEST(TrackFormat, IsStoredAsItsPositionAndNothingElseReads)
{
    // The stored number is the position in this order, so reordering the enumerators or inserting
    // one before the end would change the meaning of data already written.
    const TrackFormat order[] = {TrackFormat::unknown, TrackFormat::mono, TrackFormat::stereo, TrackFormat::other};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sk::coding::encode(order[i]), Value(i));
        EXPECT_EQ(sk::coding::decode<TrackFormat>(Value(i)), order[i]);
    }
    // 4 is the first number past the last format. A fraction, a text and a flag are refused too,
    // without being converted to a number.
    for (const Value& value : {Value(4), Value(9), Value(255), Value(-1), Value(1.5), Value("1"), Value(false)}) {
        EXPECT_THROW(sk::coding::decode<TrackFormat>(value), sk::coding::DecodingError) << value;
    }
}

} // namespace
