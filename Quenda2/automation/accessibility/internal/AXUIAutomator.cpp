/*
 * Reads attributes of accessibility elements and posts keyboard and mouse events. Readers turn a
 * missing attribute into an empty result, so searches can treat it as no match. Typed text is cut
 * into whole characters, looked up in the keyboard layout and sent as key strokes, or as Unicode
 * events where the layout has no stroke. Two values are shared by the whole process, each behind
 * its own mutex: the lookup that lists running applications and the keyboard layout, which is
 * loaded at first use and kept until it is reset.
 */
#include <Quenda2/automation/accessibility/AXUIAutomator.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/text/Text.h>

#include <QChar>
#include <QString>
#include <QTextBoundaryFinder>

#include <chrono>
#include <mutex>
#include <utility>

namespace quenda {

namespace {

using namespace std::chrono_literals;
namespace ax = sk::ax;

// Time between pressing Shift and the key, and again between the key and releasing Shift.
constexpr auto shiftPause = 4ms;
// Waited after every character in typeText: ten characters spend 120 ms here, and each shifted one
// adds twice shiftPause, 8 ms.
constexpr auto characterPause = 12ms;

// An empty lookup means that the shared workspace is asked.
struct LookupSlot {
    std::mutex mutex;
    AXUIAutomator::RunningApplicationsLookup lookup;
};

LookupSlot& lookupSlot()
{
    static LookupSlot slot;
    return slot;
}

// Copies the lookup under the lock and calls it after the lock is released. The mutex is not
// recursive, so a lookup that replaced itself through setRunningApplicationsLookup would otherwise
// block for good.
std::vector<sk::RunningApplication> runningApplications()
{
    AXUIAutomator::RunningApplicationsLookup lookup;
    {
        LookupSlot& slot = lookupSlot();
        const std::lock_guard lock(slot.mutex);
        lookup = slot.lookup;
    }
    return lookup ? lookup() : sk::Workspace::shared().runningApplications();
}

// An empty pointer means that the layout has still to be read; keyboardLayoutMap fills it.
struct LayoutSlot {
    std::mutex mutex;
    std::shared_ptr<const sk::KeyboardLayout> layout;
};

LayoutSlot& layoutSlot()
{
    static LayoutSlot slot;
    return slot;
}

// C0, DEL and C1: a name must not type Return, Tab, Escape or anything else that acts as a key.
bool isControlUnit(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

// Calls `each` with the UTF-16 units of every extended grapheme cluster of the text, in order,
// control characters taken out; a cluster that held nothing else is skipped.
template <typename Each> void forEachCharacter(std::string_view text, Each&& each)
{
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    qsizetype start = 0;
    while (start < string.size()) {
        finder.setPosition(start);
        qsizetype end = finder.toNextBoundary();
        // toNextBoundary gives -1 when it finds no boundary. Taking the rest of the text as one
        // piece then keeps the loop moving forward, so it always ends.
        if (end <= start) {
            end = string.size();
        }
        std::u16string units;
        for (qsizetype i = start; i < end; ++i) {
            // Filtering unit by unit cannot break a surrogate pair, whose halves lie far above the
            // control range. "A", a tab and "B" thus give two calls, one for "A" and one for "B".
            const char16_t unit = string.at(i).unicode();
            if (!isControlUnit(unit)) {
                units.push_back(unit);
            }
        }
        if (!units.empty()) {
            each(units);
        }
        start = end;
    }
}

std::string utf8(const std::u16string& units)
{
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString();
}

// The whole cluster goes into one event pair, so a letter with its combining accent, or an emoji
// of several units, arrives as one character.
void postCharacter(const std::u16string& units, const sk::EventTarget& target)
{
    sk::postEvent(sk::PostedEvent::unicode(sk::EventType::keyDown, units), target);
    sk::postEvent(sk::PostedEvent::unicode(sk::EventType::keyUp, units), target);
}

// The leading run of digits, signs and points of a text, as code points.
std::string numericPrefix(const std::string& text)
{
    // Split into code points so that a digit stored as a surrogate pair is seen whole; isDigit
    // also accepts decimal digits of other scripts.
    const QList<uint> points = QString::fromStdString(text).toUcs4();
    QString prefix;
    for (const uint point : points) {
        const auto c = static_cast<char32_t>(point);
        // Stops at the first other character without skipping blanks: "3,5" gives "3", and " 3"
        // gives nothing.
        if (!(QChar::isDigit(c) || c == U'-' || c == U'.' || c == U'+')) {
            break;
        }
        prefix.append(QString::fromUcs4(&c, 1));
    }
    return prefix.toStdString();
}

} // namespace

// Installs a lookup and hands back the one it replaces, so a caller can put it back later. An
// empty one returns to the shared workspace.
AXUIAutomator::RunningApplicationsLookup AXUIAutomator::setRunningApplicationsLookup(RunningApplicationsLookup lookup)
{
    LookupSlot& slot = lookupSlot();
    const std::lock_guard lock(slot.mutex);
    std::swap(slot.lookup, lookup);
    return lookup;
}

// --- Application, windows and menus ---

std::optional<ax::Element> AXUIAutomator::axApplicationElement(std::string_view bundleIdentifier)
{
    for (const auto& application : runningApplications()) {
        // Terminated entries are skipped because a list may still name a process that has ended.
        // Of several running copies the first in the list is taken.
        if (!application.terminated && application.bundleIdentifier == bundleIdentifier) {
            return Element::application(static_cast<ax::Pid>(application.pid));
        }
    }
    return std::nullopt;
}

std::vector<ax::Element> AXUIAutomator::axWindows(const Element& application)
{
    // An unreadable list and an application without windows both come back empty; axRows keeps the
    // two apart.
    return ax::elementListAttribute(application, ax::attribute::windows).value_or(std::vector<Element>{});
}

std::optional<ax::Element> AXUIAutomator::axWindowTitled(const Element& application, std::string_view text)
{
    for (const auto& window : axWindows(application)) {
        // The text may stand anywhere in the title, with case: "Mix" finds "Mix: Song". The first
        // window in the application's order wins. An untitled window counts as an empty title.
        if (axTitle(window).value_or(std::string()).find(text) != std::string::npos) {
            return window;
        }
    }
    return std::nullopt;
}

std::optional<ax::Element> AXUIAutomator::axMenuBar(const Element& application)
{
    return ax::elementAttribute(application, ax::attribute::menuBar);
}

// Follows exact titles down from the menu bar. For {"File", "Save"} it takes the bar item "File",
// then the menu below it, then the item "Save" in that menu. A path of one title returns the bar
// item itself, and a level that is not found makes the whole result empty. Nothing is opened or
// pressed on the way.
std::optional<ax::Element> AXUIAutomator::axMenuItemAtPath(const std::vector<std::string>& path,
                                                           const Element& application)
{
    if (path.empty()) {
        return std::nullopt;
    }
    const auto menuBar = axMenuBar(application);
    if (!menuBar) {
        return std::nullopt;
    }
    const auto childTitled = [](const std::vector<Element>& children,
                                const std::string& title) -> std::optional<Element> {
        for (const auto& child : children) {
            if (axTitle(child) == title) {
                return child;
            }
        }
        return std::nullopt;
    };
    auto current = childTitled(axChildren(*menuBar), path.front());
    for (std::size_t level = 1; current && level < path.size(); ++level) {
        // Items are not direct children of the item above them: a menu element lies between, so
        // each level goes down two steps of the tree.
        std::optional<Element> menu;
        for (const auto& child : axChildren(*current)) {
            if (axRole(child) == ax::role::menu) {
                menu = child;
                break;
            }
        }
        if (!menu) {
            return std::nullopt;
        }
        current = childTitled(axChildren(*menu), path[level]);
    }
    return current;
}

// --- Attribute readers ---

std::optional<std::string> AXUIAutomator::axStringAttribute(const Element& element, std::string_view attribute)
{
    return ax::textAttribute(element, attribute);
}

std::optional<std::string> AXUIAutomator::axTitle(const Element& element)
{
    return axStringAttribute(element, ax::attribute::title);
}

std::optional<std::string> AXUIAutomator::axRole(const Element& element)
{
    return axStringAttribute(element, ax::attribute::role);
}

std::optional<std::string> AXUIAutomator::axSubrole(const Element& element)
{
    return axStringAttribute(element, ax::attribute::subrole);
}

std::optional<std::string> AXUIAutomator::axIdentifier(const Element& element)
{
    return axStringAttribute(element, ax::attribute::identifier);
}

std::optional<std::string> AXUIAutomator::axStringValue(const Element& element)
{
    return axStringAttribute(element, ax::attribute::value);
}

std::optional<std::string> AXUIAutomator::axValueDescription(const Element& element)
{
    return axStringAttribute(element, ax::attribute::valueDescription);
}

std::optional<std::string> AXUIAutomator::axMenuItemMarkChar(const Element& element)
{
    return axStringAttribute(element, ax::attribute::menuItemMarkChar);
}

std::vector<ax::Element> AXUIAutomator::axChildren(const Element& element)
{
    return ax::elementListAttribute(element, ax::attribute::children).value_or(std::vector<Element>{});
}

std::optional<std::vector<ax::Element>> AXUIAutomator::axRows(const Element& element)
{
    return ax::elementListAttribute(element, ax::attribute::rows);
}

std::optional<ax::Point> AXUIAutomator::axPosition(const Element& element)
{
    const auto geometry = axGeometryAttribute(element, ax::attribute::position, GeometryKind::point);
    if (!geometry) {
        return std::nullopt;
    }
    return ax::Point{geometry->first, geometry->second};
}

std::optional<ax::Size> AXUIAutomator::axSize(const Element& element)
{
    const auto geometry = axGeometryAttribute(element, ax::attribute::size, GeometryKind::size);
    if (!geometry) {
        return std::nullopt;
    }
    return ax::Size{geometry->first, geometry->second};
}

std::optional<AXUIAutomator::Geometry> AXUIAutomator::axGeometryAttribute(const Element& element,
                                                                          std::string_view attribute, GeometryKind kind)
{
    // The kind must agree with what the attribute holds; a size asked for as a point gives
    // nothing.
    return axGeometryFromValue(ax::attributeValue(element, attribute), kind);
}

std::optional<AXUIAutomator::Geometry> AXUIAutomator::axGeometryFromValue(const ax::Value& value, GeometryKind kind)
{
    switch (kind) {
    case GeometryKind::point:
        if (const auto point = value.point()) {
            // Geometry carries x and y for a point, width and height for a size, in that order;
            // axPosition and axSize rely on it.
            return Geometry{point->x, point->y};
        }
        return std::nullopt;
    case GeometryKind::size:
        if (const auto size = value.size()) {
            return Geometry{size->width, size->height};
        }
        return std::nullopt;
    }
    // Reached only by a kind outside the enumeration.
    return std::nullopt;
}

std::optional<ax::Point> AXUIAutomator::axPointFromValue(const ax::Value& value)
{
    const auto geometry = axGeometryFromValue(value, GeometryKind::point);
    if (!geometry) {
        return std::nullopt;
    }
    return ax::Point{geometry->first, geometry->second};
}

std::optional<ax::Size> AXUIAutomator::axSizeFromValue(const ax::Value& value)
{
    const auto geometry = axGeometryFromValue(value, GeometryKind::size);
    if (!geometry) {
        return std::nullopt;
    }
    return ax::Size{geometry->first, geometry->second};
}

// Accepts numbers only; a value given as text is read by axNumericValue.
std::optional<double> AXUIAutomator::axDoubleValue(const Element& element, std::string_view attribute)
{
    return ax::numberAttribute(element, attribute);
}

std::optional<double> AXUIAutomator::axNumericValue(const Element& element)
{
    const auto value = ax::attributeValue(element, ax::attribute::value);
    // A true number is preferred; the text is parsed only when there is none, as for a control
    // that shows its value with a unit.
    if (const auto number = value.number()) {
        return number;
    }
    if (const auto text = value.text()) {
        // Only the leading run counts: "-3.5 dB" reads -3.5; "+2" reads 2; "-" or "1.2.3" read nothing.
        return sk::text::parseDouble(numericPrefix(*text));
    }
    return std::nullopt;
}

AXUIAutomator::RoleAndTitle AXUIAutomator::axAttributeBatch(const Element& element)
{
    // The order of the names fixes the indices used below: role first, title second.
    static const std::vector<std::string> names{std::string(ax::attribute::role), std::string(ax::attribute::title)};
    const auto values = ax::attributeValues(element, names);
    // The count is checked before indexing. On failure both parts stay empty, which the batched
    // searches take as no match.
    if (!values || values->size() != 2) {
        return {};
    }
    return RoleAndTitle{(*values)[0].text(), (*values)[1].text()};
}

// --- Keyboard and mouse events ---

void AXUIAutomator::pressKey(sk::KeyCode keyCode, sk::EventFlags flags, std::optional<sk::ProcessId> pid)
{
    // The modifiers travel as flags on both events; no modifier key is pressed itself, unlike
    // Shift in typeText.
    const sk::EventTarget target{pid};
    sk::postEvent(sk::PostedEvent::key(sk::EventType::keyDown, keyCode, flags), target);
    sk::postEvent(sk::PostedEvent::key(sk::EventType::keyUp, keyCode, flags), target);
}

void AXUIAutomator::typeText(std::string_view text, std::optional<sk::ProcessId> pid, sk::Sleeper& sleeper)
{
    // Fetched once and held for the whole text, so a resetKeyboardLayoutMap in between affects
    // only later calls.
    const auto layout = keyboardLayoutMap();
    const sk::EventTarget target{pid};
    forEachCharacter(text, [&](const std::u16string& units) {
        // For "a" the layout may give a plain stroke and for "A" the same key with Shift. A
        // character without a stroke takes the Unicode path in the else branch.
        if (const auto stroke = layout->keyStroke(utf8(units))) {
            const sk::EventFlags flags = stroke->needsShift ? sk::eventFlags::shift : sk::eventFlags::none;
            if (stroke->needsShift) {
                // Shift is pressed as a real key and also set in the flags, and it goes down
                // before the character's key and comes up after it, so the key is struck while
                // Shift is held.
                sk::postEvent(sk::PostedEvent::key(sk::EventType::keyDown, sk::keyCode::shift, flags), target);
                sleeper.pause(shiftPause);
            }
            sk::postEvent(sk::PostedEvent::key(sk::EventType::keyDown, stroke->keyCode, flags), target);
            sk::postEvent(sk::PostedEvent::key(sk::EventType::keyUp, stroke->keyCode, flags), target);
            if (stroke->needsShift) {
                sleeper.pause(shiftPause);
                // Sent without the Shift flag, since the modifier is no longer held once this
                // event has arrived.
                sk::postEvent(sk::PostedEvent::key(sk::EventType::keyUp, sk::keyCode::shift), target);
            }
        } else {
            postCharacter(units, target);
        }
        sleeper.pause(characterPause);
    });
}

void AXUIAutomator::typeUnicodeText(std::string_view text)
{
    // Bypasses the layout and makes no pauses. The events go through the HID tap to whatever is in
    // front, so the intended application must be there before the call.
    forEachCharacter(text, [](const std::u16string& units) { postCharacter(units, sk::EventTarget::hidTap()); });
}

void AXUIAutomator::click(sk::EventFlags flags, sk::ScreenPoint point)
{
    postMouseClick(flags, sk::EventType::leftMouseDown, sk::mouseButton::left, sk::EventType::leftMouseUp, point);
}

void AXUIAutomator::rightClick(sk::EventFlags flags, sk::ScreenPoint point)
{
    postMouseClick(flags, sk::EventType::rightMouseDown, sk::mouseButton::right, sk::EventType::rightMouseUp, point);
}

void AXUIAutomator::postMouseClick(sk::EventFlags flags, sk::EventType downType, std::int32_t button,
                                   sk::EventType upType, sk::ScreenPoint point)
{
    // Mouse events carry no source and always go through the HID tap, so the click reaches
    // whatever window lies under the point.
    sk::postEvent(sk::PostedEvent::mouse(downType, button, point, flags), sk::EventTarget::hidTap());
    // The same button and point as the press, so the two make a click and not a drag.
    sk::postEvent(sk::PostedEvent::mouse(upType, button, point, flags), sk::EventTarget::hidTap());
}

// The lock is held while the layout is read, so callers arriving together at the first use share
// one result. A later change of layout is not noticed until resetKeyboardLayoutMap is called.
std::shared_ptr<const sk::KeyboardLayout> AXUIAutomator::keyboardLayoutMap()
{
    LayoutSlot& slot = layoutSlot();
    const std::lock_guard lock(slot.mutex);
    if (!slot.layout) {
        slot.layout = sk::KeyboardLayout::current();
    }
    return slot.layout;
}

void AXUIAutomator::resetKeyboardLayoutMap()
{
    LayoutSlot& slot = layoutSlot();
    const std::lock_guard lock(slot.mutex);
    // Drops only the shared copy; a caller that still holds the old layout can go on using it.
    slot.layout.reset();
}

const AXUIAutomator::EventSource& AXUIAutomator::hidEventSource()
{
    // Created at the first call and then shared, so every caller gets a reference to the same
    // source.
    static const EventSource source;
    return source;
}

} // namespace quenda
