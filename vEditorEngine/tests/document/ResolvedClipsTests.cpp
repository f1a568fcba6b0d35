// The document flattened into clips, each with its track's identity and raw mix state.

#include "MixerSupport.h"

#include <vEditorEngine/audio/FaderLevel.h>

#include <algorithm>
#include <cmath>

namespace ve::test {
namespace {

// Lays out three tracks whose clips flatten to A0, A1 and B0, at indexes 0, 1 and 2. The tests
// rely on these positions. C has no clips and so adds no entry.
class ResolvedClips : public MixerTest {
protected:
    // A with two clips, B with one, C without clips.
    ResolvedClips()
    {
        givenTracks({trackOf("A", {clipOf("A0", 0, 2, levelModel(2)), clipOf("A1", 5, 2, levelModel(2))}),
                     trackOf("B", {clipOf("B0", 1, 3, levelModel(3))}), trackOf("C")});
    }

    std::vector<std::string> clipNames() const
    {
        std::vector<std::string> out;
        for (const ResolvedClip& r : engine->resolvedClips()) {
            out.push_back(r.clip.name);
        }
        return out;
    }

    // Returns a reference into the given vector, which must outlive it. The name must be present,
    // since the result of the search is dereferenced without a check.
    const ResolvedClip& resolvedOf(const std::vector<ResolvedClip>& all, const std::string& clipName) const
    {
        return *std::find_if(all.begin(), all.end(), [&](const ResolvedClip& r) { return r.clip.name == clipName; });
    }
};

TEST_F(ResolvedClips, AnEmptyDocumentOrTracksWithoutClipsGiveNone)
{
    givenTracks({});
    EXPECT_TRUE(engine->resolvedClips().empty());

    // Tracks alone produce nothing: an entry exists per clip, not per track.
    givenTracks({trackOf("X"), trackOf("Y")});
    EXPECT_TRUE(engine->resolvedClips().empty());
}

TEST_F(ResolvedClips, ClipsFollowTrackOrderThenClipOrder)
{
    EXPECT_EQ(clipNames(), (std::vector<std::string>{"A0", "A1", "B0"}));

    // Reversing gives C, B, A. Only the tracks change places, so A0 still comes before A1.
    TrackList reversed = engine->tracks();
    std::reverse(reversed.begin(), reversed.end());
    engine->setTracks(reversed);

    EXPECT_EQ(clipNames(), (std::vector<std::string>{"B0", "A0", "A1"}));
}

TEST_F(ResolvedClips, EachCarriesItsClipWholeAndItsTracksIdentity)
{
    const std::vector<ResolvedClip> all = engine->resolvedClips();

    ASSERT_EQ(all.size(), 3U);
    // Index 1 is A's second clip, so this also shows that an entry takes its own clip and not the
    // track's first.
    EXPECT_EQ(all[1].clip, named("A").clips[1]);
    EXPECT_EQ(all[1].id(), named("A").clips[1].id);
    EXPECT_EQ(all[0].trackID, id("A"));
    EXPECT_EQ(all[1].trackID, id("A"));
    EXPECT_EQ(all[0].trackName, "A");
    EXPECT_EQ(all[2].trackID, id("B"));
    EXPECT_EQ(all[2].trackName, "B");
}

TEST_F(ResolvedClips, TheVolumeIsTheFaderAloneAsAGain)
{
    struct Case {
        std::optional<float> dB;
        float volume;
    };
    // The gain is 10^(dB / 20), so -6 gives about 0.501 and 12 about 3.981. At -60 and below it is
    // exactly 0, not 0.001, and 20 is held to the gain of 12. A track with no entry plays at
    // unity.
    for (const Case& c : {Case{-60, 0}, Case{-75, 0}, Case{0, 1}, Case{-6, 0.5011872F}, Case{20, 3.9810717F},
                          Case{12, 3.9810717F}, Case{std::nullopt, 1}}) {
        SCOPED_TRACE(c.dB ? sk::text::formatFloat(*c.dB) : "no entry");
        DecibelsByTrack levels;
        if (c.dB) {
            levels[id("A")] = *c.dB; // written directly: the fader operation would clamp it
        }
        // The whole map is replaced each time, so the last case really has no entry for A.
        engine->setFaderDB(levels);

        const std::vector<ResolvedClip> all = engine->resolvedClips();

        EXPECT_FLOAT_EQ(all[0].volume, c.volume);
        // Clips of one track share its fader, while B, which has no entry, stays at unity
        // throughout.
        EXPECT_EQ(all[1].volume, all[0].volume);
        EXPECT_EQ(all[2].volume, 1.0F);
    }
    // The loop compares with a small tolerance. This check demands exactly 1, so a clip at 0 dB is
    // not scaled at all.
    engine->setFaderDB(DecibelsByTrack{{id("A"), 0.0F}});
    EXPECT_EQ(engine->resolvedClips()[0].volume, 1.0F) << "exactly unity at 0 dB";
}

TEST_F(ResolvedClips, TheFlagsAreTheRawMemberships)
{
    engine->setFaderDB(DecibelsByTrack{{id("A"), -6.0F}});
    engine->setMutedTrackIDs(ids({"A"}));
    // A is muted and soloed at once, and both flags must come through without one overriding the
    // other. Whoever uses the entries has to work out what is audible.
    engine->setSoloedTrackIDs(ids({"A"}));

    const std::vector<ResolvedClip> all = engine->resolvedClips();

    const ResolvedClip& a1 = resolvedOf(all, "A1");
    EXPECT_TRUE(a1.isMuted);
    EXPECT_TRUE(a1.isSoloed);
    EXPECT_FLOAT_EQ(a1.volume, FaderLevel::gain(-6)) << "mute leaves the volume alone";
    const ResolvedClip& b0 = resolvedOf(all, "B0");
    EXPECT_FALSE(b0.isMuted) << "another track's solo is not folded in";
    EXPECT_FALSE(b0.isSoloed);
    EXPECT_EQ(b0.volume, 1.0F);
}

TEST_F(ResolvedClips, TheNameIsTheTracksCurrentName)
{
    // The clips are untouched and only the track is renamed, yet both of A's entries show the new
    // name.
    TrackList renamed = engine->tracks();
    renamed[0].name = "Lead Vocal";
    engine->setTracks(renamed);

    const std::vector<ResolvedClip> all = engine->resolvedClips();

    EXPECT_EQ(all[0].trackName, "Lead Vocal");
    EXPECT_EQ(all[1].trackName, "Lead Vocal");
}

TEST_F(ResolvedClips, AResultStaysAsItWasWhenTheDocumentChanges)
{
    // The entries hold values, not views of the document: muting B and then removing every track
    // leaves this list as it was. A caller that needs the current state has to ask again.
    const std::vector<ResolvedClip> before = engine->resolvedClips();

    engine->setMutedTrackIDs(ids({"B"}));
    engine->setTracks({});

    ASSERT_EQ(before.size(), 3U);
    EXPECT_FALSE(before[2].isMuted);
    EXPECT_EQ(before[2].trackName, "B");
    EXPECT_TRUE(engine->resolvedClips().empty());
}

} // namespace
} // namespace ve::test
