/*
 * Pins down how an AudioNormalize record is read, repaired, written and compared. Most cases pass
 * JSON text through the read helper and compare the whole record, so a field that changes
 * unexpectedly fails the case too. Values that JSON can't express are built as coding objects
 * instead, and the round trips go through both JSON and a property list. The tests share no state
 * and can run in any order.
 */
#include <Quenda2/settings/AudioNormalize.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <ostream>
#include <string>

namespace quenda {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the record's own
// namespace and not move into the unnamed one below.
void PrintTo(const AudioNormalize& s, std::ostream* out)
{
    *out << "{isEnabled " << s.isEnabled << ", targetDBFS " << s.targetDBFS << ", mode " << sk::coding::rawValue(s.mode)
         << ", scalesWaveform " << s.scalesWaveform << ", inputMode " << sk::coding::rawValue(s.inputMode) << "}";
}

} // namespace quenda

namespace {

using namespace quenda;
using sk::coding::Object;
using sk::coding::Value;

// Fragments are allowed so that a bare -6, "peak" or null gets past the JSON reader and reaches
// the record's own decoding.
AudioNormalize read(std::string_view json)
{
    return sk::coding::decode<AudioNormalize>(sk::coding::readJson(json, {.allowFragments = true}));
}

// The other four fields keep their defaults, so comparing with this also checks that a bad target
// left them alone.
AudioNormalize withTarget(float targetDBFS)
{
    return AudioNormalize{.targetDBFS = targetDBFS};
}

TEST(AudioNormalize, ANewRecordIsDisabledAtZeroPeakScaledMultiInput)
{
    // A const object without an initialiser compiles only while every field of this aggregate has
    // a default of its own.
    const AudioNormalize fresh;
    EXPECT_FALSE(fresh.isEnabled);
    EXPECT_EQ(fresh.targetDBFS, 0.0f);
    EXPECT_EQ(fresh.mode, NormalizeMode::peak);
    EXPECT_TRUE(fresh.scalesWaveform);
    EXPECT_EQ(fresh.inputMode, NormalizeInputMode::multiInput);
}

TEST(AudioNormalize, ReadingNeverFailsAndRepairsEachMalformedField)
{
    // The older levels map to their number, as "minus14" to -14, with exceptions: "minusHalf" and
    // "minus1" become 0. A level that is present but not recognised, such as "minus2", "quiet" or
    // 7, becomes -6, while a null one counts as absent and gives 0.
    const struct {
        const char* json;
        // Types are not converted into each other: 1 is not accepted as true for isEnabled, and
        // true is not a number for targetDBFS, so the older level is used there. The target -1e300
        // lies outside the range of float and must still end at -60.
        AudioNormalize expected;
    } cases[] = {
        {R"({})", AudioNormalize{}},
        // Not a record at all.
        {R"([])", AudioNormalize{}},
        {R"([{"isEnabled": true}])", AudioNormalize{}},
        {R"("peak")", AudioNormalize{}},
        {R"(-6)", AudioNormalize{}},
        {R"(null)", AudioNormalize{}},
        // The target is clamped to -60 ... 0.
        {R"({"targetDBFS": -75})", withTarget(-60)},
        {R"({"targetDBFS": 3})", withTarget(0)},
        {R"({"targetDBFS": -60})", withTarget(-60)},
        {R"({"targetDBFS": -0.1})", withTarget(-0.1f)},
        {R"({"targetDBFS": -1e300})", withTarget(-60)},
        {R"({"targetDBFS": -6.5, "targetLevel": "minus23"})", withTarget(-6.5)},
        // Without a number under "targetDBFS", the older fixed level.
        {R"({"targetLevel": "minus14"})", withTarget(-14)},
        {R"({"targetLevel": "minus60"})", withTarget(-60)},
        {R"({"targetLevel": "minusHalf"})", withTarget(0)},
        {R"({"targetLevel": "minus1"})", withTarget(0)},
        {R"({"targetLevel": "minus2"})", withTarget(-6)},
        {R"({"targetLevel": "quiet"})", withTarget(-6)},
        {R"({"targetLevel": 7})", withTarget(-6)},
        {R"({"targetLevel": null})", withTarget(0)},
        {R"({"targetDBFS": "-3", "targetLevel": "minus14"})", withTarget(-14)},
        {R"({"targetDBFS": null, "targetLevel": "minus3"})", withTarget(-3)},
        {R"({"targetDBFS": true, "targetLevel": "minus30"})", withTarget(-30)},
        {R"({"targetDBFS": "-3"})", withTarget(0)},
        // Every other field on its own.
        {R"({"isEnabled": true, "mode": "loudness"})", AudioNormalize{.isEnabled = true}},
        {R"({"isEnabled": 1, "mode": "rms"})", AudioNormalize{.mode = NormalizeMode::rms}},
        {R"({"isEnabled": "true", "mode": "RMS", "scalesWaveform": false})", AudioNormalize{.scalesWaveform = false}},
        {R"({"scalesWaveform": 0, "inputMode": "mono"})", AudioNormalize{.inputMode = NormalizeInputMode::mono}},
        {R"({"scalesWaveform": null, "inputMode": "Mono", "mode": null})", AudioNormalize{}},
        {R"({"isEnabled": true, "targetDBFS": -12.5, "mode": "rms", "scalesWaveform": false, "inputMode": "mono",
             "unknown": 1})",
         AudioNormalize{.isEnabled = true,
                        .targetDBFS = -12.5,
                        .mode = NormalizeMode::rms,
                        .scalesWaveform = false,
                        .inputMode = NormalizeInputMode::mono}},
    };
    // EXPECT lets the remaining rows run after a failure, and the JSON text in the message tells
    // which row it was.
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.json), c.expected) << c.json;
    }
}

TEST(AudioNormalize, ANonFiniteTargetReadsAsZero)
{
    // Negative infinity is expected to give 0 like the others, not the lower bound of -60, so the
    // finiteness check must come before the clamp.
    for (double target : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()}) {
        // JSON has no literal for infinity or NaN, so the stored object is built by hand.
        Object stored;
        stored.set("targetDBFS", Value(target));
        // A non-finite target still counts as a number: if reading fell back to the older level,
        // the result would be -40 and the comparison would fail.
        stored.set("targetLevel", Value("minus40"));
        EXPECT_EQ(sk::coding::decode<AudioNormalize>(Value(stored)), AudioNormalize{}) << target;
    }
    Object stored;
    // The same rule for an infinity that starts as a float, here with no older level beside it.
    stored.set("targetDBFS", Value(-std::numeric_limits<float>::infinity()));
    EXPECT_EQ(sk::coding::decode<AudioNormalize>(Value(stored)), AudioNormalize{});
}

TEST(AudioNormalize, WritesItsFiveKeysInOrder)
{
    // The exact text is compared, which fixes the key order, the raw value "multi_input" and the
    // form of whole numbers: 0, not 0.0.
    EXPECT_EQ(sk::coding::toJson(AudioNormalize{}),
              R"({"isEnabled":false,"targetDBFS":0,"mode":"peak","scalesWaveform":true,"inputMode":"multi_input"})");
    // Every field differs from its default here, so a writer that ignored one of them would fail.
    EXPECT_EQ(sk::coding::toJson(AudioNormalize{.isEnabled = true,
                                                .targetDBFS = -6.5,
                                                .mode = NormalizeMode::rms,
                                                .scalesWaveform = false,
                                                .inputMode = NormalizeInputMode::mono}),
              R"({"isEnabled":true,"targetDBFS":-6.5,"mode":"rms","scalesWaveform":false,"inputMode":"mono"})");
}

TEST(AudioNormalize, TheOlderFormIsWrittenBackWithTheConvertedTarget)
{
    // The level becomes -23 under "targetDBFS" and "targetLevel" is gone from the output, so the
    // next read takes the numeric path. The two fields absent from the input are written with
    // their defaults.
    const AudioNormalize converted = read(R"({"isEnabled": true, "targetLevel": "minus23", "mode": "rms"})");
    EXPECT_EQ(sk::coding::toJson(converted),
              R"({"isEnabled":true,"targetDBFS":-23,"mode":"rms","scalesWaveform":true,"inputMode":"multi_input"})");
}

TEST(AudioNormalize, ReadingWhatWasWrittenGivesTheSameRecord)
{
    // Neither -0.1f nor -23.7f is exact in binary, so they come back equal only if enough digits
    // are written; -60 sits right on the clamp's bound.
    const AudioNormalize records[] = {
        AudioNormalize{},
        AudioNormalize{.isEnabled = true,
                       .targetDBFS = -0.1f,
                       .mode = NormalizeMode::rms,
                       .scalesWaveform = false,
                       .inputMode = NormalizeInputMode::mono},
        withTarget(-60),
        withTarget(-23.7f),
    };
    for (const AudioNormalize& record : records) {
        EXPECT_EQ(sk::coding::fromJson<AudioNormalize>(sk::coding::toJson(record)), record);
        EXPECT_EQ(testsupport::roundTripPlist(record), record);
    }
}

TEST(AudioNormalize, RecordsAreEqualWhenAllFiveFieldsAre)
{
    const AudioNormalize base{.isEnabled = true, .targetDBFS = -10, .mode = NormalizeMode::rms};
    // The inner parentheses keep the macro from splitting its arguments at the commas between the
    // braces.
    EXPECT_EQ(base, (AudioNormalize{.isEnabled = true, .targetDBFS = -10, .mode = NormalizeMode::rms}));
    // Zero and negative zero are equal as floats though their bits differ, so a bytewise
    // comparison would fail here.
    EXPECT_EQ(withTarget(0.0f), withTarget(-0.0f));

    // Each copy differs from base in exactly one field, so leaving that field out of the
    // comparison makes one of these checks fail. A sixth field would need its own entry.
    AudioNormalize changed[5] = {base, base, base, base, base};
    changed[0].isEnabled = false;
    changed[1].targetDBFS = -10.5f;
    changed[2].mode = NormalizeMode::peak;
    changed[3].scalesWaveform = false;
    changed[4].inputMode = NormalizeInputMode::mono;
    for (const AudioNormalize& other : changed) {
        EXPECT_NE(base, other);
    }
}

TEST(AudioNormalize, AHoldingRecordReadsAMalformedNormalisationAsTheDefault)
{
    // GIVEN a record that holds the settings under a key, as the import defaults do
    const auto held = sk::coding::fromJson<std::map<std::string, AudioNormalize>>(
        R"({"normalize": "on", "other": {"isEnabled": true, "targetLevel": "minus3"}})");
    // The string "on" is repaired to a default record instead of raising an error, so the
    // surrounding map still decodes and its other entry keeps its values.
    EXPECT_EQ(held.at("normalize"), AudioNormalize{});
    EXPECT_EQ(held.at("other"), (AudioNormalize{.isEnabled = true, .targetDBFS = -3}));
}

} // namespace
