#pragma once

#include <VeltoProToolsKit/model/PTSLSessionTemplate.h>
#include <VeltoProToolsKit/model/SessionImport.h>
#include <VeltoProToolsKit/model/SessionInfo.h>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace ptk {

// An answer about the open session with the failure behind it: when Pro Tools could not be
// asked or refused, the error of the PTSL step (a no-session refusal included); null when it
// answered.
template <class T> struct SessionRead {
    T value;
    std::exception_ptr failure;
};

// What the rest of the program asks Pro Tools about its open session. Main thread; a stop
// requested while an operation waits for its turn cancels it (see each operation). Any
// operation may end with sk::CancellationError when the repository goes while it runs.
class SessionInfoRepository {
public:
    virtual ~SessionInfoRepository() = default;

    // Absent when no session information could be read. Fails only as said above.
    virtual QCoro::Task<std::optional<SessionInfo>> currentSessionInfo(std::stop_token stop = {}) = 0;
    // The cheap test: only the session name is asked. Fails only as said above.
    virtual QCoro::Task<bool> hasOpenSession(std::stop_token stop = {}) = 0;
    // The same two answers with their failure, for a caller that must tell a lost connection
    // from a closed session. A repository that cannot tell reports none (the default).
    virtual QCoro::Task<SessionRead<std::optional<SessionInfo>>> readCurrentSession(std::stop_token stop = {});
    virtual QCoro::Task<SessionRead<bool>> checkOpenSession(std::stop_token stop = {});
    // Sends nothing when `sessionFile` is already the open session.
    virtual QCoro::Task<void> openSession(std::filesystem::path sessionFile, std::stop_token stop = {}) = 0;
    // Rates of 44.1, 48, 88.2, 96, 176.4 or 192 kHz and depths of 16, 24 or 32 (float) bits;
    // any other is refused with SessionFormatError before anything is sent.
    virtual QCoro::Task<void> createSession(std::string name, std::filesystem::path location, std::int64_t sampleRate,
                                            std::int64_t bitDepth, std::optional<PTSLSessionTemplate> templ,
                                            std::stop_token stop = {}) = 0;
    // The audio files the session plays, with weaker sources when the arrangement has none.
    // A source that fails counts as empty; a stop while waiting for a turn fails the whole
    // call with sk::CancellationError.
    virtual QCoro::Task<std::vector<std::filesystem::path>> sessionClipImports(std::stop_token stop = {}) = 0;
    // The session's tracks with their placed clips; empty when Pro Tools cannot be reached.
    virtual QCoro::Task<std::vector<SessionTrackImport>> sessionArrangement(std::stop_token stop = {}) = 0;
    // The same with the failure behind an arrangement that could not be read, for a caller that
    // must not take an unreadable session for an empty one. A repository that cannot tell
    // reports none (the default).
    virtual QCoro::Task<SessionRead<std::vector<SessionTrackImport>>> readSessionArrangement(std::stop_token stop = {});
};

} // namespace ptk
