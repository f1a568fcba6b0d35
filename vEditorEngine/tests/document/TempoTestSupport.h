#pragma once

// What the options and tempo-detection tests share: an engine whose tempo passes all end before
// the test does, and a way to press the detection button and to let a pass finish.

#include "EngineTestSupport.h"

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace ve::test {

class TempoEngineTest : public EngineTest {
protected:
    // Lets every pass and debounce of the engine end: its destruction stops them, the held
    // analyses are let go, and the loop runs what they resume.
    ~TempoEngineTest() override
    {
        engine.reset();
        analyses->releaseAll();
        settle();
    }

    // An engine like the fixture's, but with its own analysis (an empty one: the real analysis).
    void makeEngineWithAnalysis(TempoAnalysis analysis) { makeEngine(3, std::move(analysis)); }

    // Every analysis finds this estimate (the lanes it was given).
    void analysesFind(double bpm, double confidence)
    {
        nextEstimates = [bpm, confidence](const TempoAnalysisInput& input) {
            return std::optional<TempoEstimate>(TempoEstimate(bpm, confidence, input.analysedLanes));
        };
    }

    // Presses the detection button; returns once its pass waits for its analysis (or has ended).
    QCoro::Task<void> press(bool adopt = true)
    {
        QCoro::Task<void> pressing = engine->detectTempo(adopt);
        settle();
        return pressing;
    }

    // Waits until a pressed pass has returned; its analysis must have been released.
    static void finish(QCoro::Task<void>& pressing) { quenda::test::runTask(std::move(pressing)); }

    // Lets the debounce of the latest automatic request run out.
    void debounceRunsOut()
    {
        time.advance(std::chrono::milliseconds(400));
        settle();
    }

    // Lets the analysis that arrived `index`-th among those still held return, and its pass end.
    void releaseAnalysis(std::size_t index = 0)
    {
        analyses->release(index);
        settle();
    }
};

} // namespace ve::test
