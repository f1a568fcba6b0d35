// The pan pass of an import or organise run: each requested track's mono pan slider, found in its
// best-ranked group of the Edit window, is stepped all the way to one side; what cannot be panned
// is logged and named back. The window operations hand out groups of a synthetic element tree
// whose sliders move by their increment and decrement actions.

#include "ImportRunSupport.h"
#include "SyntheticElementTree.h"
#include "tests/sim/ForwardingWindowOps.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <SystemKit/accessibility/Names.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using sk::ax::Element;
using sk::ax::ElementId;
using sk::ax::Value;
using PanRequests = std::vector<std::pair<std::string, TrackPan>>;
using Strings = std::vector<std::string>;

// The production window operations, with the I/O view step recorded and the track groups
// answered from the test's table.
class PanWindowOps final : public test::ForwardingWindowOps {
public:
    using ForwardingWindowOps::ForwardingWindowOps;

    QCoro::Task<void> setIOView(std::stop_token) override
    {
        calls.emplace_back("setIOView");
        co_return;
    }
    std::optional<std::vector<Element>> trackGroup(const std::string& name, std::stop_token) override
    {
        calls.push_back("trackGroup " + name);
        const auto found = groups.find(name);
        if (found == groups.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    Strings calls;
    std::map<std::string, std::vector<Element>> groups;
};

// How a slider answers: where it starts, how far one action moves it, where it gets stuck.
struct Slider {
    std::optional<double> start = 0.0; // none: its value cannot be read
    double step = 1;
    double lowest = -100;
    double highest = 100;
    bool takesActions = true;
};

class PanPass : public ::testing::Test {
protected:
    // A track group titled as Pro Tools titles an audio track's, with an Audio IO section one level
    // down holding the given sliders (identifier and behaviour); its slider ids in order.
    std::vector<ElementId> addTrack(const std::string& name, const std::vector<std::pair<std::string, Slider>>& sliders)
    {
        const ElementId group = tree.add(window, {"AXGroup", name + " - Audio Track "});
        const ElementId strip = tree.add(group, {"AXGroup", "Channel Strip"});
        const ElementId section = tree.add(strip, {"AXGroup", "Audio IO"});
        std::vector<ElementId> ids;
        for (const auto& [identifier, slider] : sliders) {
            ids.push_back(addSlider(section, identifier, slider));
        }
        windowOps.groups[name].push_back(tree.at(group));
        return ids;
    }

    ElementId addSlider(ElementId section, const std::string& identifier, const Slider& slider)
    {
        const ElementId id = tree.add(section, {"AXSlider", "Pan", {{"AXIdentifier", Value(identifier)}}});
        if (slider.start) {
            tree.tree->setAttribute(tree.pid, id, sk::ax::attribute::value, Value(*slider.start));
        } else {
            tree.tree->setUnreadable(tree.pid, id, sk::ax::attribute::value);
        }
        if (!slider.takesActions) {
            return id;
        }
        for (const std::string_view action : {sk::ax::action::increment, sk::ax::action::decrement}) {
            const double sign = action == sk::ax::action::increment ? 1.0 : -1.0;
            tree.tree->addAction(tree.pid, id, action, [this, id, sign, slider, action] {
                actions.push_back(std::string(action));
                const double now =
                    tree.tree->storedAttribute(tree.pid, id, sk::ax::attribute::value)->number().value_or(0);
                const double next = std::clamp(now + sign * slider.step, slider.lowest, slider.highest);
                tree.tree->setAttribute(tree.pid, id, sk::ax::attribute::value, Value(next));
            });
        }
        return id;
    }

    std::optional<double> valueOf(ElementId slider) const
    {
        const std::optional<Value> value = tree.tree->storedAttribute(tree.pid, slider, sk::ax::attribute::value);
        return value ? value->number() : std::nullopt;
    }

    test::Ended<Strings> pan(PanRequests requests)
    {
        return test::runToEnd(world, automation.importSteps().applyTrackPans(std::move(requests)));
    }

    // The pass's own lines, each after its level: "notice pan: 'Kick' → hardLeft".
    Strings panLines() const
    {
        Strings found;
        for (const sk::log::Entry& entry : world.capture.sharedSink()->entries()) {
            const std::string message = entry.message(false);
            if (entry.category == "automation" && message.starts_with("pan: ")) {
                found.push_back(std::string(sk::log::levelName(entry.level)) + " " + message);
            }
        }
        return found;
    }

    test::SyntheticElementTree tree;
    ElementId window = tree.add(Element::applicationId, {"AXWindow", "Edit: Demo"});
    test::AutomationObject world;
    PanWindowOps windowOps{world.windowOps};
    ProToolsAutomation automation{world.ptsl,           world.ui,        world.routing,
                                  world.routeDiscovery, windowOps,       *world.defaults,
                                  world.time,           world.workspace, world.time};
    Strings actions;
};

TEST_F(PanPass, EachTrackEndsPannedOrNamedWithItsOneLine)
{
    struct Case {
        const char* name;
        TrackPan side;
        std::vector<std::pair<std::string, Slider>> sliders; // none: the track has no group
        Strings result;
        std::string line;
        std::optional<double> endsAt; // the first slider's value afterwards
        std::size_t actionCount;
    };
    const Slider centred;
    const std::string noSlider = "error pan: no mono pan slider for 'Keys' \u2014 left centred";
    // clang-format off
    const std::vector<Case> cases = {
        {"already at the target: no action", TrackPan::hardLeft,
         {{"panl", Slider{-100.0}}}, {}, "notice pan: 'Keys' \u2192 hardLeft", -100.0, 0},
        {"stepped right all the way", TrackPan::hardRight,
         {{"panl", Slider{0.0, 2}}}, {}, "notice pan: 'Keys' \u2192 hardRight", 100.0, 50},
        {"stepped left all the way", TrackPan::hardLeft,
         {{"panl", Slider{40.0, 5}}}, {}, "notice pan: 'Keys' \u2192 hardLeft", -100.0, 28},
        {"stuck at 98 while moving right", TrackPan::hardRight,
         {{"panl", Slider{0.0, 2, -100, 98}}}, {"Keys"}, "error pan: 'Keys' stopped at 98, wanted 100", 98.0, 50},
        {"unreadable at the start", TrackPan::hardLeft,
         {{"panl", Slider{std::nullopt}}}, {"Keys"}, "error pan: 'Keys' stopped at unreadable, wanted -100",
         std::nullopt, 0},
        {"refuses its actions", TrackPan::hardLeft,
         {{"panl", Slider{12.0, 1, -100, 100, false}}}, {"Keys"}, "error pan: 'Keys' stopped at 12, wanted -100",
         12.0, 0},
        {"runs out of steps", TrackPan::hardRight,
         {{"panl", Slider{0.0, 1}}}, {"Keys"}, "error pan: 'Keys' stopped at 60, wanted 100", 60.0, 60},
        {"a stereo track has a right pan as well", TrackPan::hardLeft,
         {{"panl", centred}, {"panr", centred}}, {"Keys"}, noSlider, 0.0, 0},
        {"no slider called panl", TrackPan::hardLeft,
         {{"vol", centred}}, {"Keys"}, noSlider, 0.0, 0},
        {"not in the Edit window", TrackPan::hardRight, {}, {"Keys"}, noSlider, std::nullopt, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a track whose I/O section holds these sliders, or no track at all
        windowOps.groups.clear();
        actions.clear();
        world.capture.sink().clear();
        std::vector<ElementId> ids;
        if (!c.sliders.empty()) {
            ids = addTrack("Keys", c.sliders);
        }
        // WHEN the pass pans it
        const test::Ended<Strings> ended = pan({{"Keys", c.side}});
        // THEN it comes back named or not, with one line, and its slider was moved only so far
        ASSERT_FALSE(ended.error) << test::textOf(ended.error);
        EXPECT_EQ(ended.value, c.result);
        EXPECT_EQ(panLines(), Strings{c.line});
        EXPECT_EQ(actions.size(), c.actionCount);
        if (!ids.empty()) {
            EXPECT_EQ(valueOf(ids.front()), c.endsAt);
        }
    }
}

TEST_F(PanPass, TheIOViewComesFirstThenTheTracksInOrderAndOnlyTheBestRankedGroupCounts)
{
    // GIVEN three tracks; the best-ranked group of "Bass" has no I/O section, its second has a slider
    addTrack("Gtr L", {{"panl", Slider{0.0, 10}}});
    const ElementId bare = tree.add(window, {"AXGroup", "Bass - Audio Track "});
    windowOps.groups["Bass"].push_back(tree.at(bare));
    const std::vector<ElementId> bass = addTrack("Bass", {{"panl", Slider{0.0, 10}}});
    addTrack("Gtr R", {{"panl", Slider{0.0, 10}}});
    // WHEN the pass pans them
    const test::Ended<Strings> ended =
        pan({{"Gtr L", TrackPan::hardLeft}, {"Bass", TrackPan::hardRight}, {"Gtr R", TrackPan::hardRight}});
    // THEN the I/O view was asked for once, before every track was looked up in order
    ASSERT_FALSE(ended.error) << test::textOf(ended.error);
    EXPECT_EQ(windowOps.calls, (Strings{"setIOView", "trackGroup Gtr L", "trackGroup Bass", "trackGroup Gtr R"}));
    // AND only "Bass" was left centred: the slider of its second group was not touched
    EXPECT_EQ(ended.value, Strings{"Bass"});
    EXPECT_EQ(valueOf(bass.front()), 0.0);
    EXPECT_EQ(panLines(), (Strings{"notice pan: 'Gtr L' \u2192 hardLeft",
                                   "error pan: no mono pan slider for 'Bass' \u2014 left centred",
                                   "notice pan: 'Gtr R' \u2192 hardRight"}));
}

TEST_F(PanPass, ARequestRepeatedIsWorkedTwiceAndNamedTwiceWhenItFails)
{
    // GIVEN a stereo track asked for twice, between two tracks that are not there
    addTrack("Room", {{"panl", Slider{}}, {"panr", Slider{}}});
    // WHEN the pass pans them
    const test::Ended<Strings> ended = pan({{"OH L", TrackPan::hardLeft},
                                            {"Room", TrackPan::hardLeft},
                                            {"Room", TrackPan::hardRight},
                                            {"OH R", TrackPan::hardRight}});
    // THEN every request is named, in request order, duplicates kept
    ASSERT_FALSE(ended.error) << test::textOf(ended.error);
    EXPECT_EQ(ended.value, (Strings{"OH L", "Room", "Room", "OH R"}));
    EXPECT_EQ(windowOps.calls,
              (Strings{"setIOView", "trackGroup OH L", "trackGroup Room", "trackGroup Room", "trackGroup OH R"}));
    EXPECT_EQ(actions, Strings{});
}

TEST_F(PanPass, NoRequestsSendNothingToProTools)
{
    // GIVEN a track that could be panned
    addTrack("Keys", {{"panl", Slider{}}});
    // WHEN the pass is given no requests
    const test::Ended<Strings> ended = pan({});
    // THEN it answers an empty list without even showing the I/O view
    ASSERT_FALSE(ended.error) << test::textOf(ended.error);
    EXPECT_EQ(ended.value, Strings{});
    EXPECT_EQ(windowOps.calls, Strings{});
    EXPECT_EQ(panLines(), Strings{});
}

} // namespace
} // namespace quenda
