#pragma once

// What the harness's operations share in one process.

#include <QColor>
#include <QQmlEngine>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

namespace quenda::app::tolm::internal {

struct TolmHostState {
    std::optional<std::filesystem::path> fixturesFolder;
    QColor darkBackground{0x32, 0x32, 0x32};
    QColor lightBackground{0xEC, 0xEC, 0xEC};
    std::unique_ptr<QQmlEngine> engine;
    // Set by "quit"; the connection that carried it ends the event loop once its reply is out.
    std::atomic<bool> quitRequested{false};
};

TolmHostState& hostState();

// Whether a "quit" was answered since the last call; clears the request.
inline bool takeQuitRequest()
{
    return hostState().quitRequested.exchange(false);
}

} // namespace quenda::app::tolm::internal
