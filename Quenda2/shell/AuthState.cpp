/*
 * Gives the gate state's log text and separates the states that hold links back from the two that
 * let them through.
 */
#include <Quenda2/shell/AuthState.h>

namespace quenda::shell {

std::string_view textForm(AuthState state)
{
    switch (state) {
    case AuthState::checking:
        return "checking";
    case AuthState::needsRelocation:
        return "needsRelocation";
    case AuthState::needsAccessibility:
        return "needsAccessibility";
    case AuthState::authenticated:
        return "authenticated";
    case AuthState::unauthenticated:
        return "unauthenticated";
    }
    // Reached only by a value outside the enumeration; with no default label, compilers can warn
    // about an unhandled case.
    return "checking";
}

bool isLaunchGate(AuthState state)
{
    return state == AuthState::checking || state == AuthState::needsRelocation
           || state == AuthState::needsAccessibility;
}

} // namespace quenda::shell
