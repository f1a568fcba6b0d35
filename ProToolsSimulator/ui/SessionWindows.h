#pragma once

#include <ProToolsSimulator/model/Track.h>

#include <SystemKit/accessibility/TreeBackend.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

struct Session;

// What the Edit and Mix windows show of a session, copied under ProTools' lock.
struct SessionView {
    struct Header {
        std::string trackId;
        std::string name;
        TrackType type = TrackType::audio;
    };
    std::string name;
    std::vector<Header> headers; // in Edit window order; hidden tracks have none

    static SessionView of(const Session& session);
};

// The title of a track's header group: "<name> - Audio Track " and the like, with the space at the end.
std::string trackHeaderTitle(const std::string& name, TrackType type);

struct WindowFrame {
    sk::ax::Point position;
    sk::ax::Size size;
};

// The "Edit: <session>" and "Mix: <session>" windows while a session is open, each with one
// AXGroup per track header holding its "Track name" pop-up. Elements keep their ids while what
// they stand for lives, so a handle the automation holds stays good; a header goes with its
// track. Child order is the order headers appeared in; AXPosition follows the session's order.
// An element removed from outside is made again (under a new id) at the next update.
// Not locked: its owner serialises the calls.
class SessionWindows {
public:
    enum class Kind { edit, mix };

    SessionWindows(sk::ax::TreeBackend& tree, sk::ax::Pid pid, WindowFrame edit, WindowFrame mix,
                   std::function<void(sk::ax::ElementId)> onRaise);

    void update(const std::optional<SessionView>& session);

    std::optional<sk::ax::ElementId> window(Kind kind) const;
    // The header group of a track in a window, by the track's name.
    std::optional<sk::ax::ElementId> headerGroup(Kind kind, const std::string& trackName) const;

private:
    struct Header {
        sk::ax::ElementId group = 0;
        sk::ax::ElementId popUp = 0;
        std::string name;
    };
    struct Window {
        Kind kind;
        WindowFrame frame;
        std::optional<sk::ax::ElementId> element;
        std::map<std::string, Header> headers; // by track id
    };

    bool exists(sk::ax::ElementId id) const;
    void update(Window& window, const SessionView& session);
    void place(const Window& window, const Header& header, std::size_t index);

    sk::ax::TreeBackend& tree_;
    sk::ax::Pid pid_;
    std::function<void(sk::ax::ElementId)> onRaise_;
    std::vector<Window> windows_;
};

} // namespace ptsim
