#pragma once

#include <ProToolsSimulator/commands/Context.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

namespace eventId {
inline constexpr const char* sessionOpened = "EId_SessionOpened";
inline constexpr const char* sessionCreated = "EId_SessionCreated";
inline constexpr const char* sessionClosed = "EId_SessionClosed";
} // namespace eventId

struct NewSession {
    std::string name;
    std::filesystem::path location; // the folder that will hold the session's folder
    int sampleRate = 48000;
    BitDepth bitDepth = BitDepth::bit24;
    SessionFileType fileType = SessionFileType::wave;
    bool interleaved = true;
    std::optional<std::filesystem::path> templateFile; // a ".ptxt" whose tracks the session starts with
};

// Opening, creating and closing a session, as commands and the simulator's own controls do it.
// Each returns the session events it caused; refusals are CommandErrors. Opening or creating
// while a session is open saves and closes that one first, as Pro Tools does after asking.
std::vector<SessionEvent> closeSession(ProToolsState& state, bool save);
std::vector<SessionEvent> openSessionFile(ProToolsState& state, const std::filesystem::path& sessionFile);
std::vector<SessionEvent> createSession(ProToolsState& state, const NewSession& wanted);

SessionEvent sessionEvent(const char* id, const Session& session);
// A template's file: "<templates folder>/<group>/<name>.ptxt".
std::filesystem::path templateFile(const ProToolsState& state, const std::string& group, const std::string& name);

} // namespace ptsim
