/*
 * Replaces the open session in a ProToolsState by closing, opening or creating one, and hands back
 * the session events in the order they happened. Opening and creating do their checks and loading
 * into a local Session first and call closeSession only after that, so a refusal up to that point
 * leaves the current session open. When a session was open, its closed event therefore comes
 * before the opened or created one. The clipboard lives in the state but is emptied whenever a
 * session closes.
 */
#include <ProToolsSimulator/commands/SessionLifecycle.h>

#include <ProToolsSimulator/model/SessionFile.h>

#include <map>

namespace ptsim {

namespace fs = std::filesystem;

namespace {

// A template's tracks and markers under new identities, and its I/O Setup (a template saved
// without one brings the defaults a new session starts with), for a new session.
void takeLayoutFrom(Session& session, const Session& layout)
{
    session.io = layout.io;
    // Every new id is made before any track is copied, because a track may name a parent that
    // comes later in the list; a single pass would not yet know that parent's new id.
    std::map<std::string, std::string> newIds;
    for (const Track& track : layout.tracks) {
        newIds[track.id] = makeUuid();
    }
    for (Track track : layout.tracks) {
        track.id = newIds[track.id];
        track.parentId = track.parentId.empty() ? std::string() : newIds[track.parentId];
        track.selected = false;
        session.tracks.push_back(std::move(track));
    }
    session.memoryLocations = layout.memoryLocations;
}

} // namespace

SessionEvent sessionEvent(const char* id, const Session& session)
{
    return {id, {{"session_name", session.name}, {"session_path", session.sessionFile().string()}}};
}

fs::path templateFile(const ProToolsState& state, const std::string& group, const std::string& name)
{
    // The ending is appended to the name instead of set as an extension, so a name with a dot
    // survives: "Mix 2.0" gives "Mix 2.0.ptxt".
    return state.templatesFolder / group / (name + ".ptxt");
}

std::vector<SessionEvent> closeSession(ProToolsState& state, bool save)
{
    // With nothing open this does nothing and returns no events, which lets the open and create
    // paths call it unconditionally.
    if (!state.session) {
        return {};
    }
    if (save) {
        saveSession(*state.session);
    }
    // The event copies the name and path out of the session, so it has to be built before the
    // reset below destroys it.
    std::vector<SessionEvent> events{sessionEvent(eventId::sessionClosed, *state.session)};
    state.session.reset();
    state.clipboard.clear();
    return events;
}

std::vector<SessionEvent> openSessionFile(ProToolsState& state, const fs::path& sessionFile)
{
    if (sessionFile.extension() != ".ptx") {
        throw invalidParameter("'" + sessionFile.string() + "' is not a Pro Tools session file");
    }
    if (!fs::exists(sessionFile)) {
        throw CommandError(errorType::fileNotFound, "The session file '" + sessionFile.string() + "' does not exist");
    }
    Session opened;
    try {
        opened = loadSession(sessionFile);
    } catch (const SessionFileError& error) {
        throw CommandError(errorType::unknownError, error.what());
    }
    // The file decides the folder; a session copied under another name keeps its recorded name.
    opened.name = sessionFile.stem().string();
    std::vector<SessionEvent> events = closeSession(state, true);
    state.session = std::move(opened);
    events.push_back(sessionEvent(eventId::sessionOpened, *state.session));
    return events;
}

std::vector<SessionEvent> createSession(ProToolsState& state, const NewSession& wanted)
{
    // The name becomes a folder name under the location, so a slash in it would point at another
    // folder.
    if (wanted.name.empty() || wanted.name.find('/') != std::string::npos) {
        throw invalidParameter("Invalid session name '" + wanted.name + "'");
    }
    if (!wanted.location.is_absolute()) {
        throw invalidParameter("The session location '" + wanted.location.string() + "' is not an absolute path");
    }
    Session session;
    session.name = wanted.name;
    session.folder = wanted.location / wanted.name;
    session.sampleRate = wanted.sampleRate;
    session.bitDepth = wanted.bitDepth;
    session.fileType = wanted.fileType;
    session.interleaved = wanted.interleaved;
    // Tested before any folder is made, so a name already taken leaves the disk as it was.
    if (fs::exists(session.sessionFile())) {
        throw invalidParameter("A session named '" + wanted.name + "' already exists in '" + wanted.location.string()
                               + "'");
    }
    if (wanted.templateFile) {
        if (!fs::exists(*wanted.templateFile)) {
            throw invalidParameter("The session template '" + wanted.templateFile->string() + "' was not found");
        }
        try {
            takeLayoutFrom(session, loadSession(*wanted.templateFile));
        } catch (const SessionFileError& error) {
            throw CommandError(errorType::unknownError, error.what());
        }
    }
    std::error_code error;
    // Folders that already exist are no error for create_directories, so a leftover session folder
    // without a session file can be used.
    fs::create_directories(session.audioFolder(), error);
    fs::create_directories(session.bouncedFolder(), error);
    if (error) {
        throw CommandError(errorType::unknownError,
                           "Cannot create the session folder '" + session.folder.string() + "': " + error.message());
    }
    std::vector<SessionEvent> events = closeSession(state, true);
    // Saved while the local still holds the content; the next line moves it into the state, and
    // the event is then read from there.
    saveSession(session);
    state.session = std::move(session);
    events.push_back(sessionEvent(eventId::sessionCreated, *state.session));
    return events;
}

} // namespace ptsim
