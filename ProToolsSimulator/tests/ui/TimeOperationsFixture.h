/*
 * Finds and works the controls of an open dialog through accessibility attributes, so tests check
 * what an outside program would read. A test usually opens a session, presses a menu item to get
 * the dialog's element, looks controls up inside it, enters text, presses a button and compares
 * the session's meter or tempo. The dialog's element is passed to the helpers because mouse events
 * are sent to its window id, while keys carry no target. Behaviour variants have to be set before
 * the item is pressed.
 */
#pragma once

// The Event menu's Change Meter and Tempo Operations dialogs, driven as a user (or the automation)
// drives them: clicks on the dialog's window, keys to Pro Tools, AXPress on its buttons.

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>
#include <ProToolsSimulator/ui/TimeOperationsDialogs.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ptsim::test {

inline const std::vector<std::string> changeMeterPath{"Event", "Time Operations", "Change Meter..."};
inline const std::vector<std::string> constantTempoPath{"Event", "Tempo Operations", "Constant..."};

class TimeOperationsTest : public InterfaceTest {
protected:
    // Presses the item at `path`; the dialog it opened at once, if any.
    std::optional<ax::Element> pressItem(const std::vector<std::string>& path)
    {
        // Counted before the press, since a new dialog is recognised only by the list having
        // grown. One that opens late or never gives nullopt.
        const std::size_t before = ui->openDialogs().size();
        const auto item = menuItemAtPath(path);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(item);
        if (item) {
            EXPECT_TRUE(ax::performAction(*item, ax::action::press));
        }
        return openedSince(before);
    }

    std::optional<ax::Element> openedSince(std::size_t before) const
    {
        const auto open = ui->openDialogs();
        return open.size() > before ? std::optional<ax::Element>(element(open.back())) : std::nullopt;
    }

    static std::optional<ax::Element> withIdentifier(const ax::Element& dialog, const std::string& identifier)
    {
        for (const ax::Element& child : children(dialog)) {
            if (ax::textAttribute(child, ax::attribute::identifier) == identifier) {
                return child;
            }
        }
        return std::nullopt;
    }

    static std::vector<ax::Element> textFields(const ax::Element& dialog)
    {
        std::vector<ax::Element> fields;
        for (const ax::Element& child : children(dialog)) {
            if (ax::textAttribute(child, ax::attribute::role) == "AXTextField") {
                fields.push_back(child);
            }
        }
        return fields;
    }

    static std::vector<std::string> buttonTitles(const ax::Element& dialog) { return childTitles(dialog, "AXButton"); }

    static std::optional<ax::Element> button(const ax::Element& dialog, const std::string& title)
    {
        for (const ax::Element& child : children(dialog)) {
            if (ax::textAttribute(child, ax::attribute::role) == "AXButton"
                && ax::textAttribute(child, ax::attribute::title) == title) {
                return child;
            }
        }
        return std::nullopt;
    }

    static std::string value(const std::optional<ax::Element>& control)
    {
        // "(none)" means no such control and "?" a control without a readable value, so a failed
        // comparison tells the two apart.
        return control ? ax::textAttribute(*control, ax::attribute::value).value_or("?") : "(none)";
    }

    static bool hasGeometry(const ax::Element& control)
    {
        return ax::pointAttribute(control, ax::attribute::position).has_value()
               && ax::sizeAttribute(control, ax::attribute::size).has_value();
    }

    void click(const ax::Element& dialog, ax::Point point)
    {
        ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, {point.x, point.y}),
                  dialog.id());
        ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseUp, sk::mouseButton::left, {point.x, point.y}),
                  dialog.id());
    }

    void clickCentre(const ax::Element& dialog, const ax::Element& control)
    {
        const auto at = ax::pointAttribute(control, ax::attribute::position);
        const auto size = ax::sizeAttribute(control, ax::attribute::size);
        // A control without geometry cannot be clicked, so enter needs a placed field.
        ASSERT_TRUE(at && size);
        // A control at x 100 with width 60 is clicked at x 130.
        click(dialog, {at->x + size->width / 2, at->y + size->height / 2});
    }

    // Click, Command-A, the text, and (unless told not to) Return: one field's entry.
    void enter(const ax::Element& dialog, const ax::Element& field, const std::string& text, bool commit = true)
    {
        clickCentre(dialog, field);
        // Selects the old content so that the text replaces it: 6 typed over 4 has to read 6, not
        // a mix of both.
        press(sk::keyCode::a, sk::eventFlags::command);
        type(text);
        // Without Return the raw text stays: a numerator of 0 still reads 0, whereas committing it
        // brings back 4.
        if (commit) {
            press(sk::keyCode::returnKey);
        }
    }

    bool isOpen(const ax::Element& dialog) const
    {
        const auto open = ui->openDialogs();
        // Compares ids, so an element kept from before the dialog closed can still be asked about.
        return std::find(open.begin(), open.end(), dialog.id()) != open.end();
    }

    // With no session this gives 0/0, which matches no meter the tests expect.
    TimeSignature meter() const { return sessionMeter(sim.proTools).value_or(TimeSignature{0, 0}); }
    double tempo() const { return sessionTempo(sim.proTools).value_or(0); }
};

// A behaviour changed from the defaults by `change`.
template <class Behaviour> Behaviour with(const std::function<void(Behaviour&)>& change)
{
    // Starts from a fresh default each time, so nothing carries over from an earlier variant.
    // Callers name the type, as in with<B>, because it cannot be deduced from a lambda.
    Behaviour behaviour;
    change(behaviour);
    return behaviour;
}

} // namespace ptsim::test
