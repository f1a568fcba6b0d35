/*
 * Types real key events from a second X client and checks which hot key ids the registrar
 * dispatches. Since a key that must not fire gives nothing to wait for, the fixture ends a
 * sequence with a marker combination and then compares the complete list of fired ids. The last
 * two tests need no X server: one builds the registrar without a display, the other checks the
 * static mapping functions.
 */
#include "DesktopTestSupport.h"

#include <Quenda2/platform/hotkeys/XcbHotKeyRegistrar.h>
#include <Quenda2/platform/hotkeys/KeyCombination.h>

#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

// On X the command key is Control, the option key is Alt and the control key is Super. This
// combination is therefore typed as Control+Alt, and the next one as Super+Alt.
constexpr std::uint32_t optionCommand = KeyCombination::commandKey | KeyCombination::optionKey;
constexpr std::uint32_t controlOption = KeyCombination::controlKey | KeyCombination::optionKey;

class XcbHotKeyRegistrarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so no test types into a missing server.
        ASSERT_TRUE(keyboard.isConnected()) << "the test needs an X server";
        ASSERT_FALSE(registrar.unavailableReason().has_value());
        registrar.setDispatch([this](std::uint32_t id) { fired.push_back(id); });
    }
    // A press of another grabbed combination comes after everything typed before it.
    void typeMarkerAndWait()
    {
        // Key events arrive in the order they were typed. Once the marker is in the list, whatever
        // came before it has fired or never will. It is registered here, so a test calls this
        // once, as its last typing.
        ASSERT_TRUE(registrar.registerHotKey(marker, sk::keyCode::v, optionCommand));
        keyboard.type({keysym::controlL, keysym::altL}, keysym::v);
        ASSERT_TRUE(waitUntil([&] { return std::find(fired.begin(), fired.end(), marker) != fired.end(); }));
    }

    // Differs from the ids 1 to 3 that the tests register, so it cannot be mistaken for one of
    // them.
    static constexpr std::uint32_t marker = 4;
    XTestKeyboard keyboard;
    XcbHotKeyRegistrar registrar{std::string()};
    std::vector<std::uint32_t> fired;
};

TEST_F(XcbHotKeyRegistrarTest, APressAndReleaseOfTheCombinationFiresItsIdOnce)
{
    ASSERT_TRUE(registrar.registerHotKey(1, sk::keyCode::c, optionCommand));

    keyboard.type({keysym::controlL, keysym::altL}, keysym::c);
    typeMarkerAndWait();

    EXPECT_EQ(fired, (std::vector<std::uint32_t>{1, marker}));
}

TEST_F(XcbHotKeyRegistrarTest, AHeldKeyFiresOnceWhenItIsReleased)
{
    ASSERT_TRUE(registrar.registerHotKey(1, sk::keyCode::c, optionCommand));

    // Five presses and a single release look like a held key repeating. The list must be 1 and the
    // marker, not five times 1.
    keyboard.type({keysym::controlL, keysym::altL}, keysym::c, 5);
    typeMarkerAndWait();

    EXPECT_EQ(fired, (std::vector<std::uint32_t>{1, marker}));
}

TEST_F(XcbHotKeyRegistrarTest, TheCombinationStillFiresWithNumLockOn)
{
    ASSERT_TRUE(registrar.registerHotKey(2, sk::keyCode::c, controlOption));
    // An X grab matches the exact modifier state, and Num Lock is part of that state, so a grab of
    // the bare combination alone would miss this press.
    keyboard.type({}, keysym::numLock);

    keyboard.type({keysym::superL, keysym::altL}, keysym::c);
    // Turns Num Lock off again. The lock belongs to the X server and would otherwise stay on for
    // the tests that follow.
    keyboard.type({}, keysym::numLock);
    typeMarkerAndWait();

    EXPECT_EQ(fired, (std::vector<std::uint32_t>{2, marker}));
}

TEST_F(XcbHotKeyRegistrarTest, OtherModifiersAndAnUnregisteredIdDoNotFire)
{
    ASSERT_TRUE(registrar.registerHotKey(1, sk::keyCode::c, optionCommand));
    ASSERT_TRUE(registrar.registerHotKey(3, sk::keyCode::k, optionCommand));
    registrar.unregisterHotKey(3);

    // Control alone lacks the Alt of the registered combination, and Control+Alt+K was given up
    // just before, so the marker is the only id left to fire.
    keyboard.type({keysym::controlL}, keysym::c);
    keyboard.type({keysym::controlL, keysym::altL}, keysym::k);
    typeMarkerAndWait();

    EXPECT_EQ(fired, (std::vector<std::uint32_t>{marker}));
}

TEST_F(XcbHotKeyRegistrarTest, ACombinationAnotherClientGrabbedIsRefusedAndLogged)
{
    // The grab is made by the keyboard's own connection, because a client may repeat its own grabs
    // and only another client's are refused.
    ASSERT_TRUE(keyboard.grab(keysym::k, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    sk::log::ScopedCapture capture;

    EXPECT_FALSE(registrar.registerHotKey(3, sk::keyCode::k, optionCommand));

    const auto lines = capture.lines();
    // An X server refuses a combination that another client holds with BadAccess, which is error
    // code 10.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "X key grab failed for id 3: error 10"), lines.end());
    // What it had grabbed of the other variants was let go: another client can take them.
    EXPECT_TRUE(keyboard.grab(keysym::k, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));
}

TEST(XcbHotKeyRegistrar, WithoutAnX11SessionEveryRegistrationIsRefused)
{
    XcbHotKeyRegistrar registrar(std::nullopt);
    EXPECT_EQ(registrar.unavailableReason(), "Global shortcuts need an X11 session.");
    EXPECT_FALSE(registrar.registerHotKey(1, sk::keyCode::c, optionCommand));
}

TEST(XcbHotKeyRegistrar, KeysAndModifiersMapToTheirXSymbolsAndMasks)
{
    // A symbol of nullopt means that the key cannot be the key of a combination, as with command,
    // which is a modifier. Printable keys have their ASCII code as symbol, 0x63 for c, while the
    // keypad's 8 has 0xffb8 and not the 0x38 of the digit.
    const struct {
        std::uint32_t keyCode;
        std::optional<std::uint32_t> symbol;
    } keys[] = {
        {sk::keyCode::c, 0x63},     {sk::keyCode::digit1, 0x31},
        {sk::keyCode::slash, 0x2f}, {sk::keyCode::returnKey, 0xff0d},
        {sk::keyCode::f5, 0xffc2},  {sk::keyCode::keypad8, 0xffb8},
        {sk::keyCode::space, 0x20}, {sk::keyCode::command, std::nullopt},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.keyCode);
        EXPECT_EQ(XcbHotKeyRegistrar::keySymbol(key.keyCode), key.symbol);
    }
    // The expected values repeat the mapping the typing tests rely on: command to Control, option
    // to Mod1, control to Mod4.
    EXPECT_EQ(XcbHotKeyRegistrar::modifierMask(optionCommand), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    EXPECT_EQ(XcbHotKeyRegistrar::modifierMask(KeyCombination::controlKey | KeyCombination::shiftKey),
              XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT);
}

} // namespace
} // namespace quenda::test
