#pragma once

// What one read of Pro Tools' open session found. Reading never fails: Pro Tools being absent,
// silent or without a session is one of these values.

#include <VeltoProToolsKit/model/SessionInfo.h>

#include <string>
#include <variant>

namespace quenda {

struct SessionReading {
    struct Open {
        ptk::SessionInfo session;
        bool operator==(const Open&) const = default;
    };
    struct NoSession {
        bool operator==(const NoSession&) const = default;
    };
    struct ProToolsUnreachable {
        bool operator==(const ProToolsUnreachable&) const = default;
    };
    struct Unreadable {
        bool operator==(const Unreadable&) const = default;
    };

    std::variant<Open, NoSession, ProToolsUnreachable, Unreadable> value{NoSession{}};

    static SessionReading open(ptk::SessionInfo session) { return {Open{std::move(session)}}; }
    static SessionReading noSession() { return {NoSession{}}; }
    static SessionReading proToolsUnreachable() { return {ProToolsUnreachable{}}; }
    static SessionReading unreadable() { return {Unreadable{}}; }

    // The session when the reading is `open`.
    const ptk::SessionInfo* session() const
    {
        const Open* found = std::get_if<Open>(&value);
        return found ? &found->session : nullptr;
    }

    bool operator==(const SessionReading&) const = default;
};

// "open(<name>)", "noSession", "proToolsUnreachable", "unreadable".
std::string describe(const SessionReading& reading);

} // namespace quenda
