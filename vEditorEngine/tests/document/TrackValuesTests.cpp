// The timeline's four values: how they are made, when they are equal (names canonically, every
// field), and hashing that agrees with equality (+0 and -0 alike).

#include "NonFinite.h"

#include <vEditorEngine/document/Track.h>
#include <vEditorEngine/document/TrackClip.h>
#include <vEditorEngine/document/TrackModel.h>

#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using ve::PeakPyramid;
using ve::Track;
using ve::TrackCategory;
using ve::TrackClip;
using ve::TrackModel;

using ve::test::nan;

// "Café" composed and decomposed: one name to the user.
const std::string composed = "Caf\u00e9";
// In UTF-8 the two spellings differ in bytes and length (5 against 6), so a bytewise comparison
// calls them unequal; the tests below depend on that difference.
const std::string decomposed = "Cafe\u0301";

// The peak scales both value lists: 0.5 gives {-0.5, -0.25} and {0.5, 0.25}. Two pyramids of
// different peak therefore differ in content but not in shape.
PeakPyramid pyramidOf(float peak)
{
    return PeakPyramid({-peak, -peak / 2}, {peak, peak / 2}, {}, 256);
}

// 480000 frames at 48000 Hz last 10 s, the length the clip durations below are worked out from.
// Each call builds a new model, so comparing two results compares contents, not one shared object.
TrackModel tenSeconds()
{
    return TrackModel(48000, 480000, 1, {pyramidOf(0.5F)});
}

// The id is fixed, so two calls with the same arguments give equal clips; a random id would break
// the zero-sign test. Every clip starts at 2.0 on the timeline, and a null duration leaves it to
// the constructor to derive one.
TrackClip clipOf(std::optional<double> duration, double sourceStart = 0, TrackModel model = tenSeconds())
{
    return TrackClip(QUuid::fromString(QStringLiteral("{6f1a1b38-0c1f-4a0e-9d55-0a1b2c3d4e5f}")), composed,
                     sk::FileURL("/audio/Kick.wav"), std::move(model), 2.0, sourceStart, duration);
}

// Goes through std::hash, the functor unordered containers use by default, so the tests check the
// hash such containers would see.
template <class T> std::size_t hashOf(const T& value)
{
    return std::hash<T>{}(value);
}

TEST(TrackModel, DurationIsFramesOverRateOrZeroWithoutAPositiveRate)
{
    struct Row {
        double sampleRate;
        std::int64_t frames;
        double duration;
    };
    // A plain division would give infinity for rate 0, a negative length for -48000 and NaN for a
    // NaN rate. NaN also fails every ordered comparison, so a guard written as "rate <= 0" would
    // let it through.
    for (const Row& row : {Row{44100, 88200, 2.0}, Row{48000, 24000, 0.5}, Row{48000, 0, 0}, Row{0, 1000, 0},
                           Row{-48000, 1000, 0}, Row{nan, 1000, 0}}) {
        const TrackModel model(row.sampleRate, row.frames, 2, {});
        EXPECT_EQ(model.duration, row.duration) << row.sampleRate << " Hz, " << row.frames << " frames";
        EXPECT_EQ(model.frameCount, row.frames);
        EXPECT_EQ(model.channelCount, 2);
    }
}

TEST(TrackClip, WithoutADurationItRunsToTheEndOfTheFileAndNeverBelowZero)
{
    // The constructor answers a NaN rate with duration 0, so the NaN length is written into the
    // field afterwards.
    TrackModel undefinedLength = tenSeconds();
    undefinedLength.duration = nan;
    struct Row {
        const char* name;
        TrackClip clip;
        double duration;
    };
    // Without a duration the clip gets what is left of the 10 s: from 3 it is 7, from -2 it is 12,
    // from 12 it would be -2 and is held at 0. NaN on either side also ends at 0. A given duration
    // is kept as it is, even 20 where only 7 s are left.
    const Row rows[] = {
        {"from the start", clipOf(std::nullopt, 0), 10},
        {"from 3 s in", clipOf(std::nullopt, 3), 7},
        {"from before the start", clipOf(std::nullopt, -2), 12},
        {"from past the end", clipOf(std::nullopt, 12), 0},
        {"from a NaN source start", clipOf(std::nullopt, nan), 0},
        {"over a model of NaN duration", clipOf(std::nullopt, 1, undefinedLength), 0},
        {"over a model of rate 0", clipOf(std::nullopt, 0, TrackModel(0, 1000, 1, {})), 0},
        {"with a duration given", clipOf(4.0, 3), 4},
        {"with a duration longer than the file", clipOf(20.0, 3), 20},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.clip.duration, row.duration) << row.name;
        // The 2.0 is the start time set by clipOf. The end depends on start and duration alone,
        // not on the source start.
        EXPECT_EQ(row.clip.endTime(), 2.0 + row.duration) << row.name;
    }
}

TEST(Track, WithoutASourceNameItsNameIsItsSourceName)
{
    const TrackCategory drums{"Drums", 0xFF8800};
    const Track plain(QUuid::createUuid(), "Kick", {}, 3, drums);
    const Track renamed(QUuid::createUuid(), "Kick In", {}, 0, drums, "Kick");

    EXPECT_EQ(plain.sourceName, "Kick");
    EXPECT_EQ(plain.index, 3);
    EXPECT_EQ(renamed.name, "Kick In");
    EXPECT_EQ(renamed.sourceName, "Kick");
}

TEST(TrackCategory, EqualOverCanonicalNameAndColour)
{
    const TrackCategory a{composed, 0x112233};
    const TrackCategory b{decomposed, 0x112233};

    EXPECT_EQ(a, b);
    // Equal values must hash alike, or an unordered container could hold both spellings as
    // separate keys.
    EXPECT_EQ(hashOf(a), hashOf(b));
    EXPECT_NE(a, (TrackCategory{composed, 0x112234}));
    // Canonical equality joins spellings of the same accented letter; it doesn't drop the accent.
    EXPECT_NE(a, (TrackCategory{"Cafe", 0x112233}));
}

TEST(TrackModel, EqualOverEveryField)
{
    const TrackModel model = tenSeconds();
    // Rate and frame count stay the same here, so only a comparison that includes the stored
    // duration can tell this model apart.
    TrackModel longer = model;
    longer.duration = 11;
    const std::vector<TrackModel> others = {
        TrackModel(44100, 480000, 1, {pyramidOf(0.5F)}),
        TrackModel(48000, 480001, 1, {pyramidOf(0.5F)}),
        TrackModel(48000, 480000, 2, {pyramidOf(0.5F)}),
        TrackModel(48000, 480000, 1, {pyramidOf(0.25F)}),
        TrackModel(48000, 480000, 1, {pyramidOf(0.5F), pyramidOf(0.5F)}),
        longer,
    };
    EXPECT_EQ(model, tenSeconds());
    EXPECT_EQ(hashOf(model), hashOf(tenSeconds()));
    for (std::size_t i = 0; i < others.size(); ++i) {
        // Only equality is checked for the changed models: unequal values may share a hash.
        EXPECT_NE(model, others[i]) << "field change " << i;
    }
}

TEST(TrackClip, EqualOverEveryFieldWithTheNameCanonical)
{
    const TrackClip clip = clipOf(4.0, 1);
    TrackClip sameNameDecomposed = clip;
    sameNameDecomposed.name = decomposed;
    EXPECT_EQ(clip, sameNameDecomposed);
    EXPECT_EQ(hashOf(clip), hashOf(sameNameDecomposed));

    // Each entry writes one field with a value clipOf(4.0, 1) doesn't have. A field added to
    // TrackClip needs its own entry, or leaving it out of the comparison would go unnoticed.
    const std::vector<std::function<void(TrackClip&)>> changes = {
        [](TrackClip& c) { c.id = QUuid::createUuid(); },
        [](TrackClip& c) { c.name = "Snare"; },
        [](TrackClip& c) { c.startTime = 2.5; },
        [](TrackClip& c) { c.sourceStart = 1.5; },
        [](TrackClip& c) { c.duration = 4.5; },
        [](TrackClip& c) { c.sourceURL = sk::FileURL("/audio/Snare.wav"); },
        [](TrackClip& c) { c.model = TrackModel(48000, 480000, 1, {pyramidOf(0.75F)}); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy for each change keeps an earlier difference from hiding a field that the
        // comparison ignores.
        TrackClip changed = clip;
        changes[i](changed);
        EXPECT_NE(clip, changed) << "field change " << i;
    }
}

TEST(Track, EqualOverEveryFieldWithNamesCanonical)
{
    const Track track(QUuid::createUuid(), composed, {clipOf(4.0)}, 2, TrackCategory{"Drums", 0xFF8800}, composed);
    Track decomposedNames = track;
    decomposedNames.name = decomposed;
    decomposedNames.sourceName = decomposed;
    EXPECT_EQ(track, decomposedNames);
    EXPECT_EQ(hashOf(track), hashOf(decomposedNames));

    // The clip list is checked in length and in depth: one entry adds a clip, another alters a
    // field inside the first, which needs the track to hold at least one.
    const std::vector<std::function<void(Track&)>> changes = {
        [](Track& t) { t.id = QUuid::createUuid(); },     [](Track& t) { t.name = "Kick"; },
        [](Track& t) { t.sourceName = "Kick"; },          [](Track& t) { t.index = 3; },
        [](Track& t) { t.clips.push_back(clipOf(1.0)); }, [](Track& t) { t.clips.front().startTime = 9; },
        [](Track& t) { t.category.color = 0x0088FF; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        Track changed = track;
        changes[i](changed);
        EXPECT_NE(track, changed) << "field change " << i;
    }
}

TEST(TrackValues, PlusAndMinusZeroAreOneValueForEqualityAndHashing)
{
    // GIVEN clips and models that differ only in the sign of a zero
    TrackClip plus = clipOf(4.0, 0.0);
    // The two zeros compare equal as doubles but differ in their sign bit, so a hash taken over
    // the raw bits would tell them apart.
    TrackClip minus = clipOf(4.0, -0.0);
    plus.startTime = 0.0;
    minus.startTime = -0.0;
    const TrackModel zeroRate(0.0, 100, 1, {});
    TrackModel minusZeroRate(-0.0, 100, 1, {});
    // Written by hand so that the stored duration differs in sign too, not just the rate.
    minusZeroRate.duration = -0.0;

    // THEN they are equal and hash alike, and so do tracks holding them
    EXPECT_EQ(plus, minus);
    EXPECT_EQ(hashOf(plus), hashOf(minus));
    EXPECT_EQ(zeroRate, minusZeroRate);
    EXPECT_EQ(hashOf(zeroRate), hashOf(minusZeroRate));
    // Both tracks share one id; with an id each they would differ for a reason unrelated to zeros.
    const QUuid id = QUuid::createUuid();
    const Track a(id, "Kick", {plus}, 0, {});
    const Track b(id, "Kick", {minus}, 0, {});
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashOf(a), hashOf(b));
}

} // namespace
