#include <ProToolsSimulator/ui/SessionWindows.h>

#include <ProToolsSimulator/model/Session.h>

#include <SystemKit/accessibility/Names.h>

namespace ptsim {

namespace ax = sk::ax;

namespace {

constexpr double headerTop = 60;    // below the Edit window's toolbar
constexpr double headerHeight = 48; // one track row
constexpr double stripWidth = 90;   // one Mix window strip
constexpr double stripTop = 30;

const char* suffix(TrackType type)
{
    switch (type) {
    case TrackType::audio:
        return " - Audio Track ";
    case TrackType::aux:
        return " - Aux Track ";
    case TrackType::vca:
        return " - VCA Track ";
    case TrackType::routingFolder:
        return " - Routing Folder Track ";
    case TrackType::basicFolder:
        return " - Basic Folder Track ";
    case TrackType::midi:
        return " - MIDI Track ";
    case TrackType::instrument:
        return " - Instrument Track ";
    case TrackType::master:
        return " - Master Track ";
    }
    return " - Audio Track ";
}

} // namespace

SessionView SessionView::of(const Session& session)
{
    SessionView view;
    view.name = session.name;
    for (const Track& track : session.tracks) {
        if (!track.hidden) {
            view.headers.push_back({track.id, track.name, track.type});
        }
    }
    return view;
}

std::string trackHeaderTitle(const std::string& name, TrackType type)
{
    return name + suffix(type);
}

SessionWindows::SessionWindows(ax::TreeBackend& tree, ax::Pid pid, WindowFrame edit, WindowFrame mix,
                               std::function<void(ax::ElementId)> onRaise)
    : tree_(tree)
    , pid_(pid)
    , onRaise_(std::move(onRaise))
{
    windows_.push_back({Kind::edit, edit, std::nullopt, {}});
    windows_.push_back({Kind::mix, mix, std::nullopt, {}});
}

bool SessionWindows::exists(ax::ElementId id) const
{
    return tree_.storedAttribute(pid_, id, ax::attribute::role).has_value();
}

void SessionWindows::update(const std::optional<SessionView>& session)
{
    for (Window& window : windows_) {
        if (!session) {
            if (window.element) {
                tree_.removeElement(pid_, *window.element);
            }
            window.element.reset();
            window.headers.clear();
            continue;
        }
        update(window, *session);
    }
}

void SessionWindows::update(Window& window, const SessionView& session)
{
    const std::string title = (window.kind == Kind::edit ? "Edit: " : "Mix: ") + session.name;
    if (!window.element || !exists(*window.element)) {
        window.headers.clear();
        window.element = tree_.addChild(pid_, ax::Element::applicationId, std::string(ax::role::window), title);
        if (!window.element) {
            return;
        }
        const ax::ElementId id = *window.element;
        tree_.setAttribute(pid_, id, ax::attribute::subrole, "AXStandardWindow");
        tree_.setAttribute(pid_, id, ax::attribute::position, window.frame.position);
        tree_.setAttribute(pid_, id, ax::attribute::size, window.frame.size);
        tree_.setAttribute(pid_, id, ax::attribute::main, window.kind == Kind::edit);
        tree_.setAttribute(pid_, id, ax::attribute::minimized, false);
        tree_.addAction(pid_, id, ax::action::raise, [raise = onRaise_, id] { raise(id); });
    }
    tree_.setAttribute(pid_, *window.element, ax::attribute::title, title);

    std::map<std::string, Header> kept;
    for (std::size_t index = 0; index < session.headers.size(); ++index) {
        const SessionView::Header& wanted = session.headers[index];
        const std::string headerTitle = trackHeaderTitle(wanted.name, wanted.type);
        auto found = window.headers.find(wanted.trackId);
        Header header;
        if (found != window.headers.end() && exists(found->second.group)) {
            header = found->second;
            if (header.name != wanted.name) {
                tree_.setAttribute(pid_, header.group, ax::attribute::title, headerTitle);
                tree_.setAttribute(pid_, header.popUp, ax::attribute::value, wanted.name);
                header.name = wanted.name;
            }
        } else {
            const auto group = tree_.addChild(pid_, *window.element, "AXGroup", headerTitle);
            if (!group) {
                continue;
            }
            header.group = *group;
            header.popUp = tree_.addChild(pid_, *group, "AXPopUpButton", "Track name").value_or(0);
            header.name = wanted.name;
            tree_.setAttribute(pid_, header.popUp, ax::attribute::value, wanted.name);
        }
        place(window, header, index);
        window.headers.erase(wanted.trackId);
        kept.emplace(wanted.trackId, header);
    }
    for (const auto& [trackId, gone] : window.headers) {
        tree_.removeElement(pid_, gone.group);
    }
    window.headers = std::move(kept);
}

void SessionWindows::place(const Window& window, const Header& header, std::size_t index)
{
    const ax::Point origin = window.frame.position;
    const double i = static_cast<double>(index);
    ax::Point position;
    ax::Size size;
    if (window.kind == Kind::edit) {
        position = {origin.x, origin.y + headerTop + i * headerHeight};
        size = {window.frame.size.width, headerHeight};
    } else {
        position = {origin.x + i * stripWidth, origin.y + stripTop};
        size = {stripWidth, window.frame.size.height - stripTop};
    }
    tree_.setAttribute(pid_, header.group, ax::attribute::position, position);
    tree_.setAttribute(pid_, header.group, ax::attribute::size, size);
    tree_.setAttribute(pid_, header.popUp, ax::attribute::position, ax::Point{position.x + 4, position.y + 4});
    tree_.setAttribute(pid_, header.popUp, ax::attribute::size, ax::Size{stripWidth - 8, 18});
}

std::optional<ax::ElementId> SessionWindows::window(Kind kind) const
{
    for (const Window& window : windows_) {
        if (window.kind == kind) {
            return window.element;
        }
    }
    return std::nullopt;
}

std::optional<ax::ElementId> SessionWindows::headerGroup(Kind kind, const std::string& trackName) const
{
    for (const Window& window : windows_) {
        if (window.kind != kind) {
            continue;
        }
        for (const auto& [trackId, header] : window.headers) {
            if (header.name == trackName) {
                return header.group;
            }
        }
    }
    return std::nullopt;
}

} // namespace ptsim
