// Stepping an Accessibility slider by its increment and decrement actions (the routine that lives
// beside track deletion): a slider modelled as a tree element on virtual time.

#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

using sk::ax::Element;
using sk::ax::TreeBackend;
using sk::ax::Value;

constexpr int pid = 4242;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// How the slider answers its actions.
enum class Moves {
    bySteps,      // each action moves the value by `step`
    stuck,        // the actions are taken, the value never changes
    noActions,    // the slider has no increment or decrement action
    goesNonFinite // the first action leaves a value that is not a number
};

struct Row {
    const char* name;
    Value start;
    double step;
    Moves moves;
    int target;
    std::optional<int> result;
    std::vector<std::string> actions;
};

std::vector<std::string> repeated(const char* action, int times)
{
    return std::vector<std::string>(static_cast<std::size_t>(times), action);
}

class StepSliderTest : public ::testing::TestWithParam<Row> {
protected:
    StepSliderTest()
    {
        tree->addApplication(pid, "Pro Tools");
        slider = *tree->addChild(pid, Element::applicationId, "AXSlider", "Pan");
        const Row& row = GetParam();
        tree->setAttribute(pid, slider, sk::ax::attribute::value, row.start);
        if (row.moves == Moves::noActions) {
            return;
        }
        for (const std::string_view action : {sk::ax::action::increment, sk::ax::action::decrement}) {
            const double sign = action == sk::ax::action::increment ? 1.0 : -1.0;
            tree->addAction(pid, slider, action, [this, action, sign, row] {
                performed.emplace_back(action);
                const double now = tree->storedAttribute(pid, slider, sk::ax::attribute::value)->number().value_or(0);
                if (row.moves == Moves::bySteps) {
                    tree->setAttribute(pid, slider, sk::ax::attribute::value, now + sign * row.step);
                } else if (row.moves == Moves::goesNonFinite) {
                    tree->setAttribute(pid, slider, sk::ax::attribute::value, nan);
                }
            });
        }
    }

    sk::VirtualTime time;
    std::shared_ptr<TreeBackend> tree = std::make_shared<TreeBackend>(time);
    sk::ax::ScopedBackend installed{tree};
    sk::ax::ElementId slider = 0;
    std::vector<std::string> performed;
};

TEST_P(StepSliderTest, StepsTowardsTheTargetAndAnswersWhereItEnded)
{
    const Row& row = GetParam();
    // WHEN the slider is stepped towards the target
    const std::optional<int> result = ProToolsTrackDeletion::stepSlider(tree->element(pid, slider), row.target);
    // THEN it ends where the row says, after exactly these actions
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(performed, row.actions);
}

INSTANTIATE_TEST_SUITE_P(
    Sliders, StepSliderTest,
    ::testing::Values(
        Row{"alreadyAtTarget", Value(5.0), 1, Moves::bySteps, 5, 5, {}},
        Row{"incrementsUp", Value(-2.0), 1, Moves::bySteps, 2, 2, repeated("AXIncrement", 4)},
        Row{"decrementsDown", Value(3.0), 1, Moves::bySteps, -1, -1, repeated("AXDecrement", 4)},
        Row{"halfRoundsAwayFromZeroUp", Value(0.5), 1, Moves::bySteps, 1, 1, {}},
        Row{"halfRoundsAwayFromZeroDown", Value(-0.5), 1, Moves::bySteps, -1, -1, {}},
        Row{"textValueIsRead", Value("-3.5 dB"), 1, Moves::bySteps, -4, -4, {}},
        Row{"stuckSliderMovesOnce", Value(10.0), 1, Moves::stuck, 40, 10, repeated("AXIncrement", 1)},
        Row{"noActionsStopsAtOnce", Value(10.0), 1, Moves::noActions, 40, 10, {}},
        Row{"atMostSixtyActions", Value(-100.0), 1, Moves::bySteps, 100, -40, repeated("AXIncrement", 60)},
        Row{"noNumberIsNoValue", Value("Left"), 1, Moves::bySteps, 0, std::nullopt, {}},
        Row{"notANumberIsNoValue", Value(nan), 1, Moves::bySteps, 0, std::nullopt, {}},
        Row{"infinityIsNoValue", Value(-infinity), 1, Moves::bySteps, 0, std::nullopt, {}},
        Row{"beyondIntIsNoValue", Value(1e12), 1, Moves::bySteps, 0, std::nullopt, {}},
        Row{"nonFiniteAfterAnActionStops", Value(7.0), 1, Moves::goesNonFinite, 0, 7, repeated("AXDecrement", 1)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quenda
