#pragma once

// An account manager over a scripted backend gateway, on virtual time, with a recording
// analytics sink, in-memory user defaults, a hand-off folder of its own and a log capture.

#include "ScriptedSupabaseRepository.h"

#include <Quenda2/account/AuthManager.h>

#include <analytics/capture/Analytics.h>
#include <analytics/capture/AnalyticsHandoff.h>
#include <analytics/tests/fakes/RecordingAnalyticsSink.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {

struct AuthManagerWorld {
    AuthManagerWorld()
    {
        analytics::Analytics::setSink(sink);
        manager = std::make_unique<AuthManager>(AuthManager::Services{backend, *defaults, handoffFolder(), time, time});
    }
    ~AuthManagerWorld()
    {
        // The manager's cancelled waits end on the loop while the clock they slept on exists.
        manager.reset();
        time.runUntilIdle();
        analytics::Analytics::setSink(nullptr);
    }

    std::filesystem::path handoffFolder() const
    {
        return std::filesystem::path(handoff.path().toStdString()) / "handoff";
    }
    std::optional<std::string> handoffUserID() const
    {
        return analytics::AnalyticsHandoff::read(handoffFolder()).userID;
    }
    std::vector<std::string> generalLines() const { return log.lines("com.velto.Quenda2", "general"); }

    // The names of the captured events, in order.
    std::vector<std::string> capturedEvents() const
    {
        std::vector<std::string> names;
        for (const auto& call : sink->calls()) {
            if (call.operation == "capture") {
                names.push_back(call.name);
            }
        }
        return names;
    }
    std::vector<analytics::RecordingAnalyticsSink::Call> callsOf(const std::string& operation) const
    {
        std::vector<analytics::RecordingAnalyticsSink::Call> found;
        for (const auto& call : sink->calls()) {
            if (call.operation == operation) {
                found.push_back(call);
            }
        }
        return found;
    }

    sk::log::ScopedCapture log;
    sk::VirtualTime time;
    ScriptedSupabaseRepository backend;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    QTemporaryDir handoff;
    std::shared_ptr<analytics::RecordingAnalyticsSink> sink = std::make_shared<analytics::RecordingAnalyticsSink>();
    std::unique_ptr<AuthManager> manager;
};

} // namespace quenda::test
