#pragma once

#include <Quenda2/automation/accessibility/UIAutomator.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/events/KeyboardLayout.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// The lowest layer of the work in Pro Tools' own windows: finding its application element,
// windows, menu bar and menu items, reading attributes as plain values, and synthesising keys
// and clicks. It holds nothing: every operation reads the tree afresh, and the one instance the
// container keeps exists only to be held as the UIAutomator.
//
// Reads never throw and never log: a failed read, a time-out, a gone element or a value of
// another kind is an absent value or an empty list, and the caller decides what that means.
// Posting never fails either (nothing here can; the desktop drops what nobody takes).
class AXUIAutomator : public UIAutomator {
public:
    using Element = sk::ax::Element;

    // The two kinds of geometry value an element answers, numbered as the platform numbers them.
    enum class GeometryKind { point = 1, size = 2 };
    // x and y of a point, width and height of a size.
    struct Geometry {
        double first = 0;
        double second = 0;
        bool operator==(const Geometry&) const = default;
    };
    struct RoleAndTitle {
        std::optional<std::string> role;
        std::optional<std::string> title;
        bool operator==(const RoleAndTitle&) const = default;
    };

    // The running applications in the order the system lists them; the workspace's by default.
    using RunningApplicationsLookup = std::function<std::vector<sk::RunningApplication>()>;
    // Returns the lookup it replaces; an empty one puts the workspace's back.
    static RunningApplicationsLookup setRunningApplicationsLookup(RunningApplicationsLookup lookup);

    // --- Application, windows and menus ---
    // The first running application with that bundle identifier; whether it answers is not checked.
    static std::optional<Element> axApplicationElement(std::string_view bundleIdentifier);
    static std::vector<Element> axWindows(const Element& application);
    // The first window whose title contains `text` (literal, case-sensitive).
    static std::optional<Element> axWindowTitled(const Element& application, std::string_view text);
    static std::optional<Element> axMenuBar(const Element& application);
    // Titles from the menu bar down, each matched exactly ("..." is not "…"); reads only.
    static std::optional<Element> axMenuItemAtPath(const std::vector<std::string>& path, const Element& application);

    // --- Attribute readers ---
    static std::optional<std::string> axStringAttribute(const Element& element, std::string_view attribute);
    static std::optional<std::string> axTitle(const Element& element);
    static std::optional<std::string> axRole(const Element& element);
    static std::optional<std::string> axSubrole(const Element& element);
    static std::optional<std::string> axIdentifier(const Element& element);
    static std::optional<std::string> axStringValue(const Element& element);
    static std::optional<std::string> axValueDescription(const Element& element);
    static std::optional<std::string> axMenuItemMarkChar(const Element& element);
    static std::vector<Element> axChildren(const Element& element);
    static std::optional<std::vector<Element>> axRows(const Element& element);
    static std::optional<sk::ax::Point> axPosition(const Element& element);
    static std::optional<sk::ax::Size> axSize(const Element& element);
    static std::optional<Geometry> axGeometryAttribute(const Element& element, std::string_view attribute,
                                                       GeometryKind kind);
    static std::optional<Geometry> axGeometryFromValue(const sk::ax::Value& value, GeometryKind kind);
    static std::optional<sk::ax::Point> axPointFromValue(const sk::ax::Value& value);
    static std::optional<sk::ax::Size> axSizeFromValue(const sk::ax::Value& value);
    // A number value only; text is not parsed.
    static std::optional<double> axDoubleValue(const Element& element, std::string_view attribute);
    // "AXValue" as a number, or the leading number of its text ("-3.5 dB" gives -3.5).
    static std::optional<double> axNumericValue(const Element& element);
    // Role and title in one message, each half absent when it is not text.
    static RoleAndTitle axAttributeBatch(const Element& element);

    // --- Keyboard and mouse events ---
    // Absent pid: the HID event tap (the frontmost application's focused element).
    static void pressKey(sk::KeyCode keyCode, sk::EventFlags flags, std::optional<sk::ProcessId> pid = std::nullopt);
    // Each character as the key the layout types it with (Shift where needed), else as a
    // character-carrying key event; 4 ms around Shift and 12 ms after each character, as
    // blocking pauses of the calling thread. Control characters are left out: the text comes
    // from file and preset names, which must not press Return, Tab or Escape.
    static void typeText(std::string_view text, std::optional<sk::ProcessId> pid = std::nullopt,
                         sk::Sleeper& sleeper = sk::systemSleeper());
    // Every character as a character-carrying key event to the HID event tap, without pauses;
    // control characters left out as above.
    static void typeUnicodeText(std::string_view text);
    static void click(sk::EventFlags flags, sk::ScreenPoint point);
    static void rightClick(sk::EventFlags flags, sk::ScreenPoint point);
    // Press and release at the point, always through the HID event tap.
    static void postMouseClick(sk::EventFlags flags, sk::EventType downType, std::int32_t button, sk::EventType upType,
                               sk::ScreenPoint point);

    // The layout typing uses: the current one, taken at first use and kept, so that a later
    // change of layout is not seen.
    static std::shared_ptr<const sk::KeyboardLayout> keyboardLayoutMap();
    // Forgets the kept layout, so that the next use takes the current one again (tests).
    static void resetKeyboardLayoutMap();

    // The one source of HID-system state the synthesised keyboard events share, made on first use.
    // Our posted events carry no source of their own, so it is a plain value that cannot fail.
    struct EventSource {
        int stateId = 1; // the HID system state
    };
    static const EventSource& hidEventSource();
};

} // namespace quenda
