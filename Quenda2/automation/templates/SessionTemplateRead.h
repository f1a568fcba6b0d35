#pragma once

// Reading a Pro Tools session template means having Pro Tools create a session from it and
// reading that session's tracks and routing. These are the read's phases, its result and its
// errors, whose messages the user sees.

#include <Quenda2/templates/ProToolsTemplateContent.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/errors/UserFacingError.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Named for what the read is doing; the raw value is the case's name, letter case included.
enum class SessionTemplateReadPhase {
    readingCache,       // looking for a cached read of the template
    waitingForProTools, // waiting until Pro Tools answers
    closingSession,     // closing the session that is open
    creatingSession,    // having Pro Tools create a session from the template
    readingTracks,      // reading the created session's tracks
    readingRouting,     // reading the created session's routing
    restoringSession,   // reopening the session that was open before
};

inline constexpr std::array allSessionTemplateReadPhases{
    SessionTemplateReadPhase::readingCache,    SessionTemplateReadPhase::waitingForProTools,
    SessionTemplateReadPhase::closingSession,  SessionTemplateReadPhase::creatingSession,
    SessionTemplateReadPhase::readingTracks,   SessionTemplateReadPhase::readingRouting,
    SessionTemplateReadPhase::restoringSession};

class SessionTemplateReadError : public sk::UserFacingError {
public:
    enum class Kind {
        templateFolderNotWritable,
        createSessionFailed,
        readFailed,
        readIncomplete,
        sessionNotRestored,
        proToolsUnavailable,
    };

    static SessionTemplateReadError templateFolderNotWritable(std::string text);
    static SessionTemplateReadError createSessionFailed(std::string text);
    static SessionTemplateReadError readFailed(std::string text);
    // What the read could not get to: the names of tracks, folders or routes.
    static SessionTemplateReadError readIncomplete(std::vector<std::string> missing);
    // The user's session, which could not be reopened after the read.
    static SessionTemplateReadError sessionNotRestored(std::string path);
    static SessionTemplateReadError proToolsUnavailable();

    Kind kind() const { return kind_; }
    // The payload of the three cases that carry a text, and the path of sessionNotRestored.
    const std::string& text() const { return text_; }
    const std::string& path() const { return text_; }
    const std::vector<std::string>& missing() const { return missing_; }

    // Case and payload; texts by canonical equivalence, `missing` element by element in order.
    bool operator==(const SessionTemplateReadError& other) const;

private:
    SessionTemplateReadError(Kind kind, std::string text, std::vector<std::string> missing = {});

    Kind kind_;
    std::string text_;
    std::vector<std::string> missing_;
};

struct SessionTemplateReadOutcome {
    ProToolsTemplateContent content{};
    // A problem that did not spoil the content: the user's session could not be reopened.
    std::optional<SessionTemplateReadError> warning{};

    bool operator==(const SessionTemplateReadOutcome& other) const = default;
};

} // namespace quenda

template <> struct sk::coding::EnumCases<quenda::SessionTemplateReadPhase> {
    using E = quenda::SessionTemplateReadPhase;
    static constexpr std::string_view typeName = "SessionTemplateReadPhase";
    static constexpr std::array cases{
        std::pair{E::readingCache, std::string_view("readingCache")},
        std::pair{E::waitingForProTools, std::string_view("waitingForProTools")},
        std::pair{E::closingSession, std::string_view("closingSession")},
        std::pair{E::creatingSession, std::string_view("creatingSession")},
        std::pair{E::readingTracks, std::string_view("readingTracks")},
        std::pair{E::readingRouting, std::string_view("readingRouting")},
        std::pair{E::restoringSession, std::string_view("restoringSession")},
    };
};
