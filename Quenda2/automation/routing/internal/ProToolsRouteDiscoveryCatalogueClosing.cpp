/*
 * Closes the I/O Setup window and turns the two tab reads into notes and routes. closeIOSetup
 * works through the closing methods in order, buttons first and keys after, and believes none of
 * them until the window has gone from a fresh look. catalogueNotes then judges which of the lists
 * read from the tabs can be used, and catalogueRoutes merges the kept lists into one list without
 * duplicates.
 */
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/text/Text.h>

#include <array>
#include <string_view>

namespace quenda {

namespace {

using namespace std::chrono_literals;
using AX = AXUIAutomator;
using sk::log::pub;

constexpr std::string_view closingIOSetupTitle = "I/O Setup";
constexpr auto closingWindowLook = 200ms;
// Ten looks with nine sleeps between them allow a late window about 1.8 s to show up before it is
// taken as not open.
constexpr int windowLooks = 10;
constexpr auto closedLook = 150ms;
// Each method that was applied gets 10 sleeps of 150 ms, or 1.5 s, to take effect. If all seven
// are applied in vain, the sleeps add up to 10.5 s.
constexpr int closedLooks = 10;

// The ways the window may close, tried in this order.
enum class Closing { defaultButton, cancelButton, okOrCancelTitled, closeButton, escape, commandPeriod, commandW };
// The order matters. A button belongs to the window that was found, while a key goes to the
// process as a whole, so the keys serve as the fallback.
constexpr std::array closings{Closing::defaultButton, Closing::cancelButton, Closing::okOrCancelTitled,
                              Closing::closeButton,   Closing::escape,       Closing::commandPeriod,
                              Closing::commandW};

struct ClosingKey {
    sk::KeyCode keyCode;
    sk::EventFlags flags;
    std::string_view name;
};

// None marks a button method; closeIOSetup uses this to choose between sending a key and pressing
// a button.
std::optional<ClosingKey> keyOf(Closing closing)
{
    switch (closing) {
    case Closing::escape:
        return ClosingKey{sk::keyCode::escape, sk::eventFlags::none, "Escape"};
    case Closing::commandPeriod:
        return ClosingKey{sk::keyCode::period, sk::eventFlags::command, "Cmd+."};
    case Closing::commandW:
        return ClosingKey{sk::keyCode::w, sk::eventFlags::command, "Cmd+W"};
    default:
        return std::nullopt;
    }
}

// False both when the window does not offer the attribute and when the element refuses the press,
// so the caller moves on to the next method in either case.
bool pressButtonIn(const sk::ax::Element& window, std::string_view attribute)
{
    const auto button = sk::ax::elementAttribute(window, attribute);
    return button && sk::ax::performAction(*button, sk::ax::action::press);
}

// Whether the button method was applied: its element exists and took the press.
bool pressButton(const sk::ax::Element& window, Closing closing)
{
    switch (closing) {
    case Closing::defaultButton:
        return pressButtonIn(window, "AXDefaultButton");
    case Closing::cancelButton:
        return pressButtonIn(window, "AXCancelButton");
    case Closing::okOrCancelTitled: {
        const auto button = ProToolsAX::preferredButton(window, {"OK", "Cancel"});
        return button && sk::ax::performAction(*button, sk::ax::action::press);
    }
    case Closing::closeButton:
        return pressButtonIn(window, "AXCloseButton");
    default:
        return false;
    }
}

} // namespace

// True means that no window is left, including the case where none was found to begin with. False
// comes only after every method has been gone through and a last look still finds the window.
QCoro::Task<bool> ProToolsRouteDiscovery::closeIOSetup(sk::ax::Element application)
{
    // Nobody stops this: a window the pass opened is closed whatever became of its caller.
    const auto look = [this, application] {
        return reader_.run([application] { return AX::axWindowTitled(application, closingIOSetupTitle); });
    };
    std::optional<sk::ax::Element> window = co_await look();
    // The pass may have been abandoned between its menu press and the window's arrival. A single
    // look could then miss a window that opens a moment later and leave it behind.
    for (int looks = 1; !window && looks < windowLooks; ++looks) {
        co_await sleeper_.sleep(closingWindowLook);
        window = co_await look();
    }
    if (!window) {
        co_return true;
    }

    // The button presses use this element throughout, whereas each check for closure looks the
    // window up again by its title.
    const sk::ax::Element found = *window;
    for (const Closing closing : closings) {
        const std::optional<ClosingKey> key = keyOf(closing);
        bool applied = false;
        if (key) {
            // Keys go to Pro Tools' own process; the HID tap would reach whichever application
            // is in front, so it is used only while that is Pro Tools, and only when no process
            // of it is known. The workspace answers here, on the main thread.
            const std::vector<sk::RunningApplication> running =
                workspace_.runningApplications(ProToolsAX::proToolsBundleIdentifier(workspace_));
            if (!running.empty()) {
                // When several processes are listed, the first one gets the key.
                AX::pressKey(key->keyCode, key->flags, static_cast<sk::ProcessId>(running.front().pid));
                applied = true;
            } else if (proToolsIsFrontmost()) {
                AX::pressKey(key->keyCode, key->flags);
                applied = true;
            } else {
                automationLogger().notice("closeIOSetup: ", pub(key->name),
                                          " withheld \u2014 Pro Tools is not in front");
            }
        } else {
            // Held in a variable before it is awaited, like the other reader jobs, so that the
            // closure is not created inside the co_await expression.
            auto press = reader_.run([found, closing] { return pressButton(found, closing); });
            applied = co_await press;
        }
        // A missing button or a withheld key changed nothing, so the 1.5 s of looks would be
        // wasted on it.
        if (!applied) {
            continue;
        }
        for (int looks = 0; looks < closedLooks; ++looks) {
            co_await sleeper_.sleep(closedLook);
            const std::optional<sk::ax::Element> still = co_await look();
            // A press that was accepted does not prove that the window closed; only its absence
            // does. If it is still there after the last look, the next method is tried.
            if (!still) {
                if (key) {
                    automationLogger().notice("closeIOSetup: closed via ", pub(key->name));
                }
                co_return true;
            }
        }
    }
    // Every method was tried (or withheld); one last look in case the window went on its own.
    const std::optional<sk::ax::Element> left = co_await look();
    if (!left) {
        co_return true;
    }
    automationLogger().error("closeIOSetup: I/O Setup window did not close");
    co_return false;
}

// Decides which lists are usable and where each shortfall is reported. A timed-out tab becomes a
// reservation, while a tab that could not be read at all counts as missing. Two tabs that were
// both read and both empty give no lists and no notes.
ProToolsRouteDiscovery::CatalogueNotes
ProToolsRouteDiscovery::catalogueNotes(const std::optional<std::vector<std::string>>& outputs,
                                       const std::optional<std::vector<std::string>>& buses, bool outputsTimedOut,
                                       bool busesTimedOut)
{
    CatalogueNotes notes;
    const auto noteOutputs = [&] {
        if (outputsTimedOut) {
            notes.reservations.push_back("the session\u2019s outputs (I/O Setup\u2019s Output tab read timed out)");
        } else {
            notes.missing.push_back("the session\u2019s outputs (I/O Setup\u2019s Output tab couldn\u2019t be read)");
        }
    };
    const auto noteBuses = [&] {
        if (busesTimedOut) {
            notes.reservations.push_back("the session\u2019s buses (I/O Setup\u2019s Bus tab read timed out \u2014 "
                                         "folder buses come from the Edit window)");
        } else {
            notes.missing.push_back("the session\u2019s buses (I/O Setup\u2019s Bus tab couldn\u2019t be read)");
        }
    };

    if (outputs && buses) {
        // Only an exact match in names, order and length counts, and two empty lists are exempt,
        // since a session without paths would give them as well.
        if (!outputs->empty() && *outputs == *buses) {
            // The Bus tab showed the Output tab's table: neither list can be trusted.
            notes.missing.push_back("the route catalogue (both I/O Setup tabs returned the same "
                                    + std::to_string(outputs->size())
                                    + " row(s) \u2014 the tab switch never happened)");
        } else if (!outputs->empty()) {
            // An empty bus list beside filled outputs is accepted here without a note.
            notes.outputs = *outputs;
            notes.buses = *buses;
        } else if (!buses->empty()) {
            // The buses are kept although no outputs came with them. catalogueRoutes then gives
            // them no type, because its output list is empty.
            notes.buses = *buses;
            notes.reservations.push_back(
                "the session\u2019s outputs (the Output tab read empty while the Bus tab holds "
                + std::to_string(buses->size()) + " path(s))");
        }
    } else if (buses) {
        notes.buses = *buses;
        noteOutputs();
    } else if (outputs) {
        notes.outputs = *outputs;
        noteBuses();
    } else {
        noteOutputs();
        noteBuses();
    }
    return notes;
}

// Outputs go in before buses and share one set of seen names, so a name on both tabs appears once,
// as an output. Outputs Main and buses main and Verb give Main as an output and Verb as a bus.
std::vector<RouteOutput> ProToolsRouteDiscovery::catalogueRoutes(const std::vector<std::string>& outputs,
                                                                 const std::vector<std::string>& buses,
                                                                 const std::map<std::string, std::string>& busMappings)
{
    sk::text::CanonicalSet seen;
    std::vector<RouteOutput> routes;
    const auto mappingOf = [&busMappings](const std::string& name) -> std::optional<std::string> {
        // The direct lookup comes first so that an identically spelt name wins over one that is
        // merely canonically equal; the scan then covers the other spellings.
        if (const auto exact = busMappings.find(name); exact != busMappings.end()) {
            return exact->second;
        }
        for (const auto& [bus, output] : busMappings) {
            if (sk::text::equalCanonical(bus, name)) {
                return output;
            }
        }
        return std::nullopt;
    };
    // Names keep their state mark as read; two names are one route when they differ only in case,
    // in that mark or in runs of blanks, and the first one met stays.
    const auto appendCatalogueRoutes = [&](const std::vector<std::string>& names, std::optional<RouteOutputType> type) {
        for (const std::string& name : names) {
            // Only the trimmed name is stored and shown. The lowercased, cleaned form serves
            // purely as the comparison key, so the first spelling met survives in the result.
            std::string stored = sk::text::trimmingWhitespaceAndNewlines(name);
            std::string key = sk::text::lowercased(RouteOutput::cleanedName(stored));
            // A name with nothing left after cleaning is skipped, as is a repeat. The insert also
            // records the name, so the check and the registration are one step.
            if (key.empty() || !seen.insert(std::move(key)).second) {
                continue;
            }
            std::optional<std::string> mapped = mappingOf(stored);
            // The mapping is looked up before this line, because stored is moved into the route
            // here.
            routes.push_back(RouteOutput{std::move(stored), type, std::move(mapped)});
        }
    };
    appendCatalogueRoutes(outputs, RouteOutputType::output);
    // Without outputs read there is nothing to tell a bus from an output by: leave them untyped.
    appendCatalogueRoutes(buses, outputs.empty() ? std::nullopt : std::optional(RouteOutputType::bus));
    return routes;
}

} // namespace quenda
