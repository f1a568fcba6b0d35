#pragma once

#include <ProToolsSimulator/model/Session.h>

#include <filesystem>
#include <stdexcept>

namespace ptsim {

class SessionFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The session file (".ptx") is ours: a JSON record of the session's state, so that closing with
// save and opening again round-trips it. Audio file paths inside the session folder are stored
// relative to it. The transport is not stored: a session opens stopped. A save replaces the file
// whole or not at all; one that fails throws SessionFileError and leaves the file as it was.
void saveSession(const Session& session);
// Writes the session's record to another file (a session template, ".ptxt").
void writeSessionFile(const Session& session, const std::filesystem::path& file);
// Throws SessionFileError when the file is missing or unreadable. The session's folder is the
// file's folder; its name is the one recorded.
Session loadSession(const std::filesystem::path& sessionFile);

} // namespace ptsim
