#pragma once

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/RegistrationIdentity.h>
#include <VeltoProToolsKit/session/SessionInfoRepository.h>

#include <memory>

namespace ptk {

// The repository over PTSL: every operation runs its whole PTSL work behind one gate, so
// the queries of different screens never interleave their commands. Each operation registers
// with Pro Tools under `identity` first.
//
// The client is the caller's and must outlive every call. Destroying the repository ends its
// pending calls with sk::CancellationError: a call inside the gate when its client step
// returns, a call waiting for its turn at once; neither touches the client again.
class PTSLSessionInfoRepository final : public SessionInfoRepository {
public:
    PTSLSessionInfoRepository(PTSLClient& client, RegistrationIdentity identity);
    ~PTSLSessionInfoRepository() override;
    PTSLSessionInfoRepository(const PTSLSessionInfoRepository&) = delete;
    PTSLSessionInfoRepository& operator=(const PTSLSessionInfoRepository&) = delete;

    QCoro::Task<std::optional<SessionInfo>> currentSessionInfo(std::stop_token stop = {}) override;
    QCoro::Task<bool> hasOpenSession(std::stop_token stop = {}) override;
    QCoro::Task<SessionRead<std::optional<SessionInfo>>> readCurrentSession(std::stop_token stop = {}) override;
    QCoro::Task<SessionRead<bool>> checkOpenSession(std::stop_token stop = {}) override;
    QCoro::Task<void> openSession(std::filesystem::path sessionFile, std::stop_token stop = {}) override;
    QCoro::Task<void> createSession(std::string name, std::filesystem::path location, std::int64_t sampleRate,
                                    std::int64_t bitDepth, std::optional<PTSLSessionTemplate> templ,
                                    std::stop_token stop = {}) override;
    QCoro::Task<std::vector<std::filesystem::path>> sessionClipImports(std::stop_token stop = {}) override;
    QCoro::Task<std::vector<SessionTrackImport>> sessionArrangement(std::stop_token stop = {}) override;
    QCoro::Task<SessionRead<std::vector<SessionTrackImport>>>
    readSessionArrangement(std::stop_token stop = {}) override;

    // What the calls share and keep alive past the repository: the client, the identity, the
    // gate, and whether the repository is gone.
    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace ptk
