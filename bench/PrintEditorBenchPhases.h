#pragma once

// The phases of the print editor sheet's frames on the GUI thread, for its benchmarks: polish,
// sync, render and swap, each frame stamped as the window passes from one to the next, and the
// frames of the window redrawn unchanged they are measured beside.

#include "ExportScreenBench.h"

#include <array>
#include <string>
#include <vector>

namespace exportbench {

// The moments of one frame's phases on the GUI thread (the basic render loop draws there): the
// polish ends when synchronizing begins, then the sync, the render and the swap.
struct EditorBenchPhaseStamps {
    EditorBenchClock::time_point syncStarted;
    EditorBenchClock::time_point synced;
    EditorBenchClock::time_point rendered;
};

class EditorBenchPhases {
public:
    explicit EditorBenchPhases(QQuickWindow& window)
    {
        const auto stamp = [this](EditorBenchClock::time_point EditorBenchPhaseStamps::* at) {
            return [this, at] { current_.*at = EditorBenchClock::now(); };
        };
        connections_[0] = QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window,
                                           stamp(&EditorBenchPhaseStamps::syncStarted), Qt::DirectConnection);
        connections_[1] = QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window,
                                           stamp(&EditorBenchPhaseStamps::synced), Qt::DirectConnection);
        connections_[2] = QObject::connect(&window, &QQuickWindow::afterRendering, &window,
                                           stamp(&EditorBenchPhaseStamps::rendered), Qt::DirectConnection);
        connections_[3] = QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window, [this] { frames_.push_back(current_); },
            Qt::DirectConnection);
    }
    ~EditorBenchPhases()
    {
        for (const QMetaObject::Connection& connection : connections_) {
            QObject::disconnect(connection);
        }
    }
    EditorBenchPhases(const EditorBenchPhases&) = delete;
    EditorBenchPhases& operator=(const EditorBenchPhases&) = delete;

    void clear() { frames_.clear(); }
    // The phases of the frames swapped since the last clear, in the order of the swaps.
    const std::vector<EditorBenchPhaseStamps>& frames() const { return frames_; }

private:
    EditorBenchPhaseStamps current_;
    std::vector<EditorBenchPhaseStamps> frames_;
    std::array<QMetaObject::Connection, 4> connections_;
};

// Medians of the phases of a set of frames: from the frame's start (a key press or an update
// request) to the update request, the polish, the sync, the render and the swap.
struct EditorBenchPhaseSplit {
    std::vector<double> waitMs, polishMs, syncMs, renderMs, swapMs;

    void add(EditorBenchClock::time_point start, EditorBenchClock::time_point requested,
             const EditorBenchPhaseStamps& phases, EditorBenchClock::time_point swapped)
    {
        const auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
        waitMs.push_back(ms(start, requested));
        polishMs.push_back(ms(requested, phases.syncStarted));
        syncMs.push_back(ms(phases.syncStarted, phases.synced));
        renderMs.push_back(ms(phases.synced, phases.rendered));
        swapMs.push_back(ms(phases.rendered, swapped));
    }
    void report(benchmark::State& state, const std::string& prefix) const
    {
        state.counters[prefix + "WaitMs"] = editorBenchMedian(waitMs);
        state.counters[prefix + "PolishMs"] = editorBenchMedian(polishMs);
        state.counters[prefix + "SyncMs"] = editorBenchMedian(syncMs);
        state.counters[prefix + "RenderMs"] = editorBenchMedian(renderMs);
        state.counters[prefix + "SwapMs"] = editorBenchMedian(swapMs);
    }
};

// One frame of the screen's window redrawn with nothing changed: its time from the update request
// to the swap is added to `frameMs` and its phases to `split`; false when no frame came.
inline bool editorBenchRedrawUnchanged(EditorBenchScreen& screen, EditorBenchPhases& phases,
                                       std::vector<double>& frameMs, EditorBenchPhaseSplit& split)
{
    screen.frames->clear();
    phases.clear();
    const auto asked = EditorBenchClock::now();
    screen.window.update();
    if (!screen.frames->waitForFrame(std::chrono::seconds(2))) {
        return false;
    }
    const EditorBenchFrames::Frame& frame = screen.frames->frames().front();
    frameMs.push_back(std::chrono::duration<double, std::milli>(frame.swapped - frame.requested).count());
    if (!phases.frames().empty()) {
        split.add(asked, frame.requested, phases.frames().front(), frame.swapped);
    }
    return true;
}

} // namespace exportbench
