#pragma once

#include <ProToolsSimulator/simulator/ProTools.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>

namespace ptsim {

// The user opening another session between two PTSL calls, as a fault control: once armed it
// numbers the unary calls that arrive (the first is 1), and right after the call numbered
// `afterCall` has run, before its reply leaves, Pro Tools opens `other` (saving and closing the
// session open, as it does after asking). Holds the server's call observer while it lives.
class SessionSwitchFault {
public:
    explicit SessionSwitchFault(ProTools& proTools);
    ~SessionSwitchFault();
    SessionSwitchFault(const SessionSwitchFault&) = delete;
    SessionSwitchFault& operator=(const SessionSwitchFault&) = delete;

    // Numbers the calls from now on; with `afterCall` 0 it only counts.
    void arm(std::size_t afterCall, std::filesystem::path other);
    // Stops numbering; the count and whether it fired stay until the next arm.
    void disarm();
    // How many unary calls arrived since arm.
    std::size_t callsSeen() const { return seen_; }
    bool fired() const { return fired_; }

private:
    void afterStateChange();

    ProTools& proTools_;
    std::size_t observer_ = 0;
    std::mutex mutex_;
    std::optional<std::filesystem::path> other_;
    std::atomic<bool> armed_{false};
    std::atomic<std::size_t> afterCall_{0};
    std::atomic<std::size_t> seen_{0};
    std::atomic<std::size_t> running_{0}; // the number of the call running now, 0 between calls
    std::atomic<bool> fired_{false};
};

} // namespace ptsim
