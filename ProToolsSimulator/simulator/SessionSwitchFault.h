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
// session open, as it does after asking). Or, at the same point, the connection drops or Pro Tools
// quits. Holds the server's call observer while it lives.
class SessionSwitchFault {
public:
    enum class Kind {
        otherSessionOpens,
        // The call's reply still leaves; every later call fails as a dropped connection until
        // FaultSwitches::setDropCalls is turned off.
        connectionDrops,
        // Every later call fails as a dropped connection, and Pro Tools' quit handler runs on its
        // scheduler (ProTools::runAfter): the session it held is not saved.
        proToolsQuits,
    };

    explicit SessionSwitchFault(ProTools& proTools);
    ~SessionSwitchFault();
    SessionSwitchFault(const SessionSwitchFault&) = delete;
    SessionSwitchFault& operator=(const SessionSwitchFault&) = delete;

    // Numbers the calls from now on; with `afterCall` 0 it only counts.
    void arm(std::size_t afterCall, std::filesystem::path other);
    // The same for a fault that needs no other session.
    void arm(std::size_t afterCall, Kind kind);
    // Stops numbering; the count and whether it fired stay until the next arm.
    void disarm();
    // How many unary calls arrived since arm.
    std::size_t callsSeen() const { return seen_; }
    bool fired() const { return fired_; }

private:
    void armWith(std::size_t afterCall, Kind kind, std::optional<std::filesystem::path> other);
    void afterStateChange();

    ProTools& proTools_;
    std::size_t observer_ = 0;
    std::mutex mutex_;
    std::optional<std::filesystem::path> other_;
    std::atomic<Kind> kind_{Kind::otherSessionOpens};
    std::atomic<bool> armed_{false};
    std::atomic<std::size_t> afterCall_{0};
    std::atomic<std::size_t> seen_{0};
    std::atomic<std::size_t> running_{0}; // the number of the call running now, 0 between calls
    std::atomic<bool> fired_{false};
};

} // namespace ptsim
