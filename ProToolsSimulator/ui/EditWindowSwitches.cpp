/*
 * Turns a delete command's spelling into its menu title; a value outside the enumerators gives an
 * empty title too.
 */
#include <ProToolsSimulator/ui/EditWindowSwitches.h>

namespace ptsim {

std::string deleteMenuTitle(DeleteMenuItem item)
{
    switch (item) {
    case DeleteMenuItem::plain:
        return "Delete";
    case DeleteMenuItem::ellipsis:
        return "Delete\u2026";
    case DeleteMenuItem::threeDots:
        return "Delete...";
    case DeleteMenuItem::none:
        return {};
    }
    return {};
}

} // namespace ptsim
