#pragma once

// Where the open session's timeline starts and ends, for the export: read from Pro Tools'
// session-information text report over PTSL. Main thread.

#include <Quenda2/model/SessionTimelineBounds.h>

#include <QCoro/QCoroTask>

#include <filesystem>

namespace ptk {
class PTSLClient;
}

namespace quenda {

class SessionTimelineBoundsProviding {
public:
    virtual ~SessionTimelineBoundsProviding() = default;
    // The start and the end as Pro Tools writes them. Throws the client's errors and
    // SessionTimelineBoundsError.
    virtual QCoro::Task<SessionTimelineBounds> timelineBounds() = 0;
};

class ProToolsSessionTimelineBounds final : public SessionTimelineBoundsProviding {
public:
    // `audioFolder` resolves the report's file references; the export passes "/". The client
    // must outlive the disconnect each reading leaves queued on the main loop.
    ProToolsSessionTimelineBounds(ptk::PTSLClient& client, std::filesystem::path audioFolder);

    // Registers, asks for the report and reads both bounds; every reading that got as far as
    // registering disconnects afterwards, once it has answered or thrown.
    QCoro::Task<SessionTimelineBounds> timelineBounds() override;

private:
    void startDisconnect() const;

    ptk::PTSLClient* client_;
    std::filesystem::path audioFolder_;
};

} // namespace quenda
