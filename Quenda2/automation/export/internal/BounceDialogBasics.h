#pragma once

// What the Bounce Mix dialog's driver and its controls both rest on.

#include <Quenda2/model/CoreError.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>

#include <string>
#include <string_view>

namespace quenda::bouncedialog {

// How deep and how many of the dialog's elements a failure's inventory logs.
inline constexpr int inventoryDepth = 2;
inline constexpr int inventoryLimit = 40;

// The automation failure of a dialog step, its text behind "Bounce dialog: ".
inline CoreError failure(std::string_view text)
{
    return CoreError::automationFailed("Bounce dialog: " + std::string(text));
}

inline bool press(const sk::ax::Element& element)
{
    return sk::ax::performAction(element, sk::ax::action::press);
}

} // namespace quenda::bouncedialog
