/*
 * Builds the simulator, its window tree and the interface joining them for each test, then gives
 * the test helpers for both sides. Session and track helpers send requests to the simulator, while
 * the element helpers read the resulting tree by attribute, the way a client of the accessibility
 * API would. Key helpers feed events straight into the interface. All of them work on the same
 * tree, process id and simulator, so a change made through one side can be checked through the
 * other.
 */
#pragma once

// Pro Tools' user interface in-process: a simulated Pro Tools served over PTSL, its window tree
// on a TreeBackend that runs on virtual time, read through the element API as the automation
// reads it.

#include <ProToolsSimulator/tests/support/SimulatorClient.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/events/KeyboardLayout.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ptsim::test {

namespace ax = sk::ax;

inline const Json firstPage = {{"limit", 0}, {"offset", 0}};

class InterfaceTest : public ::testing::Test {
protected:
    // Ties the tree's application to the interface: both are created with this id, and element
    // lookups use it too, so a test that rebuilds the interface has to pass it again.
    static constexpr ax::Pid pid = 4242;

    InterfaceTest()
    {
        tree->addApplication(pid, "Pro Tools");
        ui = std::make_unique<ProToolsInterface>(tree, pid, sim.proTools);
        sim.registerConnection();
    }

    ax::Element app() const { return tree->element(pid, ax::Element::applicationId); }
    ax::Element element(ax::ElementId id) const { return tree->element(pid, id); }

    // ASSERT_TRUE returns from this helper only; after a failure the calling test carries on
    // unless it checks for it.
    void openSession(const std::string& name = "Mix Down") { ASSERT_TRUE(sim.createSession(name).ok()); }

    // `type` is the ending of the PTSL name: "Audio" is sent as "TType_Audio". One mono track is
    // requested per call.
    void createTrack(const std::string& name, const std::string& type = "Audio")
    {
        sim.expectOk(ptsl::CId_CreateNewTracks, {{"number_of_tracks", 1},
                                                 {"track_name", name},
                                                 {"track_format", "TF_Mono"},
                                                 {"track_type", "TType_" + type},
                                                 {"track_timebase", "TTB_Samples"},
                                                 {"pagination_request", firstPage},
                                                 {"insertion_point_position", "TIPoint_Last"}});
    }

    void selectTracks(const std::vector<std::string>& names)
    {
        sim.expectOk(ptsl::CId_SelectTracksByName,
                     {{"track_names", names}, {"selection_mode", "SM_Replace"}, {"pagination_request", firstPage}});
    }

    std::vector<std::string> trackList()
    {
        // A reply without "track_list" yields no names, whereas an entry without "name" throws
        // from at().
        const Json list = sim.expectOk(ptsl::CId_GetTrackList,
                                       {{"track_filter_list", {{{"filter", "TLFilter_All"}, {"is_inverted", false}}}},
                                        {"is_filter_list_additive", true},
                                        {"pagination_request", firstPage}})
                              .value("track_list", Json::array());
        std::vector<std::string> names;
        for (const Json& entry : list) {
            names.push_back(entry.at("name").get<std::string>());
        }
        return names;
    }

    // The first window whose title contains `text`, as the automation finds the Edit window.
    std::optional<ax::Element> windowTitled(const std::string& text) const
    {
        for (const ax::Element& window :
             ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{})) {
            // An untitled window counts as "", so it matches only an empty `text`, which matches
            // any window.
            if (ax::textAttribute(window, ax::attribute::title).value_or("").find(text) != std::string::npos) {
                return window;
            }
        }
        return std::nullopt;
    }

    // An attribute that can't be read and an element without children both give an empty vector,
    // so check the size before taking front().
    static std::vector<ax::Element> children(const ax::Element& element)
    {
        return ax::elementListAttribute(element, ax::attribute::children).value_or(std::vector<ax::Element>{});
    }

    // Keeps child order and puts "?" for a missing title, so the result still has one entry per
    // child of that role.
    static std::vector<std::string> childTitles(const ax::Element& element, const std::string& role)
    {
        std::vector<std::string> titles;
        for (const ax::Element& child : children(element)) {
            if (ax::textAttribute(child, ax::attribute::role) == role) {
                titles.push_back(ax::textAttribute(child, ax::attribute::title).value_or("?"));
            }
        }
        return titles;
    }

    // Looks at direct children only and needs the exact title; the first of several equal titles
    // wins. A child with no title at all doesn't match even "".
    static std::optional<ax::Element> childTitled(const ax::Element& element, const std::string& title)
    {
        for (const ax::Element& child : children(element)) {
            if (ax::textAttribute(child, ax::attribute::title) == title) {
                return child;
            }
        }
        return std::nullopt;
    }

    // The menu path walk: the bar item by title, then through each item's AXMenu child.
    std::optional<ax::Element> menuItemAtPath(const std::vector<std::string>& path) const
    {
        const auto bar = ax::elementAttribute(app(), ax::attribute::menuBar);
        if (path.empty() || !bar) {
            return std::nullopt;
        }
        auto current = childTitled(*bar, path.front());
        // For {"Setup", "I/O…"} the bar gives "Setup", then level 1 finds its menu and the item
        // inside. A one-part path returns the bar item itself, and a missing menu or title empties
        // `current`, which ends the walk.
        for (std::size_t level = 1; current && level < path.size(); ++level) {
            std::optional<ax::Element> menu;
            for (const ax::Element& child : children(*current)) {
                if (ax::textAttribute(child, ax::attribute::role) == std::string(ax::role::menu)) {
                    menu = child;
                    break;
                }
            }
            current = menu ? childTitled(*menu, path[level]) : std::nullopt;
        }
        return current;
    }

    // Types text with the US layout, key-down and key-up per character, Shift held where needed.
    void type(const std::string& text)
    {
        const sk::KeyboardLayout layout = sk::KeyboardLayout::usAnsi();
        for (const char character : text) {
            // Looks up one byte at a time, so only single-byte characters can be typed. A
            // character with no stroke stops the typing, with the earlier ones already sent.
            const auto stroke = layout.keyStroke(std::string(1, character));
            ASSERT_TRUE(stroke) << character;
            const sk::EventFlags flags = stroke->needsShift ? sk::eventFlags::shift : sk::eventFlags::none;
            ui->key(sk::PostedEvent::key(sk::EventType::keyDown, stroke->keyCode, flags));
            ui->key(sk::PostedEvent::key(sk::EventType::keyUp, stroke->keyCode, flags));
        }
    }

    void press(sk::KeyCode code, sk::EventFlags flags = sk::eventFlags::none)
    {
        ui->key(sk::PostedEvent::key(sk::EventType::keyDown, code, flags));
        ui->key(sk::PostedEvent::key(sk::EventType::keyUp, code, flags));
    }

    // Declaration order matters: `tree` is initialised from `time`, and `ui`, declared last, is
    // destroyed before the simulator and tree it was built on.
    sk::VirtualTime time;
    std::shared_ptr<ax::TreeBackend> tree = std::make_shared<ax::TreeBackend>(time);
    Simulator sim;
    std::unique_ptr<ProToolsInterface> ui;
};

} // namespace ptsim::test
