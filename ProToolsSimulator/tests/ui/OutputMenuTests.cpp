#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>
#include <ProToolsSimulator/ui/EditableText.h>
#include <ProToolsSimulator/ui/OutputMenu.h>

#include <map>

namespace ptsim::test {
namespace {

const std::vector<std::string> ioViewPath{"View", "Edit Window Views", "I/O"};
const std::vector<std::string> trackNames{"Kick", "Snare", "Vox"};
constexpr sk::EventFlags shiftOption = sk::eventFlags::shift | sk::eventFlags::option;

class OutputMenuTest : public InterfaceTest {
protected:
    using Outputs = std::map<std::string, std::string>;

    // GIVEN a session of three mono tracks shown with their I/O, two outputs and five buses.
    void SetUp() override
    {
        openSession();
        for (const std::string& name : trackNames) {
            createTrack(name);
        }
        sim.proTools.editSession([](Session& session) {
            session.io.outputs.push_back({"Out 3-4", true, "Stereo", "A 3-4"});
            session.io.buses.push_back({"FX Verb", true, "Mono", ""});
        });
        ASSERT_TRUE(ui->setViewSwitch(ioViewPath, true));
    }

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

    static ax::Point centre(const ax::Element& element)
    {
        const ax::Point at = topLeft(element);
        const ax::Size size = ax::sizeAttribute(element, ax::attribute::size).value_or(ax::Size{});
        return {at.x + size.width / 2, at.y + size.height / 2};
    }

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
        for (const ax::Element& window :
             ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{})) {
            if (contains(window, point)) {
                const sk::ScreenPoint at{point.x, point.y};
                ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, at, flags),
                          window.id());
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
            if (role == std::string(ax::role::window) && ax::textAttribute(child, ax::attribute::subrole) == "AXDialog"
                && ax::textAttribute(child, ax::attribute::title).value_or("").empty()) {
                return child;
            }
        }
        return std::nullopt;
    }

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
                clickAt(topLeft(entry));
                return;
            }
        }
        ADD_FAILURE() << "no entry " << title;
    }

    void typeText(const std::string& text)
    {
        ui->key(sk::PostedEvent::unicode(sk::EventType::keyDown, utf16(text)));
        ui->key(sk::PostedEvent::unicode(sk::EventType::keyUp, utf16(text)));
    }

    // The keys that bring the highlight to the top and one below, then keypad Enter.
    void openSearchFromMenu()
    {
        for (int i = 0; i < 10; ++i) {
            press(sk::keyCode::upArrow);
        }
        press(sk::keyCode::downArrow);
        press(sk::keyCode::keypadEnter);
    }

    // Click, menu, Search Outputs, typing, a click on the entry and Return.
    void route(const std::string& track, sk::EventFlags flags, const std::string& typed, const std::string& entry)
    {
        clickPopUp(track, flags);
        openSearchFromMenu();
        typeText(typed);
        clickEntry(entry);
        press(sk::keyCode::returnKey);
    }

    Outputs outputs() const
    {
        Outputs shown;
        const std::optional<Session> session = sim.proTools.session();
        for (const Track& track : session->tracks) {
            shown[track.name] = track.output;
        }
        return shown;
    }

    std::optional<std::string> popUpValue(const std::string& track) const
    {
        return ax::textAttribute(popUp(track), ax::attribute::value);
    }

    const Outputs untouched{{"Kick", "Out 1-2"}, {"Snare", "Out 1-2"}, {"Vox", "Out 1-2"}};
};

TEST_F(OutputMenuTest, TheMainPathRoutesTheClickedTrackOnly)
{
    // GIVEN Snare and Vox selected, Kick not
    selectTracks({"Snare", "Vox"});

    // WHEN Kick's output pop-up is clicked without modifiers
    const ax::Point click = centre(popUp("Kick"));
    clickAt(click);
    // THEN an untitled dialog window at the click lists the menu, the track's route highlighted
    const auto open = menu();
    ASSERT_TRUE(open);
    EXPECT_EQ(ax::textAttribute(*open, ax::attribute::role), std::string(ax::role::window));
    EXPECT_TRUE(contains(*open, click));
    EXPECT_EQ(childTitles(*open, "AXMenuItem"),
              (std::vector<std::string>{"no output", "Search\u2026", "Out 1-2", "Out 3-4", "Bus 1-2", "Bus 3-4",
                                        "Bus 5-6", "Bus 7-8"}));
    EXPECT_EQ(highlighted(), "Out 1-2");

    // WHEN Up Arrow goes past the top, then Down Arrow moves one entry down
    for (int i = 0; i < 10; ++i) {
        press(sk::keyCode::upArrow);
    }
    EXPECT_EQ(highlighted(), "no output");
    press(sk::keyCode::downArrow);
    EXPECT_EQ(highlighted(), "Search\u2026");

    // WHEN keypad Enter chooses it
    press(sk::keyCode::keypadEnter);
    // THEN the menu is gone and Search Outputs lists the session's outputs and buses, once each
    EXPECT_FALSE(menu());
    const auto window = search();
    ASSERT_TRUE(window);
    EXPECT_EQ(ax::textAttribute(*window, ax::attribute::subrole), "AXDialog");
    EXPECT_EQ(entryTitles(),
              (std::vector<std::string>{"Out 1-2 (Stereo)", "Out 3-4 (Stereo)", "Bus 1-2 (Stereo)", "Bus 3-4 (Stereo)",
                                        "Bus 5-6 (Stereo)", "Bus 7-8 (Stereo)", "FX Verb (Mono)"}));

    // WHEN the route is typed, its entry clicked and Return pressed
    typeText("Bus 3-4");
    EXPECT_EQ(entryTitles(), std::vector<std::string>{"Bus 3-4 (Stereo)"});
    clickEntry("Bus 3-4 (Stereo)");
    press(sk::keyCode::returnKey);

    // THEN Kick alone is routed, its pop-up shows it, and the window is closed
    EXPECT_EQ(outputs(), (Outputs{{"Kick", "Bus 3-4"}, {"Snare", "Out 1-2"}, {"Vox", "Out 1-2"}}));
    EXPECT_EQ(popUpValue("Kick"), "Bus 3-4");
    EXPECT_FALSE(search());
    EXPECT_FALSE(menu());
}

} // namespace
} // namespace ptsim::test
