#pragma once

#include <VeltoProToolsKit/bodies/TimelineValues.h>
#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/session/SessionGate.h>
#include <VeltoProToolsKit/session/SessionInfoRepository.h>

#include <exception>
#include <functional>
#include <string_view>

namespace ptk {

// How a failed PTSL step is reported: tested in this order.
enum class SessionFailureClass {
    proToolsNotReachable, // connection failed, timed out, not connected
    noSessionOpen,        // the no-session error, or a command failure with exactly its text
    protocolFailure,      // everything else, failures that are not PTSL errors included
};
SessionFailureClass classifySessionFailure(const std::exception_ptr& failure);
std::string failureDescription(const std::exception_ptr& failure);

PTSLSampleRate sessionSampleRate(std::int64_t hertz);
PTSLBitDepth sessionBitDepth(std::int64_t bits);
// The folder holding the session file when `sessionPath` ends in ".ptx" (any case), else the
// path itself; and its "Audio Files" folder.
std::filesystem::path sessionAudioFolder(const std::filesystem::path& sessionPath);
// The file browser's order of names: digit runs compared as numbers, letter case ignored.
bool fileNameLess(std::string_view a, std::string_view b);

// The repository over PTSL: every operation runs its whole PTSL work behind one gate, so
// the queries of different screens never interleave their commands.
class PTSLSessionInfoRepository final : public SessionInfoRepository {
public:
    explicit PTSLSessionInfoRepository(PTSLClient& client);

    QCoro::Task<std::optional<SessionInfo>> currentSessionInfo(std::stop_token stop = {}) override;
    QCoro::Task<bool> hasOpenSession(std::stop_token stop = {}) override;
    QCoro::Task<void> openSession(std::filesystem::path sessionFile, std::stop_token stop = {}) override;
    QCoro::Task<void> createSession(std::string name, std::filesystem::path location, std::int64_t sampleRate,
                                    std::int64_t bitDepth, std::optional<PTSLSessionTemplate> templ,
                                    std::stop_token stop = {}) override;
    QCoro::Task<std::vector<std::filesystem::path>> sessionClipImports(std::stop_token stop = {}) override;
    QCoro::Task<std::vector<SessionTrackImport>> sessionArrangement(std::stop_token stop = {}) override;

private:
    QCoro::Task<void> enterGate(std::stop_token stop);
    QCoro::Task<std::vector<SessionTrackImport>> arrangementBody();
    QCoro::Task<std::vector<std::filesystem::path>> existingAudioFileLocations(std::stop_token stop);

    PTSLClient& client_;
    SessionGate gate_;
};

} // namespace ptk
