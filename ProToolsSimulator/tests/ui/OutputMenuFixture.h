/*
 * Drives the simulated interface the way a user would and reads back the result. popUp finds a
 * track's selector, centre gives a point on it, clickAt sends the mouse events to the window
 * there, and menu and search look up what opened. These lookups read the accessibility tree anew
 * on each call, so a test can repeat them after a key or click. outputs and resetOutputs bypass
 * the interface and work on the session itself, which lets a test compare the stored route with
 * the shown one.
 */
#pragma once

// Pro Tools' interface with a session of three tracks shown with their I/O, and the reads and
// gestures the routing automation makes on the output pop-up's menu and on Search Outputs.

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>
#include <ProToolsSimulator/ui/EditableText.h>
#include <ProToolsSimulator/ui/OutputMenu.h>

#include <map>
#include <string>
#include <vector>

namespace ptsim::test {

inline const std::vector<std::string> outputMenuIOViewPath{"View", "Edit Window Views", "I/O"};
inline const std::vector<std::string> outputMenuTracks{"Kick", "Snare", "Vox"};
// Routes the clicked track together with the selected ones; Option alone would route every track.
inline constexpr sk::EventFlags shiftOption = sk::eventFlags::shift | sk::eventFlags::option;

class OutputMenuTest : public InterfaceTest {
protected:
    using Outputs = std::map<std::string, std::string>;

    // GIVEN a session of three mono tracks shown with their I/O, two outputs, the default buses and "FX Verb".
    void SetUp() override
    {
        openSession();
        for (const std::string& name : outputMenuTracks) {
            createTrack(name);
        }
        // "FX Verb" is Mono and turns up in Search Outputs, while the menu's own list leaves it
        // out.
        sim.proTools.editSession([](Session& session) {
            session.io.outputs.push_back({"Out 3-4", true, "Stereo", "A 3-4"});
            session.io.buses.push_back({"FX Verb", true, "Mono", ""});
        });
        // popUp relies on this view being on. A fatal assertion in SetUp makes GoogleTest skip the
        // test body.
        ASSERT_TRUE(ui->setViewSwitch(outputMenuIOViewPath, true));
    }

    // The lookup stops at the first missing level. A miss records a failure and returns the
    // application element, so callers still hold a usable element.
    ax::Element popUp(const std::string& track) const
    {
        const auto group = ui->headerGroup(SessionWindows::Kind::edit, track);
        const auto io = group ? childTitled(element(*group), "Audio IO") : std::nullopt;
        const auto found = io ? childTitled(*io, "Audio Output Path selector") : std::nullopt;
        EXPECT_TRUE(found) << track;
        return found.value_or(app());
    }

    static ax::Point topLeft(const ax::Element& element)
    {
        return ax::pointAttribute(element, ax::attribute::position).value_or(ax::Point{-1, -1});
    }

    // Position (100, 40) with size 60 by 20 gives (130, 50); without a size it is the top left
    // corner.
    static ax::Point centre(const ax::Element& element)
    {
        const ax::Point at = topLeft(element);
        const ax::Size size = ax::sizeAttribute(element, ax::attribute::size).value_or(ax::Size{});
        return {at.x + size.width / 2, at.y + size.height / 2};
    }

    // The left and top edges count as inside, the right and bottom ones do not, so neighbours
    // never share a point. From x 10 with width 20, 10 is in and 30 is out; a grow of 5 moves the
    // limits to 5 and 35. An element without a size contains nothing.
    static bool contains(const ax::Element& element, ax::Point point, double grow = 0)
    {
        const ax::Point at = topLeft(element);
        const auto size = ax::sizeAttribute(element, ax::attribute::size);
        return size && point.x >= at.x - grow && point.x < at.x + size->width + grow && point.y >= at.y - grow
               && point.y < at.y + size->height + grow;
    }

    // A click reaches the front window under the point, as the desktop delivers it.
    void clickAt(ax::Point point, sk::EventFlags flags = sk::eventFlags::none)
    {
        // The list starts with the front window, so the first hit is the one on top and the loop
        // must stop there.
        for (const ax::Element& window :
             ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{})) {
            if (contains(window, point)) {
                const sk::ScreenPoint at{point.x, point.y};
                ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, at, flags),
                          window.id());
                // The release goes to the window that got the press, even if the press opened
                // another one over it.
                ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseUp, sk::mouseButton::left, at, flags),
                          window.id());
                return;
            }
        }
        ADD_FAILURE() << "no window under (" << point.x << ", " << point.y << ")";
    }

    void clickPopUp(const std::string& track, sk::EventFlags flags = sk::eventFlags::none)
    {
        clickAt(centre(popUp(track)), flags);
    }

    // The routing menu: an AXMenu of the application, or an untitled dialog window.
    std::optional<ax::Element> menu() const
    {
        for (const ax::Element& child : children(app())) {
            const auto role = ax::textAttribute(child, ax::attribute::role);
            if (role == std::string(ax::role::menu)) {
                return child;
            }
            // The empty title tells the menu from Search Outputs and New Memory Location, which
            // are dialogs too.
            if (role == std::string(ax::role::window) && ax::textAttribute(child, ax::attribute::subrole) == "AXDialog"
                && ax::textAttribute(child, ax::attribute::title).value_or("").empty()) {
                return child;
            }
        }
        return std::nullopt;
    }

    // Empty when no menu is open or when the selection is not exactly one entry.
    std::optional<std::string> highlighted() const
    {
        const auto open = menu();
        const auto selected = open ? ax::elementListAttribute(*open, "AXSelectedChildren") : std::nullopt;
        if (!selected || selected->size() != 1) {
            return std::nullopt;
        }
        return ax::textAttribute(selected->front(), ax::attribute::title);
    }

    std::optional<ax::Element> search() const { return windowTitled("Search Outputs"); }

    // Every element within 12 levels whose title holds " (", not looking inside one once taken.
    static void collectEntries(const ax::Element& element, int depth, std::vector<ax::Element>& found)
    {
        // Depth-first, so entries come out in the order of the tree and can be compared as a list.
        // Counting starts at 1 for the window's children; titles at level 12 are still checked,
        // but nothing below them.
        for (const ax::Element& child : children(element)) {
            if (ax::textAttribute(child, ax::attribute::title).value_or("").find(" (") != std::string::npos) {
                found.push_back(child);
            } else if (depth < 12) {
                collectEntries(child, depth + 1, found);
            }
        }
    }

    std::vector<ax::Element> entries() const
    {
        std::vector<ax::Element> found;
        if (const auto window = search()) {
            collectEntries(*window, 1, found);
        }
        return found;
    }

    std::vector<std::string> entryTitles() const
    {
        std::vector<std::string> titles;
        for (const ax::Element& entry : entries()) {
            titles.push_back(ax::textAttribute(entry, ax::attribute::title).value_or("?"));
        }
        return titles;
    }

    void clickEntry(const std::string& title)
    {
        for (const ax::Element& entry : entries()) {
            if (ax::textAttribute(entry, ax::attribute::title) == title) {
                // The corner lies inside the entry because its left and top edges belong to it.
                clickAt(topLeft(entry));
                return;
            }
        }
        ADD_FAILURE() << "no entry " << title;
    }

    // Unicode key events, as the automation types; none for an empty text.
    void typeText(const std::string& text)
    {
        if (text.empty()) {
            return;
        }
        // The whole text travels in a single key down and up pair, not one pair per character.
        ui->key(sk::PostedEvent::unicode(sk::EventType::keyDown, utf16(text)));
        ui->key(sk::PostedEvent::unicode(sk::EventType::keyUp, utf16(text)));
    }

    // The keys that bring the highlight to the top and one below, then keypad Enter.
    void openSearchFromMenu()
    {
        // Ten presses exceed the eight entries, and the highlight stops at the top. From "Out
        // 1-2", two presses reach "no output" and the rest change nothing; Down Arrow then lands
        // on the search entry.
        for (int i = 0; i < 10; ++i) {
            press(sk::keyCode::upArrow);
        }
        press(sk::keyCode::downArrow);
        press(sk::keyCode::keypadEnter);
    }

    // Click, menu, Search Outputs, typing, a click on the entry and Return.
    void route(const std::string& track, sk::EventFlags flags, const std::string& typed, const std::string& entry)
    {
        // The modifiers matter only on this click. The typed text must leave the entry listed, or
        // clickEntry fails.
        clickPopUp(track, flags);
        openSearchFromMenu();
        typeText(typed);
        clickEntry(entry);
        press(sk::keyCode::returnKey);
    }

    // Needs an open session. Keying by name makes comparisons independent of track order.
    Outputs outputs() const
    {
        Outputs shown;
        const std::optional<Session> session = sim.proTools.session();
        for (const Track& track : session->tracks) {
            shown[track.name] = track.output;
        }
        return shown;
    }

    // The text as shown, including any decoration: a " <" suffix turns "Bus 1-2" into "Bus 1-2 <".
    std::optional<std::string> popUpValue(const std::string& track) const
    {
        return ax::textAttribute(popUp(track), ax::attribute::value);
    }

    // Lets a test loop over cases in one session, each starting from the routes in untouched.
    void resetOutputs()
    {
        sim.proTools.editSession([](Session& session) {
            for (Track& track : session.tracks) {
                track.output = "Out 1-2";
            }
        });
    }

    // True after a keypad Enter that no menu took and the Edit window received instead.
    bool memoryLocationOpen() const { return windowTitled("New Memory Location").has_value(); }

    const Outputs untouched{{"Kick", "Out 1-2"}, {"Snare", "Out 1-2"}, {"Vox", "Out 1-2"}};
};

} // namespace ptsim::test
