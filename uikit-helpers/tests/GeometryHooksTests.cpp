/*
 * Drives the view hooks by hand, calling appeared and changed in the order a view would, and
 * records what their callbacks receive. The hooks keep their state per instance, so a new instance
 * starts again. The preference keys are checked by folding values into a default with reduce.
 */
#include <uikit-helpers/geometry/GeometryHooks.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace quenda::uikit;

TEST(GeometryHooksTests, FirstAppearRunsOnceForTheInstance)
{
    int runs = 0;
    FirstAppearModifier view([&] { ++runs; });
    EXPECT_FALSE(view.hasAppeared());
    view.appeared(); // shown
    view.appeared(); // back from behind another screen
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(view.hasAppeared());

    // A new identity starts afresh.
    FirstAppearModifier reinserted([&] { ++runs; });
    // The counter is shared by both instances, so 2 means one run from each.
    reinserted.appeared();
    EXPECT_EQ(runs, 2);
}

namespace {
using GeometryHookChanges = std::vector<std::pair<int, int>>;
}

TEST(GeometryHooksTests, OnChangeCompatReportsOldAndNewValues)
{
    struct Step {
        enum { appear, change } kind;
        int value;
    };
    struct Case {
        const char* name;
        bool initial;
        std::vector<Step> steps;
        GeometryHookChanges runs;
    };
    // An appearance stores its value even when it runs nothing: after appear 1, change 2 reports
    // (1, 2). With no stored value, change 7 reports (7, 7). That early change doesn't use up the
    // initial run, so the appearance after it reports (7, 7) again.
    const Case cases[] = {
        {"initial runs once on the first appearance",
         true,
         {{Step::appear, 3}, {Step::appear, 3}, {Step::change, 4}},
         {{3, 3}, {3, 4}}},
        {"without initial nothing runs on appearance",
         false,
         {{Step::appear, 1}, {Step::change, 2}, {Step::change, 5}},
         {{1, 2}, {2, 5}}},
        {"a change before the first appearance is its own old value",
         false,
         {{Step::change, 7}, {Step::appear, 7}, {Step::change, 8}},
         {{7, 7}, {7, 8}}},
        {"initial after an early change still runs on the first appearance",
         true,
         {{Step::change, 7}, {Step::appear, 7}},
         {{7, 7}, {7, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeometryHookChanges runs;
        OnChangeCompatModifier<int> hook(c.initial, [&](const int& o, const int& n) { runs.emplace_back(o, n); });
        EXPECT_FALSE(hook.previousValue().has_value());
        for (const Step& step : c.steps) {
            if (step.kind == Step::appear) {
                hook.appeared(step.value);
            } else {
                hook.changed(step.value);
            }
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(hook.hasAppeared());
        // Needs at least one step in each case, since back() on an empty vector is undefined.
        EXPECT_EQ(hook.previousValue(), c.steps.back().value);
    }
}

TEST(GeometryHooksTests, MeasuredGeometryKeysDefaultToZeroAndTheLastValueWins)
{
    QRectF frame = FramePreferenceKey::defaultValue();
    EXPECT_EQ(frame, QRectF(0, 0, 0, 0));
    FramePreferenceKey::reduce(frame, QRectF(1, 2, 3, 4));
    FramePreferenceKey::reduce(frame, QRectF(5, 6, 7, 8));
    // The second frame replaces the first; uniting them would give (1, 2, 11, 12).
    EXPECT_EQ(frame, QRectF(5, 6, 7, 8));

    QSizeF size = SizePreferenceKey::defaultValue();
    EXPECT_EQ(size, QSizeF(0, 0));
    SizePreferenceKey::reduce(size, QSizeF(10, 20));
    SizePreferenceKey::reduce(size, QSizeF(30, 40));
    EXPECT_EQ(size, QSizeF(30, 40));
}
