#pragma once

// What the import and organise driver and finishing tail tests share: running a task of the
// automation to its end on the fixture's virtual time, what it threw, and the progress a run
// reported.

#include "AutomationObjectFixture.h"

#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/ImportPhase.h>

#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

// How a task ended: its value, or what it threw.
template <class T> struct Ended {
    std::optional<T> value;
    std::exception_ptr error;
};

// Runs the task, moving the fixture's time from one pending pause to the next, until it ends.
template <class T> Ended<T> runToEnd(AutomationTestServices& world, QCoro::Task<T> task)
{
    struct State {
        Ended<T> ended;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    auto running = [](QCoro::Task<T> inner, std::shared_ptr<State> out) -> QCoro::Task<void> {
        try {
            out->ended.value.emplace(co_await inner);
        } catch (...) {
            out->ended.error = std::current_exception();
        }
        out->done = true;
    }(std::move(task), state);
    for (int step = 0; step < 100000 && !state->done; ++step) {
        world.time.runUntilIdle();
        if (!state->done && !world.time.advanceToNextDeadline()) {
            world.time.runUntilIdle();
            break;
        }
    }
    if (!state->done) {
        throw std::runtime_error("runToEnd: the task did not end");
    }
    return std::move(state->ended);
}

// A task of no value as one that yields true when it ends, for runToEnd.
inline QCoro::Task<bool> finished(QCoro::Task<void> task)
{
    co_await task;
    co_return true;
}

// What a run threw, as its text.
inline std::string textOf(const std::exception_ptr& error)
{
    return sk::describe(error);
}

// The run threw `expected`, and no other kind of error.
inline void expectCoreError(const std::exception_ptr& error, const CoreError& expected)
{
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const CoreError& thrown) {
        EXPECT_EQ(thrown, expected) << thrown.description();
    } catch (...) {
        ADD_FAILURE() << "not a CoreError: " << textOf(error);
    }
}

// Each report of a run: a phase begun as "<phase> <units total>", a step's progress within it as
// "<phase> <done> of <total>", the end of the plan as "end".
struct ProgressLog {
    std::vector<std::string> reports;

    ImportProgressHandler sink()
    {
        return [this](const ImportProgress& progress) {
            const ImportPhase phase = progress.phases.at(static_cast<std::size_t>(progress.phaseIndex));
            const std::string name(rawValue(phase));
            const bool lastPhase = progress.phaseIndex + 1 == static_cast<std::int64_t>(progress.phases.size());
            if (lastPhase && progress.detail == title(phase) && progress.unitsDone == 1 && progress.unitsTotal == 1) {
                reports.emplace_back("end");
            } else if (progress.unitsDone == 0) {
                reports.push_back(name + " " + std::to_string(progress.unitsTotal));
            } else {
                reports.push_back(name + " " + std::to_string(progress.unitsDone) + " of "
                                  + std::to_string(progress.unitsTotal));
            }
        };
    }
};

} // namespace quenda::test
