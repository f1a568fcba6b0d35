#include <SystemKit/events/KeyNames.h>

namespace sk::keyNames {

std::string modifierPrefix(Modifiers modifiers)
{
    std::string text;
    if (modifiers.command) {
        text += "Ctrl+";
    }
    if (modifiers.option) {
        text += "Alt+";
    }
    if (modifiers.shift) {
        text += "Shift+";
    }
    if (modifiers.control) {
        text += "Super+";
    }
    return text;
}

std::string shortcutText(Modifiers modifiers, std::string_view key)
{
    return modifierPrefix(modifiers) + std::string(key);
}

} // namespace sk::keyNames
