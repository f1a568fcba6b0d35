#pragma once

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/session/ProToolsDetecting.h>

#include <SystemKit/concurrency/AsyncChannel.h>
#include <SystemKit/concurrency/TaskHandle.h>

#include <QMetaObject>
#include <QObject>

#include <cstdint>
#include <vector>

namespace sk {
class Sleeper;
class Workspace;
} // namespace sk

namespace ptk {

// One stream of session events: Pro Tools' own, and its quits found by the watcher.
class ProToolsSessionWatching {
public:
    virtual ~ProToolsSessionWatching() = default;
    // The stream's one consumer; a second call gets an empty consumer.
    virtual ProToolsSessionEventStream events() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// Keeps the PTSL event subscription open while Pro Tools runs, reopening it `retryInterval`
// after it ends or fails, and reports `proToolsQuit` once per quit. Each application launch or
// termination in the workspace triggers a running check; only the newest check counts.
// Main thread. Destroying it finishes the stream; its tasks then touch nothing of it, and the
// client, detection and sleeper are not asked again.
class PTSLSessionWatcher final : public QObject, public ProToolsSessionWatching {
public:
    // `retryInterval` in seconds, zero or positive and finite.
    PTSLSessionWatcher(PTSLClient& client, ProToolsDetecting& detection, double retryInterval, sk::Workspace& workspace,
                       sk::Sleeper& sleeper, QObject* parent = nullptr);
    ~PTSLSessionWatcher() override;

    ProToolsSessionEventStream events() override;
    void start() override;
    void stop() override;

private:
    void refreshRunningState();
    void startEventStream();
    QCoro::Task<void> subscription(std::stop_token stop);

    sk::AsyncChannel<ProToolsSessionEvent>::Producer continuation_;
    ProToolsSessionEventStream events_;
    PTSLClient& client_;
    ProToolsDetecting& detection_;
    double retryInterval_;
    std::uint64_t retryNanoseconds_;
    sk::Workspace& workspace_;
    sk::Sleeper& sleeper_;
    sk::TaskHandle<void> streamTask_;
    sk::TaskHandle<void> syncTask_;
    std::vector<QMetaObject::Connection> observers_;
    bool started_ = false;
    bool proToolsWasRunning_ = false;
};

} // namespace ptk
