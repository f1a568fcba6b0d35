#pragma once

#include <string_view>

// The attribute, role and action names the program uses, spelt as the platform spells them.
namespace sk::ax {

namespace attribute {
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view subrole = "AXSubrole";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view identifier = "AXIdentifier";
inline constexpr std::string_view value = "AXValue";
inline constexpr std::string_view valueDescription = "AXValueDescription";
inline constexpr std::string_view children = "AXChildren";
inline constexpr std::string_view parent = "AXParent";
inline constexpr std::string_view windows = "AXWindows";
inline constexpr std::string_view menuBar = "AXMenuBar";
inline constexpr std::string_view rows = "AXRows";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view menuItemMarkChar = "AXMenuItemMarkChar";
inline constexpr std::string_view focused = "AXFocused";
inline constexpr std::string_view selectedText = "AXSelectedText";
inline constexpr std::string_view minimized = "AXMinimized";
inline constexpr std::string_view main = "AXMain";
} // namespace attribute

namespace role {
inline constexpr std::string_view application = "AXApplication";
inline constexpr std::string_view window = "AXWindow";
inline constexpr std::string_view menuBar = "AXMenuBar";
inline constexpr std::string_view menu = "AXMenu";
} // namespace role

namespace action {
inline constexpr std::string_view press = "AXPress";
inline constexpr std::string_view raise = "AXRaise";
inline constexpr std::string_view showMenu = "AXShowMenu";
inline constexpr std::string_view increment = "AXIncrement";
inline constexpr std::string_view decrement = "AXDecrement";
} // namespace action

} // namespace sk::ax
