#pragma once

// A hand-driven tick source for the rolling readouts: the drivers it makes tick only when the test
// says so.

#include <vEditorEngine/controls/TimecodeLayerView.h>

#include <memory>
#include <set>
#include <vector>

namespace ve {

// Ticks the running drivers it made when the test says so.
class ManualTicker {
public:
    class Driver final : public PlayheadDriving {
    public:
        explicit Driver(ManualTicker* ticker) : ticker_(ticker) { ticker_->drivers_.insert(this); }
        ~Driver() override { ticker_->drivers_.erase(this); }
        void start() override { running_ = true; }
        void stop() override { running_ = false; }
        bool isRunning() const override { return running_; }

    private:
        ManualTicker* ticker_;
        bool running_ = false;
    };

    TimecodeLayerView::DriverFactory factory()
    {
        return [this](QQuickItem*, float fps) {
            preferredFPS = fps;
            return std::make_unique<Driver>(this);
        };
    }
    void tick()
    {
        for (Driver* driver : std::vector<Driver*>(drivers_.begin(), drivers_.end())) {
            if (driver->isRunning() && driver->onTick) {
                driver->onTick();
            }
        }
    }
    std::size_t driverCount() const { return drivers_.size(); }
    float preferredFPS = 0;

private:
    std::set<Driver*> drivers_;
};

} // namespace ve
