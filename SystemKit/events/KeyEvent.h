#pragma once

// Keyboard and mouse events in the platform's own terms: macOS virtual key codes and the
// Quartz event-flag layout, so that stored shortcuts, posted events and received events all
// speak one key space.

#include <cstdint>

namespace sk {

// Numbered as the platform numbers its event types.
enum class EventType : std::uint32_t {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
};

// The 64-bit modifier mask of an event.
using EventFlags = std::uint64_t;

namespace eventFlags {
inline constexpr EventFlags none = 0;
inline constexpr EventFlags capsLock = 1ull << 16;
inline constexpr EventFlags shift = 1ull << 17;
inline constexpr EventFlags control = 1ull << 18;
inline constexpr EventFlags option = 1ull << 19;
inline constexpr EventFlags command = 1ull << 20;
inline constexpr EventFlags numericPad = 1ull << 21;
inline constexpr EventFlags help = 1ull << 22;
inline constexpr EventFlags function = 1ull << 23;
// Which of a pair of modifier keys is down; set beside the device-independent bit above.
inline constexpr EventFlags deviceLeftControl = 0x0001;
inline constexpr EventFlags deviceLeftShift = 0x0002;
inline constexpr EventFlags deviceRightShift = 0x0004;
inline constexpr EventFlags deviceLeftCommand = 0x0008;
inline constexpr EventFlags deviceRightCommand = 0x0010;
inline constexpr EventFlags deviceLeftOption = 0x0020;
inline constexpr EventFlags deviceRightOption = 0x0040;
inline constexpr EventFlags deviceCapsLockStateless = 0x0080;
inline constexpr EventFlags nonCoalesced = 0x0100;
inline constexpr EventFlags deviceRightControl = 0x2000;
} // namespace eventFlags

// A virtual key code: the position of a key, whatever character the layout gives it.
using KeyCode = std::uint16_t;

// The macOS virtual key codes (ANSI positions where a key's character depends on the layout).
namespace keyCode {
inline constexpr KeyCode a = 0, s = 1, d = 2, f = 3, h = 4, g = 5, z = 6, x = 7, c = 8, v = 9;
inline constexpr KeyCode b = 11, q = 12, w = 13, e = 14, r = 15, y = 16, t = 17;
inline constexpr KeyCode digit1 = 18, digit2 = 19, digit3 = 20, digit4 = 21, digit6 = 22, digit5 = 23;
inline constexpr KeyCode equal = 24, digit9 = 25, digit7 = 26, minus = 27, digit8 = 28, digit0 = 29;
inline constexpr KeyCode rightBracket = 30, o = 31, u = 32, leftBracket = 33, i = 34, p = 35;
inline constexpr KeyCode l = 37, j = 38, quote = 39, k = 40, semicolon = 41, backslash = 42;
inline constexpr KeyCode comma = 43, slash = 44, n = 45, m = 46, period = 47, grave = 50;
inline constexpr KeyCode keypadDecimal = 65, keypadMultiply = 67, keypadPlus = 69, keypadClear = 71;
inline constexpr KeyCode keypadDivide = 75, keypadEnter = 76, keypadMinus = 78, keypadEquals = 81;
inline constexpr KeyCode keypad0 = 82, keypad1 = 83, keypad2 = 84, keypad3 = 85, keypad4 = 86;
inline constexpr KeyCode keypad5 = 87, keypad6 = 88, keypad7 = 89, keypad8 = 91, keypad9 = 92;

inline constexpr KeyCode returnKey = 36, tab = 48, space = 49, deleteKey = 51, escape = 53;
inline constexpr KeyCode rightCommand = 54, command = 55, shift = 56, capsLock = 57, option = 58;
inline constexpr KeyCode control = 59, rightShift = 60, rightOption = 61, rightControl = 62, function = 63;
inline constexpr KeyCode help = 114, home = 115, pageUp = 116, forwardDelete = 117, end = 119;
inline constexpr KeyCode pageDown = 121, leftArrow = 123, rightArrow = 124, downArrow = 125, upArrow = 126;
inline constexpr KeyCode f1 = 122, f2 = 120, f3 = 99, f4 = 118, f5 = 96, f6 = 97, f7 = 98, f8 = 100;
inline constexpr KeyCode f9 = 101, f10 = 109, f11 = 103, f12 = 111;
} // namespace keyCode

// One keyboard or mouse event as the input code sees it. Mouse events carry no key code.
struct KeyEvent {
    EventType type = EventType::null;
    KeyCode keyCode = 0;
    EventFlags flags = eventFlags::none;

    bool operator==(const KeyEvent&) const = default;
};

} // namespace sk
