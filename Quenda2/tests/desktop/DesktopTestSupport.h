#pragma once

// What the desktop tests share: waiting on the event loop for a condition (the watchdog only
// guards against a hang), and a second X client that types through XTest and can grab keys.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>

namespace quenda::test {

inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds watchdog = std::chrono::seconds(10))
{
    const QDeadlineTimer deadline(watchdog);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

namespace keysym {
inline constexpr std::uint32_t controlL = 0xffe3, altL = 0xffe9, superL = 0xffeb, shiftL = 0xffe1;
inline constexpr std::uint32_t numLock = 0xff7f, c = 0x63, k = 0x6b, v = 0x76;
} // namespace keysym

// Another client of the test's X server: what a person types, and another application's grabs.
class XTestKeyboard {
public:
    XTestKeyboard() : connection_(xcb_connect(nullptr, nullptr)), symbols_(xcb_key_symbols_alloc(connection_)) {}
    ~XTestKeyboard()
    {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(connection_);
    }
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    bool isConnected() const { return xcb_connection_has_error(connection_) == 0; }

    xcb_keycode_t keycode(std::uint32_t symbol) const
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, symbol);
        const xcb_keycode_t code = codes != nullptr ? codes[0] : 0;
        std::free(codes);
        return code;
    }
    void press(std::uint32_t symbol) { fake(XCB_KEY_PRESS, symbol); }
    void release(std::uint32_t symbol) { fake(XCB_KEY_RELEASE, symbol); }
    // Holds the modifiers, presses and releases the key `times` presses long (the later presses
    // are the key's repeats), then lets the modifiers go.
    void type(std::initializer_list<std::uint32_t> modifiers, std::uint32_t symbol, int presses = 1)
    {
        for (const std::uint32_t modifier : modifiers) {
            press(modifier);
        }
        for (int i = 0; i < presses; ++i) {
            press(symbol);
        }
        release(symbol);
        for (const std::uint32_t modifier : modifiers) {
            release(modifier);
        }
        sync();
    }
    // Grabs the key with the modifiers on the first screen's root, as another application would.
    bool grab(std::uint32_t symbol, std::uint16_t mask)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_generic_error_t* error =
            xcb_request_check(connection_, xcb_grab_key_checked(connection_, 0, root, mask, keycode(symbol),
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    // Every request so far has reached the server.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

private:
    void fake(std::uint8_t type, std::uint32_t symbol)
    {
        xcb_test_fake_input(connection_, type, keycode(symbol), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    xcb_connection_t* connection_;
    xcb_key_symbols_t* symbols_;
};

} // namespace quenda::test
