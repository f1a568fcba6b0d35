#pragma once

// The stage of the session meter and tempo tests: Pro Tools in front with a session at 3/4 and
// 100 BPM, a bystander behind it, the automation on the world's virtual time, and a recorder of
// every click and key sent, with its moment.

#include "tests/sim/AutomationStage.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/windows/KeyboardSteps.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/ui/TimeOperationsDialogs.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

inline const std::string bystanderId = "com.example.bystander";
inline const ptsim::TimeSignature startingMeter{3, 4};
inline constexpr double startingTempo = 100.0;

// Passes every posted event on to the desktop and writes down each click and key press as a
// test reads it, with its moment: "500 click stbr centre", "750 ⌘A", "850 type 14", "1024 Return".
// Characters typed one after another make one "type" entry.
struct DialogGestureRecorder final : sk::EventSink {
    DialogGestureRecorder(ProToolsWorld& pt, sk::ProcessId bystander) : pt(pt), bystander(bystander) {}

    void post(const sk::PostedEvent& event, const sk::EventTarget& target) override
    {
        const long long at = millisecondsAt(pt.world.time.monotonicNow()) - begun;
        if (event.type == sk::EventType::leftMouseDown) {
            gestures.push_back(std::to_string(at) + " click " + clickTarget(event.location));
            typing = false;
        } else if (event.type == sk::EventType::keyDown) {
            recordKey(event, at);
        }
        pt.world.desktop->post(event, target);
    }

    void recordKey(const sk::PostedEvent& event, long long at)
    {
        const std::string name = keyName(event);
        if ((event.flags & sk::eventFlags::command) != 0) {
            gestures.push_back(std::to_string(at) + " ⌘" + sk::text::uppercased(name));
        } else if (name == "Return" || name == "Escape") {
            gestures.push_back(std::to_string(at) + " " + name);
        } else if (typing) {
            gestures.back() += name;
            return;
        } else {
            gestures.push_back(std::to_string(at) + " type " + name);
            typing = true;
            return;
        }
        typing = false;
    }

    // The field of Pro Tools' windows under the point (its identifier, else "field") and where in
    // it the click lands: "centre", "near-left" (a third of the width, 5 points at most, halfway
    // down), else the offset.
    std::string clickTarget(sk::ScreenPoint point) const
    {
        for (const auto& window : AXUIAutomator::axWindows(pt.application())) {
            std::vector<sk::ax::Element> controls;
            AXElementSearch::collectEditableControls(6, true, controls, window);
            for (const auto& control : controls) {
                const auto position = AXUIAutomator::axPosition(control);
                const auto size = AXUIAutomator::axSize(control);
                if (!position || !size || point.x < position->x || point.y < position->y
                    || point.x > position->x + size->width || point.y > position->y + size->height) {
                    continue;
                }
                const double dx = point.x - position->x;
                const double dy = point.y - position->y;
                const std::string name = AXUIAutomator::axIdentifier(control).value_or("field");
                if (dx == size->width / 2 && dy == size->height / 2) {
                    return name + " centre";
                }
                if (dx == std::min(size->width / 3, 5.0) && dy == size->height / 2) {
                    return name + " near-left";
                }
                return name + " +" + std::to_string(dx) + "," + std::to_string(dy);
            }
        }
        return "outside every field";
    }

    ProToolsWorld& pt;
    sk::ProcessId bystander;
    long long begun = 0;
    bool typing = false;
    std::vector<std::string> gestures;
};

// Pro Tools in front with a session at 3/4 and 100 BPM, a bystander's window behind it to catch
// stray keys, and the automation on the world's virtual time.
struct SessionDialogStage {
    SessionDialogStage()
    {
        pt.openSession("Song");
        ptsim::setSessionMeter(pt.proTools, startingMeter);
        ptsim::setSessionTempo(pt.proTools, startingTempo);
        bystander = pt.world.desktop->addBystander(bystanderId, "Bystander", {1300, 150}, {600, 400});
        pt.world.desktop->bringToFront(pt.pid);
        recorder = std::make_shared<DialogGestureRecorder>(pt, bystander);
        recording.emplace(recorder);
        KeyboardSteps::resetChangeMeterControlsLogged();
    }

    template <class T> std::optional<T> run(QCoro::Task<T> task)
    {
        recorder->begun = millisecondsAt(pt.world.time.monotonicNow());
        const auto started = start(std::move(task), pt.world.time);
        for (int i = 0; i < 100000 && !started->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        EXPECT_TRUE(started->done);
        return started->result;
    }
    std::optional<KeyboardStepResult> meter(std::int64_t beats, std::int64_t noteValue, std::stop_token stop = {})
    {
        return run(automation.keyboardSteps().applySessionMeter(beats, noteValue, stop));
    }
    std::optional<KeyboardStepResult> tempo(double bpm, std::stop_token stop = {})
    {
        return run(automation.keyboardSteps().applySessionTempo(bpm, stop));
    }

    ptsim::TimeSignature sessionMeter() const
    {
        return ptsim::sessionMeter(pt.proTools).value_or(ptsim::TimeSignature{0, 0});
    }
    double sessionTempo() const { return ptsim::sessionTempo(pt.proTools).value_or(0); }
    // The step's own lines, in order, leaving out the control inventory.
    std::vector<std::string> stepLines() const
    {
        std::vector<std::string> kept;
        for (const std::string& line : automationLines(capture)) {
            const bool step = line.rfind("applySessionMeter: ", 0) == 0 || line.rfind("applySessionTempo: ", 0) == 0;
            if (step && line.find(" in the Change Meter dialog: [") == std::string::npos) {
                kept.push_back(line);
            }
        }
        return kept;
    }
    std::vector<std::string> inventoryLines() const
    {
        return linesContaining(automationLines(capture), " in the Change Meter dialog: [");
    }
    std::vector<sk::log::Level> levelsOf(const std::string& fragment) const
    {
        std::vector<sk::log::Level> levels;
        for (const auto& entry : capture.sharedSink()->entries()) {
            if (entry.message(false).find(fragment) != std::string::npos) {
                levels.push_back(entry.level);
            }
        }
        return levels;
    }
    bool dialogOpen(const std::string& title) const
    {
        return AXUIAutomator::axWindowTitled(pt.application(), title).has_value();
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    sk::ProcessId bystander = 0;
    std::shared_ptr<DialogGestureRecorder> recorder;
    std::optional<sk::ScopedEventSink> recording;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ptk::FakePTSLClient ptsl;
    AutomationStage stage{ptsl, ops, pt.world.time, pt.world.workspace};
    ProToolsAutomation& automation = stage.automation;
};

} // namespace quenda::test
