#pragma once

#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/EditWindowSwitches.h>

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
        TrackFormat format = TrackFormat::mono;
        std::string input;
        std::string output;
        int panLeft = 0;
        int panRight = 0;
    };
    std::string name;
    // In Edit window order; hidden tracks have none, nor do the members of a closed folder (at any
    // depth) until it is opened.
    std::vector<Header> headers;
    std::string insertionPoint; // as the Main Counter shows it, "00:00:00.000"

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
//
// The Edit window also holds the "Counter Display Cluster" with the "Main Counter" field, and,
// while the I/O view is on, an "Audio IO" group in each header of a track with audio channels.
// It shows a band of fixed-height header rows below its toolbar, scrolled vertically. The pan
// sliders of the Audio IO section show the track's pan and move it one step per AXIncrement or
// AXDecrement, through `changeTrack` (which changes the state model, then updates these windows).
// Not locked: its owner serialises the calls.
class SessionWindows {
public:
    enum class Kind { edit, mix };
    // Runs `change` on the session's track with that id, if it is still there.
    using TrackChanger = std::function<void(const std::string& trackId, const std::function<void(Track&)>& change)>;

    SessionWindows(sk::ax::TreeBackend& tree, sk::ax::Pid pid, WindowFrame edit, WindowFrame mix,
                   std::function<void(sk::ax::ElementId)> onRaise, TrackChanger changeTrack = {});

    void update(const std::optional<SessionView>& session, bool ioView);
    // Taken into account at the next update.
    void setSwitches(const EditWindowSwitches& switches);
    const EditWindowSwitches& switches() const { return switches_; }

    std::optional<sk::ax::ElementId> window(Kind kind) const;
    // The header group of a track in a window, by the track's name.
    std::optional<sk::ax::ElementId> headerGroup(Kind kind, const std::string& trackName) const;

    // Scrolls the Edit window as little as it takes to show the whole header; false when the
    // track has none.
    bool scrollIntoView(const std::string& trackName);
    // Whether the whole header lies in the Edit window's band of rows, read from the elements.
    bool isInView(const std::string& trackName) const;

private:
    // The shape of a header's Audio IO section; a change rebuilds it.
    struct AudioIOShape {
        AudioIOLayout layout = AudioIOLayout::inputFirst;
        bool stereo = false;
        bool operator==(const AudioIOShape&) const = default;
    };
    struct AudioIO {
        sk::ax::ElementId group = 0;
        sk::ax::ElementId input = 0; // 0: not shown
        sk::ax::ElementId output = 0;
        sk::ax::ElementId panl = 0;
        sk::ax::ElementId panr = 0;
    };
    struct Header {
        sk::ax::ElementId group = 0;
        sk::ax::ElementId popUp = 0;
        std::string name;
        std::optional<AudioIOShape> ioShape;
        AudioIO io;
    };
    struct Window {
        Kind kind;
        WindowFrame frame;
        std::optional<sk::ax::ElementId> element;
        std::map<std::string, Header> headers; // by track id
        std::vector<std::string> order;        // track ids, top to bottom
        double scroll = 0;                     // Edit window: how far the rows are scrolled up
        sk::ax::ElementId counterField = 0;
    };

    bool exists(sk::ax::ElementId id) const;
    void update(Window& window, const SessionView& session, bool ioView);
    void makeWindow(Window& window, const std::string& title);
    void applyWindowSwitches(sk::ax::ElementId window);
    void showCounter(Window& window, const std::string& text);
    void showAudioIO(Header& header, const SessionView::Header& wanted, std::optional<AudioIOShape> shape);
    // Shows a pan slider's value and gives it the actions the switches allow.
    void showPan(sk::ax::ElementId slider, const SessionView::Header& wanted, bool right);
    void placeAll(const Window& window);
    void place(const Window& window, const Header& header, std::size_t index);
    // Makes a placed "Track name" pop-up's position readings settle as the switches say.
    void settle(sk::ax::ElementId popUp, sk::ax::Point rest);
    double visibleHeight(const Window& window) const;
    const Header* findHeader(Kind kind, const std::string& trackName) const;

    sk::ax::TreeBackend& tree_;
    sk::ax::Pid pid_;
    std::function<void(sk::ax::ElementId)> onRaise_;
    TrackChanger changeTrack_;
    std::vector<Window> windows_;
    EditWindowSwitches switches_;
};

} // namespace ptsim
