#pragma once

// The production window operations with the Color Palette's steps recorded instead of sent:
// closing the window is "<ms> close" (virtual time since `origin`), and a test's click paints the
// session tracks Pro Tools selects unless `paints` is off. A test derives from it and records its
// clicks in its own words.

#include "tests/sim/ForwardingWindowOps.h"

#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/time/Clock.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::test {

class PaintingWindowOps : public ForwardingWindowOps {
public:
    PaintingWindowOps(DAWWindowOps& ops, const sk::Clock& clock, std::vector<ptk::Track>& session,
                      const std::vector<std::string>& selection)
        : ForwardingWindowOps(ops)
        , clock_(clock)
        , session_(session)
        , selection_(selection)
    {
    }

    std::vector<std::string> events;
    bool paints = true;
    sk::MonotonicInstant origin{};

    QCoro::Task<void> awaitQuiescence(int, std::stop_token) override { co_return; }
    QCoro::Task<bool> closeColorPalette(std::stop_token) override
    {
        events.push_back(at() + " close");
        co_return true;
    }

    // The virtual milliseconds since `origin`.
    std::int64_t elapsedMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonicNow() - origin).count();
    }

protected:
    std::string at() const { return std::to_string(elapsedMs()) + "ms"; }
    const std::vector<std::string>& selection() const { return selection_; }
    void paint(std::uint32_t colour)
    {
        if (!paints) {
            return;
        }
        for (ptk::Track& track : session_) {
            if (std::find(selection_.begin(), selection_.end(), track.name) != selection_.end()) {
                track.color = colour;
            }
        }
    }

private:
    const sk::Clock& clock_;
    std::vector<ptk::Track>& session_;
    const std::vector<std::string>& selection_;
};

} // namespace quenda::test
