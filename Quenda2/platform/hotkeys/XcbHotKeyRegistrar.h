#pragma once

#include <Quenda2/platform/hotkeys/HotKeyRegistering.h>

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Hot keys as X11 key grabs on every screen's root window, over a connection of its own whose
// events are read on the main thread. A combination is grabbed with and without Caps Lock and
// Num Lock; the key is found through the US layout's character for the virtual key code, and
// the modifiers as the desktop's Qt names them: command Control, option Alt (Mod1), control
// Super (Mod4), shift Shift. A hot key fires when its key is released, once per press (held
// keys repeat without releases through XKB's detectable auto-repeat).
class XcbHotKeyRegistrar final : public QObject, public HotKeyRegistering {
    Q_OBJECT

public:
    static constexpr std::string_view noX11Text = "Global shortcuts need an X11 session.";

    // `display` names the X display ("" for $DISPLAY); none: this session has no X11 display to
    // grab keys on (a Wayland session), and every registration is refused.
    explicit XcbHotKeyRegistrar(std::optional<std::string> display, QObject* parent = nullptr);
    ~XcbHotKeyRegistrar() override;

    // The process's registrar: $DISPLAY, or none under Wayland.
    static XcbHotKeyRegistrar& shared();

    bool registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) override;
    // Every grab goes out before any answer is read: one exchange with the server for them all.
    std::vector<bool> registerHotKeys(const std::vector<HotKey>& keys) override;
    void unregisterHotKey(std::uint32_t id) override;
    void setDispatch(Dispatch dispatch) override;
    std::optional<std::string> unavailableReason() const override;

    // The X key symbol the virtual key code stands for; none for keys without one.
    static std::optional<std::uint32_t> keySymbol(std::uint32_t keyCode);
    // The X modifier mask of Carbon modifier bits.
    static std::uint16_t modifierMask(std::uint32_t modifiers);

private:
    struct State;
    void readEvents();

    std::unique_ptr<State> state_;
};

} // namespace quenda
