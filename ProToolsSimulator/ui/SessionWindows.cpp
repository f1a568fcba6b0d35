/*
 * Draws a session's Edit and Mix windows as accessibility elements and keeps them in step with the
 * model. SessionView::of reduces a session to what shows, and update compares that with the
 * headers already drawn, matched by track id, so that elements live on while their track stays
 * visible. Positions are worked out last, from the order of the tracks and the Edit window's
 * scroll offset. Switches are only stored when set and show their effect at a later update or
 * placement. Raising a window or stepping a pan goes out through the two callbacks; the elements
 * follow when the owner updates again.
 */
#include <ProToolsSimulator/ui/SessionWindows.h>

#include <ProToolsSimulator/model/Session.h>

#include <SystemKit/accessibility/Names.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace ptsim {

namespace ax = sk::ax;

namespace {

constexpr double headerTop = 130;   // below the Edit window's toolbar and rulers
constexpr double headerHeight = 48; // one track row
constexpr double stripWidth = 90;   // one Mix window strip
constexpr double stripTop = 30;
constexpr double ioLeft = 100; // the Audio IO section, right of the name pop-up
constexpr double ioTop = 2;
constexpr double rowInset = 4;  // a control's offset within its header or section
constexpr double lowerRow = 22; // the second row of controls in a header
constexpr double popUpWidth = 82;
constexpr double popUpHeight = 18;
constexpr double sliderWidth = 40;

constexpr const char* counterClusterTitle = "Counter Display Cluster";
constexpr const char* mainCounterTitle = "Main Counter";

// The spaces at both ends belong to the title, so an exact comparison has to include them. The
// return after the switch serves values outside the enumeration.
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

// Folders, VCAs and MIDI tracks carry no audio, so their headers have no Audio IO section.
bool hasAudioIO(const SessionView::Header& header)
{
    switch (header.type) {
    case TrackType::vca:
    case TrackType::basicFolder:
    case TrackType::midi:
        return false;
    default:
        // The remaining types, routing folders among them, need a format with at least one
        // channel.
        return channelCount(header.format) > 0;
    }
}

// Hours, minutes, seconds and milliseconds, as the Main Counter shows a position in samples.
std::string counterText(long long samples, int sampleRate)
{
    // A negative position counts as 0, and so does any position without a valid sample rate, which
    // also avoids dividing by zero. Multiplying first keeps the milliseconds: 3,000,000 samples at
    // 48,000 give 62,500 ms, shown as "00:01:02.500".
    const long long ms = sampleRate > 0 ? std::max(0LL, samples) * 1000 / sampleRate : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

// Where a pan slider moved from `from` towards `to` comes to rest when it stops at `stop` (see
// EditWindowSwitches::panStopsAt).
int stoppedPan(int from, int to, std::optional<int> stop)
{
    // A positive stop holds only upward moves that would cross it, a negative one only downward
    // moves, and 0 holds nothing. With a stop at 30, moving from 28 to 33 ends at 30 and from 30
    // to 35 stays at 30, while from 30 to 25 goes through.
    if (stop && *stop > 0 && from <= *stop && to > *stop) {
        return *stop;
    }
    if (stop && *stop < 0 && from >= *stop && to < *stop) {
        return *stop;
    }
    return to;
}

// A closed folder shows its own strip and none of its members', at any depth, until it is opened.
bool insideClosedFolder(const Session& session, const Track& track)
{
    // Starts at the parent, so a closed folder does not hide itself. An open folder inside a
    // closed one still hides its tracks, as the walk goes on upwards.
    const Track* folder = session.trackWithId(track.parentId);
    // The depth limit ends the walk even if parent ids form a loop, as no real chain is longer
    // than the number of tracks.
    for (std::size_t depth = 0; folder != nullptr && depth < session.tracks.size(); ++depth) {
        if (!folder->open) {
            return true;
        }
        folder = session.trackWithId(folder->parentId);
    }
    return false;
}

} // namespace

// The headers keep the session's track order, which becomes the order of rows and strips. A track
// left out here loses its header at the next update.
SessionView SessionView::of(const Session& session)
{
    SessionView view;
    view.name = session.name;
    for (const Track& track : session.tracks) {
        if (!track.hidden && !insideClosedFolder(session, track)) {
            view.headers.push_back({track.id, track.name, track.type, track.format, track.input, track.output,
                                    track.panLeft, track.panRight});
        }
    }
    // A stopped transport shows the start of the selection, any other state the playhead.
    view.insertionPoint = counterText(
        session.transport == TransportState::stopped ? session.selection.in : session.playhead, session.sampleRate);
    return view;
}

// "Kick" as an audio track gives "Kick - Audio Track ", trailing space included.
std::string trackHeaderTitle(const std::string& name, TrackType type)
{
    return name + suffix(type);
}

// Creates no elements: the windows appear with the first update that has a session. The tree is
// held by reference and must outlive this object.
SessionWindows::SessionWindows(ax::TreeBackend& tree, ax::Pid pid, WindowFrame edit, WindowFrame mix,
                               std::function<void(ax::ElementId)> onRaise, TrackChanger changeTrack)
    : tree_(tree)
    , pid_(pid)
    , onRaise_(std::move(onRaise))
    , changeTrack_(std::move(changeTrack))
{
    // The Edit window has to stay first, since scrollIntoView takes windows_.front() for it.
    windows_.push_back({Kind::edit, edit, std::nullopt, {}, {}, 0, 0});
    windows_.push_back({Kind::mix, mix, std::nullopt, {}, {}, 0, 0});
}

// Makes the name pop-up seem to be still moving while a client reads its position. With 3 moving
// readings, successive reads find it 3, 2 and 1 points too low, and from the fourth on at rest.
void SessionWindows::settle(ax::ElementId popUp, ax::Point rest)
{
    const int moving = switches_.nameControlSettlesAfterReadings;
    if (moving <= 0) {
        // An empty hook replaces one left from when the switch was on.
        tree_.setReadHook(pid_, popUp, ax::attribute::position, {});
        return;
    }
    // Shared, so that copies of the hook count together. Each call of settle starts a new count.
    auto readings = std::make_shared<int>(0);
    // The hook lives in the tree, so the tree is there whenever it runs; these windows may not be.
    tree_.setReadHook(pid_, popUp, ax::attribute::position, [&tree = tree_, pid = pid_, popUp, rest, moving, readings] {
        const int reading = ++*readings;
        const double off = reading <= moving ? static_cast<double>(moving - reading + 1) : 0.0;
        tree.setAttribute(pid, popUp, ax::attribute::position, ax::Point{rest.x, rest.y + off});
    });
}

// The ids kept here can outlive their elements, so they are checked before being reused. An id of
// 0 stands for an element that was not created.
bool SessionWindows::exists(ax::ElementId id) const
{
    return id != 0 && tree_.storedAttribute(pid_, id, ax::attribute::role).has_value();
}

// Redraws nothing: the switches are read while updating and placing.
void SessionWindows::setSwitches(const EditWindowSwitches& switches)
{
    switches_ = switches;
}

// Without a session both windows are removed and everything remembered about them is dropped, the
// scroll offset included, so the next session starts at the top.
void SessionWindows::update(const std::optional<SessionView>& session, bool ioView)
{
    for (Window& window : windows_) {
        if (!session) {
            if (window.element) {
                tree_.removeElement(pid_, *window.element);
            }
            window.element.reset();
            window.headers.clear();
            window.order.clear();
            window.scroll = 0;
            window.counterField = 0;
            continue;
        }
        update(window, *session, ioView);
    }
}

// The old headers and counter field belonged to the previous window element, so they are forgotten
// before a new one is made. If the tree refuses the window, window.element stays empty and the
// caller gives up.
void SessionWindows::makeWindow(Window& window, const std::string& title)
{
    window.headers.clear();
    window.counterField = 0;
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
    // Lets clients write the attribute; what a write does is installed by applyWindowSwitches.
    tree_.setSettable(pid_, id, ax::attribute::main);
}

// Runs at every update, not just when the window is made, so that a changed switch reaches a
// window already up. The handlers hold copies of the callback and the id, not this object.
void SessionWindows::applyWindowSwitches(ax::ElementId id)
{
    if (switches_.raiseRefused) {
        tree_.removeAction(pid_, id, ax::action::raise);
    } else {
        tree_.addAction(pid_, id, ax::action::raise, [raise = onRaise_, id] { raise(id); });
    }
    const bool refused = switches_.mainRefused;
    tree_.setWriteCallback(pid_, id, ax::attribute::main, [raise = onRaise_, id, refused](const ax::Value& value) {
        if (refused) {
            return ax::Status::cannotComplete;
        }
        const auto main = value.boolean();
        if (!main) {
            return ax::Status::illegalArgument;
        }
        // Writing false is accepted and raises nothing.
        if (*main) {
            raise(id);
        }
        return ax::Status::success;
    });
}

// The cluster is built and placed once, then only its text is rewritten. The caller must have made
// the window's element before.
void SessionWindows::showCounter(Window& window, const std::string& text)
{
    if (!exists(window.counterField)) {
        const auto cluster = tree_.addChild(pid_, *window.element, "AXGroup", counterClusterTitle);
        if (!cluster) {
            return;
        }
        tree_.moveChild(pid_, *cluster, 0); // in the toolbar, above the rows
        window.counterField = tree_.addChild(pid_, *cluster, "AXTextField", mainCounterTitle).value_or(0);
        const ax::Point origin = window.frame.position;
        tree_.setAttribute(pid_, *cluster, ax::attribute::position, ax::Point{origin.x + 300, origin.y + 22});
        tree_.setAttribute(pid_, *cluster, ax::attribute::size, ax::Size{220, 34});
        tree_.setAttribute(pid_, window.counterField, ax::attribute::position,
                           ax::Point{origin.x + 304, origin.y + 26});
        tree_.setAttribute(pid_, window.counterField, ax::attribute::size, ax::Size{140, 26});
    }
    tree_.setAttribute(pid_, window.counterField, ax::attribute::value, text);
}

// Brings one window in line with the view. Headers still wanted move from window.headers to kept,
// so whatever remains in the old map belongs to tracks no longer shown.
void SessionWindows::update(Window& window, const SessionView& session, bool ioView)
{
    const std::string title = (window.kind == Kind::edit ? "Edit: " : "Mix: ") + session.name;
    // The element may have been removed from the tree since the last update, in which case the
    // window is made afresh.
    if (!window.element || !exists(*window.element)) {
        makeWindow(window, title);
        if (!window.element) {
            return;
        }
    }
    applyWindowSwitches(*window.element);
    tree_.setAttribute(pid_, *window.element, ax::attribute::title, title);
    if (window.kind == Kind::edit) {
        // The switch, when set, overrides the position taken from the session.
        showCounter(window, switches_.mainCounter.value_or(session.insertionPoint));
    }

    std::map<std::string, Header> kept;
    std::vector<std::string> order;
    for (const SessionView::Header& wanted : session.headers) {
        const std::string headerTitle = trackHeaderTitle(wanted.name, wanted.type);
        auto found = window.headers.find(wanted.trackId);
        Header header;
        // Reusing the group keeps its element id the same across updates, so a client's reference
        // survives a rename.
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
                // A track whose group can't be added is left out of both kept and order, which
                // keeps the two in agreement.
                continue;
            }
            header.group = *group;
            header.popUp = 0;
            header.name = wanted.name;
        }
        // The switch goes by track name and affects the Edit window only; the Mix window draws
        // every name control.
        const bool drawsPopUp = window.kind != Kind::edit || !switches_.nameControlMissing.contains(wanted.name);
        if (drawsPopUp && !exists(header.popUp)) {
            header.popUp = tree_.addChild(pid_, header.group, "AXPopUpButton", "Track name").value_or(0);
            tree_.moveChild(pid_, header.popUp, 0); // before the Audio IO section, as Pro Tools lists it
            tree_.setAttribute(pid_, header.popUp, ax::attribute::value, wanted.name);
        } else if (!drawsPopUp && header.popUp != 0) {
            tree_.removeElement(pid_, header.popUp);
            header.popUp = 0;
        }
        std::optional<AudioIOShape> shape;
        if (window.kind == Kind::edit && ioView && hasAudioIO(wanted)) {
            // An empty shape means no section: in the Mix window, with the I/O view off, or for a
            // track without audio. The flag for stereo decides whether there is a second pan
            // slider.
            shape = AudioIOShape{switches_.audioIO, wanted.format == TrackFormat::stereo};
        }
        showAudioIO(header, wanted, shape);
        // Takes the track out of the leftovers; without this the loop below would remove the group
        // just kept.
        window.headers.erase(wanted.trackId);
        kept.emplace(wanted.trackId, header);
        order.push_back(wanted.trackId);
    }
    for (const auto& [trackId, gone] : window.headers) {
        tree_.removeElement(pid_, gone.group);
    }
    window.headers = std::move(kept);
    window.order = std::move(order);
    const double rows = static_cast<double>(window.order.size()) * headerHeight;
    // Fewer rows may leave the old offset too large. With 480 visible, 15 rows (720) allow an
    // offset up to 240, but 8 rows (384) force it back to 0. The inner maximum keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    window.scroll = std::clamp(window.scroll, 0.0, std::max(0.0, rows - visibleHeight(window)));
    placeAll(window);
}

// The controls are rebuilt only when the shape changes or the section has gone from the tree;
// otherwise their elements stay and only the values are refreshed.
void SessionWindows::showAudioIO(Header& header, const SessionView::Header& wanted, std::optional<AudioIOShape> shape)
{
    if (header.ioShape != shape || (shape && !exists(header.io.group))) {
        if (header.io.group != 0) {
            tree_.removeElement(pid_, header.io.group);
        }
        // Sets all the control ids to 0, so that those the new shape lacks are skipped below and
        // in place.
        header.io = {};
        header.ioShape = shape;
        if (!shape) {
            return;
        }
        const auto group = tree_.addChild(pid_, header.group, "AXGroup", "Audio IO");
        if (!group) {
            // No section was drawn, so the header must not record one.
            header.ioShape.reset();
            return;
        }
        header.io.group = *group;
        const auto popUp = [&](const char* title) {
            return tree_.addChild(pid_, *group, "AXPopUpButton", title).value_or(0);
        };
        // The tree lists children in the order they are added, so the order of these calls is what
        // distinguishes the layouts.
        switch (shape->layout) {
        case AudioIOLayout::inputFirst:
            header.io.input = popUp("Audio Input Path selector");
            header.io.output = popUp("Audio Output Path selector");
            break;
        case AudioIOLayout::outputListedFirst:
            header.io.output = popUp("Audio Output Path selector");
            header.io.input = popUp("Audio Input Path selector");
            break;
        case AudioIOLayout::outputOnly:
            header.io.output = popUp("Audio Output Path selector");
            break;
        }
        const auto slider = [&](const char* identifier) {
            const ax::ElementId id = tree_.addChild(pid_, *group, "AXSlider", "Pan").value_or(0);
            // Both sliders are titled "Pan", so the identifier is what tells left from right.
            tree_.setAttribute(pid_, id, ax::attribute::identifier, identifier);
            tree_.setAttribute(pid_, id, "AXMinValue", static_cast<double>(-panLimit));
            tree_.setAttribute(pid_, id, "AXMaxValue", static_cast<double>(panLimit));
            return id;
        };
        header.io.panl = slider("panl");
        if (shape->stereo) {
            header.io.panr = slider("panr");
        }
    }
    if (header.io.input != 0) {
        // A text set for this track by the switches wins, even over an empty input; otherwise an
        // empty input reads "no input".
        const auto shown = switches_.inputShown.find(wanted.name);
        tree_.setAttribute(pid_, header.io.input, ax::attribute::value,
                           shown != switches_.inputShown.end() ? shown->second
                           : wanted.input.empty()              ? std::string("no input")
                                                               : wanted.input);
    }
    if (header.io.output != 0) {
        tree_.setAttribute(pid_, header.io.output, ax::attribute::value,
                           switches_.outputShownPrefix + wanted.output + switches_.outputShownSuffix);
    }
    showPan(header.io.panl, wanted, false);
    // A mono track has no right slider; its id is 0 and showPan returns at once.
    showPan(header.io.panr, wanted, true);
}

void SessionWindows::showPan(ax::ElementId slider, const SessionView::Header& wanted, bool right)
{
    if (slider == 0) {
        return;
    }
    tree_.setAttribute(pid_, slider, ax::attribute::value,
                       static_cast<double>(right ? wanted.panRight : wanted.panLeft));
    // Set at every update: passing success lifts an error left from an earlier one.
    tree_.setUnreadable(pid_, slider, ax::attribute::value,
                        switches_.panUnreadable.contains(wanted.name) ? ax::Status::cannotComplete
                                                                      : ax::Status::success);
    // Both actions go, and the early return keeps them from being added again below. Once the
    // switch is off, the next update puts them back.
    if (switches_.panActionsRefused.contains(wanted.name)) {
        tree_.removeAction(pid_, slider, ax::action::increment);
        tree_.removeAction(pid_, slider, ax::action::decrement);
        return;
    }
    const auto stop = switches_.panStopsAt.find(wanted.name);
    const std::optional<int> stopsAt = stop != switches_.panStopsAt.end() ? std::optional(stop->second) : std::nullopt;
    // The action carries what it needs: it runs outside the owner's lock, and the next update
    // installs it again with the switches then in force.
    const auto step = [change = changeTrack_, trackId = wanted.trackId, right, stopsAt](int direction) {
        // Captures by value, and the track by its id, so a step still finds its track after a
        // rename.
        return [change, trackId, right, stopsAt, direction] {
            if (!change) {
                return;
            }
            // This lambda captures by reference, so the callback has to run it before returning.
            change(trackId, [&](Track& track) {
                int& pan = right ? track.panRight : track.panLeft;
                // The ordinary step is worked out first and then cut short at the stop. Only the
                // model changes here; the slider shows the new value at the next update.
                pan = stoppedPan(pan, steppedPan(pan, direction), stopsAt);
            });
        };
    };
    tree_.addAction(pid_, slider, ax::action::increment, step(1));
    tree_.addAction(pid_, slider, ax::action::decrement, step(-1));
}

// The height left for rows below the toolbar and rulers, never negative even for a very low
// window.
double SessionWindows::visibleHeight(const Window& window) const
{
    return std::max(0.0, window.frame.size.height - headerTop);
}

// Must follow any change of the order or the scroll offset, since positions are stored in the tree
// as absolute ones.
void SessionWindows::placeAll(const Window& window)
{
    for (std::size_t index = 0; index < window.order.size(); ++index) {
        if (const auto found = window.headers.find(window.order[index]); found != window.headers.end()) {
            place(window, found->second, index);
        }
    }
}

void SessionWindows::place(const Window& window, const Header& header, std::size_t index)
{
    const ax::Point origin = window.frame.position;
    const double i = static_cast<double>(index);
    ax::Point position;
    ax::Size size;
    if (window.kind == Kind::edit) {
        // Rows stack downwards, shifted up by the scroll offset: index 2 at offset 48 lies 130 +
        // 96 - 48 = 178 below the window's top. Rows outside the visible part keep their elements
        // and simply get positions beyond it.
        position = {origin.x, origin.y + headerTop + i * headerHeight - window.scroll};
        size = {window.frame.size.width, headerHeight};
    } else {
        // Strips stand side by side and ignore the scroll offset.
        position = {origin.x + i * stripWidth, origin.y + stripTop};
        size = {stripWidth, window.frame.size.height - stripTop};
    }
    const auto put = [&](ax::ElementId id, ax::Point at, ax::Size extent) {
        // Controls that were not drawn have the id 0 and are passed over.
        if (id != 0) {
            tree_.setAttribute(pid_, id, ax::attribute::position, at);
            tree_.setAttribute(pid_, id, ax::attribute::size, extent);
        }
    };
    put(header.group, position, size);
    const ax::Point popUpAt{position.x + rowInset, position.y + rowInset};
    put(header.popUp, popUpAt, {popUpWidth, popUpHeight});
    if (header.popUp != 0 && window.kind == Kind::edit) {
        // Runs after the resting position is set, and anew at each placement, so an update or a
        // scroll starts the movement again.
        settle(header.popUp, popUpAt);
    }
    if (header.io.group == 0) {
        return;
    }
    // The input sits above the output, whatever order the section lists them in.
    const ax::Point io{position.x + ioLeft, position.y + ioTop};
    // 2 * 82 + 3 * 4 + 2 * 40 = 256 wide and 48 - 2 * 2 = 44 high.
    put(header.io.group, io, {2 * popUpWidth + 3 * rowInset + 2 * sliderWidth, headerHeight - 2 * ioTop});
    put(header.io.input, {io.x + rowInset, io.y + rowInset}, {popUpWidth, popUpHeight});
    // Ends at 4 + 22 + 18 = 44, exactly the section's height, so a larger lowerRow or popUpHeight
    // would reach outside it.
    put(header.io.output, {io.x + rowInset, io.y + rowInset + lowerRow}, {popUpWidth, popUpHeight});
    // The sliders start right of the pop-ups, 2 * 4 + 82 = 90 into the section, and the right one
    // follows 44 further on.
    const double sliders = io.x + 2 * rowInset + popUpWidth;
    put(header.io.panl, {sliders, io.y + rowInset}, {sliderWidth, popUpHeight});
    put(header.io.panr, {sliders + sliderWidth + rowInset, io.y + rowInset}, {sliderWidth, popUpHeight});
}

// Empty while no session is shown or when the tree refused the window.
std::optional<ax::ElementId> SessionWindows::window(Kind kind) const
{
    for (const Window& window : windows_) {
        if (window.kind == kind) {
            return window.element;
        }
    }
    return std::nullopt;
}

// Headers are kept by track id, so a search by name walks the map; if two tracks share a name, the
// one whose id sorts first is found. The pointer leads into that map and must not be kept across
// an update, which replaces the headers.
const SessionWindows::Header* SessionWindows::findHeader(Kind kind, const std::string& trackName) const
{
    for (const Window& window : windows_) {
        if (window.kind != kind) {
            continue;
        }
        for (const auto& [trackId, header] : window.headers) {
            if (header.name == trackName) {
                return &header;
            }
        }
    }
    return nullptr;
}

std::optional<ax::ElementId> SessionWindows::headerGroup(Kind kind, const std::string& trackName) const
{
    const Header* header = findHeader(kind, trackName);
    return header != nullptr ? std::optional(header->group) : std::nullopt;
}

// Scrolls no further than needed, and not at all for a row already in full view. False means the
// Edit window has no such header, as for a hidden track or one in a closed folder.
bool SessionWindows::scrollIntoView(const std::string& trackName)
{
    Window& edit = windows_.front();
    const Header* header = findHeader(Kind::edit, trackName);
    if (header == nullptr) {
        return false;
    }
    // The row's index comes from order, as the map is sorted by id. Looking up with at() relies on
    // update filling order and headers together.
    const auto at = std::find_if(edit.order.begin(), edit.order.end(),
                                 [&](const std::string& id) { return edit.headers.at(id).group == header->group; });
    const double top = static_cast<double>(at - edit.order.begin()) * headerHeight;
    const double visible = visibleHeight(edit);
    if (top < edit.scroll) {
        edit.scroll = top;
    } else if (top + headerHeight > edit.scroll + visible) {
        // Lines the row up with the bottom edge. With 480 visible and no offset, row 12 spans 576
        // to 624, so the offset becomes 144; going back to row 2 then sets it to that row's top,
        // 96.
        edit.scroll = top + headerHeight - visible;
    }
    placeAll(edit);
    return true;
}

// Judges by the positions stored in the tree, not by the scroll offset, so it tells what the
// elements themselves say.
bool SessionWindows::isInView(const std::string& trackName) const
{
    const auto edit = window(Kind::edit);
    const Header* header = findHeader(Kind::edit, trackName);
    if (!edit || header == nullptr) {
        return false;
    }
    // Gives nothing when the attribute is missing or isn't a point, which then counts as not in
    // view.
    const auto point = [&](ax::ElementId id) {
        const auto value = tree_.storedAttribute(pid_, id, ax::attribute::position);
        return value ? value->point() : std::nullopt;
    };
    const auto extent = [&](ax::ElementId id) {
        const auto value = tree_.storedAttribute(pid_, id, ax::attribute::size);
        return value ? value->size() : std::nullopt;
    };
    const auto windowAt = point(*edit);
    const auto windowSize = extent(*edit);
    const auto headerAt = point(header->group);
    const auto headerSize = extent(header->group);
    if (!windowAt || !windowSize || !headerAt || !headerSize) {
        return false;
    }
    // The whole row has to fit between the rulers and the window's bottom; touching an edge is
    // fine. In a window 610 high, a row 562 below its top ends at 610 and counts, while one at 563
    // doesn't. Only the vertical position matters.
    return headerAt->y >= windowAt->y + headerTop
           && headerAt->y + headerSize->height <= windowAt->y + windowSize->height;
}

} // namespace ptsim
