#include "AutomationObjectFixture.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <TestSupport/Async.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::runTask;
using Strings = std::vector<std::string>;
using Entry = ImportSteps::StripSilenceEntry;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

StripSilenceParams tuning(float threshold, double minDuration, double startPad = 0, double endPad = 0)
{
    return StripSilenceParams{threshold, minDuration, startPad, endPad};
}

// Equal value for value, a NaN matching a NaN: what the pass was handed, not how tunings group.
bool sameValues(const StripSilenceParams& a, const StripSilenceParams& b)
{
    const auto same = [](double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
    return same(a.thresholdDBFS, b.thresholdDBFS) && same(a.minDurationSeconds, b.minDurationSeconds)
           && same(a.startPadMs, b.startPadMs) && same(a.endPadMs, b.endPadMs);
}

struct Pass {
    Strings trackNames;
    StripSilenceParams tuning;
};

// Stands in for Pro Tools' Strip Silence window: records each pass and answers the scripted
// texts; the first pass can be held open until the test releases it.
struct RecordingPass {
    static QCoro::Task<Strings> run(RecordingPass* self, Strings trackNames, StripSilenceParams params)
    {
        self->passes.push_back({trackNames, params});
        const std::size_t index = self->passes.size() - 1;
        if (index == 0 && self->holdFirst) {
            co_await self->holdFirst->wait();
        }
        Strings reply = index < self->replies.size() ? self->replies[index] : Strings{};
        co_return reply;
    }
    ImportSteps::StripPass pass()
    {
        return [this](Strings names, StripSilenceParams params) { return run(this, std::move(names), params); };
    }

    std::vector<Pass> passes;
    std::vector<Strings> replies;
    std::shared_ptr<sk::AsyncLatch> holdFirst;
};

class StripSilenceHandOff : public ::testing::Test {
protected:
    StripSilenceHandOff() { world.automation.importSteps().setStripPass(recorder.pass()); }

    Strings strip(std::vector<Entry> entries)
    {
        return runTask(world.automation.importSteps().stripSilence(std::move(entries)));
    }

    test::AutomationObject world;
    RecordingPass recorder;
};

TEST_F(StripSilenceHandOff, EachDistinctTuningIsOnePassOverItsTracksInOrderOfFirstAppearance)
{
    const StripSilenceParams t1 = tuning(-50, 0.1);
    const StripSilenceParams t2 = tuning(-40, 0.25, 5, 10);
    const StripSilenceParams t1LongerEnd = tuning(-50, 0.1, 0, 20);
    const StripSilenceParams t1MinusZero = tuning(-50, 0.1, -0.0, 0);
    const StripSilenceParams nanThreshold = tuning(std::numeric_limits<float>::quiet_NaN(), 0.1);
    const StripSilenceParams nanPad = tuning(-50, 0.1, nan, 0);
    const auto t1Lines = [](const char* count) {
        return "strip silence: " + std::string(count) + " track(s) at threshold -50.000000dB / 0.100000s";
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<Pass> passes;
        Strings lines;
    };
    const Case cases[] = {
        {"three tracks, one tuning", {{"A", t1}, {"B", t1}, {"C", t1}}, {{{"A", "B", "C"}, t1}}, {t1Lines("3")}},
        {"two tunings interleaved",
         {{"A", t1}, {"B", t2}, {"C", t1}},
         {{{"A", "C"}, t1}, {{"B"}, t2}},
         {"strip silence: 2 distinct tuning(s) across 3 track(s) \u2014 one Pro Tools pass each", t1Lines("2"),
          "strip silence: 1 track(s) at threshold -40.000000dB / 0.250000s"}},
        {"tunings differing only in the end pad",
         {{"A", t1}, {"B", t1LongerEnd}},
         {{{"A"}, t1}, {{"B"}, t1LongerEnd}},
         {"strip silence: 2 distinct tuning(s) across 2 track(s) \u2014 one Pro Tools pass each", t1Lines("1"),
          t1Lines("1")}},
        {"one track listed twice", {{"A", t1}, {"A", t1}}, {{{"A", "A"}, t1}}, {t1Lines("2")}},
        {"a pad of minus zero is a pad of zero", {{"A", t1}, {"B", t1MinusZero}}, {{{"A", "B"}, t1}}, {t1Lines("2")}},
        {"a NaN threshold matches nothing, not even itself",
         {{"A", nanThreshold}, {"B", t1}, {"C", nanThreshold}},
         {{{"A"}, nanThreshold}, {{"B"}, t1}, {{"C"}, nanThreshold}},
         {"strip silence: 3 distinct tuning(s) across 3 track(s) \u2014 one Pro Tools pass each",
          "strip silence: 1 track(s) at threshold nandB / 0.100000s", t1Lines("1"),
          "strip silence: 1 track(s) at threshold nandB / 0.100000s"}},
        {"a NaN pad is a pass of its own",
         {{"A", t1}, {"B", nanPad}, {"C", t1}},
         {{{"A", "C"}, t1}, {{"B"}, nanPad}},
         {"strip silence: 2 distinct tuning(s) across 3 track(s) \u2014 one Pro Tools pass each", t1Lines("2"),
          t1Lines("1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN tracks with their categories' tunings
        recorder.passes.clear();
        world.capture.sink().clear();

        // WHEN silence is stripped
        const Strings texts = strip(c.entries);

        // THEN Pro Tools makes one pass per tuning, in order, and the lines say so
        EXPECT_TRUE(texts.empty());
        ASSERT_EQ(recorder.passes.size(), c.passes.size());
        for (std::size_t index = 0; index < c.passes.size(); ++index) {
            EXPECT_EQ(recorder.passes[index].trackNames, c.passes[index].trackNames) << "pass " << index;
            EXPECT_TRUE(sameValues(recorder.passes[index].tuning, c.passes[index].tuning)) << "pass " << index;
        }
        EXPECT_EQ(world.automationLines(), c.lines);
    }
}

TEST_F(StripSilenceHandOff, ThePassesTextsComeBackUnchangedInPassOrder)
{
    struct Case {
        const char* name;
        std::vector<Strings> replies;
        Strings texts;
    };
    const Case cases[] = {
        {"the first pass reports, the second does not",
         {{"Strip Silence left \u201CKick\u201D as it was"}, {}},
         {"Strip Silence left \u201CKick\u201D as it was"}},
        {"both report", {{"first"}, {"second", "third"}}, {"first", "second", "third"}},
        {"a report does not stop the next pass",
         {{"the window did not open"}, {"later"}},
         {"the window did not open", "later"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN two tunings and passes answering these texts
        recorder.passes.clear();
        recorder.replies = c.replies;

        // WHEN silence is stripped
        const Strings texts = strip({{"Kick", tuning(-50, 0.1)}, {"Snare", tuning(-30, 0.2)}});

        // THEN both passes ran and their texts come back as they were, first pass first
        EXPECT_EQ(recorder.passes.size(), 2u);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST_F(StripSilenceHandOff, TheNextPassStartsOnlyWhenThePreviousOneHasReturned)
{
    // GIVEN two tunings and a first pass that Pro Tools has not finished
    recorder.holdFirst = std::make_shared<sk::AsyncLatch>();
    auto running =
        world.automation.importSteps().stripSilence({{"Kick", tuning(-50, 0.1)}, {"Snare", tuning(-30, 0.2)}});
    test::drainEvents();

    // WHEN the first pass is still running THEN the second has not begun
    ASSERT_EQ(recorder.passes.size(), 1u);

    // WHEN the first pass returns THEN the second runs
    recorder.holdFirst->open();
    runTask(std::move(running));
    ASSERT_EQ(recorder.passes.size(), 2u);
    EXPECT_EQ(recorder.passes[1].trackNames, Strings{"Snare"});
}

TEST(StripSilenceHandOffEmpty, AnEmptyListTouchesNothingAndLogsNothing)
{
    // GIVEN the automation with Pro Tools' own Strip Silence window
    test::AutomationObject world;

    // WHEN it is handed no tracks
    const Strings texts = runTask(world.automation.importSteps().stripSilence({}));

    // THEN nothing is asked of Pro Tools, nothing is logged and nothing is reported
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(world.ptsl.calls.empty());
    EXPECT_TRUE(world.automationLines().empty());
}

TEST(StripSilenceTunings, EachTrackTakesTheTuningOfItsLooselyMatchedCategory)
{
    const StripSilenceParams vocals = tuning(-45, 0.2);
    const StripSilenceParams drum = tuning(-30, 0.05);
    const StripSilenceParams drums = tuning(-35, 0.06);
    const StripSilenceParams keys = tuning(-55, 0.3, 10, 20);
    const StripSilenceParams bus = tuning(-60, 1, 0, 5);
    const auto instrument = [](const char* category) {
        Instrument i;
        i.type = category;
        return i;
    };
    struct Case {
        const char* name;
        sk::text::CanonicalMap<StripSilenceParams> settings;
        std::vector<std::pair<Instrument, std::string>> tracks;
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {"plural, singular and spaced capitals meet",
         {{"Vocals", vocals}},
         {{instrument("vocal"), "Lead Vox"}, {instrument(" VOCALS "), "BGV 1"}},
         {{"Lead Vox", vocals}, {"BGV 1", vocals}}},
        {"a track without a tuned category is left out",
         {{"Vocals", vocals}},
         {{instrument("Guitar"), "Gtr"}, {instrument("Vocals"), "Vox"}},
         {{"Vox", vocals}}},
        {"no settings, no tunings", {}, {{instrument("Vocals"), "Vox"}}, {}},
        {"three characters keep their final s",
         {{"Bus", bus}},
         {{instrument("bu"), "Bu"}, {instrument("BUS"), "Bus Track"}},
         {{"Bus Track", bus}}},
        {"four characters lose it", {{"Keys", keys}}, {{instrument("key"), "Rhodes"}}, {{"Rhodes", keys}}},
        {"two tracks of one category, in input order",
         {{"Vocals", vocals}},
         {{instrument("Vocals"), "Vox 2"}, {instrument("Vocals"), "Vox 1"}},
         {{"Vox 2", vocals}, {"Vox 1", vocals}}},
        {"two names reducing to one key: the first in character order",
         {{"Drums", drums}, {"Drum", drum}},
         {{instrument("drums"), "Kick"}},
         {{"Kick", drum}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the settings' tunings and the organised tracks
        // WHEN the tunings are matched to the tracks THEN each tuned track gets its category's
        EXPECT_EQ(ImportSteps::stripSilenceTunings(c.tracks, c.settings), c.expected);
    }
}

} // namespace
} // namespace quenda
