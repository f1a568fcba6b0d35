#pragma once

#include <QCoro/QCoroTask>

#include <array>
#include <string_view>

namespace sk {
class Workspace;
}

namespace ptk {

// Whether Pro Tools runs. Main thread; never fails.
class ProToolsDetecting {
public:
    virtual ~ProToolsDetecting() = default;
    virtual QCoro::Task<bool> isProToolsRunning() = 0;
};

inline constexpr std::array<std::string_view, 2> proToolsBundleIdentifiers{"com.avid.ProTools",
                                                                           "com.avid.ProToolsDeveloper"};

// Pro Tools runs when the workspace lists an application with one of its bundle identifiers.
class WorkspaceProToolsDetection final : public ProToolsDetecting {
public:
    explicit WorkspaceProToolsDetection(sk::Workspace& workspace) : workspace_(workspace) {}
    QCoro::Task<bool> isProToolsRunning() override;

private:
    sk::Workspace& workspace_;
};

} // namespace ptk
