/*
 * Grabs key combinations from the X server and reports each by its id when the key comes up.
 * Registration translates a virtual key code to a key symbol and then to a keycode of the current
 * keyboard, sends the grabs, and keeps only those granted in full. Key events arrive through a
 * socket notifier or a zero timer, and both lead to readEvents, which matches them against the
 * kept grabs and then calls the dispatch function. All methods share one State, whose null
 * connection means that nothing can be grabbed.
 */
#include <Quenda2/platform/hotkeys/XcbHotKeyRegistrar.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/hotkeys/KeyCombination.h>

#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/events/KeyboardLayout.h>

#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// The XKB header names a member `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <array>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;

constexpr std::uint32_t numLockSymbol = 0xff7f;
// The modifiers compared when a press is matched. An event's state also carries lock and pointer
// button bits, which would otherwise spoil the comparison.
constexpr std::uint16_t combinationModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Keys whose symbol is not the character they type (or that type none).
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 45> symbolKeys{{
    {sk::keyCode::returnKey, 0xff0d},
    {sk::keyCode::tab, 0xff09},
    {sk::keyCode::space, 0x0020},
    {sk::keyCode::deleteKey, 0xff08},
    {sk::keyCode::forwardDelete, 0xffff},
    {sk::keyCode::escape, 0xff1b},
    {sk::keyCode::leftArrow, 0xff51},
    {sk::keyCode::upArrow, 0xff52},
    {sk::keyCode::rightArrow, 0xff53},
    {sk::keyCode::downArrow, 0xff54},
    {sk::keyCode::home, 0xff50},
    {sk::keyCode::end, 0xff57},
    {sk::keyCode::pageUp, 0xff55},
    {sk::keyCode::pageDown, 0xff56},
    {sk::keyCode::help, 0xff63},
    {sk::keyCode::f1, 0xffbe},
    {sk::keyCode::f2, 0xffbf},
    {sk::keyCode::f3, 0xffc0},
    {sk::keyCode::f4, 0xffc1},
    {sk::keyCode::f5, 0xffc2},
    {sk::keyCode::f6, 0xffc3},
    {sk::keyCode::f7, 0xffc4},
    {sk::keyCode::f8, 0xffc5},
    {sk::keyCode::f9, 0xffc6},
    {sk::keyCode::f10, 0xffc7},
    {sk::keyCode::f11, 0xffc8},
    {sk::keyCode::f12, 0xffc9},
    {sk::keyCode::keypad0, 0xffb0},
    {sk::keyCode::keypad1, 0xffb1},
    {sk::keyCode::keypad2, 0xffb2},
    {sk::keyCode::keypad3, 0xffb3},
    {sk::keyCode::keypad4, 0xffb4},
    {sk::keyCode::keypad5, 0xffb5},
    {sk::keyCode::keypad6, 0xffb6},
    {sk::keyCode::keypad7, 0xffb7},
    {sk::keyCode::keypad8, 0xffb8},
    {sk::keyCode::keypad9, 0xffb9},
    {sk::keyCode::keypadDecimal, 0xffae},
    {sk::keyCode::keypadMultiply, 0xffaa},
    {sk::keyCode::keypadPlus, 0xffab},
    {sk::keyCode::keypadEnter, 0xff8d},
    {sk::keyCode::keypadDivide, 0xffaf},
    {sk::keyCode::keypadMinus, 0xffad},
    {sk::keyCode::keypadEquals, 0xffbd},
    {sk::keyCode::keypadClear, numLockSymbol},
}};

// The one code point of a UTF-8 text of one character; none for anything else.
std::optional<std::uint32_t> singleCodePoint(const std::string& text)
{
    // Counting is by code point, not by UTF-16 unit, so a character outside the basic plane still
    // counts as one. Empty text and a base letter with a separate combining mark give none.
    const QString string = QString::fromStdString(text);
    const QList<uint> points = string.toUcs4();
    if (points.size() != 1) {
        return std::nullopt;
    }
    return points.front();
}

// The mask holds no lock bits; they are added for each variant when grabbing and ungrabbing.
struct Grab {
    xcb_keycode_t key = 0;
    std::uint16_t mask = 0;
};

} // namespace

// Without a connection, symbols stays null and roots and grabs stay empty, so code that uses them
// must first know that there is a connection.
struct XcbHotKeyRegistrar::State {
    xcb_connection_t* connection = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
    std::vector<xcb_window_t> roots;
    std::uint16_t numLockMask = 0;
    // Granted grabs by hot key id. An id enters only after the server has accepted all its lock
    // variants on all roots.
    std::map<std::uint32_t, Grab> grabs;
    // The hot key whose key went down, keyed by that key: it fires when the key comes up.
    std::map<xcb_keycode_t, std::uint32_t> pressed;
    Dispatch dispatch;
    std::unique_ptr<QSocketNotifier> notifier;
    // Looking a symbol up walks the whole keyboard map: each is looked up once per mapping.
    std::map<std::uint32_t, xcb_keycode_t> keys;
    // True while a zero timer for readEvents is pending, so that several registrations in a row
    // queue just one.
    bool readScheduled = false;

    // A symbol that no key carries is cached as well, as XCB_NO_SYMBOL. When several keys carry
    // the symbol, the first one listed is used.
    xcb_keycode_t keyFor(std::uint32_t symbol)
    {
        if (const auto found = keys.find(symbol); found != keys.end()) {
            return found->second;
        }
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, symbol);
        // The lookup returns null when no key has the symbol, otherwise an allocated list that the
        // caller frees.
        const xcb_keycode_t key = codes != nullptr ? codes[0] : XCB_NO_SYMBOL;
        std::free(codes);
        keys.emplace(symbol, key);
        return key;
    }

    // X grabs match the modifier state exactly, so each lock state needs its own grab. With Num
    // Lock on Mod2 (16) the variants are 0, 2, 16 and 18; with no Num Lock modifier the last two
    // repeat the first two.
    std::array<std::uint16_t, 4> lockVariants() const
    {
        return {0, XCB_MOD_MASK_LOCK, numLockMask, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLockMask)};
    }

    // Walks the same roots and lock variants as the grabbing loop in registerHotKeys; the two must
    // stay alike, or some grabs would be left behind.
    void ungrab(const Grab& grab) const
    {
        for (const xcb_window_t root : roots) {
            for (const std::uint16_t lock : lockVariants()) {
                xcb_ungrab_key(connection, grab.key, root, static_cast<std::uint16_t>(grab.mask | lock));
            }
        }
        // Requests wait in xcb's output buffer; without the flush the keys could stay grabbed
        // until something else is sent.
        xcb_flush(connection);
    }

    // Finds which modifier bit Num Lock sits on by looking for its keycodes in the server's
    // modifier map. The mask stays 0 when the keyboard has no such key, the key is bound to no
    // modifier, or the reply fails.
    void readNumLockMask()
    {
        numLockMask = 0;
        xcb_keycode_t* numLockKeys = xcb_key_symbols_get_keycode(symbols, numLockSymbol);
        xcb_get_modifier_mapping_reply_t* mapping =
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
        if (numLockKeys != nullptr && mapping != nullptr) {
            const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mapping);
            const int perModifier = mapping->keycodes_per_modifier;
            // The map is eight rows of perModifier keycodes, and the row number is the modifier's
            // bit. With four per row, a match at index 17 is row 4, so the mask becomes 1 << 4 =
            // 16, which is Mod2.
            for (int modifier = 0; modifier < 8; ++modifier) {
                for (int k = 0; k < perModifier; ++k) {
                    const xcb_keycode_t key = keys[modifier * perModifier + k];
                    // A zero keycode marks an unused slot in a row, and XCB_NO_SYMBOL ends the
                    // list of Num Lock keys.
                    for (const xcb_keycode_t* n = numLockKeys; key != 0 && *n != XCB_NO_SYMBOL; ++n) {
                        if (*n == key) {
                            numLockMask = static_cast<std::uint16_t>(1u << modifier);
                        }
                    }
                }
            }
        }
        std::free(numLockKeys);
        std::free(mapping);
    }

    // Held keys repeat as presses alone, so that one press and release fires once.
    void askDetectableAutoRepeat() const
    {
        // XKB has to be negotiated on a connection before its other requests may be used, so this
        // comes first.
        xcb_xkb_use_extension_reply_t* use =
            xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr);
        if (use == nullptr || !use->supported) {
            AppLog::general().error("global shortcut: XKB is missing; held keys may fire again");
            std::free(use);
            return;
        }
        std::free(use);
        // Passed twice below: once to say which flag to change and once as its new value. The
        // reply is awaited and then dropped.
        const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        std::free(xcb_xkb_per_client_flags_reply(
            connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
    }
};

XcbHotKeyRegistrar::XcbHotKeyRegistrar(std::optional<std::string> display, QObject* parent)
    : QObject(parent)
    , state_(std::make_unique<State>())
{
    if (!display) {
        // The object stays usable without a connection: registrations return false and
        // unavailableReason gives the text to show.
        return;
    }
    // xcb_connect returns an object even on failure, so the error is queried separately, and the
    // failed connection must still be released with xcb_disconnect.
    xcb_connection_t* connection = xcb_connect(display->empty() ? nullptr : display->c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        AppLog::general().error("global shortcut: no X11 display to grab keys on");
        xcb_disconnect(connection);
        return;
    }
    state_->connection = connection;
    state_->symbols = xcb_key_symbols_alloc(connection);
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0;
         xcb_screen_next(&it)) {
        state_->roots.push_back(it.data->root);
    }
    // Needs the key symbols allocated above, and must run before any grab because lockVariants
    // builds on its mask.
    state_->readNumLockMask();
    state_->askDetectableAutoRepeat();
    state_->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    connect(state_->notifier.get(), &QSocketNotifier::activated, this, &XcbHotKeyRegistrar::readEvents);
}

XcbHotKeyRegistrar::~XcbHotKeyRegistrar()
{
    if (state_->connection == nullptr) {
        return;
    }
    // The notifier watches the connection's descriptor, so it goes first, before xcb_disconnect
    // closes that descriptor.
    state_->notifier.reset();
    for (const auto& [id, grab] : state_->grabs) {
        state_->ungrab(grab);
    }
    xcb_key_symbols_free(state_->symbols);
    xcb_disconnect(state_->connection);
}

XcbHotKeyRegistrar& XcbHotKeyRegistrar::shared()
{
    // Under Wayland an X server (Xwayland) may still answer, but its grabs see only the keys
    // typed into X clients: no combination would be global.
    static XcbHotKeyRegistrar instance(
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? std::optional<std::string>(std::string()) : std::nullopt);
    return instance;
}

std::optional<std::string> XcbHotKeyRegistrar::unavailableReason() const
{
    if (state_->connection == nullptr) {
        return std::string(noX11Text);
    }
    return std::nullopt;
}

void XcbHotKeyRegistrar::setDispatch(Dispatch dispatch)
{
    state_->dispatch = std::move(dispatch);
}

// The table is searched first, so that a keypad digit gives its keypad symbol and not that of the
// digit it types. Other keys go through a fixed US layout, whatever layout the user has. A
// character at U+0063 gives 0x63, one at U+20AC gives 0x010020AC.
std::optional<std::uint32_t> XcbHotKeyRegistrar::keySymbol(std::uint32_t keyCode)
{
    for (const auto& [code, symbol] : symbolKeys) {
        if (code == keyCode) {
            return symbol;
        }
    }
    static const sk::KeyboardLayout us = sk::KeyboardLayout::usAnsi();
    const std::optional<std::string> character = us.character(keyCode);
    const std::optional<std::uint32_t> point = character ? singleCodePoint(*character) : std::nullopt;
    // Control characters below the space have no symbol of their own code point, so such a key
    // gives none.
    if (!point || *point < 0x20) {
        return std::nullopt;
    }
    // Latin-1 symbols are their code points; the others are offset into the Unicode range.
    return *point < 0x100 ? *point : 0x01000000 + *point;
}

// Each known bit is translated by itself and any other is ignored: 2304 (256 + 2048) becomes
// Control (4) and Mod1 (8), so 12.
std::uint16_t XcbHotKeyRegistrar::modifierMask(std::uint32_t modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & KeyCombination::commandKey) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers & KeyCombination::optionKey) {
        mask |= XCB_MOD_MASK_1;
    }
    if (modifiers & KeyCombination::controlKey) {
        mask |= XCB_MOD_MASK_4;
    }
    if (modifiers & KeyCombination::shiftKey) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    return mask;
}

bool XcbHotKeyRegistrar::registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers)
{
    // The result has one entry per requested key, so front() exists here.
    return registerHotKeys({{id, keyCode, modifiers}}).front();
}

// Works in two passes, sending all grabs and then collecting the answers. The result runs parallel
// to keys, and an entry stays false when its key is missing from the keyboard or any of its grabs
// is refused.
std::vector<bool> XcbHotKeyRegistrar::registerHotKeys(const std::vector<HotKey>& keys)
{
    std::vector<bool> taken(keys.size(), false);
    if (state_->connection == nullptr) {
        return taken;
    }
    const sk::log::Logger& log = AppLog::general();
    struct Sent {
        std::size_t index;
        Grab grab;
        std::vector<xcb_void_cookie_t> cookies;
    };
    std::vector<Sent> sent;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const HotKey& hotKey = keys[i];
        // An id's earlier grab is given up before the new one is tried, so a refused id ends up
        // with no shortcut rather than its old one.
        unregisterHotKey(hotKey.id);
        const std::optional<std::uint32_t> symbol = keySymbol(hotKey.keyCode);
        const xcb_keycode_t key = symbol ? state_->keyFor(*symbol) : XCB_NO_SYMBOL;
        if (key == XCB_NO_SYMBOL) {
            log.error("X key grab failed for id ", pub(hotKey.id), ": key ", pub(hotKey.keyCode),
                      " is not on this keyboard");
            continue;
        }
        Sent grab{i, Grab{key, modifierMask(hotKey.modifiers)}, {}};
        for (const xcb_window_t root : state_->roots) {
            for (const std::uint16_t lock : state_->lockVariants()) {
                // The checked form ties an error to its cookie instead of putting it in the event
                // queue. Asynchronous modes keep keyboard and pointer events flowing during a
                // grab. Two screens make eight requests for one hot key.
                grab.cookies.push_back(xcb_grab_key_checked(state_->connection, 0, root,
                                                            static_cast<std::uint16_t>(grab.grab.mask | lock), key,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
        sent.push_back(std::move(grab));
    }
    for (const Sent& grab : sent) {
        int refusal = 0;
        // The loop goes on after a refusal so that every error is collected and freed; the last
        // code is the one logged.
        for (const xcb_void_cookie_t cookie : grab.cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(state_->connection, cookie)) {
                refusal = error->error_code;
                std::free(error);
            }
        }
        const std::uint32_t id = keys[grab.index].id;
        if (refusal != 0) {
            // Another client holds the combination (BadAccess) under one of the variants at least.
            // What was taken of the others is let go of before the refusal is told, so that the
            // keys are free again by then.
            state_->ungrab(grab.grab);
            // The focus itself is of no interest. The server handles a connection's requests in
            // order, so this reply shows that the ungrabs before it are done.
            std::free(xcb_get_input_focus_reply(state_->connection, xcb_get_input_focus(state_->connection), nullptr));
            log.error("X key grab failed for id ", pub(id), ": error ", pub(refusal));
            continue;
        }
        state_->grabs.insert_or_assign(id, grab.grab);
        taken[grab.index] = true;
    }
    // Checking may have read events off the socket without the notifier seeing them.
    if (!state_->readScheduled) {
        state_->readScheduled = true;
        QTimer::singleShot(0, this, &XcbHotKeyRegistrar::readEvents);
    }
    return taken;
}

void XcbHotKeyRegistrar::unregisterHotKey(std::uint32_t id)
{
    const auto found = state_->grabs.find(id);
    if (found == state_->grabs.end()) {
        return;
    }
    state_->ungrab(found->second);
    // Also forgets a press still waiting for its release, so that an id removed while its key is
    // down does not fire afterwards.
    std::erase_if(state_->pressed, [id](const auto& entry) { return entry.second == id; });
    state_->grabs.erase(found);
}

void XcbHotKeyRegistrar::readEvents()
{
    // Cleared before anything else, so that a handler that registers hot keys below can schedule
    // another read.
    state_->readScheduled = false;
    if (state_->connection == nullptr) {
        return;
    }
    std::vector<std::uint32_t> fired;
    while (xcb_generic_event_t* event = xcb_poll_for_event(state_->connection)) {
        // The top bit only marks events sent by another client with SendEvent; without it the type
        // compares directly.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
            const std::uint16_t mask = press->state & combinationModifiers;
            for (const auto& [id, grab] : state_->grabs) {
                if (grab.key == press->detail && grab.mask == mask) {
                    // Repeated presses of a held key overwrite the same entry, so they add no
                    // further firing.
                    state_->pressed.insert_or_assign(press->detail, id);
                }
            }
        } else if (type == XCB_KEY_RELEASE) {
            const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event);
            // Only the key is compared here, not the modifiers: for Ctrl+Alt+C, letting go of Ctrl
            // before C still fires.
            if (const auto found = state_->pressed.find(release->detail); found != state_->pressed.end()) {
                fired.push_back(found->second);
                state_->pressed.erase(found);
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            xcb_refresh_keyboard_mapping(state_->symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(event));
            // The cached keycodes came from the old keyboard map, so later lookups must start
            // again from the refreshed symbols.
            state_->keys.clear();
        }
        std::free(event);
    }
    // Handlers run once the queue is read: one may register again, which reads replies.
    for (const std::uint32_t id : fired) {
        if (state_->dispatch) {
            // Calls a copy, because a handler may call setDispatch and replace the stored function
            // while it is still running.
            const Dispatch dispatch = state_->dispatch;
            dispatch(id);
        }
    }
}

} // namespace quenda
