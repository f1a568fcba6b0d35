#pragma once

// A task of the Bounce Mix dialog driver run on virtual time: time moved on from pause to pause
// (or by a given amount), waiting in real time only for work handed to another thread.

#include "ImportRunSupport.h"

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/time/VirtualTime.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace quenda::test::bouncedialog {

// A task without a result as one whose result says it completed, so that it runs as any other.
inline QCoro::Task<bool> completion(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// A task started on the world's time: let time pass, or run it to its end.
template <class T> class Running {
public:
    Running(sk::VirtualTime& time, QCoro::Task<T> task)
        : time_(time)
        , state_(std::make_shared<State>())
        , driver_(drive(std::move(task), state_))
    {
    }

    // What the failure of a task that does not end adds (what happened until then).
    std::function<std::string()> describeWorld;

    bool done() const { return state_->done; }
    void advance(std::chrono::nanoseconds duration)
    {
        settle();
        time_.advance(duration);
        settle();
    }
    Ended<T> finish()
    {
        for (int step = 0; step < 100000 && !state_->done; ++step) {
            settle();
            if (!state_->done && !time_.advanceToNextDeadline()) {
                break;
            }
        }
        if (!state_->done) {
            throw std::runtime_error("the task did not end" + (describeWorld ? describeWorld() : std::string()));
        }
        return std::move(state_->ended);
    }

private:
    // Lets the task run until it ends or waits for time. Work on another thread (the language
    // check's reading) takes real time, so without a pause to move to the loop waits for events.
    void settle()
    {
        time_.runUntilIdle();
        QDeadlineTimer watchdog(std::chrono::seconds(5));
        while (!state_->done && !time_.nextDeadline() && !watchdog.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            time_.runUntilIdle();
        }
    }

    struct State {
        Ended<T> ended;
        bool done = false;
    };
    static QCoro::Task<void> drive(QCoro::Task<T> inner, std::shared_ptr<State> out)
    {
        try {
            out->ended.value.emplace(co_await std::move(inner));
        } catch (...) {
            out->ended.error = std::current_exception();
        }
        out->done = true;
    }

    sk::VirtualTime& time_;
    std::shared_ptr<State> state_;
    QCoro::Task<void> driver_;
};

} // namespace quenda::test::bouncedialog
