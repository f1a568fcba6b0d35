/*
 * Covers how a transport state is read from its PTSL text and how states compare. Reading trims
 * the text first, then matches it against four names, and keeps whatever is left over inside an
 * "other" state.
 */
#include <VeltoProToolsKit/model/PTSLTransportState.h>

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using ptk::PTSLTransportState;
using Case = PTSLTransportState::Case;

TEST(PTSLTransportState, ReadsTheFourNamedStatesAfterTrimmingBlanksAndTabs)
{
    // Matching is case-sensitive and runs on the trimmed text. "\t TS_TransportRecording\t" loses
    // its outer tabs and blank and is recognised, while " TS_TransportFastForward " matches no
    // name and is kept without its blanks.
    const struct {
        const char* text;
        PTSLTransportState expected;
    } cases[] = {
        {"TS_TransportStopped", PTSLTransportState::stopped()},
        {"TS_TransportPlaying", PTSLTransportState::playing()},
        {"TS_TransportPlaying ", PTSLTransportState::playing()},
        {"\t TS_TransportRecording\t", PTSLTransportState::recording()},
        {"TS_TransportPlayingHalfSpeed", PTSLTransportState::playingHalfSpeed()},
        {"ts_transportplaying", PTSLTransportState::other("ts_transportplaying")},
        {"", PTSLTransportState::other("")},
        {"   ", PTSLTransportState::other("")},
        // line breaks are not trimmed
        {"TS_TransportStopped\n", PTSLTransportState::other("TS_TransportStopped\n")},
        {" TS_TransportFastForward ", PTSLTransportState::other("TS_TransportFastForward")},
    };
    for (const auto& c : cases) {
        const PTSLTransportState state = PTSLTransportState::fromPTSL(c.text);
        EXPECT_EQ(state, c.expected) << c.text;
        EXPECT_EQ(state.otherText(), c.expected.otherText()) << c.text;
    }
}

TEST(PTSLTransportState, EqualWhenTheSameCaseAndForOtherTheSameText)
{
    EXPECT_EQ(PTSLTransportState::playing().kind(), Case::playing);
    EXPECT_NE(PTSLTransportState::playing(), PTSLTransportState::stopped());
    // The case counts before the text: an "other" holding a known name does not turn into that
    // named state.
    EXPECT_NE(PTSLTransportState::playing(), PTSLTransportState::other("TS_TransportPlaying"));
    EXPECT_NE(PTSLTransportState::other("a"), PTSLTransportState::other("b"));
    EXPECT_EQ(PTSLTransportState::other("Caf\u00e9"), PTSLTransportState::other("Cafe\u0301"));
    // Five entries leave three: playing (read twice), the two spellings of é as one, and the empty
    // "other".
    const std::unordered_set<PTSLTransportState> set{
        PTSLTransportState::playing(), PTSLTransportState::fromPTSL(" TS_TransportPlaying"),
        PTSLTransportState::other("Caf\u00e9"), PTSLTransportState::other("Cafe\u0301"), PTSLTransportState::other("")};
    EXPECT_EQ(set.size(), 3u);
}

} // namespace
